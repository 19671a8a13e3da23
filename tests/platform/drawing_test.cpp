// Pixels produced by the drawing operations on the headless renderer.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <numbers>

#include "platform_fixture.h"

namespace {

// Checks what the drawing calls really paint by reading pixels back from the headless renderer. A
// typical test writes a small picture into the scratch folder, loads it as a handle, paints the
// target one flat colour, draws, and then compares chosen pixels or counts those that differ from
// the ground. Grey is the usual ground because none of the test pictures contains it, so an
// untouched pixel can be told from a painted one. Blend mode, tint, clip and draw target are state
// that outlives the call which sets it, so the order of the setting calls and the draws matters.
const Rgb GREY{100, 100, 100};
const Rgb WHITE{255, 255, 255};

Rgb Orange(int, int) { return Rgb{200, 50, 0}; }
Rgb White(int, int) { return WHITE; }
// Left half red, right half blue.
Rgb RedBlue(int x, int) { return x < 4 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; }
// Magenta (the colour key) in the left half, green in the right.
Rgb KeyedGreen(int x, int) { return x < 4 ? Rgb{255, 0, 255} : Rgb{0, 255, 0}; }
// A 3 x 2 sheet of 4 x 4 cells, cell i coloured (40 i, 255 - 40 i, 7).
Rgb CellSheet(int x, int y) {
  // Integer division finds the cell: pixel (5, 6) gives (6 / 4) * 3 + 5 / 4 = 4, coloured (160,
  // 95, 7). The last cell, 5, gives (200, 55, 7), so no channel leaves 0..255.
  int i = (y / 4) * 3 + x / 4;
  return Rgb{40 * i, 255 - 40 * i, 7};
}

using PlatformDrawing = HeadlessPlatformTest;

TEST_F(PlatformDrawing, BlendModesUseTheirParameterAsStrength) {
  struct Case {
    // The strength is param / 255. Alpha at 128 moves red from 100 half way to 200, giving 150,
    // and green from 100 half way to 50, giving 75. Add at 128 gives 100 + 100 = 200 for red; at
    // 255 the sum is 300 and stops at 255.
    int mode, param;
    Rgb expected;
  } cases[] = {
      {BLEND_NONE, 0, {200, 50, 0}},      // none ignores the parameter
      {BLEND_ALPHA, 255, {200, 50, 0}},
      {BLEND_ALPHA, 128, {150, 75, 50}},  // half way from grey to orange
      {BLEND_ALPHA, 0, {100, 100, 100}},
      {BLEND_ADD, 128, {200, 125, 100}},  // grey + half orange
      {BLEND_ADD, 255, {255, 150, 100}},  // clamped at 255
  };
  int image = LoadImageFile(WriteBmp(scratch + "/orange.bmp", 8, 8, Orange).c_str());
  ASSERT_GT(image, 0);
  for (const Case& c : cases) {
    FillBackground(GREY);
    SetBlendMode(c.mode, c.param);
    ASSERT_EQ(DrawImage(10, 10, image, true), 0);
    // The picture covers 10..17 and the box below 10..19 on both axes, so (13, 13) lies inside
    // either one.
    EXPECT_TRUE(ColorNear(Pixel(13, 13), c.expected)) << "mode " << c.mode << " param " << c.param;
    // Boxes follow the same blend.
    FillBackground(GREY);
    // The mode is set again after the fill, so the box is tested with the case's own mode whatever
    // the fill does to it.
    SetBlendMode(c.mode, c.param);
    DrawRect(10, 10, 20, 20, GetColor(200, 50, 0), true);
    EXPECT_TRUE(ColorNear(Pixel(13, 13), c.expected)) << "box, mode " << c.mode << " param " << c.param;
  }
}

// A run judged by the game's state alone leaves every pixel as it was (its
// frames' clears too), and the next headless start draws again.
TEST_F(PlatformDrawing, PixelsLeftAloneUntilDrawnAgain) {
  int image = LoadImageFile(WriteBmp(scratch + "/orange.bmp", 8, 8, Orange).c_str());
  ASSERT_GT(image, 0);
  // One call for the clear and for several kinds of draw, laid side by side inside the 100 x 40
  // area that is counted below, so that none of them can slip past the switch unseen.
  auto drawEverything = [&] {
    ClearDrawTarget();
    DrawImage(10, 10, image, true);
    DrawImageRotated(40, 14, 2.0, 0.5, image, true);
    DrawRect(60, 10, 70, 20, GetColor(200, 50, 0), true);
    DrawLineSegment(80, 10, 90, 20, GetColor(200, 50, 0));
  };
  FillBackground(GREY);
  SetHeadlessPixelsDrawn(false);
  drawEverything();
  // A clear that still worked would turn the grey black, so this count covers the clear as well as
  // the draws.
  EXPECT_EQ(CountPixelsNot(0, 0, 100, 40, GREY), 0);
  SetHeadlessPixelsDrawn(true);
  drawEverything();
  EXPECT_TRUE(ColorNear(Pixel(13, 13), {200, 50, 0}));
  EXPECT_TRUE(ColorNear(Pixel(63, 13), {200, 50, 0}));
  FillBackground(GREY);
  SetHeadlessPixelsDrawn(false);
  // Pixels are still switched off here and nothing but this start can switch them on again. The
  // picture loaded before it is drawn afterwards, so its handle has to stay usable across the
  // start.
  UseHeadlessPlatform(0);
  drawEverything();
  EXPECT_TRUE(ColorNear(Pixel(13, 13), {200, 50, 0}));
}

TEST_F(PlatformDrawing, TintModulatesImagesUntilReset) {
  int image = LoadImageFile(WriteBmp(scratch + "/white.bmp", 8, 8, White).c_str());
  FillBackground(GREY);
  // The tint multiplies each channel as a share of 255. On a white picture the result is therefore
  // the tint itself, (255, 128, 0).
  SetDrawTint(255, 128, 0);
  DrawImage(0, 0, image, true);
  // Full white is the neutral tint: it multiplies by one, so the second picture must come out
  // exactly white.
  SetDrawTint(255, 255, 255);
  DrawImage(20, 0, image, true);
  EXPECT_TRUE(ColorNear(Pixel(3, 3), {255, 128, 0}));
  EXPECT_TRUE(ColorNear(Pixel(23, 3), WHITE, 0));
}

// Both files hold the same pixels, magenta in columns 0..3 and green in 4..7, so a difference
// between the two draws comes from the file format alone.
TEST_F(PlatformDrawing, ColorKeyMakesMagentaTransparentOnlyWithoutAlpha) {
  int bmp = LoadImageFile(WriteBmp(scratch + "/keyed.bmp", 8, 8, KeyedGreen).c_str());
  int png = LoadImageFile(WritePng(scratch + "/keyed.png", 8, 8, KeyedGreen).c_str());
  ASSERT_GT(bmp, 0);
  ASSERT_GT(png, 0);
  FillBackground(GREY);
  DrawImage(0, 0, bmp, true);
  DrawImage(20, 0, png, true);
  EXPECT_TRUE(ColorNear(Pixel(1, 1), GREY, 0));        // keyed out
  EXPECT_TRUE(ColorNear(Pixel(6, 1), {0, 255, 0}, 0));
  EXPECT_TRUE(ColorNear(Pixel(21, 1), {255, 0, 255}, 0));  // the PNG has its own alpha: drawn as it is
}

// An 8-bit palette image: only the palette entry that is exactly the key
// colour becomes transparent; a near-magenta entry before it and white stay.
TEST_F(PlatformDrawing, PaletteImageKeysOnlyTheExactKeyColour) {
  // Entry 0 misses the key by one step of blue, entry 1 is white and entry 2 is the key itself.
  // The key stands last so that a search settling for the first near match would pick entry 0 and
  // fail the test.
  const SDL_Color colours[3] = {{255, 0, 254, 255}, {255, 255, 255, 255}, {255, 0, 255, 255}};
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 6, 2, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(s, nullptr) << SDL_GetError();
  ASSERT_EQ(SDL_SetPaletteColors(s->format->palette, colours, 0, 3), 0);
  for (int y = 0; y < 2; y++) {
    // SDL may pad the rows of a surface, so a row starts at y * pitch and not at y * 6.
    Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < 6; x++) row[x] = static_cast<Uint8>(x / 2);  // columns 0-1, 2-3, 4-5
  }
  const std::string path = scratch + "/palette.bmp";
  ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  const int image = LoadImageFile(path.c_str());
  ASSERT_GT(image, 0);
  FillBackground(GREY);
  DrawImage(0, 0, image, true);
  EXPECT_TRUE(ColorNear(Pixel(0, 0), {255, 0, 254}, 0));  // near the key: drawn
  EXPECT_TRUE(ColorNear(Pixel(2, 1), {255, 255, 255}, 0));
  EXPECT_TRUE(ColorNear(Pixel(4, 0), GREY, 0));  // the key: transparent
  EXPECT_TRUE(ColorNear(Pixel(5, 1), GREY, 0));
  DrawImage(10, 0, image, false);  // drawn without transparency the key shows
  // Column 14 is column 4 of the picture drawn at 10, which holds palette entry 2.
  EXPECT_TRUE(ColorNear(Pixel(14, 0), {255, 0, 255}, 0));
}

// The 8 x 2 picture centred on (100, 100) covers columns 96..103 and rows 99..100, and a quarter
// turn swaps the two ranges. Clockwise, the red left end goes to the top. The mirrored quarter
// turn settles the order: mirroring first puts blue on the left and so on top, while mirroring
// left to right after the turn would leave red there.
TEST_F(PlatformDrawing, RotationTurnsClockwiseAndMirrorsFirst) {
  const Rgb RED{255, 0, 0}, BLUE{0, 0, 255};
  struct Case {
    double angle;
    bool mirrored;
    Rgb left, right, top, bottom;
  } cases[] = {
      {0.0, false, RED, BLUE, GREY, GREY},
      {0.0, true, BLUE, RED, GREY, GREY},
      {std::numbers::pi / 2, false, GREY, GREY, RED, BLUE},
      {std::numbers::pi / 2, true, GREY, GREY, BLUE, RED},
      {std::numbers::pi, false, BLUE, RED, GREY, GREY},
  };
  int image = LoadImageFile(WriteBmp(scratch + "/rb.bmp", 8, 2, RedBlue).c_str());
  for (const Case& c : cases) {
    FillBackground(GREY);
    ASSERT_EQ(DrawImageRotated(100, 100, 1.0, c.angle, image, true, c.mirrored), 0);
    const char* what = c.mirrored ? " mirrored" : "";
    EXPECT_TRUE(ColorNear(Pixel(97, 100), c.left, 0)) << "left at angle " << c.angle << what;
    EXPECT_TRUE(ColorNear(Pixel(102, 100), c.right, 0)) << "right at angle " << c.angle << what;
    EXPECT_TRUE(ColorNear(Pixel(100, 96), c.top, 0)) << "top at angle " << c.angle << what;
    EXPECT_TRUE(ColorNear(Pixel(100, 102), c.bottom, 0)) << "bottom at angle " << c.angle << what;
  }
}

TEST_F(PlatformDrawing, RotatedImageIsCentredAndScaled) {
  int image = LoadImageFile(WriteBmp(scratch + "/white.bmp", 8, 8, White).c_str());
  FillBackground(GREY);
  DrawImageRotated(100, 100, 1.0, 0.0, image, true);
  // The two counts work as a pair: this one shows that no pixel of the 8 x 8 square 96..103 is
  // missing, the next that exactly 64 are painted in a wider window, so nothing spills over.
  EXPECT_EQ(CountPixelsNot(96, 96, 8, 8, WHITE), 0);
  EXPECT_EQ(CountPixelsNot(90, 90, 20, 20, GREY), 64);
  FillBackground(GREY);
  DrawImageRotated(100, 100, 2.0, 0.0, image, true);
  EXPECT_EQ(CountPixelsNot(92, 92, 16, 16, WHITE), 0);
  // At scale 2 the square grows about its centre to 92..107, which is 16 x 16 = 256 pixels.
  EXPECT_EQ(CountPixelsNot(80, 80, 40, 40, GREY), 256);
}

TEST_F(PlatformDrawing, QuadFillsTheFourCornerShape) {
  int image = LoadImageFile(WriteBmp(scratch + "/rb.bmp", 8, 2, RedBlue).c_str());
  FillBackground(GREY);
  // A trapezoid, wider at the bottom: top edge 20..40, bottom edge 10..50.
  ASSERT_EQ(DrawImageQuad(20, 10, 40, 10, 50, 30, 10, 30, image, true), 0);
  // The corners run clockwise from the top left. The left edge moves from 20 at the top to 10 at
  // the bottom, so it is near 19 at row 12 and near 11 at row 28: column 12 is outside at the
  // first and inside at the second.
  EXPECT_TRUE(ColorNear(Pixel(22, 12), {255, 0, 0}, 0));
  EXPECT_TRUE(ColorNear(Pixel(45, 28), {0, 0, 255}, 0));
  EXPECT_TRUE(ColorNear(Pixel(12, 12), GREY, 0));  // outside the slanted left edge
  EXPECT_TRUE(ColorNear(Pixel(12, 28), {255, 0, 0}, 0));
  EXPECT_TRUE(ColorNear(Pixel(30, 32), GREY, 0));
  // Tint and blend strength apply once, as for the other image draws.
  int white = LoadImageFile(WriteBmp(scratch + "/white.bmp", 8, 8, White).c_str());
  FillBackground(GREY);
  SetDrawTint(255, 128, 0);
  DrawImageQuad(0, 0, 10, 0, 10, 10, 0, 10, white, true);
  SetBlendMode(BLEND_ALPHA, 128);
  DrawImageQuad(20, 0, 30, 0, 30, 10, 20, 10, white, true);
  EXPECT_TRUE(ColorNear(Pixel(5, 5), {255, 128, 0}));
  // The tint makes the white (255, 128, 0), and half strength mixes that with grey: 100 + 155 / 2
  // is about 178, 100 + 28 / 2 = 114 and 100 / 2 = 50. Tinting twice would bring green down to
  // about 64 before the mix.
  EXPECT_TRUE(ColorNear(Pixel(25, 5), {178, 114, 50}));
}

TEST_F(PlatformDrawing, BoxesExcludeTheirRightAndBottomEdges) {
  FillBackground(GREY);
  DrawRect(10, 10, 20, 20, COLOR_WHITE, true);
  EXPECT_EQ(CountPixelsNot(10, 10, 10, 10, WHITE), 0);
  EXPECT_EQ(CountPixelsNot(0, 0, 40, 40, GREY), 100);
  FillBackground(GREY);
  DrawRect(10, 10, 20, 20, COLOR_WHITE, false);
  // Four sides of 10 pixels share their 4 corners: 4 * 10 - 4 = 36.
  EXPECT_EQ(CountPixelsNot(0, 0, 40, 40, GREY), 36);  // the ring of the same 10 x 10 box
  EXPECT_TRUE(ColorNear(Pixel(19, 19), WHITE, 0));
  EXPECT_TRUE(ColorNear(Pixel(15, 15), GREY, 0));
  FillBackground(GREY);
  // With the right edge excluded, equal left and right edges leave no column to fill.
  DrawRect(10, 10, 10, 20, COLOR_WHITE, true);  // empty
  EXPECT_EQ(CountPixelsNot(0, 0, 40, 40, GREY), 0);
}

TEST_F(PlatformDrawing, ClipRectLimitsDrawingUntilTheTargetChanges) {
  FillBackground(GREY);
  SetClipRect(0, 0, 768, 384);
  DrawRect(0, 0, 768, 432, COLOR_WHITE, true);
  // The clip covers rows 0..383, so row 384 is the first one kept out.
  EXPECT_TRUE(ColorNear(Pixel(5, 383), WHITE, 0));
  EXPECT_TRUE(ColorNear(Pixel(5, 384), GREY, 0));
  int image = LoadImageFile(WriteBmp(scratch + "/white.bmp", 8, 8, White).c_str());
  DrawImage(10, 380, image, true);
  // The picture spans rows 380..387 and straddles the clip's edge; row 385 would be white without
  // the clip.
  EXPECT_TRUE(ColorNear(Pixel(12, 385), GREY, 0));
  // Selecting a target opens the clip to the whole target again.
  SetDrawTarget(workScreen);
  // The same box as before now reaches the last row, which the clip had cut off.
  DrawRect(0, 0, 768, 432, COLOR_WHITE, true);
  EXPECT_TRUE(ColorNear(Pixel(767, 431), WHITE, 0));
}

TEST_F(PlatformDrawing, LinesAndClearing) {
  FillBackground(GREY);
  DrawLineSegment(10, 50, 30, 50, GetColor(91, 163, 165), 1);
  EXPECT_TRUE(ColorNear(Pixel(20, 50), {91, 163, 165}, 0));
  EXPECT_TRUE(ColorNear(Pixel(20, 51), GREY, 0));
  DrawLineSegment(10, 60, 30, 60, COLOR_WHITE, 4);
  EXPECT_TRUE(ColorNear(Pixel(20, 59), WHITE, 0));
  EXPECT_TRUE(ColorNear(Pixel(20, 66), GREY, 0));
  ClearDrawTarget();
  EXPECT_EQ(CountPixelsNot(0, 0, WORK_WIDTH, WORK_HEIGHT, {0, 0, 0}), 0);
}

// A one-pixel line holds both of its end pixels, whichever way it is given,
// and no pixel past them: one pixel for each step along its longer axis, end
// pixels included, nothing outside the box the two ends span. The last
// cases end on the target's last column and row, and on a clip's edge.
TEST_F(PlatformDrawing, ThinLinesHoldBothEndPixels) {
  struct Case {
    const char* what;
    int x1, y1, x2, y2;
  } cases[] = {
      {"horizontal", 10, 50, 30, 50},
      {"horizontal, reversed", 30, 60, 10, 60},
      {"vertical", 40, 10, 40, 35},
      {"vertical, reversed", 50, 35, 50, 10},
      {"shallow", 60, 10, 95, 22},
      {"shallow, reversed", 95, 40, 60, 28},
      {"steep", 100, 10, 109, 45},
      {"steep, reversed", 119, 45, 110, 10},
      {"steep, rising", 130, 45, 141, 10},
      {"diagonal", 150, 10, 175, 35},
      {"two pixels", 200, 10, 201, 11},
      {"one pixel", 210, 10, 210, 10},
      {"to the last column", 740, 100, 767, 100},
      {"to the last row", 300, 400, 300, 431},
      {"to the corner, steep", 760, 380, 767, 431},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillBackground(GREY);
    ASSERT_EQ(DrawLineSegment(c.x1, c.y1, c.x2, c.y2, COLOR_WHITE, 1), 0);
    EXPECT_TRUE(ColorNear(Pixel(c.x1, c.y1), WHITE, 0)) << "first end";
    EXPECT_TRUE(ColorNear(Pixel(c.x2, c.y2), WHITE, 0)) << "last end";
    const int left = std::min(c.x1, c.x2), top = std::min(c.y1, c.y2);
    // Both ends count, hence the + 1. The shallow case from (60, 10) to (95, 22) spans 36 x 13
    // pixels, so the line must hold 36; a single point gives 1 x 1 and one pixel.
    const int w = std::abs(c.x2 - c.x1) + 1, h = std::abs(c.y2 - c.y1) + 1;
    EXPECT_EQ(CountPixelsNot(left, top, w, h, GREY), std::max(w, h)) << "pixels on the line";
    // The same number over the whole target as inside the box proves that nothing was painted
    // outside it.
    EXPECT_EQ(CountPixelsNot(0, 0, WORK_WIDTH, WORK_HEIGHT, GREY), std::max(w, h)) << "pixels anywhere";
  }
  // A clip that cuts a line keeps its pixels up to the clip's last column.
  FillBackground(GREY);
  SetClipRect(0, 0, 200, 432);
  DrawLineSegment(180, 200, 260, 200, COLOR_WHITE, 1);
  EXPECT_TRUE(ColorNear(Pixel(199, 200), WHITE, 0));
  // Columns 180..199 remain, 20 pixels, though the line's far end lies beyond the clip.
  EXPECT_EQ(CountPixelsNot(0, 0, WORK_WIDTH, WORK_HEIGHT, GREY), 20);
}

TEST_F(PlatformDrawing, CellsAreCutRowByRow) {
  std::string sheet = WriteBmp(scratch + "/sheet.bmp", 12, 8, CellSheet);
  int cells[5];
  // Five cells are asked of a grid of six: a count below columns * rows is accepted, and the
  // handles are filled from the top left, row by row.
  ASSERT_EQ(LoadImageCells(sheet.c_str(), 5, 3, 2, 4, 4, cells), 0);
  for (int i = 0; i < 5; i++) {
    int w = 0, h = 0;
    ASSERT_EQ(GetImageSize(cells[i], &w, &h), 0);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    FillBackground(GREY);
    DrawImage(0, 0, cells[i], true);
    // The expected colour is taken from the cell's top left pixel in the sheet: cell 4 starts at
    // (4, 4).
    EXPECT_TRUE(ColorNear(Pixel(1, 1), CellSheet((i % 3) * 4, (i / 3) * 4), 0)) << "cell " << i;
    EXPECT_TRUE(ColorNear(Pixel(4, 1), GREY, 0));
  }
  // Freeing one cell leaves the others (they share the sheet).
  EXPECT_EQ(DeleteHandle(cells[0]), 0);
  EXPECT_EQ(DrawImage(0, 0, cells[4], true), 0);
  EXPECT_EQ(DrawImage(0, 0, cells[0], true), -1);

  struct Bad {
    // In order: seven cells from a grid of six, four columns of 4 that need 16 of the sheet's 12
    // pixels, three columns of 5 that need 15, and a cell width of zero.
    int count, columns, rows, w, h;
  } bad[] = {{7, 3, 2, 4, 4}, {2, 4, 1, 4, 4}, {2, 3, 2, 5, 4}, {2, 3, 2, 0, 4}};
  for (const Bad& b : bad) {
    // Filled with 1 beforehand, so a -1 found afterwards was written by the failing call.
    int handles[7] = {1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(LoadImageCells(sheet.c_str(), b.count, b.columns, b.rows, b.w, b.h, handles), -1);
    for (int i = 0; i < b.count; i++) EXPECT_EQ(handles[i], -1);
  }
  int missing[2];
  EXPECT_EQ(LoadImageCells((scratch + "/none.bmp").c_str(), 2, 2, 1, 4, 4, missing), -1);
  EXPECT_EQ(missing[1], -1);
}

TEST_F(PlatformDrawing, SubImagesOutliveTheirSource) {
  int sheet = LoadImageFile(WriteBmp(scratch + "/sheet.bmp", 12, 8, CellSheet).c_str());
  int sub = CreateSubImage(4, 4, 4, 4, sheet);  // cell 4
  ASSERT_GT(sub, 0);
  // Columns 10..13 would be needed, but the sheet ends at column 11.
  EXPECT_EQ(CreateSubImage(10, 0, 4, 4, sheet), -1);  // leaves the image
  EXPECT_EQ(CreateSubImage(0, 0, 4, 4, -1), -1);
  // The position counts from the sub-image's own corner, so this takes columns 6..7 of the sheet.
  // Its source is then itself a part of another image, and both parts must still draw once the
  // sheet's handle is deleted.
  int subOfSub = CreateSubImage(2, 0, 2, 4, sub);
  EXPECT_EQ(DeleteHandle(sheet), 0);
  FillBackground(GREY);
  DrawImage(0, 0, sub, true);
  DrawImage(10, 0, subOfSub, true);
  EXPECT_TRUE(ColorNear(Pixel(3, 3), CellSheet(4, 4), 0));
  EXPECT_TRUE(ColorNear(Pixel(4, 3), GREY, 0));
  EXPECT_TRUE(ColorNear(Pixel(11, 3), CellSheet(4, 4), 0));
  EXPECT_TRUE(ColorNear(Pixel(12, 3), GREY, 0));
}

TEST_F(PlatformDrawing, DrawTargetsStretchOntoOneAnother) {
  int small = CreateDrawTarget(4, 4, false);
  SetDrawTarget(small);
  // Only columns 0..1 become red. Stretched tenfold they fill 0..19 on the work screen, and the
  // untouched half fills 20..39.
  DrawRect(0, 0, 2, 4, GetColor(255, 0, 0), true);
  SetDrawTarget(workScreen);
  FillBackground(GREY);
  ASSERT_EQ(DrawImageStretched(0, 0, 40, 40, small, true), 0);
  EXPECT_TRUE(ColorNear(Pixel(5, 5), {255, 0, 0}, 0));
  EXPECT_TRUE(ColorNear(Pixel(35, 35), {0, 0, 0}, 0));  // a new target starts black
  EXPECT_TRUE(ColorNear(Pixel(45, 5), GREY, 0));
  EXPECT_EQ(SetDrawTarget(small + 1000), -1);
  // A refused handle leaves the earlier target selected.
  EXPECT_EQ(GetDrawTarget(), workScreen);
}

TEST_F(PlatformDrawing, JapaneseAndEnglishTextDrawVisiblePixels) {
  SetDefaultFontSize(16);
  SetDefaultFontWeight(3);
  SetDefaultFontStyle(FONT_STYLE_ANTIALIASED);
  const char* japanese = "\x93\xfa\x96\x7b\x8c\xea";  // "Japanese" in Shift-JIS
  for (const char* text : {japanese, "Hello"}) {
    // On black, the faint edge pixels of smoothed glyphs also count as painted.
    FillBackground({0, 0, 0});
    ASSERT_EQ(DrawTextAt(10, 10, text, COLOR_WHITE), 0) << text;
    EXPECT_GT(CountPixelsNot(10, 10, 100, 24, {0, 0, 0}), 20) << text;
    EXPECT_EQ(CountPixelsNot(200, 0, 100, 100, {0, 0, 0}), 0) << text;
    EXPECT_GT(GetTextWidth(text), 30) << text;
  }
  EXPECT_EQ(DrawTextAt(0, 0, "", COLOR_WHITE), 0);
}

TEST_F(PlatformDrawing, ScreenshotIsA768By432Bmp) {
  FillBackground(GREY);
  DrawRect(0, 0, 10, 10, GetColor(255, 0, 0), true);
  std::string path = scratch + "/SS0000.bmp";
  ASSERT_EQ(SaveDrawScreen(0, 0, 768, 432, path.c_str(), SAVE_AS_BMP, 80, 1, -1), 0);
  SDL_Surface* shot = SDL_LoadBMP(path.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 768);
  EXPECT_EQ(shot->h, 432);
  // The loaded picture's pixel layout depends on the file, so it is brought to a known one of 32
  // bits before its pixels are read as numbers.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
  const Uint32* px = static_cast<const Uint32*>(argb->pixels);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFF0000u);
  // The last pixel of the last row; 0x64 is 100, the grey. The mask drops the alpha byte, which is
  // not under test.
  EXPECT_EQ(px[431 * 768 + 767] & 0xFFFFFF, 0x646464u);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(shot);
  EXPECT_EQ(SaveDrawScreen(0, 0, 768, 432, (scratch + "/no/such/dir/x.bmp").c_str(), SAVE_AS_BMP), -1);
}

TEST_F(PlatformDrawing, ImageHandlesAreSafeWhenInvalidOrFreed) {
  int image = LoadImageFile(WriteBmp(scratch + "/white.bmp", 8, 8, White).c_str());
  ASSERT_EQ(DeleteHandle(image), 0);
  int next = LoadImageFile((scratch + "/white.bmp").c_str());
  EXPECT_NE(next, image);  // a freed handle is never handed out again
  EXPECT_EQ(LoadImageFile((scratch + "/missing.bmp").c_str()), -1);
  EXPECT_EQ(LoadImageFile(WriteFile(scratch + "/junk.bmp", "not an image").c_str()), -1);
  // Four kinds of bad handle: zero, negative, freed, and a number far above the newest one. Every
  // call refuses them with -1, and a failed size query also overwrites the width with 0.
  for (int h : {0, -1, image, next + 1000}) {
    int w = 1, hh = 1;
    EXPECT_EQ(DrawImage(0, 0, h, true), -1);
    EXPECT_EQ(DrawImageRotated(0, 0, 1.0, 0.5, h, true), -1);
    EXPECT_EQ(DrawImageStretched(0, 0, 9, 9, h, true), -1);
    EXPECT_EQ(DrawImageQuad(0, 0, 1, 0, 1, 1, 0, 1, h, true), -1);
    EXPECT_EQ(GetImageSize(h, &w, &hh), -1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(DeleteHandle(h), -1);
    EXPECT_EQ(SetDrawTarget(h), -1);
  }
  EXPECT_EQ(DeleteAllImages(), 0);
  EXPECT_EQ(IsHandleValid(next), 0);
  // The work screen goes together with the images, so the draw target has to fall back to the back
  // buffer instead of keeping a handle that no longer exists.
  EXPECT_EQ(IsHandleValid(workScreen), 0);
  EXPECT_EQ(GetDrawTarget(), DRAW_TARGET_BACK_BUFFER);
}

}  // namespace
