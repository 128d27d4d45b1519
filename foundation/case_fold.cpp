#include "foundation/case_fold.h"

namespace zt {

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
      continue;
    }
    if (i + 1 >= out.size()) break;
    const unsigned char n = static_cast<unsigned char>(out[i + 1]);
    if (c == 0xC3 && n >= 0xA0 && n <= 0xBE && n != 0xB7) {
      // U+00E0..U+00FE (but the division sign) -> U+00C0..U+00DE
      out[i + 1] = static_cast<char>(n - 0x20);
      ++i;
    } else if (c == 0xD0 && n >= 0xB0 && n <= 0xBF) {
      // U+0430..U+043F -> U+0410..U+041F
      out[i + 1] = static_cast<char>(n - 0x20);
      ++i;
    } else if (c == 0xD1 && n >= 0x80 && n <= 0x8F) {
      // U+0440..U+044F -> U+0420..U+042F
      out[i] = static_cast<char>(0xD0);
      out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    } else if (c == 0xD1 && n >= 0x90 && n <= 0x9F) {
      // U+0450..U+045F -> U+0400..U+040F
      out[i] = static_cast<char>(0xD0);
      out[i + 1] = static_cast<char>(n - 0x10);
      ++i;
    } else if (c >= 0xC0) {
      ++i;  // the next byte belongs to this character
    }
  }
  return out;
}

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
      continue;
    }
    if (i + 1 >= out.size()) break;
    const unsigned char n = static_cast<unsigned char>(out[i + 1]);
    if (c == 0xC3 && n >= 0x80 && n <= 0x9E && n != 0x97) {
      // U+00C0..U+00DE (but the multiplication sign) -> U+00E0..U+00FE
      out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    } else if (c == 0xD0 && n >= 0x90 && n <= 0x9F) {
      // U+0410..U+041F -> U+0430..U+043F
      out[i + 1] = static_cast<char>(n + 0x20);
      ++i;
    } else if (c == 0xD0 && n >= 0xA0 && n <= 0xAF) {
      // U+0420..U+042F -> U+0440..U+044F
      out[i] = static_cast<char>(0xD1);
      out[i + 1] = static_cast<char>(n - 0x20);
      ++i;
    } else if (c == 0xD0 && n >= 0x80 && n <= 0x8F) {
      // U+0400..U+040F -> U+0450..U+045F
      out[i] = static_cast<char>(0xD1);
      out[i + 1] = static_cast<char>(n + 0x10);
      ++i;
    } else if (c >= 0xC0) {
      ++i;  // the next byte belongs to this character
    }
  }
  return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  // Texts of ASCII alone fold by their letters only: compared in place,
  // without folded copies.
  bool ascii = true;
  for (std::size_t i = 0; i < a.size() && ascii; ++i)
    ascii = static_cast<unsigned char>(a[i]) < 0x80 && static_cast<unsigned char>(b[i]) < 0x80;
  if (ascii) return SameAsciiIgnoringCase(a, b);
  return FoldCase(a) == FoldCase(b);
}

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  const std::string fa = FoldCase(a);
  const std::string fb = FoldCase(b);
  if (fa != fb) return fa < fb;
  return a < b;
}

}  // namespace zt
