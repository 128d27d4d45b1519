#pragma once
// One slide as an element of a stored document: its timing, transition,
// style, thumbnail, sound and layers with their key frames. Projects hold one
// such element per slide; slide templates and effects are one slide whose
// elements sit on the document's root.
//
// Reading trusts nothing: every count, number and enumeration is checked,
// missing or malformed values take their defaults, unknown layer classes are
// skipped. Each key frame takes the placement set ("FNPos", "NPos1".."NPos4")
// stored on the layer element after its own "KeyFrame" element. The layers
// are added in document order and the slide is put in painter's order once,
// after the last of them; the slide's transition takes the parameters of the
// show's geometry transition of its kind.

#include <functional>
#include <string>

#include "engine/document/document_paths.h"
#include "foundation/project_file.h"

namespace zt::engine {

class TSlide;
class TKeyFrame;

// The format version documents are written with.
inline constexpr int kDocumentSlideVersion = 3;
// The version of a slide element without "Ver": its rectangles are converted.
inline constexpr int kOldDocumentSlideVersion = 1;
// The largest number of outline points a stored layer may ask for.
inline constexpr int kMaxStoredOutlinePoints = 4096;
// The gradient masks the program ships ("Resources/Transitions/0.jpg" ...).
inline constexpr int kShippedTransitionMaskCount = 44;
inline constexpr std::string_view kTransitionMaskFolder = "\\Resources\\Transitions\\";

// Gives the show's slide SlideIndex the gradient mask in that file. Without
// an installed loader the global show's loadGradientMask does it. Returns
// whether the mask was loaded.
using TGradientMaskLoader = std::function<bool(int SlideIndex, const std::string& Path)>;
void SetGradientMaskLoader(TGradientMaskLoader Loader);

// Writes the slide's elements into Element. With a FileList every stored
// file path is packed for a template (PackTemplateFilePath); without one
// (a project) the program folder's files are stored by their tails and
// every other path as it is.
void SaveSlideToXML(const TSlide* Slide, TProjectFile* ProjectFile, TElementDocXML* Element,
                    TTemplateFileList* FileList);

// Reads a slide from Element into Slide (whose layers are added to). SlideIndex
// is the slide's index in the global show, -1 when it is not part of it;
// Folder the document's folder with its final separator. FileList, when
// given, is only emptied. Stored paths inside Element are rewritten to the
// resolved ones.
void LoadSlideFromXML(TSlide* Slide, int SlideIndex, bool LoadPreview, TTemplateFileList* FileList,
                      bool UsePlaceholder, const std::string& Folder, TElementDocXML* Element,
                      TProjectFile* ProjectFile);

// One key frame as the element Name of Parent, followed on Parent by its
// placement set ("FNPos", "NPos1".."NPos4").
void WriteKeyFrameToXML(TProjectFile* ProjectFile, TElementDocXML* Parent, const std::string& Name,
                        const TKeyFrame& KeyFrame);
// The values of a key frame element into KeyFrame: a missing or malformed
// value keeps what KeyFrame had; the placement set is not read.
void ReadKeyFrameFromXML(const TElementDocXML* Element, TKeyFrame& KeyFrame);

// The "Texture" and "Photo" values of the layer element's "BackgroundData"
// child, resolved or packed in place (without a list only program-folder
// files change, to their tails).
void ResolveBackgroundDataPaths(TElementDocXML* LayerElement, const TDocumentContext& Context);
void PackBackgroundDataPaths(TElementDocXML* LayerElement, TTemplateFileList* FileList);
// A text description with its fill texture packed (without a list only a
// program-folder texture changes, to its tail); unchanged when it is no
// description or its texture stays as it is.
std::string PackTextDataPaths(const std::string& TextData, TTemplateFileList* FileList);

}  // namespace zt::engine
