#include "platform/gl/gl_entry_points.h"

#include <charconv>

namespace zt::gl {

namespace {

// Reads a decimal number at `pos`; -1 when there is none.
int readNumber(std::string_view text, std::size_t& pos) {
  int value = 0;
  const char* begin = text.data() + pos;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || value < 0) return -1;
  pos += std::size_t(ptr - begin);
  return value;
}

}  // namespace

GlVersion parseGlVersion(std::string_view version) {
  GlVersion result;
  constexpr std::string_view kEsPrefix = "OpenGL ES";
  std::size_t pos = 0;
  if (version.substr(0, kEsPrefix.size()) == kEsPrefix) {
    result.es = true;
    pos = version.find_first_of("0123456789", kEsPrefix.size());
    if (pos == std::string_view::npos) return result;
  }
  const int major = readNumber(version, pos);
  if (major < 0 || pos >= version.size() || version[pos] != '.') return result;
  ++pos;
  const int minor = readNumber(version, pos);
  if (minor < 0) return result;
  result.major = major;
  result.minor = minor;
  return result;
}

bool hasGlExtension(std::string_view list, std::string_view name) {
  if (name.empty()) return false;
  std::size_t pos = 0;
  while (pos < list.size()) {
    const std::size_t start = list.find_first_not_of(' ', pos);
    if (start == std::string_view::npos) break;
    std::size_t end = list.find(' ', start);
    if (end == std::string_view::npos) end = list.size();
    if (list.substr(start, end - start) == name) return true;
    pos = end;
  }
  return false;
}

bool GlInfo::meets(GlNeed need) const {
  switch (need) {
    case GlNeed::Version12:
      return parsed.atLeast(1, 2);
    case GlNeed::Version13:
      return parsed.atLeast(1, 3);
    case GlNeed::Version14:
      return parsed.atLeast(1, 4);
    case GlNeed::Version20:
      return parsed.atLeast(2, 0);
    case GlNeed::ArbMultitexture:
      return hasGlExtension(extensions, "GL_ARB_multitexture");
    case GlNeed::ArbVertexBufferObject:
      return hasGlExtension(extensions, "GL_ARB_vertex_buffer_object");
    case GlNeed::ExtFramebufferObject:
      return hasGlExtension(extensions, "GL_EXT_framebuffer_object");
  }
  return false;
}

std::string GlInfo::description() const {
  if (!available) return "(no OpenGL context)";
  return vendor + " / " + renderer + " / " + version;
}

GlInfo readGlInfo(const ContextProvider& provider) {
  GlInfo info;
  using GetString = const GLubyte*(GLAPIENTRY*)(GLenum);
  const auto getString = reinterpret_cast<GetString>(provider.getProcAddress("glGetString"));
  if (getString == nullptr) return info;
  auto read = [&](GLenum name) {
    const GLubyte* text = getString(name);
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
  };
  info.version = read(GL_VERSION);
  if (info.version.empty()) return info;
  info.available = true;
  info.vendor = read(GL_VENDOR);
  info.renderer = read(GL_RENDERER);
  info.extensions = read(GL_EXTENSIONS);
  info.parsed = parseGlVersion(info.version);
  return info;
}

std::vector<std::string> GlEntryPoints::load(const ContextProvider& provider) {
  *this = GlEntryPoints{};
  std::vector<std::string> missing;
  const GlInfo info = readGlInfo(provider);
  if (!info.available) {
    missing.emplace_back("glGetString");
    for (const char* name : names()) missing.emplace_back(name);
    return missing;
  }
#define ZT_GL_ENTRY_POINT_LOAD(ret, name, params, need)                \
  {                                                                    \
    const ProcAddress address = provider.getProcAddress(#name);        \
    if (address != nullptr && info.meets(GlNeed::need)) {              \
      this->name = reinterpret_cast<ret(GLAPIENTRY*) params>(address); \
    } else {                                                           \
      missing.emplace_back(#name);                                     \
    }                                                                  \
  }
  ZT_GL_ENTRY_POINTS(ZT_GL_ENTRY_POINT_LOAD)
#undef ZT_GL_ENTRY_POINT_LOAD
  return missing;
}

bool GlEntryPoints::complete() const {
  bool all = true;
#define ZT_GL_ENTRY_POINT_CHECK(ret, name, params, need) all = all && this->name != nullptr;
  ZT_GL_ENTRY_POINTS(ZT_GL_ENTRY_POINT_CHECK)
#undef ZT_GL_ENTRY_POINT_CHECK
  return all;
}

const std::array<const char*, kGlEntryPointCount>& GlEntryPoints::names() {
#define ZT_GL_ENTRY_POINT_NAME(ret, name, params, need) #name,
  static constexpr std::array<const char*, kGlEntryPointCount> kNames = {
      ZT_GL_ENTRY_POINTS(ZT_GL_ENTRY_POINT_NAME)};
#undef ZT_GL_ENTRY_POINT_NAME
  return kNames;
}

}  // namespace zt::gl
