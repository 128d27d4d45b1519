#include "platform/shell/user_dirs.h"

#include <cstdint>
#include <optional>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/places.h"

namespace zt::platform {
namespace {

// A user-dirs.dirs file larger than this is not one.
constexpr std::uint64_t kMaxFileBytes = 1024 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view skipBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  return s;
}

// The value after "=": quoted with backslash escapes, or a bare word.
std::optional<std::string> valueText(std::string_view s) {
  std::string out;
  if (!s.empty() && s.front() == '"') {
    for (std::size_t i = 1; i < s.size(); ++i) {
      if (s[i] == '"') return out;
      if (s[i] == '\\' && i + 1 < s.size()) ++i;
      out += s[i];
    }
    return std::nullopt;  // no closing quote
  }
  for (char c : s) {
    if (isBlank(c) || c == '#') break;
    out += c;
  }
  return out;
}

std::optional<std::string> resolve(const std::string& value, const std::string& home) {
  std::string path;
  constexpr std::string_view kHome = "$HOME";
  if (value.compare(0, kHome.size(), kHome) == 0 && (value.size() == kHome.size() || value[kHome.size()] == '/')) {
    path = home + value.substr(kHome.size());
  } else if (!value.empty() && value.front() == '/') {
    path = value;
  } else {
    return std::nullopt;
  }
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string* slotFor(UserDirs& dirs, std::string_view name) {
  if (name == "XDG_VIDEOS_DIR") return &dirs.videos;
  if (name == "XDG_DOCUMENTS_DIR") return &dirs.documents;
  if (name == "XDG_PICTURES_DIR") return &dirs.pictures;
  if (name == "XDG_MUSIC_DIR") return &dirs.music;
  return nullptr;
}

}  // namespace

UserDirs parseUserDirs(std::string_view text, const std::string& homeFolder) {
  UserDirs dirs;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = skipBlanks(text.substr(pos, eol - pos));
    pos = eol + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view name = line.substr(0, eq);
    while (!name.empty() && isBlank(name.back())) name.remove_suffix(1);
    std::string* slot = slotFor(dirs, name);
    if (slot == nullptr) continue;
    const auto value = valueText(skipBlanks(line.substr(eq + 1)));
    if (!value) continue;
    if (const auto path = resolve(*value, homeFolder)) *slot = *path;
  }
  return dirs;
}

UserDirs readUserDirs() {
  std::string text;
  if (!readWholeFile(configHome() + "/user-dirs.dirs", text, kMaxFileBytes).ok()) return {};
  return parseUserDirs(text, homeFolder());
}

}  // namespace zt::platform
