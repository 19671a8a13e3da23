// The software rasterizer beneath the headless drawing: its 8-wide loops
// against the plain ones, clipping of every kind of draw, shared quad edges
// and what a copy (not a blend) of an image draws.
#include <SDL_image.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/raster.h"
#include "platform_fixture.h"

namespace {

const Rgb GREY{100, 100, 100};

// A 24 x 16 image with every kind of alpha: a transparent border, a
// gradient of partial alpha and an opaque core.
Uint32 AlphaPattern(int x, int y) {
  if (x < 3 || y < 2 || x >= 21) return 0x00FF00FFu;
  const Uint32 alpha = y >= 6 && y < 10 ? 255u : static_cast<Uint32>((x * 37 + y * 53) % 256);
  return alpha << 24 | static_cast<Uint32>(x * 10) << 16 | static_cast<Uint32>(y * 15) << 8 | 0x40u;
}

std::string WriteAlphaPng(const std::string& path) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 16; y++) {
    for (int x = 0; x < 24; x++) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = AlphaPattern(x, y);
  }
  EXPECT_EQ(IMG_SavePNG(s, path.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(s);
  return path;
}

using PlatformRaster = HeadlessPlatformTest;

// Every kind of draw in every blend, onto a target whose alpha varies, so
// that the pixels depend on each lane of each formula.
std::vector<unsigned int> DrawEveryKind(int image) {
  int target = CreateDrawTarget(320, 200, true);
  SetDrawTarget(target);
  SetBlendMode(BLEND_NONE, 0);
  for (int i = 0; i < 10; i++) DrawRect(i * 32, 0, i * 32 + 32, 200, GetColor(i * 25, 255 - i * 20, 90), true);
  DrawImageStretched(0, 0, 320, 200, image, false);  // the target's alpha now varies
  struct Setup {
    int mode, param, r, g, b, filter;
  } setups[] = {
      {BLEND_NONE, 0, 255, 255, 255, FILTER_NEAREST},   {BLEND_NONE, 0, 200, 90, 30, FILTER_BILINEAR},
      {BLEND_ALPHA, 255, 255, 255, 255, FILTER_NEAREST}, {BLEND_ALPHA, 150, 255, 255, 255, FILTER_BILINEAR},
      {BLEND_ALPHA, 77, 10, 200, 255, FILTER_NEAREST},   {BLEND_ADD, 255, 255, 255, 255, FILTER_NEAREST},
      {BLEND_ADD, 128, 255, 255, 255, FILTER_BILINEAR},  {BLEND_ADD, 200, 255, 100, 0, FILTER_NEAREST},
  };
  int i = 0;
  for (const Setup& s : setups) {
    SetBlendMode(s.mode, s.param);
    SetDrawTint(s.r, s.g, s.b);
    SetDrawFilter(s.filter);
    const int x = (i % 4) * 80, y = (i / 4) * 100;
    for (bool transparent : {true, false}) {
      DrawImage(x + 1, y + 1, image, transparent);
      DrawImageStretched(x + 30, y + 2, x + 79, y + 29, image, transparent);
      DrawImageStretched(x + 70, y + 40, x + 5, y + 30, image, transparent);  // mirrored both ways
    }
    // Along a source row a pixel a step: mirrored at its own size, and
    // magnified without a turn.
    int w = 0, h = 0;
    GetImageSize(image, &w, &h);
    DrawImageStretched(x + 3 + w, y + 52, x + 3, y + 52 + h, image, true);
    DrawImageRotated(x + 60.3, y + 50.6, 1.9, 0.0, image, true);
    DrawImageRotated(x + 20, y + 60, 1.7, 0.4 + i, image, true);
    DrawImageRotated(x + 55, y + 60, 0.8, -1.1 * i, image, true, true);
    DrawImageQuad(x + 10, y + 75, x + 60, y + 70, x + 75, y + 98, x + 2, y + 90, image, true);
    DrawRect(x + 40, y + 80, x + 79, y + 99, GetColor(30, 60, 250), i % 2 == 0);
    DrawLineSegment(x, y + 99, x + 79, y + 70, GetColor(250, 250, 10), 1 + i % 3);
    DrawTextAt(x + 2, y + 40, "Ab", GetColor(255, 200, 100));
    i++;
  }
  std::vector<unsigned int> pixels(320 * 200);
  EXPECT_EQ(ReadDrawTargetPixels(target, 0, 0, 320, 200, pixels.data()), 0);
  DeleteHandle(target);
  SetBlendMode(BLEND_NONE, 0);
  SetDrawTint(255, 255, 255);
  SetDrawFilter(FILTER_NEAREST);
  return pixels;
}

// A 64 x 48 sprite keyed out in ragged patches, as the explosion frames are:
// eight-pixel groups all transparent, all opaque and mixed, in every mix.
Rgb RaggedKeyed(int x, int y) {
  const int dx = x - 32, dy = y - 24;
  const bool inside = dx * dx + dy * dy * 2 < 900 && (x * 7 + y * 13) % 11 != 0 && (x / 3 + y / 5) % 4 != 0;
  if (!inside) return {255, 0, 255};
  return {static_cast<Uint8>(40 + x * 3), static_cast<Uint8>(200 - y * 3), static_cast<Uint8>((x * y) % 256)};
}

// Pixel for pixel the same pictures of width pixels a row, or where they first differ.
::testing::AssertionResult SamePixels(const std::vector<unsigned int>& expected,
                                      const std::vector<unsigned int>& actual, int width = 320) {
  int differing = 0, first = -1;
  for (size_t i = 0; i < expected.size(); i++) {
    if (expected[i] == actual[i]) continue;
    if (differing++ == 0) first = static_cast<int>(i);
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differing << " pixels differ, the first at (" << first % width << ", "
                                       << first / width << "): " << expected[first] << " against "
                                       << actual[first];
}

struct NamedImage {
  const char* what;
  int handle;
};

// The two whole images the pixel comparisons draw: one of partial alpha and a
// ragged colour-keyed sprite.
std::vector<NamedImage> LoadWholeImages(const std::string& scratch) {
  return {
      {"alpha pattern", LoadImageFile(WriteAlphaPng(scratch + "/alpha.png").c_str())},
      {"ragged colour-keyed sprite", LoadImageFile(WriteBmp(scratch + "/ragged.bmp", 64, 48, RaggedKeyed).c_str())},
  };
}

// The 8-wide loops against the plain ones, the turned walks fetching their
// pixels with gathers and with loads (whichever the timing chooses, both are
// held to the plain loops' pixels).
TEST_F(PlatformRaster, VectorLoopsDrawTheSamePixelsAsPlainOnes) {
  const std::vector<NamedImage> images = LoadWholeImages(scratch);
  if (!RasterUseVectorLoops(true)) GTEST_SKIP() << "no 8-wide loops on this processor";
  for (const NamedImage& image : images) {
    SCOPED_TRACE(image.what);
    ASSERT_GT(image.handle, 0);
    RasterUseVectorLoops(false);
    const std::vector<unsigned int> plain = DrawEveryKind(image.handle);
    for (RasterFetch fetch : {RasterFetch::GATHERS, RasterFetch::LOADS}) {
      SCOPED_TRACE(fetch == RasterFetch::GATHERS ? "gathers" : "loads");
      RasterUseVectorLoops(true);
      RasterChooseFetch(fetch);
      EXPECT_TRUE(SamePixels(plain, DrawEveryKind(image.handle)));
    }
    RasterChooseFetch(RasterFetch::TIMED);
  }
  RasterUseVectorLoops(true);
}

// A sheet of two 32 x 24 cells: the ragged keyed sprite's middle, and one
// wholly keyed out.
Rgb RaggedAndEmptyCells(int x, int y) {
  if (x >= 32) return {255, 0, 255};
  return RaggedKeyed(x + 16, y + 12);
}

// The whole images and both cells of that sheet (the cells 0 when they failed to load).
std::vector<NamedImage> LoadImagesAndCells(const std::string& scratch) {
  int cells[2] = {0, 0};
  if (LoadImageCells(WriteBmp(scratch + "/cells.bmp", 64, 24, RaggedAndEmptyCells).c_str(), 2, 2, 1, 32, 24, cells,
                     false) != 0) {
    cells[0] = cells[1] = 0;
  }
  std::vector<NamedImage> images = LoadWholeImages(scratch);
  images.push_back({"ragged cell", cells[0]});
  images.push_back({"empty cell", cells[1]});
  return images;
}

// The draws that keep to each row's visible pixels, and the bilinear
// stretches that filter each source row once, against the general walks, on
// both sets of loops: plain, stretched, mirrored, scaled, quads and every
// turn the other tests draw, of a ragged keyed sprite, one of partial alpha
// and cells cut from a sheet (one of them empty).
TEST_F(PlatformRaster, ShortcutsDrawWhatTheGeneralWalksDraw) {
  const std::vector<NamedImage> images = LoadImagesAndCells(scratch);
  auto drawAll = [](int image) {
    std::vector<unsigned int> pixels = DrawEveryKind(image);
    int target = CreateDrawTarget(320, 200, true);
    SetDrawTarget(target);
    DrawRect(0, 0, 320, 200, GetColor(20, 90, 160), true);
    // Bilinear stretches as a window's present draws them: copied over the
    // whole target, enlarged less than twice, at a pixel a step, shrunk.
    SetDrawFilter(FILTER_BILINEAR);
    DrawImageStretched(0, 0, 320, 200, image, false);
    SetBlendMode(BLEND_ALPHA, 255);
    DrawImageStretched(7, 5, 47, 30, image, true);
    DrawImageStretched(60, 3, 60 + 24 * 3 / 2 + 1, 3 + 16 * 3 / 2, image, true);
    DrawImageStretched(150, 9, 150 + 23, 9 + 17, image, true);
    DrawImageStretched(200, 9, 211, 16, image, true);
    SetDrawFilter(FILTER_NEAREST);
    for (int mode : {BLEND_ALPHA, BLEND_ADD}) {
      SetBlendMode(mode, mode == BLEND_ALPHA ? 255 : 180);
      for (int i = 0; i < 40; i++) {
        const double x = 20 + (i % 8) * 40 + 0.37 * i, y = 30 + (i / 8) * 35 + 0.21 * i;
        DrawImageRotated(x, y, 0.6 + 0.1 * (i % 7), i * 0.7, image, true, i % 3 == 0);
        DrawImageRotated(x + 3, y + 2, 1.7, 0.4 + i, image, true);
        DrawImageRotated(x - 2, y + 1, 0.8, -1.1 * i, image, true, true);
      }
    }
    SetBlendMode(BLEND_NONE, 0);
    std::vector<unsigned int> turned(320 * 200);
    EXPECT_EQ(ReadDrawTargetPixels(target, 0, 0, 320, 200, turned.data()), 0);
    DeleteHandle(target);
    pixels.insert(pixels.end(), turned.begin(), turned.end());
    return pixels;
  };
  for (const NamedImage& image : images) {
    SCOPED_TRACE(image.what);
    ASSERT_GT(image.handle, 0);
    for (bool vector : {true, false}) {
      SCOPED_TRACE(vector ? "8-wide loops" : "plain loops");
      RasterUseVectorLoops(vector);
      RasterUseShortcuts(false);
      const std::vector<unsigned int> whole = drawAll(image.handle);
      RasterUseShortcuts(true);
      const std::vector<unsigned int> kept = drawAll(image.handle);
      EXPECT_TRUE(SamePixels(whole, kept));
    }
  }
  RasterUseVectorLoops(true);
}

// A sheet of four 32 x 24 cells cut from a colour-keyed BMP: the ragged
// sprite's middle; a sparse one whose few visible pixels sit in its corners,
// on its edges and in two short runs, so that a turned walk crosses many
// transparent rows before and after them; a ragged disc, as the explosion
// clouds are, whose box's corners the diagonal cuts take off; and one wholly
// keyed out.
Rgb RaggedSparseDiscAndEmptyCells(int x, int y) {
  const Rgb key{255, 0, 255};
  if (x < 32) return RaggedKeyed(x + 16, y + 12);
  if (x >= 96) return key;
  if (x >= 64) {
    const int dx = 2 * (x - 64) - 31, dy = 2 * y - 23;
    const bool inside = dx * dx + dy * dy < 23 * 23 && (x * 7 + y * 13) % 11 != 0;
    return inside ? Rgb{static_cast<Uint8>(x * 2), static_cast<Uint8>(90 + y * 6), 200} : key;
  }
  const int cx = x - 32;
  const bool sparse = (cx == 0 && y == 0) || (cx == 31 && y == 23) || (cx == 31 && y == 0) || (cx == 5 && y == 23) ||
                      (y == 11 && cx >= 14 && cx < 17) || (cx == 20 && y >= 3 && y < 6) || (cx == 0 && y == 12);
  return sparse ? Rgb{static_cast<Uint8>(30 + cx * 7), static_cast<Uint8>(250 - y * 9), 90} : key;
}

// Turned and scaled draws keep to where each target row's walk crosses the
// visible pixels of its source rows: the pixels must be those of the walks
// over the whole cell, at every one of the game's 1024 angle steps, shrunk
// (steps of more than a pixel, which skip source rows and columns), at its
// own size and enlarged, mirrored, blended and added at full and partial
// strength and tinted, on both sets of loops and both ways of fetching.
TEST_F(PlatformRaster, TurnedWalksKeepToTheVisiblePixelsAtEveryAngle) {
  int cells[4] = {0, 0, 0, 0};
  ASSERT_EQ(LoadImageCells(WriteBmp(scratch + "/four.bmp", 128, 24, RaggedSparseDiscAndEmptyCells).c_str(), 4, 4, 1,
                           32, 24, cells, false),
            0);
  const NamedImage images[] = {{"ragged cell", cells[0]},
                               {"sparse cell", cells[1]},
                               {"ragged disc", cells[2]},
                               {"empty cell", cells[3]},
                               {"alpha pattern", LoadImageFile(WriteAlphaPng(scratch + "/alpha.png").c_str())}};
  struct Setup {
    int mode, param, r, g, b;
    double scale;
    bool mirrored;
  } setups[] = {
      {BLEND_ALPHA, 255, 255, 255, 255, 1.0, false}, {BLEND_ADD, 180, 255, 255, 255, 0.4, true},
      {BLEND_ALPHA, 140, 255, 120, 40, 1.7, false},  {BLEND_ADD, 255, 90, 255, 200, 0.75, false},
  };
  // Each angle's draw in a place of its own (a pixel lost at one draw's edge
  // is not drawn over by the next), 64 of them at a time.
  constexpr int SIZE = 576, PLACE = 72;
  auto drawAll = [&](int image) {
    const int target = CreateDrawTarget(SIZE, SIZE, true);
    SetDrawTarget(target);
    std::vector<unsigned int> pixels;
    for (const Setup& s : setups) {
      for (int batch = 0; batch < 1024; batch += 64) {
        SetBlendMode(BLEND_NONE, 0);
        SetDrawTint(255, 255, 255);
        for (int i = 0; i < 8; i++) DrawRect(0, i * PLACE, SIZE, i * PLACE + PLACE, GetColor(i * 25, 200 - i * 15, 60), true);
        SetBlendMode(s.mode, s.param);
        SetDrawTint(s.r, s.g, s.b);
        for (int step = batch; step < batch + 64; step++) {
          const int place = step - batch;
          const double x = PLACE / 2 + (place % 8) * PLACE + 0.13 * (step % 7);
          const double y = PLACE / 2 + (place / 8) * PLACE + 0.29 * (step % 5);
          DrawImageRotated(x, y, s.scale, step * (2 * 3.14159265358979 / 1024), image, true, s.mirrored);
        }
        std::vector<unsigned int> drawn(SIZE * SIZE);
        EXPECT_EQ(ReadDrawTargetPixels(target, 0, 0, SIZE, SIZE, drawn.data()), 0);
        pixels.insert(pixels.end(), drawn.begin(), drawn.end());
      }
    }
    SetBlendMode(BLEND_NONE, 0);
    SetDrawTint(255, 255, 255);
    DeleteHandle(target);
    return pixels;
  };
  const bool vectorLoops = RasterUseVectorLoops(true);
  for (const NamedImage& image : images) {
    SCOPED_TRACE(image.what);
    ASSERT_GT(image.handle, 0);
    RasterUseVectorLoops(false);
    RasterUseShortcuts(false);
    const std::vector<unsigned int> whole = drawAll(image.handle);
    RasterUseShortcuts(true);
    EXPECT_TRUE(SamePixels(whole, drawAll(image.handle), SIZE)) << "plain loops";
    if (!vectorLoops) continue;
    for (RasterFetch fetch : {RasterFetch::GATHERS, RasterFetch::LOADS}) {
      SCOPED_TRACE(fetch == RasterFetch::GATHERS ? "gathers" : "loads");
      RasterUseVectorLoops(true);
      RasterChooseFetch(fetch);
      EXPECT_TRUE(SamePixels(whole, drawAll(image.handle), SIZE)) << "8-wide loops";
    }
    RasterChooseFetch(RasterFetch::TIMED);
  }
  RasterUseVectorLoops(true);
}

// A sheet wider than the 512 columns one word of a row's group marks covers:
// ragged sprites tiled across it, so that cells cut at columns that are not
// multiples of eight begin and end inside groups and across words; columns
// 700-759 are keyed out.
Rgb RaggedTiles(int x, int y) {
  if (x >= 700 && x < 760) return {255, 0, 255};
  return RaggedKeyed((x * 5 + 3) % 64, y);
}

// The visible spans of cells cut from a decoded sheet are found from the
// marks of its groups of eight pixels: a span cut short would drop pixels
// from the draws that keep to the spans, which are held here against the
// general walks for cells cut across groups and words, and for one wholly
// keyed out between visible ones.
TEST_F(PlatformRaster, CellsCutAcrossPixelGroupsKeepEveryVisiblePixel) {
  const int sheet = LoadImageFile(WriteBmp(scratch + "/wide.bmp", 1100, 48, RaggedTiles).c_str());
  ASSERT_GT(sheet, 0);
  struct Cut {
    int x, y, w, h;
  } cuts[] = {{0, 0, 1100, 48}, {3, 1, 61, 40}, {509, 0, 9, 48}, {505, 5, 530, 37},
              {1023, 0, 77, 48}, {511, 2, 2, 30}, {1, 0, 1, 48}, {701, 0, 57, 48}, {690, 3, 80, 40}};
  auto drawCells = [&] {
    int target = CreateDrawTarget(320, 200, true);
    SetDrawTarget(target);
    DrawRect(0, 0, 320, 200, GetColor(20, 90, 160), true);
    int i = 0;
    for (const Cut& c : cuts) {
      const int cell = CreateSubImage(c.x, c.y, c.w, c.h, sheet);
      EXPECT_GT(cell, 0);
      SetBlendMode(BLEND_ALPHA, 255);
      DrawImage(-(c.w / 3) + i * 7, i * 25, cell, true);
      SetBlendMode(BLEND_ADD, 200);
      DrawImageStretched(i * 40, 100, i * 40 + c.w / 2 + 9, 100 + c.h, cell, true);
      DrawImageRotated(160, 160, 1.0, 0.0, cell, true, true);
      DeleteHandle(cell);
      i++;
    }
    SetBlendMode(BLEND_NONE, 0);
    std::vector<unsigned int> pixels(320 * 200);
    EXPECT_EQ(ReadDrawTargetPixels(target, 0, 0, 320, 200, pixels.data()), 0);
    DeleteHandle(target);
    return pixels;
  };
  RasterUseShortcuts(false);
  const std::vector<unsigned int> whole = drawCells();
  RasterUseShortcuts(true);
  EXPECT_TRUE(SamePixels(whole, drawCells()));
}

// A picture where every pixel differs from its neighbours in every channel.
Rgb Noise(int x, int y) {
  const unsigned h = static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u;
  return {static_cast<Uint8>(h >> 24), static_cast<Uint8>(h >> 16), static_cast<Uint8>(h >> 8)};
}

// The window's present, a bilinear copy of the work screen onto the back
// buffer, filters each source row once as its walk lays it out: the pixels
// must be the general walk's for every scale the window sizes give (shrunk
// by 1.2, enlarged by 4/3 and 5/3) and for steps near the loops' limits
// (just under two pixels a step, a pixel a step, just over).
TEST_F(PlatformRaster, PresentStretchesDrawWhatTheGeneralWalksDraw) {
  const int screen = LoadImageFile(WriteBmp(scratch + "/screen.bmp", 192, 108, Noise).c_str());
  ASSERT_GT(screen, 0);
  struct Size {
    int w, h;
  } sizes[] = {{160, 90}, {256, 144}, {320, 180}, {97, 55}, {192, 108}, {191, 107}, {400, 225}};
  auto present = [&](Size size) {
    const int target = CreateDrawTarget(400, 240, false);
    SetDrawTarget(target);
    SetDrawFilter(FILTER_BILINEAR);
    DrawImageStretched(0, 7, size.w, 7 + size.h, screen, true);
    SetDrawFilter(FILTER_NEAREST);
    std::vector<unsigned int> pixels(400 * 240);
    EXPECT_EQ(ReadDrawTargetPixels(target, 0, 0, 400, 240, pixels.data()), 0);
    DeleteHandle(target);
    return pixels;
  };
  for (const Size size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
    for (bool vector : {true, false}) {
      SCOPED_TRACE(vector ? "8-wide loops" : "plain loops");
      RasterUseVectorLoops(vector);
      RasterUseShortcuts(false);
      const std::vector<unsigned int> whole = present(size);
      RasterUseShortcuts(true);
      EXPECT_TRUE(SamePixels(whole, present(size)));
    }
  }
  RasterUseVectorLoops(true);
}

// A heavy draw list drawn in bands on the worker threads gives the pixels one
// thread draws, for each image: a clear of the whole target among them,
// every kind of draw in every blend, text among them, many across the bands'
// edges, rotated ones cut by the target's top and by a clip whose top lies
// inside a band, a crowd of draws in a few rows (where the bands are cut
// thin), and a target that is drawn into and then drawn onto another (its
// kept draws must be drawn first).
TEST_F(PlatformRaster, BandsDrawThePixelsOneThreadDraws) {
  const std::vector<NamedImage> images = LoadImagesAndCells(scratch);
  auto drawHeavy = [](int image) {
    std::vector<unsigned int> pixels = DrawEveryKind(image);
    const int sprite = CreateDrawTarget(40, 40, true);
    const int target = CreateDrawTarget(320, 200, true);
    SetDrawTarget(sprite);
    SetBlendMode(BLEND_ALPHA, 200);
    DrawImageRotated(20, 20, 1.5, 0.3, image, true);
    SetDrawTarget(target);
    SetBlendMode(BLEND_NONE, 0);
    // A clear is a draw in its turn: what is drawn before it is gone.
    DrawImageStretched(0, 0, 320, 200, image, false);
    SetClipRect(40, 40, 200, 100);
    ClearDrawTarget();
    DrawRect(0, 0, 320, 100, GetColor(20, 90, 160), true);
    SetClipRect(0, 0, 320, 200);
    DrawImageStretched(0, 100, 320, 200, image, false);
    for (int clipped = 0; clipped < 2; clipped++) {
      if (clipped == 1) SetClipRect(13, 37, 301, 171);
      for (int mode : {BLEND_ALPHA, BLEND_ADD}) {
        SetBlendMode(mode, mode == BLEND_ALPHA ? 255 : 170);
        SetDrawFilter(clipped == 1 ? FILTER_BILINEAR : FILTER_NEAREST);
        for (int i = 0; i < 60; i++) {
          const double x = 10 + (i % 10) * 31 + 0.37 * i, y = -12 + (i / 10) * 37 + 0.29 * i;
          DrawImageRotated(x, y, 0.7 + 0.15 * (i % 9), i * 0.61, image, true, i % 4 == 0);
          DrawImageRotated(x + 5, y + 3, 2.3, 0.2 + i, image, true);
          DrawImage(static_cast<int>(x) - 9, static_cast<int>(y) + 11, image, true);
          DrawImageStretched(static_cast<int>(x), static_cast<int>(y) + 20, static_cast<int>(x) + 37,
                             static_cast<int>(y) + 61, image, true);
        }
        DrawImageQuad(5, -30, 310, 20, 290, 190, 30, 150, image, true);
        DrawImage(150, 60, sprite, true);
        DrawImageRotated(100, 140, 1.8, 2.0, sprite, true);
        DrawRect(40, 20, 280, 180, GetColor(200, 30, 60), false);
        DrawRect(60, 50, 90, 160, GetColor(10, 250, 60), true);
        DrawLineSegment(0, 199, 319, 0, GetColor(250, 250, 10), 1);
        DrawLineSegment(30, 5, 60, 195, GetColor(250, 50, 10), 3);
        DrawTextAt(120, 90, "bands", GetColor(255, 200, 100));
      }
      SetClipRect(0, 0, 320, 200);
    }
    // A crowd of small turned draws in a few rows, as bursts of effects
    // crowd them: the bands are cut thin there.
    SetBlendMode(BLEND_ADD, 200);
    for (int i = 0; i < 120; i++) DrawImageRotated(20 + i * 2.3, 160 + (i % 5) * 1.7, 0.9, i * 0.37, image, true);
    SetBlendMode(BLEND_NONE, 0);
    SetDrawFilter(FILTER_NEAREST);
    std::vector<unsigned int> heavy(320 * 200);
    EXPECT_EQ(ReadDrawTargetPixels(target, 0, 0, 320, 200, heavy.data()), 0);
    DeleteHandle(target);
    DeleteHandle(sprite);
    pixels.insert(pixels.end(), heavy.begin(), heavy.end());
    return pixels;
  };
  for (const NamedImage& image : images) {
    SCOPED_TRACE(image.what);
    ASSERT_GT(image.handle, 0);
    RasterUseBands(1);
    const std::vector<unsigned int> one = drawHeavy(image.handle);
    for (int bands : {3, 7}) {
      SCOPED_TRACE(std::to_string(bands) + " bands");
      RasterUseBands(bands);
      ASSERT_EQ(RasterBands(), bands);
      EXPECT_TRUE(SamePixels(one, drawHeavy(image.handle)));
      RasterUseBands(1);
    }
  }
}

// A BMP row's bytes expanded to pixels on both paths, for row widths around
// the 8-wide steps and the end of a row the wide loads may not read past (each
// row lies in a buffer of exactly its bytes): every pixel opaque in its own
// colour, the key colour transparent, near-key colours opaque.
TEST(RasterExpandBgrRow, BothPathsGiveEachPixelItsColourAndTheKeyNoAlpha) {
  const Uint32 key = 0xFF00FFu;
  for (bool vector : {false, true}) {
    RasterUseVectorLoops(vector);
    for (int width : {1, 3, 4, 7, 8, 9, 10, 11, 16, 17, 18, 25, 64, 67}) {
      SCOPED_TRACE("width " + std::to_string(width) + (vector ? ", 8-wide loops" : ", plain loops"));
      std::vector<unsigned char> bgr(static_cast<size_t>(width) * 3);
      std::vector<Uint32> expected(width);
      for (int x = 0; x < width; x++) {
        Uint32 rgb = (static_cast<Uint32>(x) * 2654435761u) >> 8 & 0xFFFFFFu;
        if (x % 5 == 2) rgb = key;
        if (x % 7 == 3) rgb = key ^ 0x000100u;  // one step from the key
        bgr[x * 3] = static_cast<unsigned char>(rgb);
        bgr[x * 3 + 1] = static_cast<unsigned char>(rgb >> 8);
        bgr[x * 3 + 2] = static_cast<unsigned char>(rgb >> 16);
        expected[x] = rgb == key ? key : rgb | 0xFF000000u;
      }
      std::vector<Uint32> out(width + 1, 0xDEADBEEFu);
      RasterExpandBgrRow(bgr.data(), out.data(), width, key);
      EXPECT_EQ(std::vector<Uint32>(out.begin(), out.end() - 1), expected);
      EXPECT_EQ(out.back(), 0xDEADBEEFu) << "wrote past the row";
    }
  }
  RasterUseVectorLoops(true);
}

Rgb Orange(int, int) { return {200, 50, 0}; }

// The blend values at a strength that is no power of two, each pixel exact,
// on the plain loops and on the 8-wide ones (where the processor has them):
// a plain blit, a stretched one and a box, 24 pixels wide so that whole
// 8-wide runs and their remainders are drawn.
TEST_F(PlatformRaster, BlendValuesAtStrength64OnBothPaths) {
  struct Case {
    const char* what;
    int mode, param;
    Rgb tint;
    Rgb expected;  // orange (200, 50, 0) drawn over grey (100, 100, 100)
  } cases[] = {
      {"alpha 64", BLEND_ALPHA, 64, {255, 255, 255}, {125, 87, 75}},
      {"alpha 64, tinted", BLEND_ALPHA, 64, {255, 128, 0}, {125, 81, 75}},
      {"add 64", BLEND_ADD, 64, {255, 255, 255}, {150, 113, 100}},
      {"add 191", BLEND_ADD, 191, {255, 255, 255}, {250, 137, 100}},
      {"alpha 191", BLEND_ALPHA, 191, {255, 255, 255}, {175, 63, 25}},
  };
  const int image = LoadImageFile(WriteBmp(scratch + "/orange.bmp", 24, 4, Orange).c_str());
  ASSERT_GT(image, 0);
  for (bool vector : {false, true}) {
    RasterUseVectorLoops(vector);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (vector ? ", 8-wide loops" : ", plain loops"));
      FillBackground(GREY);
      SetBlendMode(c.mode, c.param);
      SetDrawTint(c.tint.r, c.tint.g, c.tint.b);
      DrawImage(10, 10, image, true);
      DrawImageStretched(10, 20, 58, 28, image, true);
      const bool box = c.tint.g == 255;  // boxes are not tinted
      if (box) DrawRect(10, 40, 34, 44, GetColor(200, 50, 0), true);
      SetBlendMode(BLEND_NONE, 0);
      SetDrawTint(255, 255, 255);
      EXPECT_EQ(CountPixelsNot(10, 10, 24, 4, c.expected), 0) << "blit";
      EXPECT_EQ(CountPixelsNot(10, 20, 48, 8, c.expected), 0) << "stretched";
      if (box) {
        EXPECT_EQ(CountPixelsNot(10, 40, 24, 4, c.expected), 0) << "box";
      }
      EXPECT_TRUE(ColorNear(Pixel(9, 10), GREY, 0));
    }
  }
  RasterUseVectorLoops(true);
}

TEST_F(PlatformRaster, NoKindOfDrawLeavesTheClipRectangle) {
  const int image = LoadImageFile(WriteAlphaPng(scratch + "/alpha.png").c_str());
  const int opaque = LoadImageFile(WriteBmp(scratch + "/grey.bmp", 8, 8, [](int, int) { return Rgb{9, 9, 9}; }).c_str());
  FillBackground(GREY);
  SetClipRect(100, 80, 300, 200);
  SetDrawFilter(FILTER_BILINEAR);
  for (int i = 0; i < 40; i++) {
    // Across every edge of the clip, and of the target itself.
    const int x = (i % 8) * 50 + 60, y = (i / 8) * 40 + 60;
    const int h = i % 2 ? image : opaque;
    DrawImageRotated(x, y, 3.5, i * 0.7, h, true, i % 3 == 0);
    DrawImageStretched(x - 40, y - 30, x + 40, y + 30, h, true);
    DrawImageQuad(x - 50, y - 20, x + 60, y - 40, x + 30, y + 50, x - 70, y + 30, h, true);
    DrawRect(x - 45, y - 45, x + 45, y + 45, COLOR_WHITE, i % 2 == 0);
    DrawLineSegment(x - 200, y - 150, x + 200, y + 150, COLOR_WHITE, 1 + i % 4);
    DrawTextAt(x - 20, y, "clip", COLOR_WHITE);
  }
  DrawImageRotated(-5000, 0, 200.0, 1.0, image, true);  // far off and huge
  DrawImageRotated(400, 300, 1e-9, 0.0, image, true);   // vanishingly small
  DrawImageRotated(400, 300, 1.0, std::nan(""), image, true);
  SetDrawFilter(FILTER_NEAREST);
  const int inside = CountPixelsNot(100, 80, 200, 120, GREY);
  EXPECT_GT(inside, 200 * 120 / 2);
  EXPECT_EQ(CountPixelsNot(0, 0, WORK_WIDTH, WORK_HEIGHT, GREY), inside);
}

TEST_F(PlatformRaster, QuadsCoverTheirSharedDiagonalOnce) {
  const int white = LoadImageFile(WriteBmp(scratch + "/white.bmp", 8, 8, [](int, int) { return Rgb{255, 255, 255}; }).c_str());
  struct Quad {
    int x1, y1, x2, y2, x3, y3, x4, y4;
  } quads[] = {
      {10, 10, 60, 10, 60, 60, 10, 60},    // a square: the diagonal runs through pixel corners
      {100, 10, 170, 25, 150, 70, 90, 50},  // a slanted one
      {260, 60, 200, 60, 200, 10, 260, 10},  // given the other way round
  };
  for (const Quad& q : quads) {
    FillBackground({0, 0, 0});
    SetBlendMode(BLEND_ADD, 100);
    DrawImageQuad(q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4, white, true);
    SetBlendMode(BLEND_NONE, 0);
    std::vector<unsigned int> pixels(WORK_WIDTH * 100);
    ReadDrawTargetPixels(workScreen, 0, 0, WORK_WIDTH, 100, pixels.data());
    int covered = 0, twice = 0;
    for (unsigned int p : pixels) {
      covered += (p & 0xFF) == 100;
      twice += (p & 0xFF) > 100;
    }
    EXPECT_GT(covered, 500) << q.x1;
    EXPECT_EQ(twice, 0) << q.x1;
  }
}

TEST_F(PlatformRaster, CopiesDrawTheKeyColourAndBlendsSkipIt) {
  // Drawn as not transparent, the keyed pixels are copied as they are,
  // transparent border included; drawn transparent, only the rest shows.
  const int keyed = LoadImageFile(WriteBmp(scratch + "/keyed.bmp", 8, 8, [](int x, int y) {
                                    return x == 0 || y == 0 ? Rgb{255, 0, 255} : Rgb{0, 200, 0};
                                  }).c_str());
  FillBackground(GREY);
  DrawImage(10, 10, keyed, false);
  DrawImage(30, 10, keyed, true);
  DrawImageRotated(54, 14, 2.0, 0.0, keyed, false);
  EXPECT_TRUE(ColorNear(Pixel(10, 10), {255, 0, 255}, 0));
  EXPECT_TRUE(ColorNear(Pixel(11, 11), {0, 200, 0}, 0));
  EXPECT_TRUE(ColorNear(Pixel(30, 10), GREY, 0));
  EXPECT_TRUE(ColorNear(Pixel(31, 11), {0, 200, 0}, 0));
  EXPECT_TRUE(ColorNear(Pixel(46, 6), {255, 0, 255}, 0));  // the scaled copy's top-left
}

}  // namespace
