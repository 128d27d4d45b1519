#pragma once
// The values of a layer element that belong to its kind: the background
// description of the background and shape kinds, the text description of a
// 2D text, the description and text fields of a 3D text. Kinds without such
// values (photos, clip-art, the camera) write and read nothing here.

#include <cstddef>

#include "engine/document/document_paths.h"
#include "foundation/project_file.h"

namespace zt::engine {

class TLayer;
class TLayerText;

// The style part a text stored without "StyleType" plays.
inline constexpr int kDefaultStoredTextStyleType = 2;
// The largest 3D text height (pixels of a 768-pixel-high screen) read back.
inline constexpr int kMaxStoredTextHeight = 10000;
// The most characters of a 3D text read back: more than a slide can show,
// and every letter costs its meshes (about 17 KB). A longer text is clipped,
// with a log line.
inline constexpr std::size_t kMaxStoredTextCharacters = 2000;

// Writes the kind's values into the layer element; with a FileList the fill
// texture of a text description is packed.
void WriteLayerKindValues(TProjectFile& ProjectFile, TElementDocXML* Element, TLayer& Layer,
                          TTemplateFileList* FileList);

// Reads the kind's values from the layer element (its description paths
// resolved in place first). Descriptions rebuild their pictures at once,
// except the text kinds, which wait for their key frames
// (FinishLayerKindValues).
void ReadLayerKindValues(const TProjectFile& ProjectFile, TElementDocXML* Element, TLayer& Layer,
                         const TDocumentContext& Context);
void FinishLayerKindValues(TLayer& Layer);

// The text fields of a 3D text ("Txt", "Fnt", "TxtZ", "Alig", "Bld", "Itlc",
// "Under", "Hgh", "Light", "Form", "SpacY") as children of Element; reading
// keeps the layer's value for a missing or out-of-range one.
void Write3DTextFields(TProjectFile& ProjectFile, TElementDocXML* Element, const TLayerText& Text);
void Read3DTextFields(const TElementDocXML* Element, TLayerText& Text);

}  // namespace zt::engine
