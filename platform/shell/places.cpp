#include "platform/shell/places.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace zt::platform {
namespace {

std::string envOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  if (v && *v) return v;
  return fallback;
}

std::string stripFinalSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

bool isFolder(const std::string& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string homeFolder() {
  const char* h = std::getenv("HOME");
  if (h && *h) return stripFinalSlash(h);
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return stripFinalSlash(pw->pw_dir);
  return "/";
}

std::string configHome() { return stripFinalSlash(envOr("XDG_CONFIG_HOME", homeFolder() + "/.config")); }

std::string dataHome() { return stripFinalSlash(envOr("XDG_DATA_HOME", homeFolder() + "/.local/share")); }

std::string runtimeFolder() { return stripFinalSlash(envOr("XDG_RUNTIME_DIR", tempFolder())); }

std::string tempFolder() {
  const char* t = std::getenv("TMPDIR");
  if (t && *t && isFolder(t)) return stripFinalSlash(t);
  return "/tmp";
}

std::string programFolder() {
  const char* z = std::getenv("ZENTAVO_HOME");
  if (z && *z) return stripFinalSlash(z);
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return stripFinalSlash(std::filesystem::current_path(ec).string());
  return exe.parent_path().string();
}

std::string executablePath() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

}  // namespace zt::platform
