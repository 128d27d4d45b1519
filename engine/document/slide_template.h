#pragma once
// Slide templates and effects: one slide in a document container of its own
// whose root "LumaretProTemplate" holds the slide's elements. A template is
// saved as "Template.tmplm" in a folder of its own together with copies of
// the media it uses, named by their number in the template's file list, so
// the folder can be moved as a whole; files of the program folder are stored
// as tails of it and not copied.

#include <string>
#include <string_view>

#include "engine/document/document_paths.h"

namespace zt::engine {

class TSlide;

inline constexpr std::string_view kTemplateRootName = "LumaretProTemplate";
inline constexpr std::string_view kTemplateFileName = "Template.tmplm";

// Clears Slide and loads the template or effect in FileName into it; true
// when the slide then has at least one layer. A document with any other root
// leaves the slide cleared and gives false.
bool LoadSlideTemplate(TSlide* Slide, const std::string& FileName, bool LoadPreview, bool UsePlaceholder);
// The same for a caller that reports why a template could not be read: a
// container or document that cannot be read raises its error (the slide
// cleared); a missing file or another root gives false.
bool ReadSlideTemplate(TSlide* Slide, const std::string& FileName, bool LoadPreview, bool UsePlaceholder);

// Writes Slide as Folder + "Template.tmplm" and copies every listed medium
// into Folder under its stored name. FileList (may be null) receives the
// media in their numbering order. False, with any previous template kept,
// when the document or a copy could not be written.
bool SaveSlideTemplate(const TSlide* Slide, const std::string& Folder, TTemplateFileList* FileList = nullptr);

// Copies media file i of Files into Folder as i + its extension, replacing
// an older copy of that name (each through a replacement, so a failed copy
// keeps the one before). False when a file could not be read or written.
bool CopyTemplateMedia(const TTemplateFileList& Files, const std::string& Folder);

}  // namespace zt::engine
