#pragma once
// An INI settings file held in memory, and the language table built on one.
//
// The file format:
//   [Section]
//   Name=Value
// A line "[...]" starts a section (its name is the text up to the first
// "]"); in a section each other line is a key: its name runs to the first
// "=" and its value is everything after it, so a value may hold "=" itself.
// A line without "=" is a key of that name with an empty value. Blanks
// around names and values are trimmed, as the Windows reader did. Lines
// before the first section, empty lines and comment lines (";" first) are
// skipped; a UTF-8 byte-order mark at the start is dropped, and "\r\n" line
// ends are read too. Texts are kept as the bytes they are, so a file that is
// not valid UTF-8 reads and writes back unchanged. A section named twice
// gathers its keys in the first; of a key named twice in a section the first
// is kept. Names are compared with exact letter case.
//
// Saving writes every section that has keys, sections and keys in list
// order, with "\n" line ends, through a temporary file renamed over the old
// one, so a failed save leaves the previous file as it was. Line breaks in a
// name or value are written as blanks (they would start a new line).

#include <string>
#include <string_view>
#include <vector>

#include "vrx/object.h"

namespace zt::vrx {

class TVrxIniKey : public TVrxObject {
  ZT_VRX_CLASS(TVrxIniKey, TVrxObject)

  const std::string& Name() const { return mName; }
  void SetName(std::string Value) { mName = std::move(Value); }
  const std::string& Value() const { return mValue; }
  void SetValue(std::string Value) { mValue = std::move(Value); }

 protected:
  std::string mName;
  std::string mValue;
};

class TVrxIniSection : public TVrxObject {
  ZT_VRX_CLASS(TVrxIniSection, TVrxObject)

  const std::string& Name() const { return mName; }
  void SetName(std::string Value) { mName = std::move(Value); }
  // The keys in file order.
  TVrxObjectList* Keys() const { return mKeys; }
  // The first key of exactly this name, nullptr when none.
  TVrxIniKey* Find(std::string_view Name) const;
  // A new key at the end.
  TVrxIniKey* AddKey(std::string Name, std::string Value);

 protected:
  void Construct() override;
  void Destruct() override;

  std::string mName;
  TVrxObjectList* mKeys = nullptr;
};

class TVrxIni : public TVrxObject {
  ZT_VRX_CLASS(TVrxIni, TVrxObject)

  // Files larger than this are refused.
  static constexpr std::uint64_t kMaxFileBytes = 16u << 20;

  // The sections in file order.
  TVrxObjectList* Sections() const { return mSections; }
  // The first section of exactly this name, nullptr when none.
  TVrxIniSection* Find(std::string_view Name) const;
  // A new section at the end.
  TVrxIniSection* AddSection(std::string Name);

  // Replaces the sections by the file's. A missing file gives an empty table
  // and true; a file that cannot be read answers false and leaves the table
  // as it was.
  virtual bool Load(const std::string& FileName);
  // False when the file could not be written (the old one then stays).
  virtual bool Save(const std::string& FileName);

  // The table from a text and as a text, in the format above.
  void parse(std::string_view Text);
  std::string serialise() const;

 protected:
  void Construct() override;
  void Destruct() override;

  TVrxObjectList* mSections = nullptr;
};

class TVrxLang : public TVrxObject {
  ZT_VRX_CLASS(TVrxLang, TVrxObject)

  TVrxIni* Ini() const { return mIni; }
  const std::string& FileName() const { return mFileName; }
  void SetFileName(std::string Value) { mFileName = std::move(Value); }
  // Objects a translation leaves alone.
  std::vector<VrxRef<TVrxObject>>& IgnoreList() { return mIgnoreList; }
  // Property names translated as texts, integers and floating-point numbers.
  std::vector<std::string>& StringList() { return mStringList; }
  std::vector<std::string>& IntegerList() { return mIntegerList; }
  std::vector<std::string>& ExtendedList() { return mExtendedList; }

  // An empty FileName means the FileName property.
  bool Load(const std::string& FileName = {});
  bool Save(const std::string& FileName = {});
  // Writes the value of an existing key; false (and nothing made) when the
  // section or the key is missing.
  bool SetValue(std::string_view Section, std::string_view Key, std::string Value);
  // The key's value with its surrounding blanks removed; false, and Value
  // left alone, when the section or key is missing or the value is blank.
  bool GetValue(std::string_view Section, std::string_view Key, std::string& Value) const;

 protected:
  void Construct() override;
  void Destruct() override;

  TVrxIni* mIni = nullptr;
  std::string mFileName;
  std::vector<VrxRef<TVrxObject>> mIgnoreList;
  std::vector<std::string> mStringList;
  std::vector<std::string> mIntegerList;
  std::vector<std::string> mExtendedList;
};

// Registers TVrxIniKey, TVrxIniSection, TVrxIni and TVrxLang.
void registerSettingsClasses();

}  // namespace zt::vrx
