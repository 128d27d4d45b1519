#pragma once
// Per-user settings in place of the registry's current-user hive.
//
// Values keep the key and value names the program has always used. They live
// in one INI file, $XDG_CONFIG_HOME/Orvane Software/Zentavo.ini: each key path
// is a section (written with "\" separators, without leading or trailing
// separators, e.g. [Software\Orvane Software\Zentavo]) and each value a line
// "name=value". A missing or unreadable value reads as its default. Writes go
// to a temporary file in the same folder that is renamed over the INI file.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zt::platform {

// The INI file of the current user.
std::string settingsFilePath();

// A registry-like view of the settings file: open a key, read and write its
// values, close it. Changes are written when the key is closed (or the object
// destroyed); failures to write are reported by closeKey() and otherwise
// ignored, as registry failures always were.
class Settings {
 public:
  explicit Settings(std::string filePath = settingsFilePath());
  ~Settings();
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Opens a key such as "\Software\Orvane Software\Zentavo" (a leading "\"
  // is optional). Without canCreate a key that holds no values and no
  // sub-keys is not found. Re-reads the file.
  bool openKey(const std::string& key, bool canCreate);
  // Writes pending changes; false when writing failed.
  bool closeKey();
  bool isOpen() const;
  const std::string& currentKey() const;

  bool valueExists(const std::string& name) const;
  std::vector<std::string> valueNames() const;
  bool deleteValue(const std::string& name);

  std::optional<std::string> readString(const std::string& name) const;
  std::optional<std::int64_t> readInteger(const std::string& name) const;
  std::optional<bool> readBool(const std::string& name) const;
  std::optional<double> readFloat(const std::string& name) const;

  std::string readString(const std::string& name, const std::string& def) const;
  std::int64_t readInteger(const std::string& name, std::int64_t def) const;
  bool readBool(const std::string& name, bool def) const;
  double readFloat(const std::string& name, double def) const;

  void writeString(const std::string& name, const std::string& value);
  void writeInteger(const std::string& name, std::int64_t value);
  void writeBool(const std::string& name, bool value);
  void writeFloat(const std::string& name, double value);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zt::platform
