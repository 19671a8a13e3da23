// Colours of the built art: what the colour key leaves alone.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/asset_table.h"
#include "tools/data_set.h"
#include "tools/raster.h"

namespace fs = std::filesystem;

namespace {

// Calls visit(r, g, b) for each pixel of the image that is drawn (alpha above 0).
template <typename Visit>
bool VisitDrawnPixels(const std::string& path, Visit visit) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return false;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      if (a > 0) visit(x, y, Rgb{r, g, b});
    }
  }
  SDL_FreeSurface(s);
  return true;
}

}  // namespace

TEST(ArtColours, AvoidKeyPullsNearKeyColoursOutOfTheKeysRange) {
  struct Case {
    Rgb in;
    bool near;
  } cases[] = {
      {{255, 0, 255}, true},   {{254, 0, 254}, true},   {{230, 60, 230}, true}, {{191, 64, 191}, true},
      {{255, 0, 191}, true},   {{190, 0, 255}, false},  {{255, 65, 255}, false}, {{255, 0, 0}, false},
      {{0, 0, 0}, false},      {{255, 255, 255}, false}, {{200, 30, 120}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.r << "," << c.in.g << "," << c.in.b);
    EXPECT_EQ(IsNearKey(c.in), c.near);
    Rgb out = AvoidKey(c.in);
    EXPECT_FALSE(IsNearKey(out));
    if (!c.near) {
      EXPECT_EQ(out.r, c.in.r);
      EXPECT_EQ(out.g, c.in.g);
      EXPECT_EQ(out.b, c.in.b);
    } else {
      EXPECT_EQ(out.g, c.in.g);
      EXPECT_EQ(c.in.r - out.r, c.in.b - out.b);  // keeps its lean
    }
  }
  // Hash colours (one per kind or file) never land near the key.
  for (uint32_t h = 0; h < 720; ++h) EXPECT_FALSE(IsNearKey(HashColor(h))) << h;
  // Nor do blends painted over or next to the key.
  Canvas keyed = CreateCanvas(4, 1, true);
  PutPixel(keyed, 0, 0, Rgb{250, 10, 250});
  PutPixel(keyed, 1, 0, Rgb{255, 0, 255}, 128);
  FillRect(keyed, 2, 0, 2, 1, Rgb{255, 255, 255});
  PutPixel(keyed, 2, 0, Rgb{255, 0, 255}, 200);
  const Uint32* row = static_cast<const Uint32*>(keyed.surface->pixels);
  for (int x = 0; x < 3; ++x) {
    Uint8 r, g, b;
    SDL_GetRGB(row[x], keyed.surface->format, &r, &g, &b);
    EXPECT_FALSE(IsNearKey(Rgb{r, g, b})) << x;
  }
  FreeCanvas(keyed);
}

// Every sheet of the built data set: a drawn pixel is the key itself (the
// transparent background of a BMP) or lies clear of it: some channel differs
// from the key's by more than KEY_NEAR_DISTANCE (64 of 255).
TEST(ArtColours, NoSheetUsesAColourNearTheKey) {
  std::vector<ImageAsset> images = CollectImageAssets(nullptr);
  ASSERT_FALSE(images.empty());
  for (const ImageAsset& a : images) {
    int nearCount = 0;
    std::string first;
    bool loaded = VisitDrawnPixels((fs::path(FLIT_RUN_DIR) / a.path).string(), [&](int x, int y, Rgb c) {
      if (c.r == COLOR_KEY.r && c.g == COLOR_KEY.g && c.b == COLOR_KEY.b) return;
      if (!IsNearKey(c)) return;
      if (nearCount++ == 0) {
        first = std::to_string(x) + "," + std::to_string(y) + " (" + std::to_string(c.r) + "," +
                std::to_string(c.g) + "," + std::to_string(c.b) + ")";
      }
    });
    ASSERT_TRUE(loaded) << a.path;
    EXPECT_EQ(nearCount, 0) << a.path << ": first at " << first;
  }
}

// Translucent paint over a translucent pixel of a PNG canvas blends the two
// colours: each channel lies between theirs (a channel at 255 must not wrap
// round to 0 and turn a pale green into violet).
TEST(ArtColours, TranslucentPaintOverTranslucentPixelsStaysBetweenTheColours) {
  struct Case {
    Rgb under;
    int underAlpha;
    Rgb over;
    int overAlpha;
  } cases[] = {
      {{150, 255, 220}, 28, {150, 255, 220}, 140},  // the same bright colour, layered
      {{255, 255, 255}, 28, {255, 255, 255}, 140},
      {{255, 255, 255}, 200, {0, 0, 0}, 100},
      {{10, 20, 30}, 1, {250, 250, 250}, 254},
  };
  for (const Case& c : cases) {
    Canvas cv = CreateCanvas(1, 1, false);
    PutPixel(cv, 0, 0, c.under, c.underAlpha);
    PutPixel(cv, 0, 0, c.over, c.overAlpha);
    Uint8 r, g, b, a;
    SDL_GetRGBA(static_cast<const Uint32*>(cv.surface->pixels)[0], cv.surface->format, &r, &g, &b, &a);
    const int got[3] = {r, g, b}, lo[3] = {std::min(c.under.r, c.over.r), std::min(c.under.g, c.over.g),
                                         std::min(c.under.b, c.over.b)};
    const int hi[3] = {std::max(c.under.r, c.over.r), std::max(c.under.g, c.over.g), std::max(c.under.b, c.over.b)};
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_GE(got[ch], lo[ch] - 1) << "channel " << ch << " of case over alpha " << c.overAlpha;
      EXPECT_LE(got[ch], hi[ch]) << "channel " << ch << " of case over alpha " << c.overAlpha;
    }
    FreeCanvas(cv);
  }
}

// A PNG canvas written and read back through the game's decoder gives every
// pixel exactly, alpha included: partial, zero (its colour kept) and full,
// over an odd width and several rows.
TEST(ArtColours, PngCanvasReadsBackPixelForPixel) {
  const int w = 37, h = 5;
  Canvas cv = CreateCanvas(w, h, false);
  ASSERT_NE(cv.surface, nullptr);
  auto* px = static_cast<Uint32*>(cv.surface->pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Uint32 alpha[] = {0, 1, 128, 254, 255};
      px[y * cv.surface->pitch / 4 + x] = alpha[(x + y) % 5] << 24 | static_cast<Uint32>(x * 7) << 16 |
                                          static_cast<Uint32>(y * 50) << 8 | static_cast<Uint32>(x * y % 256);
    }
  }
  const std::string path = (fs::temp_directory_path() / ("art_png_" + std::to_string(getpid()) + ".png")).string();
  ASSERT_TRUE(SaveCanvas(cv, path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* back = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->w, w);
  ASSERT_EQ(back->h, h);
  int differing = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      differing += static_cast<const Uint32*>(back->pixels)[y * back->pitch / 4 + x] != px[y * cv.surface->pitch / 4 + x];
    }
  }
  EXPECT_EQ(differing, 0);
  SDL_FreeSurface(back);
  FreeCanvas(cv);
  fs::remove(path);
}
