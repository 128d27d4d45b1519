/*
 * Copies slides into an owned list, CopyWithThumbnail giving each copy a picture object of its own
 * before it is stored.
 */
#include "app/storyboard/slide_clipboard.h"

#include "engine/scene/slide.h"
#include "platform/imaging/packed_picture.h"

namespace zt::app {

std::unique_ptr<engine::TSlide> CopyWithThumbnail(const engine::TSlide& Slide,
                                                  const imaging::PackedPicture& Thumbnail) {
  auto copy = std::make_unique<engine::TSlide>();
  copy->Copy(Slide, true, true);
  // The slide's picture may be its cell's, which the copy can outlive.
  copy->PreviewBitmap = std::make_shared<imaging::PackedPicture>(Thumbnail);
  return copy;
}

TSlideClipboard::TSlideClipboard() = default;

// Defined here because freeing the unique_ptr entries needs the complete TSlide, which the header
// just forward-declares.
TSlideClipboard::~TSlideClipboard() = default;

void TSlideClipboard::Clear() { slides_.clear(); }

void TSlideClipboard::Add(const engine::TSlide& Slide, const imaging::PackedPicture& Thumbnail) {
  slides_.push_back(CopyWithThumbnail(Slide, Thumbnail));
}

}  // namespace zt::app
