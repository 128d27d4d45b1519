#include "foundation/text_helpers.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <charconv>

#include "foundation/path_forms.h"

namespace zt {
namespace {

std::string digitsOf(std::uint64_t magnitude) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude);
  return std::string(buf, res.ptr);
}

// Appends the digits of magnitude with zeros in front up to width digits.
void appendPadded(std::string& out, std::uint64_t magnitude, int width) {
  const std::string digits = digitsOf(magnitude);
  if (width > 0 && digits.size() < static_cast<std::size_t>(width)) {
    out.append(static_cast<std::size_t>(width) - digits.size(), '0');
  }
  out += digits;
}

std::uint64_t magnitudeOf(std::int64_t value) {
  // Correct also for the smallest value, whose negation overflows.
  return value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
}

std::string iconvName(int codePage) {
  switch (codePage) {
    case 0:
    case 3:
      return "CP1251";
    case 1:
      return "CP866";
    case 65001:
      return "UTF-8";
    case 20127:
      return "ASCII";
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 10007:
      return "MAC-CYRILLIC";
    case 10000:
      return "MACINTOSH";
    case 28603:
      return "ISO-8859-13";
    case 28605:
      return "ISO-8859-15";
    default:
      break;
  }
  if (codePage >= 28591 && codePage <= 28599) return "ISO-8859-" + std::to_string(codePage - 28590);
  if (codePage > 1 && codePage < 10000) return "CP" + std::to_string(codePage);
  return {};
}

}  // namespace

std::string_view TrimText(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string FileNameWithoutExt(std::string_view path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

std::string ZeroPad(std::int64_t value, int width) {
  std::string text;
  if (value < 0) {
    text += '-';
    --width;
  }
  appendPadded(text, magnitudeOf(value), width);
  return text;
}

std::string MsToTimeText(bool withMs, bool withHours, bool padMinutes, std::int64_t ms) {
  const std::uint64_t t = magnitudeOf(ms);
  const std::uint64_t s = t / 1000;
  const std::uint64_t f = t % 1000;
  const std::uint64_t minutes = (s / 60) % 60;
  const std::uint64_t seconds = s % 60;
  const std::uint64_t hours = s / 3600;

  std::string text;
  if (ms < 0) text += '-';
  if (withHours) {
    text += digitsOf(hours);
    text += ':';
  }
  appendPadded(text, minutes, padMinutes ? 2 : 0);
  text += ':';
  appendPadded(text, seconds, 2);
  if (withMs) {
    text += '.';
    appendPadded(text, f, 3);
  }
  return text;
}

std::string AnsiToUnicodeCP(std::string_view text, int codePage) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  if (text.empty()) return {};
  const std::string from = iconvName(codePage);
  if (from.empty()) return {};
  iconv_t cd = ::iconv_open("UTF-8", from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};

  static constexpr char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  char chunk[256];
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  while (inLeft > 0) {
    char* outPtr = chunk;
    std::size_t outLeft = sizeof chunk;
    const std::size_t rc = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // An undefined byte, or an incomplete sequence at the end: replace one
    // byte and go on after it.
    out += kReplacement;
    ++in;
    --inLeft;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  }
  // Flush any shift state the converter still holds.
  char* outPtr = chunk;
  std::size_t outLeft = sizeof chunk;
  ::iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
  ::iconv_close(cd);
  return out;
}

bool FileExistsWithFolder(std::string_view path) {
  const std::string native = toNativePath(path);
  const std::size_t slash = native.rfind('/');
  if (slash == std::string::npos) return false;
  return IsRegularFile(native);
}

bool IsRegularFile(const std::string& nativePath) {
  struct stat st{};
  return !nativePath.empty() && ::stat(nativePath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace zt
