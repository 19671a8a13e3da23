// Stage 5's sheets as the data-set builder made them in the run folder: every
// cell the game can draw holds a picture, and the stage's bullets stand out
// against the sea: a bright core inside a dark rim.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/asset_table.h"

namespace fs = std::filesystem;

namespace {

constexpr const char STAGE5_FOLDER[] = "data/enemy/stage05/";

// A loaded sheet as ARGB pixels; a BMP's colour key counts as undrawn.
struct Sheet {
  int width = 0, height = 0;
  std::vector<Uint32> pixels;
  bool Drawn(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return false;
    const Uint32 p = pixels[y * width + x];
    return (p >> 24) != 0 && (p & 0xFFFFFF) != 0xFF00FF;
  }
  int Alpha(int x, int y) const { return static_cast<int>(pixels[y * width + x] >> 24); }
  // Brightness 0..255 of a pixel (the eye's weights).
  int Luma(int x, int y) const {
    const Uint32 p = pixels[y * width + x];
    return static_cast<int>((299 * ((p >> 16) & 255) + 587 * ((p >> 8) & 255) + 114 * (p & 255)) / 1000);
  }
};

bool LoadSheet(const std::string& relative, Sheet& out) {
  SDL_Surface* loaded = IMG_Load((fs::path(FLIT_RUN_DIR) / relative).string().c_str());
  if (loaded == nullptr) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (s == nullptr) return false;
  out.width = s->w;
  out.height = s->h;
  out.pixels.resize(static_cast<size_t>(s->w) * s->h);
  for (int y = 0; y < s->h; ++y)
    std::memcpy(&out.pixels[static_cast<size_t>(y) * s->w], static_cast<const Uint8*>(s->pixels) + y * s->pitch,
                static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return true;
}

std::vector<ImageAsset> Stage5Sheets() {
  std::vector<ImageAsset> out;
  for (const ImageAsset& a : GraphicsImageAssets())
    if (std::strncmp(a.path, STAGE5_FOLDER, std::strlen(STAGE5_FOLDER)) == 0) out.push_back(a);
  return out;
}

}  // namespace

TEST(Stage5Art, EveryCellOfEverySheetHoldsAPicture) {
  const std::vector<ImageAsset> sheets = Stage5Sheets();
  ASSERT_GE(sheets.size(), 30u);  // the stage's enemies, parts, water and bullets
  for (const ImageAsset& a : sheets) {
    Sheet s;
    ASSERT_TRUE(LoadSheet(a.path, s)) << a.path;
    ASSERT_EQ(s.width, a.cellWidth * a.columns) << a.path;
    ASSERT_EQ(s.height, a.cellHeight * a.rows) << a.path;
    for (int cell = 0; cell < a.columns * a.rows; ++cell) {
      const int x0 = cell % a.columns * a.cellWidth, y0 = cell / a.columns * a.cellHeight;
      int drawn = 0;
      for (int y = y0; y < y0 + a.cellHeight; ++y)
        for (int x = x0; x < x0 + a.cellWidth; ++x) drawn += s.Drawn(x, y);
      EXPECT_GT(drawn, 20) << a.path << " cell " << cell;
    }
  }
}

// The cells a bullet shows in flight: its brightest pixel is near white and
// the pixels along its outline are dark, so it reads over water, foam and
// the lit machines alike.
TEST(Stage5Art, BulletsInFlightHaveABrightCoreAndADarkRim) {
  struct Case {
    const char* file;
    int firstCell, lastCell;
  } cases[] = {
      {"b16.png", 0, 11},  // the spiral ring: every size and turn
      {"b17.bmp", 4, 7},   // stop-aim
      {"b18.bmp", 4, 7},   // fast-start
      {"b19.bmp", 0, 3},   // homing
  };
  const std::vector<ImageAsset> sheets = Stage5Sheets();
  for (const Case& c : cases) {
    const std::string path = std::string(STAGE5_FOLDER) + c.file;
    const ImageAsset* asset = nullptr;
    for (const ImageAsset& a : sheets)
      if (path == a.path) asset = &a;
    ASSERT_NE(asset, nullptr) << path;
    Sheet s;
    ASSERT_TRUE(LoadSheet(path, s)) << path;
    for (int cell = c.firstCell; cell <= c.lastCell; ++cell) {
      const int x0 = cell % asset->columns * asset->cellWidth, y0 = cell / asset->columns * asset->cellHeight;
      int brightest = 0, rimPixels = 0, rimSum = 0;
      for (int y = y0; y < y0 + asset->cellHeight; ++y)
        for (int x = x0; x < x0 + asset->cellWidth; ++x) {
          if (!s.Drawn(x, y)) continue;
          brightest = std::max(brightest, s.Luma(x, y));
          if (!s.Drawn(x - 1, y) || !s.Drawn(x + 1, y) || !s.Drawn(x, y - 1) || !s.Drawn(x, y + 1)) {
            ++rimPixels;
            rimSum += s.Luma(x, y);
          }
        }
      ASSERT_GT(rimPixels, 0) << path << " cell " << cell;
      EXPECT_GE(brightest, 220) << path << " cell " << cell;
      EXPECT_LE(rimSum / rimPixels, 60) << path << " cell " << cell;
    }
  }
}

// The gravity generator and its stream are drawn six times their size: no
// step of opacity between neighbouring pixels is harsh enough to show as a
// block edge, and each still shows plainly at its strongest.
TEST(Stage5Art, PicturesDrawnSixTimesTheirSizeFadeWithoutSteps) {
  for (const char* file : {"teki26.png", "part26.png"}) {
    SCOPED_TRACE(file);
    Sheet s;
    ASSERT_TRUE(LoadSheet(std::string(STAGE5_FOLDER) + file, s));
    int steepest = 0, strongest = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) {
        strongest = std::max(strongest, s.Alpha(x, y));
        if (x + 1 < s.width) steepest = std::max(steepest, std::abs(s.Alpha(x, y) - s.Alpha(x + 1, y)));
        if (y + 1 < s.height) steepest = std::max(steepest, std::abs(s.Alpha(x, y) - s.Alpha(x, y + 1)));
      }
    EXPECT_LE(steepest, 80);  // under a third of full opacity; a hard edge steps at half or more
    EXPECT_GE(strongest, 140);
  }
}
