/*
 * Builds the texts that make the desktop know a document type and puts them in the user's data and
 * config folders. registerFileType drives the rest: each text goes through writeWhenDifferent, and
 * defaultsWithEntry works out the new mimeapps.list from the present one. The first failure stops
 * the later writes. The flags set by writeWhenDifferent decide which refresh programs are started.
 */
#include "platform/shell/file_association.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/file_replacement.h"
#include "platform/shell/launch.h"
#include "platform/shell/places.h"

namespace zt::platform {
namespace {

// Files we compare or extend are small; anything larger is not ours to
// rewrite.
constexpr std::uint64_t kLargestListFile = 1u << 20;

constexpr std::string_view kDefaultsSection = "[Default Applications]";

// Works through the source one character at a time, so the ampersand of an escape already added is
// not escaped again.
std::string xmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The escapes of a desktop entry's string values.
std::string entryString(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// The percent sign is not in the set: desktopExecArgument doubles it whether or not the argument
// is quoted.
bool reservedInExec(char c) {
  return std::string_view(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string_view::npos;
}

// The result is a view into the caller's text, so it must be used before that text changes.
// Carriage returns go too, so a list with CRLF line ends still matches.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Writes the file when its content differs; `written` tells whether it did.
Status writeWhenDifferent(const std::string& path, const std::string& text, bool& written) {
  written = false;
  std::string present;
  // A failed read counts as a difference, so a file that does not exist yet is written.
  if (readWholeFile(path, present, kLargestListFile).ok() && present == text) return {};
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) {
    return Status::fromErrno(ErrorKind::WriteFailed, "Could not make the folder of \"" + path + "\"", error.value());
  }
  Status status = replaceFileContents(path, text);
  if (!status.ok()) return status;
  written = true;
  return {};
}

// The user's list of default applications with the entry added for the
// type, or nothing when the list already names a default for it (or cannot
// be read, and so must not be replaced).
std::optional<std::string> defaultsWithEntry(const std::string& path, const std::string& mimeType,
                                             const std::string& entry) {
  std::string text;
  std::error_code error;
  if (std::filesystem::exists(path, error)) {
    if (!readWholeFile(path, text, kLargestListFile).ok()) return std::nullopt;
  }
  const std::string line = mimeType + "=" + entry + "\n";
  bool inDefaults = false;
  std::size_t defaultsEnd = std::string::npos;  // where a line of the section goes
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string::npos ? text.size() : end + 1;
    const std::string_view current = trimmed(std::string_view(text).substr(start, next - start));
    if (!current.empty() && current.front() == '[') {
      inDefaults = current == kDefaultsSection;
      if (inDefaults) defaultsEnd = next;
    } else if (inDefaults) {
      const std::size_t equals = current.find('=');
      if (equals != std::string_view::npos && trimmed(current.substr(0, equals)) == mimeType) return std::nullopt;
      // Blank lines do not move the place, so the new line follows the section's last filled line,
      // not the gap after it. With the header, "a=b" and a blank line, the place is 27: 23 bytes
      // of header line and 4 of "a=b".
      if (!current.empty()) defaultsEnd = next;
    }
    start = next;
  }
  if (!text.empty() && text.back() != '\n') {
    // A place at the very end must move past the line break added below. For a file holding just
    // the header, 22 bytes, it goes from 22 to 23; at 22 the entry would run on from the header.
    if (defaultsEnd == text.size()) defaultsEnd += 1;
    text += '\n';
  }
  if (defaultsEnd == std::string::npos) {
    if (!text.empty()) text += '\n';
    return text + std::string(kDefaultsSection) + "\n" + line;
  }
  text.insert(defaultsEnd, line);
  return text;
}

void refresh(const std::string& tool, const std::string& folder) {
  const std::string program = findProgram(tool);
  if (program.empty()) return;
  LaunchRequest request;
  request.program = program;
  request.arguments = {folder};
  (void)launchProgram(request);
}

}  // namespace

std::string mimePackageText(const FileTypeRegistration& r) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" +
         xmlText(r.mimeType) +
         "\">\n"
         "    <comment>" +
         xmlText(r.comment) +
         "</comment>\n"
         "    <glob pattern=\"" +
         xmlText(r.glob) +
         "\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

// The executable is not passed to entryString here, since desktopExecArgument already ends with
// it; a second pass would double the backslashes again.
std::string desktopEntryText(const FileTypeRegistration& r) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         entryString(r.applicationName) + "\nComment=" + entryString(r.comment) +
         "\nExec=" + desktopExecArgument(r.executable) + " %f\nIcon=" + entryString(r.icon) +
         "\nMimeType=" + entryString(r.mimeType) +
         ";\n"
         "Terminal=false\n"
         "Categories=Graphics;\n";
}

// Two layers of escapes, in this order: quoting for the command line, then entryString for the
// key's value, as a reader undoes them in reverse. So a$b is first "a\$b", quotes included, and
// then "a\\$b" in the file. An empty argument is quoted, or it would vanish from the command line.
std::string desktopExecArgument(const std::string& argument) {
  bool quote = argument.empty();
  for (const char c : argument) quote = quote || reservedInExec(c);
  std::string out;
  if (quote) out += '"';
  for (const char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  return entryString(out);
}

// The entry is written before the list that names it, so a failed entry write does not lead to a
// new default for it.
Status registerFileType(const FileTypeRegistration& r) {
  const std::string data = dataHome();
  const std::string mimeFolder = data + "/mime";
  const std::string applications = data + "/applications";
  bool mimeWritten = false;
  bool entryWritten = false;
  Status status = writeWhenDifferent(mimeFolder + "/packages/" + r.name + ".xml", mimePackageText(r), mimeWritten);
  if (status.ok()) {
    status = writeWhenDifferent(applications + "/" + r.name + ".desktop", desktopEntryText(r), entryWritten);
  }
  if (status.ok()) {
    const std::string defaults = configHome() + "/mimeapps.list";
    // Getting nothing here is no failure: the list stays as it is and the status remains a
    // success.
    if (const auto text = defaultsWithEntry(defaults, r.mimeType, r.name + ".desktop")) {
      bool written = false;
      status = writeWhenDifferent(defaults, *text, written);
    }
  }
  // What was written is refreshed even when a later file failed.
  if (mimeWritten) refresh("update-mime-database", mimeFolder);
  if (entryWritten) refresh("update-desktop-database", applications);
  return status;
}

}  // namespace zt::platform
