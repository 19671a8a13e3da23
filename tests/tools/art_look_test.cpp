// How the built stages read: every stage's chip sheets have a look of their
// own, terrain stands out from what lies behind it, bullets stand out from
// both, and sheets the game cuts into pieces show one whole picture a piece.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/asset_table.h"
#include "tools/chip_layout.h"
#include "tools/data_set.h"
#include "tools/raster.h"

namespace fs = std::filesystem;

namespace {

struct Image {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  std::vector<bool> drawn;  // not transparent and not the colour key
  bool Drawn(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h && drawn[y * w + x]; }
  const Rgb& At(int x, int y) const { return px[y * w + x]; }
};

Image Load(const std::string& path) {
  Image img;
  SDL_Surface* loaded = IMG_Load((fs::path(FLIT_RUN_DIR) / path).string().c_str());
  if (!loaded) return img;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return img;
  img.w = s->w, img.h = s->h;
  img.px.resize(size_t(img.w) * img.h);
  img.drawn.resize(size_t(img.w) * img.h);
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      img.px[y * img.w + x] = Rgb{r, g, b};
      img.drawn[y * img.w + x] = a > 0 && !(r == COLOR_KEY.r && g == COLOR_KEY.g && b == COLOR_KEY.b);
    }
  }
  SDL_FreeSurface(s);
  return img;
}

// Relative luminance 0..1 of an sRGB colour.
double Luminance(Rgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double ContrastRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

const std::vector<ImageAsset>& AllImages() {
  static const std::vector<ImageAsset> images = CollectImageAssets(nullptr);
  return images;
}

bool HasImage(const std::string& path) {
  for (const ImageAsset& a : AllImages())
    if (path == a.path) return true;
  return false;
}

// A stage's chip sheet of the given name ("chikei", "haikei", "mapb",
// "mapb2"): its own, or the one of the nearest stage before it that it draws.
std::string ChipSheet(int stage, const char* name) {
  for (int s = stage; s >= 1; --s) {
    char path[64];
    std::snprintf(path, sizeof path, "data/map/stage%02d/%s.bmp", s, name);
    if (HasImage(path)) return path;
  }
  return "";
}

constexpr const char* CHIP_SHEETS[] = {"chikei", "haikei", "mapb", "mapb2"};

// A sheet's structure, whatever its colours: the log-luminance gradient at
// each pixel that has drawn pixels all around it, `margin` pixels each way
// (away from the outline of what it draws: the terrain's shapes are the same
// on every stage on purpose).
struct Structure {
  int w = 0, h = 0;
  std::vector<char> solid;
  std::vector<float> gx, gy;
};

Structure StructureOf(const Image& img) {
  constexpr int margin = 5;
  Structure st;
  st.w = img.w, st.h = img.h;
  const size_t n = size_t(img.w) * img.h;
  std::vector<float> logL(n);
  for (size_t i = 0; i < n; ++i) logL[i] = static_cast<float>(std::log(Luminance(img.px[i]) + 0.01));
  std::vector<char> across(n);
  st.solid.assign(n, 0), st.gx.assign(n, 0), st.gy.assign(n, 0);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      char all = 1;
      for (int k = x - margin; k <= x + margin && all; ++k) all = img.Drawn(k, y);
      across[y * img.w + x] = all;
    }
  for (int y = 0; y + 1 < img.h; ++y)
    for (int x = 0; x + 1 < img.w; ++x) {
      char all = 1;
      for (int k = y - margin; k <= y + margin && all; ++k) all = k >= 0 && k < img.h && across[k * img.w + x];
      const size_t i = size_t(y) * img.w + x;
      st.solid[i] = all;
      st.gx[i] = logL[i + 1] - logL[i];
      st.gy[i] = logL[i + img.w] - logL[i];
    }
  return st;
}

// How alike two sheets are in structure: the correlation of their gradients
// over the pixels solid in both. A recolour of one sheet gives nearly 1.
double StructureLikeness(const Structure& a, const Structure& b) {
  if (a.w != b.w || a.h != b.h) return 0.0;  // sheets of other layouts share nothing
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  long n = 0;
  for (size_t i = 0; i < a.solid.size(); ++i) {
    if (!a.solid[i] || !b.solid[i]) continue;
    const double ga[2] = {a.gx[i], a.gy[i]}, gb[2] = {b.gx[i], b.gy[i]};
    for (int k = 0; k < 2; ++k) {
      sa += ga[k], sb += gb[k], saa += ga[k] * ga[k], sbb += gb[k] * gb[k], sab += ga[k] * gb[k];
      ++n;
    }
  }
  if (n < 100) return 1.0;  // nothing left to compare reads as alike
  const double cov = sab / n - (sa / n) * (sb / n);
  const double va = saa / n - (sa / n) * (sa / n), vb = sbb / n - (sb / n) * (sb / n);
  return va <= 0 || vb <= 0 ? 1.0 : cov / std::sqrt(va * vb);
}

// Calls visit(colour) for each drawn pixel of a shot or bullet sheet's flight
// cells: 4-7 of a twelve-cell sheet (0-3 flash, 8-11 vanish), else every cell.
template <class Visit>
void VisitFlightPixels(const ImageAsset& a, const Image& img, Visit visit) {
  const bool twelve = a.columns * a.rows == 12;
  for (int cell = twelve ? 4 : 0; cell < (twelve ? 8 : a.columns * a.rows); ++cell) {
    const int ox = cell % a.columns * a.cellWidth, oy = cell / a.columns * a.cellHeight;
    for (int y = 0; y < a.cellHeight; ++y)
      for (int x = 0; x < a.cellWidth; ++x)
        if (img.Drawn(ox + x, oy + y)) visit(img.At(ox + x, oy + y));
  }
}

}  // namespace

// The four chip sheets of any two stages differ in structure: no stage's
// terrain, back tiles or background layers are a tint of another's.
TEST(ArtLook, NoTwoStagesChipSheetsAreARecolour) {
  constexpr double MOST_ALIKE = 0.5;
  // The measure itself: a recolour of a sheet is caught, as is the sheet itself.
  const Image rock = Load(ChipSheet(1, "chikei"));
  ASSERT_GT(rock.w, 0);
  Image tinted = rock;
  for (Rgb& c : tinted.px) c = Rgb{c.g, c.b * 3 / 4, std::min(255, c.r + 40)};
  EXPECT_GT(StructureLikeness(StructureOf(rock), StructureOf(tinted)), 0.8);
  EXPECT_GT(StructureLikeness(StructureOf(rock), StructureOf(rock)), 0.99);

  for (const char* name : CHIP_SHEETS) {
    std::vector<std::string> paths;
    for (int s = 1; s <= 8; ++s) {
      const std::string p = ChipSheet(s, name);
      if (!p.empty() && std::find(paths.begin(), paths.end(), p) == paths.end()) paths.push_back(p);
    }
    ASSERT_GE(paths.size(), 7u) << name;
    std::vector<Structure> sheets;
    for (const std::string& p : paths) sheets.push_back(StructureOf(Load(p)));
    double worst = -1;
    for (size_t i = 0; i < sheets.size(); ++i)
      for (size_t j = i + 1; j < sheets.size(); ++j) {
        const double like = StructureLikeness(sheets[i], sheets[j]);
        worst = std::max(worst, like);
        EXPECT_LT(like, MOST_ALIKE) << paths[i] << " vs " << paths[j];
      }
    std::printf("%s: most alike pair %.3f\n", name, worst);
  }
}

// Every terrain chip fills exactly the collision shape of its code (the
// second texture and the inside chip included), and the second texture does
// look different from the first.
TEST(ArtLook, TerrainChipsFillTheirCollisionShapes) {
  for (int stage = 1; stage <= 8; ++stage) {
    const std::string path = ChipSheet(stage, "chikei");
    const Image img = Load(path);
    ASSERT_EQ(img.w, 16 * 32) << path;
    for (int chip = 0; chip < 256; ++chip) {
      const bool inside = chip == TERRAIN_CHIP_INSIDE;
      const int code = inside ? 1 : chip < 2 * TERRAIN_CHIP_VARIANT ? chip % TERRAIN_CHIP_VARIANT : 0;
      const TileShape s = GetShapeOfCode(code);
      const int ox = chip % 16 * 32, oy = chip / 16 * 32;
      int wrong = 0, differ = 0, solid = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const double fx = (x + 0.5) / 32, py = y + 0.5;
          const double top = s.topLeft + (s.topRight - s.topLeft) * fx;
          const double bottom = s.bottomLeft + (s.bottomRight - s.bottomLeft) * fx;
          const bool want = IsTerrainCode(code) && py >= top && py <= bottom;
          if (img.Drawn(ox + x, oy + y) != want) ++wrong;
          const bool deep = py - top > 5 && bottom - py > 5;  // clear of the lit surface
          if (want && deep && chip >= TERRAIN_CHIP_VARIANT + 2 && chip < 2 * TERRAIN_CHIP_VARIANT) {
            const Rgb& a = img.At(ox + x, oy + y);
            const Rgb& b = img.At(ox + x - TERRAIN_CHIP_VARIANT % 16 * 32, oy + y - TERRAIN_CHIP_VARIANT / 16 * 32);
            ++solid;
            if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) ++differ;
          }
        }
      EXPECT_EQ(wrong, 0) << path << " chip " << chip;
      if (solid >= 100) {  // enough of the mass away from its surface to tell
        EXPECT_GT(differ * 4, solid) << path << " chip " << chip << " looks like its base";
      }
    }
  }
}

// Contrast, as the ratio of relative luminances (L1 + 0.05) / (L2 + 0.05).
// A bullet's bright core (the mean of its brightest tenth of pixels) is taken
// against a surface, or the surface against the bullet's dark rim (its
// darkest tenth), whichever stands out more; a surface is taken at the
// median luminance of what it draws. Terrain is taken against each layer
// behind it the same way.
TEST(ArtLook, BulletsAndTerrainStandOutFromEveryStage) {
  constexpr double BULLET_FLOOR = 3.0, TERRAIN_FLOOR = 2.5;
  struct Surface {
    std::string path;
    double median;
  };
  auto surface = [](const std::string& path) {
    const Image img = Load(path);
    std::vector<double> lum;
    for (size_t i = 0; i < img.px.size(); ++i)
      if (img.drawn[i]) lum.push_back(Luminance(img.px[i]));
    EXPECT_FALSE(lum.empty()) << path;
    return Surface{path, Median(lum)};
  };
  std::vector<Surface> terrains, behinds;
  double terrainWorst = 1e9;
  for (int stage = 1; stage <= 8; ++stage) {
    const Surface terrain = surface(ChipSheet(stage, "chikei"));
    terrains.push_back(terrain);
    for (const char* name : {"haikei", "mapb", "mapb2"}) {
      const Surface behind = surface(ChipSheet(stage, name));
      behinds.push_back(behind);
      const double c = ContrastRatio(terrain.median, behind.median);
      terrainWorst = std::min(terrainWorst, c);
      EXPECT_GE(c, TERRAIN_FLOOR) << "stage " << stage << ": " << terrain.path << " on " << behind.path;
      EXPECT_GT(terrain.median, behind.median) << "stage " << stage << ": " << behind.path;
    }
  }

  double bulletWorst = 1e9;
  int sheets = 0;
  for (const ImageAsset& a : AllImages()) {
    if (std::strcmp(a.look, "bullet") != 0) continue;
    const Image img = Load(a.path);
    ASSERT_GT(img.w, 0) << a.path;
    std::vector<double> lum;
    VisitFlightPixels(a, img, [&](Rgb c) { lum.push_back(Luminance(c)); });
    if (lum.empty()) continue;  // sheets whose flight is drawn otherwise (beams)
    ++sheets;
    std::sort(lum.begin(), lum.end());
    const size_t tenth = std::max<size_t>(1, lum.size() / 10);
    double rim = 0, core = 0;
    for (size_t i = 0; i < tenth; ++i) rim += lum[i], core += lum[lum.size() - 1 - i];
    rim /= tenth, core /= tenth;
    for (const std::vector<Surface>* list : {&terrains, &behinds})
      for (const Surface& s : *list) {
        const double c = std::max(core > s.median ? ContrastRatio(core, s.median) : 1.0,
                                  rim < s.median ? ContrastRatio(rim, s.median) : 1.0);
        bulletWorst = std::min(bulletWorst, c);
        EXPECT_GE(c, BULLET_FLOOR) << a.path << " on " << s.path;
      }
  }
  EXPECT_GT(sheets, 20);
  std::printf("lowest contrast: terrain on its background %.2f, bullet on a stage %.2f\n", terrainWorst,
              bulletWorst);
}

// The ship's own shots are told from enemy bullets at a glance: all of them
// (main and side shots at every level, and their sparks) are painted in one
// colour family, and no enemy bullet sheet of any stage wears it. A pixel is
// in the family when it is vivid (saturation and value both at least 0.35)
// and its hue lies within SHOT_FAMILY degrees of the family's hue, the mean
// hue of the ship's shots.
TEST(ArtLook, ShipShotsWearAColourNoEnemyBulletWears) {
  constexpr double SHOT_FAMILY = 30, SHIP_SHARE = 0.8, ENEMY_SHARE = 0.05;
  // Hue in degrees of a vivid colour, or -1.
  auto hueOf = [](Rgb c) {
    const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    if (hi < 0.35 * 255 || hi - lo < 0.35 * hi) return -1.0;
    const double d = hi - lo;
    const double h = hi == c.r ? std::fmod((c.g - c.b) / d + 6, 6) : hi == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
    return h * 60;
  };
  auto apart = [](double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
  };
  // The hues of the drawn pixels of a sheet's flight cells (-1 where not vivid).
  auto huesOf = [&](const ImageAsset& a) {
    const Image img = Load(a.path);
    EXPECT_GT(img.w, 0) << a.path;
    std::vector<double> hues;
    VisitFlightPixels(a, img, [&](Rgb c) { hues.push_back(hueOf(c)); });
    return hues;
  };
  auto share = [&](const std::vector<double>& hues, double family, bool ofVivid) {
    int in = 0, of = 0;
    for (double h : hues) {
      if (h < 0 && ofVivid) continue;
      ++of;
      in += h >= 0 && apart(h, family) <= SHOT_FAMILY;
    }
    return of ? double(in) / of : 0.0;
  };

  std::vector<std::pair<std::string, std::vector<double>>> shots;
  double sx = 0, sy = 0;
  for (const ImageAsset& a : AllImages()) {
    std::string name = fs::path(a.path).filename().string();
    std::transform(name.begin(), name.end(), name.begin(), ::tolower);
    if (std::strcmp(a.look, "shot") != 0 || !(name.starts_with("mainshot") || name.starts_with("subshot") ||
                                              name.starts_with("parti"))) {
      continue;
    }
    if (std::any_of(shots.begin(), shots.end(), [&](const auto& s) { return s.first == a.path; })) continue;
    shots.emplace_back(a.path, huesOf(a));
    for (double h : shots.back().second)
      if (h >= 0) sx += std::cos(h * std::numbers::pi / 180), sy += std::sin(h * std::numbers::pi / 180);
  }
  ASSERT_EQ(shots.size(), 7u) << "three main shots, three side shots and their sparks";
  const double family = std::fmod(std::atan2(sy, sx) * 180 / std::numbers::pi + 360, 360);
  for (const auto& [path, hues] : shots) EXPECT_GE(share(hues, family, true), SHIP_SHARE) << path;

  int sheets = 0;
  double worst = 0;
  for (const ImageAsset& a : AllImages()) {
    if (std::strcmp(a.look, "bullet") != 0) continue;
    const std::vector<double> hues = huesOf(a);
    if (hues.empty()) continue;  // sheets whose flight is drawn otherwise (beams)
    ++sheets;
    const double s = share(hues, family, false);
    worst = std::max(worst, s);
    EXPECT_LE(s, ENEMY_SHARE) << a.path << " wears the ship's shot colour (hue " << family << ")";
  }
  EXPECT_GT(sheets, 20);
  std::printf("ship's shots: hue %.0f; the most of it on an enemy bullet sheet %.3f\n", family, worst);
}

// Nothing behind the terrain takes a pickup's colour: every vivid colour of
// the medal and item sheets is far from every colour of the back tiles and
// background layers.
TEST(ArtLook, BackgroundsUseNoPickupColour) {
  constexpr int NEAREST = 60;  // Euclidean RGB distance
  auto key = [](Rgb c) { return (c.r / 4) << 12 | (c.g / 4) << 6 | (c.b / 4); };
  std::set<int> pickup;
  for (const ImageAsset& a : AllImages()) {
    if (std::strcmp(a.look, "medal") != 0 && std::strcmp(a.look, "item") != 0) continue;
    const Image img = Load(a.path);
    for (size_t i = 0; i < img.px.size(); ++i) {
      const Rgb& c = img.px[i];
      const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
      if (img.drawn[i] && hi > 180 && hi - lo > 0.4 * hi) pickup.insert(key(c));
    }
  }
  ASSERT_FALSE(pickup.empty());
  for (int stage = 1; stage <= 8; ++stage)
    for (const char* name : {"haikei", "mapb", "mapb2"}) {
      const std::string path = ChipSheet(stage, name);
      const Image img = Load(path);
      std::set<int> colours;
      for (size_t i = 0; i < img.px.size(); ++i)
        if (img.drawn[i]) colours.insert(key(img.px[i]));
      int nearest = 1 << 20, back = 0, pick = 0;
      for (int b : colours)
        for (int p : pickup) {
          const int dr = ((b >> 12) - (p >> 12)) * 4, dg = ((b >> 6 & 63) - (p >> 6 & 63)) * 4,
                    db = ((b & 63) - (p & 63)) * 4;
          const int d = static_cast<int>(std::sqrt(double(dr * dr + dg * dg + db * db)));
          if (d < nearest) nearest = d, back = b, pick = p;
        }
      auto text = [](int c) {
        return std::to_string((c >> 12) * 4) + "," + std::to_string((c >> 6 & 63) * 4) + "," +
               std::to_string((c & 63) * 4);
      };
      EXPECT_GE(nearest, NEAREST) << path << ": " << text(back) << " is near the pickups' " << text(pick);
    }
}

// A sheet the game cuts into pieces of its own sizes is painted along those
// very pieces: nothing outside them, and each piece one picture (one blob of
// ink, centred in its rectangle) rather than a grid of small ones.
TEST(ArtLook, CutSheetsArePaintedAlongTheLoadersRectangles) {
  int cutSheets = 0;
  for (const ImageAsset& a : AllImages()) {
    const std::span<const ImageCut> cuts = ImageCutsOf(a.path);
    if (cuts.empty()) continue;
    ++cutSheets;
    const Image img = Load(a.path);
    ASSERT_GT(img.w, 0) << a.path;
    std::vector<bool> covered(img.px.size());
    for (const ImageCut& r : cuts)
      for (int y = r.y; y < r.y + r.h && y < img.h; ++y)
        for (int x = r.x; x < r.x + r.w && x < img.w; ++x) covered[y * img.w + x] = true;
    int outside = 0;
    for (size_t i = 0; i < covered.size(); ++i) outside += img.drawn[i] && !covered[i];
    EXPECT_EQ(outside, 0) << a.path << ": ink between the pieces";

    for (size_t k = 0; k < cuts.size(); ++k) {
      const ImageCut& r = cuts[k];
      SCOPED_TRACE(testing::Message() << a.path << " piece " << k << " at " << r.x << "," << r.y << " " << r.w
                                      << "x" << r.h);
      // The largest 8-connected blob of ink within the piece.
      std::vector<int> seen(size_t(r.w) * r.h, 0);
      int ink = 0, largest = 0, left = r.w, right = -1, top = r.h, bottom = -1;
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
          if (!img.Drawn(r.x + x, r.y + y)) continue;
          ++ink;
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
          if (seen[y * r.w + x]) continue;
          int size = 0;
          std::vector<int> stack{y * r.w + x};
          seen[y * r.w + x] = 1;
          while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            ++size;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) {
                const int nx = at % r.w + dx, ny = at / r.w + dy;
                if (nx < 0 || ny < 0 || nx >= r.w || ny >= r.h || seen[ny * r.w + nx]) continue;
                if (!img.Drawn(r.x + nx, r.y + ny)) continue;
                seen[ny * r.w + nx] = 1;
                stack.push_back(ny * r.w + nx);
              }
          }
          largest = std::max(largest, size);
        }
      ASSERT_GT(ink, 0);
      EXPECT_GE(largest * 10, ink * 9) << "the piece shows several pictures";
      EXPECT_LE(std::abs((left + right) - (r.w - 1)), r.w / 6) << "off centre across";
      EXPECT_LE(std::abs((top + bottom) - (r.h - 1)), r.h / 6) << "off centre down";
      EXPECT_GE(std::max(right - left + 1, bottom - top + 1) * 2, std::max(r.w, r.h)) << "a small picture";
    }
  }
  EXPECT_GE(cutSheets, 4);
}
