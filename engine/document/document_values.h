#pragma once
// Reading the element trees of stored documents, which may come from anywhere:
// names are compared ignoring ASCII letter case, numbers accept "." and ","
// as the decimal mark, and every value is checked against the range its field
// takes before it is used (anything else gives the caller's default).
//
// Numbered children ("Slide0", "Layer12", "KeyFrame3") are gathered once per
// parent, so a stored count never drives a loop by itself: only children that
// exist are visited, in ascending number, and each number at most once.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/project_file.h"

namespace zt::engine {

// The first child named Name ignoring ASCII letter case; null when none or
// Parent is null.
TElementDocXML* FindChildIgnoringCase(const TElementDocXML* Parent, std::string_view Name);

// For each of Names (no two the same ignoring ASCII letter case), what
// FindChildIgnoringCase gives for it, into Found (of the same size), in one
// pass over the children: quickest when they come in the order of Names,
// as a document's values are read in the order they were written.
void FindChildrenIgnoringCase(const TElementDocXML* Parent, std::span<const std::string_view> Names,
                              std::span<const TElementDocXML*> Found);

// The number N of a name Prefix + N: decimal digits, no sign, no leading
// zero other than "0" itself, at most 18 digits; the prefix ignoring case.
std::optional<std::int64_t> NumberAfterPrefix(std::string_view Name, std::string_view Prefix);

// The children named Prefix + a decimal number (no sign, no leading zero
// other than "0" itself, below Limit), by number; the first of several with
// the same number wins.
std::map<std::int64_t, const TElementDocXML*> NumberedChildren(const TElementDocXML* Parent,
                                                               std::string_view Prefix, std::int64_t Limit);

// An element's own text as a value; nothing for a text of another kind.
std::optional<double> ElementDouble(const TElementDocXML* Element);
std::optional<std::int64_t> ElementInteger(const TElementDocXML* Element);
std::optional<bool> ElementBoolean(const TElementDocXML* Element);

// A child's text; the default when there is no such child.
std::string ReadText(const TElementDocXML* Element, std::string_view Name, const std::string& DefaultValue);

// The element's value when it lies in Min..Max (finite for a double), else
// the default; the default for a null element.
std::int64_t IntegerIn(const TElementDocXML* Element, std::int64_t Min, std::int64_t Max, std::int64_t DefaultValue);
double DoubleIn(const TElementDocXML* Element, double Min, double Max, double DefaultValue);

// A child's value when it lies in Min..Max, else the default.
std::int64_t ReadIntegerIn(const TElementDocXML* Element, std::string_view Name,
                           std::int64_t Min, std::int64_t Max, std::int64_t DefaultValue);
// A finite child value in Min..Max, else the default.
double ReadDoubleIn(const TElementDocXML* Element, std::string_view Name, double Min,
                    double Max, double DefaultValue);

// Colour packing of key frames. Each channel is value x 255, rounded half to
// even, its low 8 bits. packRgb: X at bits 0-7, Y at 8-15, Z at 16-23;
// packRgba32: W at 24-31, X at 16-23, Y at 8-15, Z at 0-7.
std::int64_t packRgb(double X, double Y, double Z);
std::uint32_t packRgba32(double X, double Y, double Z, double W);
// The channel at bit Shift as byte / 255.
double unpackChannel(std::uint64_t Packed, int Shift);

}  // namespace zt::engine
