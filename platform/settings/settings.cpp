#include "platform/settings/settings.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/settings/ini_document.h"
#include "platform/shell/file_descriptor.h"
#include "platform/shell/file_replacement.h"
#include "platform/shell/places.h"

namespace zt::platform {
namespace {

// A settings file larger than this is taken as damaged (unreadable).
constexpr std::uint64_t kMaxSettingsBytes = 16 * 1024 * 1024;

// Serialises every read-modify-write of a settings file in this process.
std::mutex& fileLock() {
  static std::mutex lock;
  return lock;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readSettingsFile(const std::string& path, std::string& out) {
  const Status s = platform::readWholeFile(path, out, kMaxSettingsBytes);
  if (s.ok()) return ReadResult::Ok;
  return s.kind == ErrorKind::FileNotFound && s.error == ENOENT ? ReadResult::Missing : ReadResult::Failed;
}

using SharedDocument = std::shared_ptr<const IniDocument>;

// The last settings file parsed in this process, kept with the exact bytes it
// was parsed from: opening and closing keys reads the file again but parses
// it only when its bytes changed. Guarded by fileLock().
struct ParsedFile {
  std::string path;
  std::string text;
  SharedDocument document;
};

ParsedFile& parsedFile() {
  // Never destroyed, so that a settings object closed while the process
  // exits still finds it.
  static ParsedFile* const parsed = new ParsedFile;
  return *parsed;
}

const SharedDocument& emptyDocument() {
  static const SharedDocument empty = std::make_shared<const IniDocument>();
  return empty;
}

// Called with fileLock() held.
void rememberParsed(const std::string& path, std::string text, SharedDocument document) {
  ParsedFile& parsed = parsedFile();
  parsed.path = path;
  parsed.text = std::move(text);
  parsed.document = std::move(document);
}

// The file's document: the one parsed before when the bytes are the same,
// else the bytes parsed anew. An empty document for a missing or unreadable
// file. Called with fileLock() held.
ReadResult loadDocument(const std::string& path, SharedDocument& doc) {
  std::string text;
  const ReadResult r = readSettingsFile(path, text);
  if (r != ReadResult::Ok) {
    doc = emptyDocument();
    return r;
  }
  const ParsedFile& parsed = parsedFile();
  if (parsed.document && parsed.path == path && parsed.text == text) {
    doc = parsed.document;
    return r;
  }
  doc = std::make_shared<const IniDocument>(IniDocument::parse(text));
  rememberParsed(path, std::move(text), doc);
  return r;
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool makeFolders(const std::string& folder) {
  struct stat st{};
  if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const std::string parent = parentOf(folder);
  if (parent != folder && !makeFolders(parent)) return false;
  // Settings are private to the user, as the base folder for them is.
  if (::mkdir(folder.c_str(), 0700) == 0) return true;
  return errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Writes the text over the settings file without ever leaving it half
// written. A symbolic link at the target is kept and the file it points to is
// replaced.
Status writeFileAtomically(const std::string& path, const std::string& text) {
  if (!makeFolders(parentOf(path)))
    return Status::fromErrno(ErrorKind::WriteFailed, "cannot make the folder of " + path, errno);
  return replaceFileContents(path, text);
}

template <typename T>
std::string numberText(T value) {
  char buffer[64];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

template <typename T>
std::optional<T> parseWhole(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::string settingsFilePath() { return configHome() + "/Orvane Software/Zentavo.ini"; }

struct Settings::Impl {
  struct Change {
    std::string name;
    std::optional<std::string> value;  // nothing: deleted
  };

  std::string filePath;
  bool open = false;
  std::string key;
  // The file as read at opening, shared with every other object that read
  // the same bytes; copied into `own` at this object's first change.
  SharedDocument snapshot = emptyDocument();
  std::unique_ptr<IniDocument> own;  // the snapshot with this object's changes
  bool createKey = false;
  std::vector<Change> changes;
  IniNameIndex changeIndex;  // the places of the names in changes

  const IniDocument& document() const { return own ? *own : *snapshot; }

  IniDocument& changedDocument() {
    if (!own) own = std::make_unique<IniDocument>(*snapshot);
    return *own;
  }

  void takeSnapshot(SharedDocument document) {
    snapshot = std::move(document);
    own.reset();
  }

  const IniSection* section() const { return open ? document().find(key) : nullptr; }

  const std::string* value(const std::string& name) const {
    const IniSection* s = section();
    return s ? s->find(name) : nullptr;
  }

  void record(const std::string& name, std::optional<std::string> v) {
    const auto names = [this](std::size_t p) { return std::string_view(changes[p].name); };
    if (const auto place = changeIndex.find(name, names)) {
      changes[*place].value = std::move(v);
      return;
    }
    changes.push_back(Change{name, std::move(v)});
    try {
      changeIndex.add(changes.size() - 1, changes.back().name);
    } catch (...) {
      changes.pop_back();
      throw;
    }
  }

  void write(const std::string& name, std::string v) {
    if (!open) return;
    changedDocument().section(key).set(name, v);
    record(name, std::move(v));
  }
};

Settings::Settings(std::string filePath) : impl_(std::make_unique<Impl>()) {
  impl_->filePath = std::move(filePath);
}

Settings::~Settings() { (void)closeKey(); }

bool Settings::openKey(const std::string& key, bool canCreate) {
  (void)closeKey();  // a failed write of the key open before is dropped, as closing it would
  const auto normal = IniDocument::normaliseKey(key);
  if (!normal) return false;
  {
    std::lock_guard<std::mutex> guard(fileLock());
    SharedDocument document;
    loadDocument(impl_->filePath, document);
    impl_->takeSnapshot(std::move(document));
  }
  const bool exists = impl_->document().keyExists(*normal);
  if (!exists && !canCreate) return false;
  impl_->open = true;
  impl_->key = *normal;
  impl_->createKey = !exists;
  return true;
}

Status Settings::closeKey() {
  Impl& d = *impl_;
  if (!d.open) return Status::success();
  Status ok;
  if (d.createKey || !d.changes.empty()) {
    std::lock_guard<std::mutex> guard(fileLock());
    SharedDocument current;
    if (loadDocument(d.filePath, current) == ReadResult::Failed) {
      ok = Status::failure(ErrorKind::ReadFailed, "cannot read " + d.filePath + ": it is not written over");
    } else {
      auto fresh = std::make_shared<IniDocument>(*current);
      IniSection& s = fresh->section(d.key);
      for (const Impl::Change& c : d.changes) {
        if (c.value) {
          s.set(c.name, *c.value);
        } else {
          s.erase(c.name);
        }
      }
      std::string text = fresh->serialise();
      ok = writeFileAtomically(d.filePath, text);
      if (ok.ok()) {
        SharedDocument written = std::move(fresh);
        rememberParsed(d.filePath, std::move(text), written);
        d.takeSnapshot(std::move(written));
      }
    }
  }
  d.open = false;
  d.key.clear();
  d.createKey = false;
  d.changes.clear();
  d.changeIndex = IniNameIndex();
  return ok;
}

bool Settings::isOpen() const { return impl_->open; }

const std::string& Settings::currentKey() const { return impl_->key; }

bool Settings::keyExists(const std::string& key) const {
  const auto normal = IniDocument::normaliseKey(key);
  return normal && impl_->document().keyExists(*normal);
}

bool Settings::valueExists(const std::string& name) const { return impl_->value(name) != nullptr; }

std::vector<std::string> Settings::valueNames() const {
  std::vector<std::string> names;
  if (const IniSection* s = impl_->section()) {
    for (const IniValue& v : s->values()) names.push_back(v.name);
  }
  return names;
}

bool Settings::deleteValue(const std::string& name) {
  Impl& d = *impl_;
  if (!d.open) return false;
  if (d.value(name) == nullptr) return false;
  d.changedDocument().find(d.key)->erase(name);
  d.record(name, std::nullopt);
  return true;
}

std::optional<std::string> Settings::readString(const std::string& name) const {
  if (const std::string* v = impl_->value(name)) return *v;
  return std::nullopt;
}

std::optional<std::int64_t> Settings::readInteger(const std::string& name) const {
  const std::string* v = impl_->value(name);
  return v ? parseWhole<std::int64_t>(*v) : std::nullopt;
}

std::optional<bool> Settings::readBool(const std::string& name) const {
  const auto v = readInteger(name);
  if (!v) return std::nullopt;
  return *v != 0;
}

std::optional<double> Settings::readFloat(const std::string& name) const {
  const std::string* v = impl_->value(name);
  return v ? parseWhole<double>(*v) : std::nullopt;
}

std::string Settings::readString(const std::string& name, const std::string& def) const {
  return readString(name).value_or(def);
}

std::int64_t Settings::readInteger(const std::string& name, std::int64_t def) const {
  return readInteger(name).value_or(def);
}

bool Settings::readBool(const std::string& name, bool def) const { return readBool(name).value_or(def); }

double Settings::readFloat(const std::string& name, double def) const { return readFloat(name).value_or(def); }

void Settings::writeString(const std::string& name, const std::string& value) { impl_->write(name, value); }

void Settings::writeInteger(const std::string& name, std::int64_t value) {
  impl_->write(name, numberText(value));
}

void Settings::writeBool(const std::string& name, bool value) { impl_->write(name, value ? "1" : "0"); }

void Settings::writeFloat(const std::string& name, double value) { impl_->write(name, numberText(value)); }

}  // namespace zt::platform
