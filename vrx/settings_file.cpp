/*
 * Keeps sections of named values in memory, reads them from text and writes them back, and builds
 * a language table on top. Load reads the whole file and hands it to parse, which fills the table
 * through Find, AddSection and AddKey; Save writes what serialise makes. Each holder makes its
 * member object in Construct and destroys it in Destruct, and the lookups use it without a null
 * check, so they may run only between the two. SetValue changes memory alone until Save is called.
 */
#include "vrx/settings_file.h"

#include <algorithm>
#include <utility>

#include "platform/shell/file_descriptor.h"
#include "platform/shell/file_replacement.h"

namespace zt::vrx {

namespace {

// The cast matters where char is signed: byte 0xC3 of a UTF-8 text would be -61 and count as a
// blank, while as unsigned it is 195 and stays.
bool isBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// The result is a view into the caller's text, so it must not outlive that text; a text of blanks
// alone gives an empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A text that fits on one line of the file.
std::string oneLine(std::string_view text) {
  std::string out(text);
  std::replace_if(out.begin(), out.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return out;
}

}  // namespace

// TVrxIniSection

void TVrxIniSection::Construct() {
  TVrxObject::Construct();
  mKeys = create<TVrxObjectList>(this);
}

void TVrxIniSection::Destruct() {
  // The member is set to nullptr before the list is destroyed, so it never points at a list that
  // is going away.
  if (mKeys) std::exchange(mKeys, nullptr)->destroy();
  TVrxObject::Destruct();
}

TVrxIniKey* TVrxIniSection::Find(std::string_view Name) const {
  for (const auto& entry : mKeys->Items()) {
    TVrxObject* object = entry.get();
    // The list can hold other objects, so the type is checked before the cast.
    if (object && object->Is<TVrxIniKey>() && static_cast<TVrxIniKey*>(object)->Name() == Name)
      return static_cast<TVrxIniKey*>(object);
  }
  return nullptr;
}

TVrxIniKey* TVrxIniSection::AddKey(std::string Name, std::string Value) {
  // Making the key with the list as its owner is what puts it there; no separate add follows.
  // Names are not checked for duplicates here: parse asks Find first, and a second key of one name
  // added directly is hidden from Find by the first.
  auto* key = create<TVrxIniKey>(mKeys);
  key->SetName(std::move(Name));
  key->SetValue(std::move(Value));
  return key;
}

// TVrxIni

void TVrxIni::Construct() {
  TVrxObject::Construct();
  mSections = create<TVrxObjectList>(this);
}

void TVrxIni::Destruct() {
  if (mSections) std::exchange(mSections, nullptr)->destroy();
  TVrxObject::Destruct();
}

TVrxIniSection* TVrxIni::Find(std::string_view Name) const {
  for (const auto& entry : mSections->Items()) {
    TVrxObject* object = entry.get();
    if (object && object->Is<TVrxIniSection>() && static_cast<TVrxIniSection*>(object)->Name() == Name)
      return static_cast<TVrxIniSection*>(object);
  }
  return nullptr;
}

TVrxIniSection* TVrxIni::AddSection(std::string Name) {
  auto* section = create<TVrxIniSection>(mSections);
  section->SetName(std::move(Name));
  return section;
}

void TVrxIni::parse(std::string_view Text) {
  mSections->Clear(true);
  if (Text.starts_with("\xEF\xBB\xBF")) Text.remove_prefix(3);
  TVrxIniSection* section = nullptr;
  while (!Text.empty()) {
    // Without a further line feed, find gives npos and the rest of the text is the line. For
    // "a=1\nb=2" the first pass takes 3 characters and drops 4, the second takes and drops the
    // last 3.
    const std::size_t end = std::min(Text.find('\n'), Text.size());
    std::string_view line = Text.substr(0, end);
    Text.remove_prefix(std::min(end + 1, Text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trimmed(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A header that is never closed is skipped like a comment, and the keys after it go on into
      // the current section.
      if (close == std::string_view::npos) continue;
      // The length leaves out both brackets: in "[Main]" the closing one is at 5, so 4 characters
      // from index 1 are taken. The view that trimmed returns points into a temporary string,
      // which lives just long enough to be copied into name.
      const std::string name(trimmed(oneLine(line.substr(1, close - 1))));
      // Going back to a section met earlier is what gathers the keys of a repeated header in one
      // place.
      section = Find(name);
      if (!section) section = AddSection(name);
      continue;
    }
    if (!section) continue;
    // A lone carriage return inside a line reads as the blank it is written
    // as, so two names that would be written alike are one name here too.
    const std::size_t equals = line.find('=');
    // Without "=" the position is npos and the whole line becomes the name. "A=b=c" gives the name
    // "A" and the value "b=c".
    const std::string name(trimmed(oneLine(line.substr(0, equals))));
    const std::string value(equals == std::string_view::npos ? std::string_view()
                                                               : trimmed(oneLine(line.substr(equals + 1))));
    if (name.empty() || section->Find(name)) continue;
    section->AddKey(name, value);
  }
}

std::string TVrxIni::serialise() const {
  std::string text;
  for (const auto& entry : mSections->Items()) {
    TVrxObject* object = entry.get();
    if (!object || !object->Is<TVrxIniSection>()) continue;
    const auto* section = static_cast<TVrxIniSection*>(object);
    // The keys are collected before the header is written, since only then is it known whether the
    // section has any.
    std::string lines;
    for (const auto& keyEntry : section->Keys()->Items()) {
      TVrxObject* keyObject = keyEntry.get();
      if (!keyObject || !keyObject->Is<TVrxIniKey>()) continue;
      const auto* key = static_cast<TVrxIniKey*>(keyObject);
      lines += oneLine(key->Name()) + "=" + oneLine(key->Value()) + "\n";
    }
    if (lines.empty()) continue;  // a section without keys is not kept
    text += "[" + oneLine(section->Name()) + "]\n" + lines;
  }
  return text;
}

bool TVrxIni::Load(const std::string& FileName) {
  try {
    std::string text;
    const platform::Status status = platform::readWholeFile(FileName, text, kMaxFileBytes);
    if (status.kind == platform::ErrorKind::FileNotFound) {
      mSections->Clear(true);
      return true;
    }
    // Leaves before parse, whose first act is to clear the table, so the old sections survive a
    // failed read.
    if (!status.ok()) return false;
    parse(text);
    return true;
  } catch (...) {
    return false;
  }
}

bool TVrxIni::Save(const std::string& FileName) {
  try {
    return platform::replaceFileContents(FileName, serialise()).ok();
  } catch (...) {
    return false;
  }
}

// TVrxLang

void TVrxLang::Construct() {
  TVrxObject::Construct();
  mIni = create<TVrxIni>(this);
  mFileName.clear();
  mIgnoreList.clear();
  // Default property names; the lists are handed out by reference, so callers can change them
  // after construction.
  mStringList = {"Caption", "Hint"};
  mIntegerList = {"ItemIndex"};
  mExtendedList.clear();
}

void TVrxLang::Destruct() {
  if (mIni) std::exchange(mIni, nullptr)->destroy();
  TVrxObject::Destruct();
}

bool TVrxLang::Load(const std::string& FileName) { return mIni->Load(FileName.empty() ? mFileName : FileName); }

bool TVrxLang::Save(const std::string& FileName) { return mIni->Save(FileName.empty() ? mFileName : FileName); }

bool TVrxLang::SetValue(std::string_view Section, std::string_view Key, std::string Value) {
  TVrxIniSection* section = mIni->Find(Section);
  TVrxIniKey* key = section ? section->Find(Key) : nullptr;
  if (!key) return false;
  key->SetValue(std::move(Value));
  return true;
}

bool TVrxLang::GetValue(std::string_view Section, std::string_view Key, std::string& Value) const {
  const TVrxIniSection* section = mIni->Find(Section);
  const TVrxIniKey* key = section ? section->Find(Key) : nullptr;
  if (!key) return false;
  // parse stores trimmed values, but SetValue stores its text as given, so blanks are cut again
  // here.
  const std::string_view value = trimmed(key->Value());
  if (value.empty()) return false;
  Value = std::string(value);
  return true;
}

void registerSettingsClasses() {
  RegisterVrxClass<TVrxIniKey>();
  RegisterVrxClass<TVrxIniSection>();
  RegisterVrxClass<TVrxIni>();
  RegisterVrxClass<TVrxLang>();
}

}  // namespace zt::vrx
