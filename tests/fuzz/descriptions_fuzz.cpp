// Reads any text as a background and as a text description: the readers
// must never crash, and what a description writes must read back to the
// same string (the fixed point of writing and reading). Text fields the
// stored format cannot carry are left out of the check: those holding "&" or
// "**" (the escapes), those of blanks and control characters only and those
// beginning "?xml" (the document reader drops such texts).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/text/background_data.h"
#include "engine/text/text_data.h"
#include "foundation/project_file.h"

namespace {

bool plain(const std::string& s) {
  if (s.find('&') != std::string::npos || s.find("**") != std::string::npos || s.starts_with("?xml")) return false;
  return s.empty() || std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) > ' '; });
}

void background(const std::string& input) {
  zt::engine::TBackgroundData a;
  if (!a.LoadFromString(input)) return;
  const std::string once = a.SaveToString();
  zt::engine::TBackgroundData b;
  if (!b.LoadFromString(once) || b.SaveToString() != once) std::abort();
  zt::TProjectFile file;
  zt::TElementDocXML* root = file.AddElementXML("Root", nullptr);
  a.SaveToXML(&file, root);
  zt::engine::TBackgroundData c;
  c.LoadFromXML(&file, root);
  if (!c.EqualsData(&a)) std::abort();
}

void text(const std::string& input) {
  zt::engine::TTextData a;
  if (!a.LoadFromString(input)) return;
  if (!plain(a.Text()) || !plain(a.FontName()) || !plain(a.FillTextureName())) return;
  const std::string once = a.SaveToString();
  zt::engine::TTextData b;
  if (!b.LoadFromString(once) || b.SaveToString() != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  background(input);
  text(input);
  // The same bytes behind each marker, so both readers see their own form.
  background("*BGDATA*;" + input);
  text("**ot**?xml" + input);
  return 0;
}
