/*
 * Checks TTexture against a fake backend that records textures, levels, parameters, copies and
 * errors. allocate defines the levels, update fills them from a picture's chain of bytes and notes
 * the TID of that picture, and allocateAndUpdate does both in one step. setEmpty and
 * setEmptyIfHolds give up the picture but keep the levels for the next update, while deallocate
 * deletes the GL name. An alias skips that many of the picture's largest levels, so the texture's
 * level 0 is a smaller level of the picture. TTextureContainer is checked last, for finding a
 * texture that can be filled again.
 */
#include "engine/gpu/texture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <span>
#include <vector>

#include "engine/gpu/image.h"
#include "engine/gpu/texture_container.h"
#include "fake_texture_backend.h"

namespace zt::engine {
namespace {

using testing::FakeTextureBackend;

using Size = std::pair<std::uint32_t, std::uint32_t>;

std::vector<Size> definedLevels(const FakeTextureBackend::Texture& t) {
  std::vector<Size> out;
  for (const auto& [level, l] : t.levels) {
    // The number of sizes gathered so far is the level that must come next, so a gap or a start
    // above 0 is reported here and not hidden in the list of sizes.
    EXPECT_EQ(level, std::int32_t(out.size()));  // levels from 0 without gaps
    out.emplace_back(l.width, l.height);
  }
  return out;
}

bool allocateBgra(TTexture& t, std::uint32_t w, std::uint32_t h, std::uint32_t alias) {
  return t.allocate(w, h, 4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, GL_BGRA, true, alias);
}

TEST(TextureLevels, CountsEveryHalvingOfBothSides) {
  // Counting ends when the shorter side reaches 1: 64 can be halved six times, so 256 x 64 has 7
  // levels, and 1 x 512 has only its own. A zero side gives no level at all.
  const std::pair<Size, std::uint32_t> cases[] = {
      {{256, 64}, 7}, {{1, 1}, 1}, {{1, 512}, 1}, {{4096, 4096}, 13}, {{5, 3}, 2}, {{0, 8}, 0}, {{8, 0}, 0}};
  for (const auto& [size, n] : cases) {
    EXPECT_EQ(TextureLevelCount(size.first, size.second), n) << size.first << "x" << size.second;
  }
}

TEST(Texture, AllocateDefinesTheLevelsBelowTheAlias) {
  struct Case {
    std::uint32_t w, h, alias;
    std::int32_t maxLevel;
    std::vector<Size> levels;
  };
  // The last level is the picture's level count less 1 less the alias: 7 - 1 - 2 = 4 for 256 x 64
  // with alias 2. The alias is capped at the smallest level, so 9 acts like 6, and 1 x 16 with
  // alias 2 keeps its only level.
  const Case cases[] = {
      {256, 64, 0, 6, {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}}},
      {256, 64, 2, 4, {{64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}}},
      {256, 64, 6, 0, {{4, 1}}},
      {256, 64, 9, 0, {{4, 1}}},  // more than the picture has: its smallest level stays
      {1, 1, 0, 0, {{1, 1}}},
      {1, 16, 2, 0, {{1, 16}}},
      {8, 4, 1, 1, {{4, 2}, {2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " alias " + std::to_string(c.alias));
    FakeTextureBackend fake;
    TTexture t(&fake);
    ASSERT_TRUE(allocateBgra(t, c.w, c.h, c.alias));
    ASSERT_NE(t.mId, 0u);
    const auto& gpu = fake.textures.at(t.mId);
    // The chain stops at 4 x 1, while GL by default expects halving down to 1 x 1. Without this
    // limit a mipmapping filter would find the texture incomplete.
    EXPECT_EQ(gpu.parameters.at(GL_TEXTURE_MAX_LEVEL), c.maxLevel);
    EXPECT_EQ(definedLevels(gpu), c.levels);
    EXPECT_EQ(gpu.parameters.at(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(gpu.parameters.at(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(gpu.parameters.at(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(gpu.parameters.at(GL_TEXTURE_WRAP_T), GL_CLAMP);
    // GL's default of 4 expects each row to be padded to four bytes, but the pictures' rows lie
    // back to back: 5 pixels of 3 colours take 15 bytes, not 16.
    EXPECT_EQ(fake.unpackAlignment, 1);
    for (const auto& [level, l] : gpu.levels) {
      EXPECT_EQ(l.internalFormat, 4);
      EXPECT_EQ(l.format, std::uint32_t(GL_BGRA));
      EXPECT_TRUE(l.bytes.empty());  // left undefined
    }
    // mWidth stays the width of the whole picture even when the alias makes level 0 smaller: with
    // alias 2 it is 256 while level 0 is 64 wide. mAlias likewise keeps the value asked for, 9
    // included.
    EXPECT_EQ(t.mWidth, c.w);
    EXPECT_EQ(t.mAlias, c.alias);
    EXPECT_TRUE(t.isEmpty());
  }
}

TEST(Texture, InternalFormatFollowsTheColourCount) {
  // GL accepts the plain counts 3 and 4 as internal formats, but a plain 1 would mean luminance,
  // so the single channel has to be named as GL_ALPHA.
  const std::pair<std::uint32_t, std::int32_t> cases[] = {{1, GL_ALPHA}, {3, 3}, {4, 4}};
  for (const auto& [colors, internal] : cases) {
    FakeTextureBackend fake;
    TTexture t(&fake);
    ASSERT_TRUE(t.allocateAndFill(4, 4, colors, GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_UNSIGNED_BYTE,
                                  colors == 1 ? GL_ALPHA : colors == 3 ? GL_BGR : GL_BGRA, false, 0));
    EXPECT_EQ(t.mIinternalFormat, std::uint32_t(internal));
    for (const auto& [level, l] : fake.textures.at(t.mId).levels) {
      EXPECT_EQ(l.internalFormat, internal);
      // allocateAndFill gives every level zero bytes.
      EXPECT_EQ(l.bytes, std::vector<std::uint8_t>(std::size_t(l.width) * l.height * colors, 0));
    }
  }
}

TEST(Texture, AllocateRefusesAnEmptySizeAndReportsItsOwnGlErrors) {
  FakeTextureBackend fake;
  TTexture empty(&fake);
  EXPECT_FALSE(allocateBgra(empty, 0, 8, 0));
  EXPECT_EQ(empty.mId, 0u);
  EXPECT_TRUE(fake.textures.empty());

  // An error left by earlier calls does not count ...
  fake.errors.push_back(GL_INVALID_ENUM);
  TTexture clean(&fake);
  // GL keeps an error until it is asked for. allocate therefore has to discard the waiting
  // GL_INVALID_ENUM before its own calls, or this good texture would be reported as failed.
  EXPECT_TRUE(allocateBgra(clean, 8, 8, 0));
  EXPECT_EQ(clean.error, 0u);
  // ... one raised while the levels are defined does.
  fake.defineError = GL_OUT_OF_MEMORY;
  TTexture failing(&fake);
  EXPECT_FALSE(allocateBgra(failing, 8, 8, 0));
  EXPECT_EQ(failing.error, std::uint32_t(GL_OUT_OF_MEMORY));
}

// An 8 x 4 picture of 4 colours with its mip chain: 8x4, 4x2, 2x1.
TImage pictureWithLods() {
  TImage image;
  image.mWidth = 8;
  image.mHeight = 4;
  image.mColorNum = 4;
  image.mBytes.resize(8 * 4 * 4);
  // 7 is odd, so the products cut to a byte repeat only after 256 steps and the 128 bytes of level
  // 0 all differ. Data taken from a wrong offset then shows up in a comparison.
  for (std::size_t i = 0; i < image.mBytes.size(); ++i) image.mBytes[i] = std::uint8_t(i * 7);
  image.fastCalcLods();
  return image;
}

std::vector<std::uint8_t> slice(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t count) {
  return {bytes.begin() + std::ptrdiff_t(from), bytes.begin() + std::ptrdiff_t(from + count)};
}

TEST(Texture, UpdateSendsEachLevelToItsPlaceBelowTheAlias) {
  const TImage picture = pictureWithLods();
  ASSERT_EQ(picture.mBytes.size(), 128u + 32u + 8u);
  struct Case {
    std::uint32_t alias;
    std::size_t bytes;  // how much of the chain is handed over
    bool ok;
    std::vector<std::pair<std::size_t, std::size_t>> levels;  // offset and size of each uploaded level
  };
  // The whole chain is handed over whatever the alias, so offsets count from the picture's level
  // 0: with alias 1 the texture starts at byte 128. Of 159 bytes only 31 are left for the 4 x 2
  // level, which needs 32. Success depends on the texture's own level 0 alone; smaller levels may
  // be missing.
  const Case cases[] = {
      {0, 168, true, {{0, 128}, {128, 32}, {160, 8}}},
      {1, 168, true, {{128, 32}, {160, 8}}},
      {2, 168, true, {{160, 8}}},
      {0, 128, true, {{0, 128}}},          // only level 0: uploaded, then the upload stops
      {0, 159, true, {{0, 128}}},          // a partial level is not sent
      {1, 128, false, {}},                 // the texture's own level 0 is missing
      {0, 127, false, {}},                 // not even level 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("alias " + std::to_string(c.alias) + ", " + std::to_string(c.bytes) + " bytes");
    FakeTextureBackend fake;
    TTexture t(&fake);
    ASSERT_TRUE(allocateBgra(t, 8, 4, c.alias));
    const TID id{3, 77};
    const std::span<const std::uint8_t> bytes(picture.mBytes.data(), c.bytes);
    EXPECT_EQ(t.update(id, bytes), c.ok);
    // A refused update must not claim the picture, or the texture would pass for one that holds
    // it.
    EXPECT_EQ(t.getDataId(), c.ok ? id : TID{});
    const auto& levels = fake.textures.at(t.mId).levels;
    for (std::size_t k = 0; k < levels.size(); ++k) {
      const auto& level = levels.at(std::int32_t(k));
      if (k < c.levels.size()) {
        EXPECT_EQ(level.uploads, 1) << "level " << k;
        EXPECT_EQ(level.bytes, slice(picture.mBytes, c.levels[k].first, c.levels[k].second)) << "level " << k;
      } else {
        EXPECT_EQ(level.uploads, 0) << "level " << k;
      }
    }
    // Made with the same bytes, the texture's levels hold the same, defined
    // in the call that makes each level; the rest of the chain is left
    // undefined. Nothing is made when the bytes fall short of level 0.
    FakeTextureBackend madeFake;
    TTexture made(&madeFake);
    EXPECT_EQ(made.allocateAndUpdate(id, bytes, 8, 4, 4, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, GL_CLAMP,
                                     GL_UNSIGNED_BYTE, GL_BGRA, true, c.alias),
              c.ok);
    EXPECT_EQ(made.getDataId(), c.ok ? id : TID{});
    if (!c.ok) {
      EXPECT_TRUE(madeFake.textures.empty());
      // No texture was made, so there is nothing to compare and the lookup by mId below would
      // throw.
      continue;
    }
    const auto& madeLevels = madeFake.textures.at(made.mId).levels;
    ASSERT_EQ(madeLevels.size(), levels.size());
    for (std::size_t k = 0; k < madeLevels.size(); ++k) {
      const auto& level = madeLevels.at(std::int32_t(k));
      // uploads counts data sent to a level that already exists. Zero together with matching bytes
      // shows that the data came with the level's definition.
      EXPECT_EQ(level.uploads, 0) << "level " << k;
      EXPECT_EQ(level.bytes, levels.at(std::int32_t(k)).bytes) << "level " << k;
    }
  }
}

TEST(Texture, UpdateFailsOnAGlError) {
  FakeTextureBackend fake;
  TTexture t(&fake);
  ASSERT_TRUE(allocateBgra(t, 8, 4, 0));
  const TImage picture = pictureWithLods();
  // A level whose size does not match makes the fake raise GL_INVALID_VALUE.
  fake.textures.at(t.mId).levels.at(1).width = 3;
  // Level 0 still fits; the mismatch in level 1 is enough to make the whole update fail.
  EXPECT_FALSE(t.update(TID{1, 2}, picture.mBytes));
  EXPECT_EQ(t.error, std::uint32_t(GL_INVALID_VALUE));
}

TEST(Texture, HeldPictureIsMarkedEmptyOnlyByItsOwnHandle) {
  FakeTextureBackend fake;
  TTexture t(&fake);
  EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(t.getDataId(), TID{});
  ASSERT_TRUE(allocateBgra(t, 8, 4, 0));
  ASSERT_TRUE(t.update(TID{5, 0x12345678}, pictureWithLods().mBytes));
  EXPECT_FALSE(t.isEmpty());
  EXPECT_EQ(t.getDataId(), (TID{5, 0x12345678}));
  // This handle differs only in the index and the next one only in the group, so both fields have
  // to be compared. Otherwise releasing one picture would free a texture that shows another.
  EXPECT_FALSE(t.setEmptyIfHolds(TID{6, 0x12345678}));
  EXPECT_FALSE(t.setEmptyIfHolds(TID{5, 0x12345679}));
  EXPECT_FALSE(t.isEmpty());
  EXPECT_TRUE(t.setEmptyIfHolds(TID{5, 0x12345678}));
  EXPECT_TRUE(t.isEmpty());
  // An emptied texture takes the next picture without a new allocate.
  ASSERT_TRUE(t.update(TID{9, 9}, pictureWithLods().mBytes));
  t.setEmpty();
  EXPECT_TRUE(t.isEmpty());
}

TEST(Texture, DeallocateDeletesTheNameOnce) {
  FakeTextureBackend fake;
  TTexture t(&fake);
  ASSERT_TRUE(allocateBgra(t, 8, 4, 0));
  // The name is kept here because deallocate sets mId to 0. That zero also makes the second call
  // below harmless, and the delete count stays at 1.
  const std::uint32_t name = t.mId;
  t.deallocate();
  EXPECT_EQ(fake.textures.count(name), 0u);
  EXPECT_EQ(t.mId, 0u);
  EXPECT_EQ(t.mWidth, 0u);
  EXPECT_EQ(t.mHeight, 0u);
  EXPECT_FALSE(t.isValid());
  t.deallocate();
  EXPECT_EQ(fake.deletes, 1);
}

TEST(Texture, CopyScreanNamesAnInternalFormat) {
  // GL_BGRA and GL_BGR describe the order of pixel data and are not internal formats, so a copy
  // from the screen has to name GL_RGBA or GL_RGB for them.
  const std::pair<std::uint32_t, std::int32_t> cases[] = {
      {GL_RGBA, GL_RGBA}, {GL_BGRA, GL_RGBA}, {GL_BGR, GL_RGB}, {GL_ALPHA, GL_ALPHA}};
  for (const auto& [format, internal] : cases) {
    FakeTextureBackend fake;
    TTexture t(&fake);
    ASSERT_TRUE(t.allocate(64, 32, 4, GL_LINEAR, GL_LINEAR, GL_CLAMP, GL_UNSIGNED_BYTE, format, false, 0));
    t.copyScrean();
    ASSERT_EQ(fake.copies.size(), 1u);
    EXPECT_EQ(fake.copies[0].internalFormat, internal);
    EXPECT_EQ(fake.copies[0].width, 64u);
    EXPECT_EQ(fake.copies[0].height, 32u);
    EXPECT_EQ(fake.bound, t.mId);
  }
}

TEST(TextureContainer, FindEmptyAnswersTheFirstFreeTexture) {
  FakeTextureBackend fake;
  TTextureContainer container(0x1234);
  EXPECT_EQ(container.getGroup(), 0x1234u);
  // All bits set means that no texture is free, and an empty container gives the same answer. The
  // result must be checked before it is used as an index.
  EXPECT_EQ(container.findEmpty(), 0xFFFFFFFFu);
  const TImage picture = pictureWithLods();
  for (std::uint32_t i = 0; i < 3; ++i) {
    auto t = std::make_unique<TTexture>(&fake);
    ASSERT_TRUE(allocateBgra(*t, 8, 4, 0));
    ASSERT_TRUE(t->update(TID{i, 0x1234}, picture.mBytes));
    container.Add(std::move(t));
  }
  EXPECT_EQ(container.findEmpty(), 0xFFFFFFFFu);
  container.GetItems(2)->setEmpty();
  EXPECT_EQ(container.findEmpty(), 2u);
  container.GetItems(1)->setEmpty();
  // Texture 2 was freed first and is still free, yet the answer is now 1: the lowest index wins,
  // not the order of freeing.
  EXPECT_EQ(container.findEmpty(), 1u);
  EXPECT_EQ(container.GetItems(3), nullptr);
  // Names that are to be deleted need a deallocate on their textures before this call.
  container.Clear();
  EXPECT_EQ(container.Count(), 0u);
  EXPECT_EQ(fake.deletes, 0);  // freeing the objects leaves the GL names alone
}

}  // namespace
}  // namespace zt::engine
