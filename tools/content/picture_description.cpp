/*
 * Turns the text of a picture description into checked specs. Both entry points cut their text
 * into items of a head line and property lines and pass them to one reader, which fills a spec per
 * item in file order. The checks that need the whole item, the kind's presence and its number of
 * colours, wait until its properties are read, so these may come in any order.
 */
#include "picture_description.h"

namespace zt::tools {

namespace {

// The tail must follow at least one character, so ".jpg" alone does not pass; case counts, so
// "wood.JPG" does not end in ".jpg".
bool endsWith(const std::string& text, std::string_view tail) {
  return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

PictureFolder readPictures(const DescribedFolder& described, std::span<const PictureKind> kinds,
                           std::span<const std::string_view> extensions) {
  std::vector<std::string_view> kindNames;
  for (const PictureKind& kind : kinds) kindNames.push_back(kind.name);
  PictureFolder folder;
  folder.file = described.file;
  folder.folder = described.folder;
  folder.folderLine = described.folderLine;
  for (const DescriptionItem& item : described.items) {
    PictureSpec picture;
    picture.name = item.head->name();
    picture.line = item.head->number();
    bool fits = false;
    std::string wanted;
    // Runs on after a match because it also builds the list for the message, such as ".jpg or
    // .png".
    for (const std::string_view extension : extensions) {
      fits = fits || endsWith(picture.name, extension);
      wanted += (wanted.empty() ? "" : " or ") + std::string(extension);
    }
    if (!fits) item.head->fail("the picture's name ends in " + wanted);
    const PictureKind* kind = nullptr;
    // Until a colours line is read, a wrong number of colours is reported at the picture's head.
    const DescriptionLine* colourLine = item.head;
    for (const DescriptionLine* line : item.properties) {
      const std::string& key = line->key();
      if (key == "kind") {
        line->expectWords(1);
        // The choice is used as an index into kinds, so kindNames must keep the same order.
        kind = &kinds[line->choice(0, kindNames)];
        picture.kind = std::string(kind->name);
      } else if (key == "colours") {
        line->expectWords(1, 12);
        // A repeated line replaces the colours instead of adding to them.
        picture.colours.clear();
        for (std::size_t i = 0; i < line->words().size(); ++i) picture.colours.push_back(line->colour(i));
        colourLine = line;
      } else if (key == "seed") {
        line->expectWords(1);
        picture.seed = std::uint64_t(line->integer(0, 0, 1000000));
      } else if (key == "count") {
        line->expectWords(1);
        // From 1 up, since 0 stands for the kind's own count.
        picture.count = line->integer(0, 1, 10000);
      } else if (key == "scale") {
        line->expectWords(1);
        picture.scale = line->number(0, 0.05, 20);
      } else if (key == "softness") {
        line->expectWords(1);
        picture.softness = line->number(0, 0, 1);
      } else {
        line->fail("unknown key \"" + key + "\"");
      }
    }
    // This relies on fail() not returning: kind is dereferenced right below.
    if (kind == nullptr) item.head->fail("the picture has no \"kind\"");
    const std::size_t n = picture.colours.size();
    if (n < kind->minColours || n > kind->maxColours) {
      colourLine->fail("the kind \"" + picture.kind + "\" takes " + std::to_string(kind->minColours) +
                       (kind->maxColours != kind->minColours ? " to " + std::to_string(kind->maxColours) : "") +
                       " colours, not " + std::to_string(n));
    }
    folder.pictures.push_back(std::move(picture));
  }
  return folder;
}

}  // namespace

PictureFolder parsePictureDescription(std::string_view text, const std::string& file,
                                      std::span<const PictureKind> kinds,
                                      std::span<const std::string_view> extensions) {
  return readPictures(cutDescription(splitDescription(text, file), file, "picture"), kinds, extensions);
}

PictureFolder readPictureDescription(const std::string& path, std::span<const PictureKind> kinds,
                                     std::span<const std::string_view> extensions) {
  return readPictures(cutDescription(readDescriptionFile(path), path, "picture"), kinds, extensions);
}

}  // namespace zt::tools
