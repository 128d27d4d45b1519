#pragma once
// The XML document and element of the 2D library's persistence, with the
// typed attribute forms every class writes its properties in.
//
// Forms (Name is the attribute; compound values use one attribute each):
//   string        the text itself
//   Boolean       "-1" / "0"; read: any number other than 0 is true, and
//                 True / False in any letter case
//   Integer       decimal; read: decimal or "$" hexadecimal
//   TColor32      "$" and exactly 8 upper-case hex digits, alpha first;
//                 read as a 64-bit number (decimal or "$" hex) cut to 32 bits
//   Single        15 significant digits of the value widened to double,
//                 always with "." ("0.100000001490116" for 0.1f); read with
//                 "." or "," and either exponent form ("1E-5", "1e-05")
//   points        Name.X, Name.Y
//   rectangles    Name.X1 (left), Name.Y1 (top), Name.X2 (right),
//                 Name.Y2 (bottom)
// SetProperty writes an attribute only when the value differs from its
// default, component by component (a Single that is not a number is never
// written); GetProperty gives each missing or unreadable component its
// default.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/xml/xml_document.h"
#include "vrx/vrx_types.h"

namespace zt::vrx {

// A document: one root element and a "utf-8" declaration.
class TVrxXml : public platform::XmlDocument {};

std::string VrxBoolToText(bool value);
std::optional<bool> VrxTextToBool(std::string_view text);
std::optional<int> VrxTextToInt(std::string_view text);
std::string VrxColorToText(TColor32 value);
std::optional<TColor32> VrxTextToColor(std::string_view text);
std::string VrxFloatToText(float value);
std::optional<float> VrxTextToFloat(std::string_view text);

class TVrxXmlNote {
 public:
  TVrxXmlNote() = default;
  TVrxXmlNote(platform::XmlElement element) : mElement(element) {}
  // The element with its attributes read into `table` (which outlives the
  // note and its copies): properties are then found without going through
  // the element. Loading sets one up for each object.
  TVrxXmlNote(platform::XmlElement element, const platform::XmlAttributeTable* table)
      : mElement(element), mTable(table && table->complete() ? table : nullptr) {}

  platform::XmlElement Element() const { return mElement; }
  explicit operator bool() const { return static_cast<bool>(mElement); }
  std::string Name() const { return mElement.name(); }
  // The name without a copy.
  std::string_view nameView() const { return mElement.nameView(); }
  bool nameIs(const char* name) const { return mElement.nameIs(name); }
  void SetName(std::string_view name) { mElement.setName(name); }

  // Appends a child element named Name and gives it.
  TVrxXmlNote CreateNote(std::string_view Name) { return TVrxXmlNote(mElement.appendChild(Name)); }
  // The first child element named Name, empty when none.
  TVrxXmlNote FindNote(std::string_view Name) const { return TVrxXmlNote(mElement.child(Name)); }

  std::string GetProperty(std::string_view Name, const std::string& Def) const;
  std::string GetProperty(std::string_view Name, const char* Def) const { return GetProperty(Name, std::string(Def)); }
  bool GetProperty(std::string_view Name, bool Def) const;
  int GetProperty(std::string_view Name, int Def) const;
  TColor32 GetProperty(std::string_view Name, TColor32 Def) const;
  float GetProperty(std::string_view Name, float Def) const;
  TPoint GetProperty(std::string_view Name, TPoint Def) const;
  TFloatPoint GetProperty(std::string_view Name, TFloatPoint Def) const;
  TRect GetProperty(std::string_view Name, const TRect& Def) const;
  TFloatRect GetProperty(std::string_view Name, const TFloatRect& Def) const;

  void SetProperty(std::string_view Name, const std::string& Value, const std::string& Def);
  void SetProperty(std::string_view Name, const char* Value, const char* Def) {
    SetProperty(Name, std::string(Value), std::string(Def));
  }
  void SetProperty(std::string_view Name, bool Value, bool Def);
  void SetProperty(std::string_view Name, int Value, int Def);
  void SetProperty(std::string_view Name, TColor32 Value, TColor32 Def);
  void SetProperty(std::string_view Name, float Value, float Def);
  void SetProperty(std::string_view Name, TPoint Value, TPoint Def);
  void SetProperty(std::string_view Name, TFloatPoint Value, TFloatPoint Def);
  void SetProperty(std::string_view Name, const TRect& Value, const TRect& Def);
  void SetProperty(std::string_view Name, const TFloatRect& Value, const TFloatRect& Def);

 private:
  // The text of the attribute Name, nullptr when there is none.
  const char* text(std::string_view Name) const { return mTable ? mTable->find(Name) : mElement.attributeText(Name); }
  template <std::size_t N>
  void componentTexts(std::string_view Name, const std::string_view (&Suffixes)[N], const char* (&Texts)[N]) const;

  platform::XmlElement mElement;
  const platform::XmlAttributeTable* mTable = nullptr;
};

}  // namespace zt::vrx
