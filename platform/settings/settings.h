#pragma once
// Per-user settings in place of the registry's current-user hive.
//
// Values keep the key and value names the program has always used. They live
// in one INI file, $XDG_CONFIG_HOME/Orvane Software/Zentavo.ini (its text form
// and escaping are described in platform/settings/ini_document.h): each key
// path is a section, e.g. [Software\Orvane Software\Zentavo], and each value
// a line "name=value". Keys and value names match ignoring ASCII letter case.
// A missing or unreadable value reads as its default: an integer is decimal
// text (from_chars, the whole text), a Boolean an integer (0 false, anything
// else true; written as 0 or 1), a float the shortest text that reads back as
// the same double.
//
// Writes are kept in the object and written when the key is closed: the
// file is read again, only the values this object changed are applied to it,
// and the result goes to a temporary file in the same folder (flushed to
// disk) that is renamed over the INI file. So two objects on different keys,
// or on different values of one key, never lose each other's changes.
// Closings within one process are serialised; between processes the last
// closing wins only for the values both changed. A settings file that exists
// but cannot be read is never written over. The file is read at every opening
// and closing, but parsed only when its bytes differ from the ones this
// process parsed or wrote last; reading takes time linear in the file's size.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/status.h"

namespace zt::platform {

// The INI file of the current user (read from the environment on each call).
std::string settingsFilePath();

// A registry-like view of the settings file: open a key, read and write its
// values, close it. Failures to write are reported by closeKey() and
// otherwise ignored (the destructor drops them), as registry failures always
// were. One object serves one
// thread at a time; any number of objects may work at once.
class Settings {
 public:
  explicit Settings(std::string filePath = settingsFilePath());
  // Closes the key (writing pending changes).
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Opens a key such as "\Software\Orvane Software\Zentavo" (a leading "\"
  // is optional; the root is "" or "\"). Closes the key open before. Reads
  // the file again. Without canCreate a key that holds no values and no
  // sub-keys is not found; with it the key is made when it is closed. False
  // for a key holding a line break or another control character.
  [[nodiscard]] bool openKey(const std::string& key, bool canCreate);
  // Writes pending changes and closes the key; a failure says why writing
  // failed (the changes are then dropped). Success when nothing was open or
  // pending.
  Status closeKey();
  bool isOpen() const;
  // The open key, normalised ("Software\Orvane Software\Zentavo"), or empty.
  const std::string& currentKey() const;
  // Whether a key exists in the file as it was last read.
  bool keyExists(const std::string& key) const;

  bool valueExists(const std::string& name) const;
  // The names of the open key's values, in the file's order.
  std::vector<std::string> valueNames() const;
  // Removes a value; false when the key is not open or had no such value.
  bool deleteValue(const std::string& name);

  std::optional<std::string> readString(const std::string& name) const;
  std::optional<std::int64_t> readInteger(const std::string& name) const;
  std::optional<bool> readBool(const std::string& name) const;
  std::optional<double> readFloat(const std::string& name) const;

  std::string readString(const std::string& name, const std::string& def) const;
  std::int64_t readInteger(const std::string& name, std::int64_t def) const;
  bool readBool(const std::string& name, bool def) const;
  double readFloat(const std::string& name, double def) const;

  // Writes do nothing while no key is open.
  void writeString(const std::string& name, const std::string& value);
  void writeInteger(const std::string& name, std::int64_t value);
  void writeBool(const std::string& name, bool value);
  void writeFloat(const std::string& name, double value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zt::platform
