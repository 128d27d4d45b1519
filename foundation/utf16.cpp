/*
 * Converts text between UTF-8 and UTF-16, either as strings or as raw bytes. Both functions that
 * take UTF-8 run through decodeUtf8 and differ just in where its callback stores the units, so
 * they give the same units for the same input. The way back joins surrogate pairs into code points
 * and hands those to appendUtf8. No state is kept between calls.
 */
#include "foundation/utf16.h"

namespace zt {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Picks the shortest form by range: U+20AC is below 0x10000 and becomes E2 82 AC. Surrogates and
// values above U+10FFFF are not checked here, so the caller must replace them first.
void appendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes UTF-8 and hands each UTF-16 code unit to put. Every byte gives at
// most one code unit (a four-byte sequence gives two).
template <class Put>
void decodeUtf8(std::string_view utf8, Put put) {
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      put(static_cast<char16_t>(b0));
      ++i;
      continue;
    }
    // Length of the sequence and the allowed range of its second byte
    // (which rules out overlong forms, surrogates and values above U+10FFFF).
    int length = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp = 0;
    // C0 and C1 could begin only overlong forms and F5 upwards only values above U+10FFFF, so they
    // land in the last branch, as does a stray continuation byte.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      length = 2;
      cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      length = 3;
      cp = b0 & 0x0F;
      // For ED A0 80, which would spell U+D800, hi is 9F, so A0 fails; ED, A0 and 80 then give one
      // U+FFFD each.
      if (b0 == 0xE0) lo = 0xA0;
      if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      length = 4;
      cp = b0 & 0x07;
      if (b0 == 0xF0) lo = 0x90;
      if (b0 == 0xF4) hi = 0x8F;
    } else {
      put(kReplacement);
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    bool ok = true;
    for (int k = 1; k < length; ++k, ++j) {
      if (j >= n) {
        ok = false;
        break;
      }
      const unsigned char b = static_cast<unsigned char>(utf8[j]);
      const bool inRange = k == 1 ? (b >= lo && b <= hi) : isContinuation(b);
      if (!inRange) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    if (!ok) {
      // The bytes taken so far form one ill-formed subpart; the byte that
      // broke the sequence starts the next one.
      put(kReplacement);
      // j is at least i + 1, so the loop moves on even after a failure. E2 82 41 gives one U+FFFD
      // and then "A".
      i = j;
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower bits 0x200 give DE00.
      cp -= 0x10000;
      put(static_cast<char16_t>(0xD800 + (cp >> 10)));
      put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      put(static_cast<char16_t>(cp));
    }
    i = j;
  }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
  // The units are written in place and the text cut to their count.
  std::u16string out(utf8.size(), u'\0');
  char16_t* w = out.data();
  decodeUtf8(utf8, [&w](char16_t u) { *w++ = u; });
  out.resize(static_cast<std::size_t>(w - out.data()));
  return out;
}

// The size asked of out is enough because no unit comes from less than one input byte.
std::size_t utf8ToUtf16LE(std::string_view utf8, std::uint8_t* out) {
  std::uint8_t* w = out;
  decodeUtf8(utf8, [&w](char16_t u) {
    *w++ = static_cast<std::uint8_t>(u & 0xFF);
    *w++ = static_cast<std::uint8_t>(u >> 8);
  });
  return static_cast<std::size_t>(w - out) / 2;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  const std::size_t n = utf16.size();
  for (std::size_t i = 0; i < n;) {
    // A run of ASCII goes over at once.
    std::size_t run = i;
    while (run < n && utf16[run] < 0x80) ++run;
    // An empty run means that the unit at i is not ASCII and is handled below.
    if (run > i) {
      const std::size_t at = out.size();
      out.resize(at + (run - i));
      char* w = out.data() + at;
      for (; i < run; ++i) *w++ = static_cast<char>(utf16[i]);
      continue;
    }
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        const char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00);
        appendUtf8(cp, out);
        ++i;
      } else {
        // Only the high surrogate is used up; the unit after it is read on its own in the next
        // round.
        appendUtf8(kReplacement, out);
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      appendUtf8(kReplacement, out);
    } else {
      appendUtf8(u, out);
    }
    ++i;
  }
  return out;
}

std::u16string utf16FromBytes(const std::uint8_t* data, std::size_t size, bool bigEndian) {
  std::u16string out;
  if (data == nullptr) return out;
  // Five bytes make room for three units: two from whole pairs and a last one for the odd byte.
  out.resize(size / 2 + size % 2);
  char16_t* w = out.data();
  std::size_t i = 0;
  for (; i + 1 < size; i += 2) {
    const unsigned a = data[i], b = data[i + 1];
    *w++ = static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
  }
  if (i < size) *w = kReplacement;
  return out;
}

void appendUtf16LE(std::u16string_view utf16, std::vector<std::uint8_t>& out) {
  const std::size_t at = out.size();
  out.resize(at + utf16.size() * 2);
  // Taken after the resize, which may move the vector's storage.
  std::uint8_t* w = out.data() + at;
  for (char16_t u : utf16) {
    *w++ = static_cast<std::uint8_t>(u & 0xFF);
    *w++ = static_cast<std::uint8_t>(u >> 8);
  }
}

}  // namespace zt
