// The builder's art must fit the way the game draws it: glyphs that fit the
// tightest menu rows, and shots about as large as what they hit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/art.h"
#include "tools/data_set.h"
#include "tools/text_render.h"

namespace {

struct InkBox {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;  // inclusive
  int pixels = 0;
  int Width() const { return right < left ? 0 : right - left + 1; }
  int Height() const { return bottom < top ? 0 : bottom - top + 1; }
};

bool IsInk(const Canvas& cv, int x, int y) {
  const Uint32 p = static_cast<const Uint32*>(cv.surface->pixels)[y * (cv.surface->pitch / 4) + x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(p, cv.surface->format, &r, &g, &b, &a);
  if (cv.keyed) return !(r == 255 && g == 0 && b == 255);
  return a > 0;
}

InkBox MeasureCell(const Canvas& cv, int cellX, int cellY, int w, int h) {
  InkBox box;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!IsInk(cv, cellX + x, cellY + y)) continue;
      box.left = std::min(box.left, x), box.right = std::max(box.right, x);
      box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      ++box.pixels;
    }
  return box;
}

ImageAsset FindAsset(const char* path) {
  for (const ImageAsset& a : CollectImageAssets(nullptr))
    if (std::strcmp(a.path, path) == 0) return a;
  ADD_FAILURE() << "no load table names " << path;
  return {};
}

class ArtSizes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenTextFonts()); }
  void TearDown() override { CloseTextFonts(); }
};

// KEY CONFIG and PAD CONFIG stack big-font rows 12 pixels apart; taller glyphs
// run into each other and the page cannot be read.
TEST_F(ArtSizes, BigGlyphsFitTwelvePixelRows) {
  for (const char* path : {"data/font.png", "data/font2.png"}) {
    const ImageAsset a = FindAsset(path);
    Canvas cv = PaintImageAsset(a);
    ASSERT_NE(cv.surface, nullptr) << path;
    // (Q is left out: its tail may dip into the gap.)
    for (const char* set : {"ABCDEFGHIJKLMNOPRSTUVWXYZ", "0123456789"}) {
      for (const char* ch = set; *ch; ++ch) {
        const int code = *ch;
        const InkBox box = MeasureCell(cv, (code % a.columns) * a.cellWidth, (code / a.columns) * a.cellHeight,
                                       a.cellWidth, a.cellHeight);
        EXPECT_LE(box.Height(), 11) << path << " '" << *ch << "'";
        EXPECT_GE(box.Height(), 8) << path << " '" << *ch << "'";
        // The glyph is drawn centred on row 10 of its cell.
        const double middle = (box.top + box.bottom) / 2.0;
        EXPECT_NEAR(middle, a.cellHeight / 2.0, 2.0) << path << " '" << *ch << "'";
      }
    }
    FreeCanvas(cv);
  }
}

// A main shot hits with three circles of radius 4 spread 12 pixels along its
// heading; the sprite in its roomy 96-pixel cell must look like that, not like
// a ball filling the cell.
TEST_F(ArtSizes, PlayerShotsAreBoltsNotBalls) {
  struct Case {
    const char* path;
    int maxLength, maxThickness, maxFlash;
  };
  const Case cases[] = {
      {"data/weapon/mainShot_lv1.png", 34, 11, 26},
      {"data/weapon/mainShot_lv3.png", 40, 13, 28},
      {"data/weapon/subShot_lv1.png", 20, 8, 18},
      {"data/weapon/subShot_lv3.png", 24, 10, 20},
  };
  for (const Case& c : cases) {
    const ImageAsset a = FindAsset(c.path);
    Canvas cv = PaintImageAsset(a);
    ASSERT_NE(cv.surface, nullptr) << c.path;
    for (int cell = 0; cell < a.columns * a.rows; ++cell) {
      const InkBox box = MeasureCell(cv, (cell % a.columns) * a.cellWidth, (cell / a.columns) * a.cellHeight,
                                     a.cellWidth, a.cellHeight);
      ASSERT_GT(box.pixels, 0) << c.path << " cell " << cell;
      if (cell < 4) {  // muzzle flash
        EXPECT_LE(std::max(box.Width(), box.Height()), c.maxFlash) << c.path << " cell " << cell;
      } else {  // flight, drawn turned so that +x is the heading
        EXPECT_LE(box.Width(), c.maxLength) << c.path << " cell " << cell;
        EXPECT_LE(box.Height(), c.maxThickness) << c.path << " cell " << cell;
        EXPECT_GT(box.Width(), box.Height()) << c.path << " cell " << cell;
      }
    }
    FreeCanvas(cv);
  }
}

// The volume and resolution rows carry left and right arrows 18 pixels apart.
TEST_F(ArtSizes, MenuArrowsFitEighteenPixelRows) {
  for (const char* path : {"data/select.png", "data/selectR.png"}) {
    const ImageAsset a = FindAsset(path);
    Canvas cv = PaintImageAsset(a);
    ASSERT_NE(cv.surface, nullptr) << path;
    const InkBox box = MeasureCell(cv, 0, 0, a.cellWidth, a.cellHeight);  // cell 0 is the one drawn
    EXPECT_GT(box.pixels, 0) << path;
    EXPECT_LE(box.Height(), 16) << path;
    FreeCanvas(cv);
  }
}

// The shots' vanish frames come from "parti.png": sparks, not a solid ball.
TEST_F(ArtSizes, ShotVanishCellsAreSparks) {
  const ImageAsset a = FindAsset("data/weapon/parti.png");
  Canvas cv = PaintImageAsset(a);
  ASSERT_NE(cv.surface, nullptr);
  for (int cell = 0; cell < a.columns * a.rows; ++cell) {
    const InkBox box = MeasureCell(cv, (cell % a.columns) * a.cellWidth, (cell / a.columns) * a.cellHeight,
                                   a.cellWidth, a.cellHeight);
    EXPECT_GT(box.pixels, 0) << "cell " << cell;
    EXPECT_LT(box.pixels * 4, a.cellWidth * a.cellHeight) << "cell " << cell;
  }
  FreeCanvas(cv);
}

}  // namespace
