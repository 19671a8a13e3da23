#include <cmath>
#include <string>

#include "tools/art.h"

// The ending's own pictures: the screen covers (black, white, the wall's red
// glow), the flames, the planet before and after the bombardment, and the
// blasts over it.
namespace {

bool Named(const ImageAsset& asset, const char* name) {
  return std::string(asset.path) == std::string("data/enemy/stage08/") + name;
}

void PaintGlow(Canvas& cv) {
  for (int x = 0; x < cv.width; ++x) {
    const double t = static_cast<double>(x) / cv.width;  // hot at the right edge, where the wall's front is
    const Rgb c = Mix(Rgb{90, 0, 0}, Rgb{255, 120, 20}, t * t);
    FillRect(cv, x, 0, 1, cv.height, c);
  }
}

void PaintFlames(Canvas& cv) {
  ArtRandom rnd(HashName("fire"));
  for (int k = 0; k < 9; ++k) {
    const double y = 6 + rnd.Below(cv.height - 12);
    const double len = 24 + rnd.Below(36);
    const double xs[3] = {0, len, 0}, ys[3] = {y - 7, y, y + 7};
    FillPolygon(cv, xs, ys, 3, k % 2 ? Rgb{255, 150, 30} : Rgb{255, 220, 90}, 220);
  }
}

void PaintPlanet(Canvas& cv, bool ruined) {
  const double r = cv.width / 2.0 - 4;
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  if (!ruined) {
    ShadedEllipse(cv, cx, cy, r, r, Rgb{60, 120, 200});
    ArtRandom rnd(HashName("planet"));
    for (int k = 0; k < 14; ++k) {
      const double a = rnd.Below(628) / 100.0, d = rnd.Below(static_cast<int>(r * 0.8));
      FillCircle(cv, cx + d * std::cos(a), cy + d * std::sin(a), 10 + rnd.Below(22), Rgb{70, 150, 80}, 200);
    }
    RingCircle(cv, cx, cy, r, 3, Rgb{170, 210, 255}, 160);
    return;
  }
  FillCircle(cv, cx, cy, r, Rgb{70, 30, 25}, 235);
  ArtRandom rnd(HashName("planet_d"));
  for (int k = 0; k < 18; ++k) {
    const double a = rnd.Below(628) / 100.0, d = rnd.Below(static_cast<int>(r * 0.85));
    FillCircle(cv, cx + d * std::cos(a), cy + d * std::sin(a), 6 + rnd.Below(16), Rgb{255, 110, 30}, 170);
  }
  for (int k = 0; k < 8; ++k) {
    const double a = rnd.Below(628) / 100.0;
    DrawLine(cv, cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 2, Rgb{20, 10, 10}, 220);
  }
}

// Blast cells: a flash that swells and thins out over the sheet's cells.
void PaintBlasts(Canvas& cv, const ImageAsset& asset) {
  const int cols = asset.columns, rows = asset.rows, count = cols * rows;
  for (int i = 0; i < count; ++i) {
    const double cx = (i % cols) * asset.cellWidth + asset.cellWidth / 2.0;
    const double cy = (i / cols) * asset.cellHeight + asset.cellHeight / 2.0;
    const double t = static_cast<double>(i) / (count - 1);
    const double r = 8 + t * (asset.cellWidth / 2.0 - 10);
    const int alpha = static_cast<int>(255 * (1.0 - 0.7 * t));
    FillCircle(cv, cx, cy, r, Rgb{255, 140, 40}, alpha);
    FillCircle(cv, cx, cy, r * 0.6, Rgb{255, 230, 150}, alpha);
    RingCircle(cv, cx, cy, r, 3, Rgb{255, 255, 220}, alpha);
  }
}

}  // namespace

bool PaintStage8Art(const ImageAsset& asset, Canvas& cv) {
  if (Named(asset, "black.bmp")) FillRect(cv, 0, 0, cv.width, cv.height, Rgb{0, 0, 0});
  else if (Named(asset, "white.bmp")) FillRect(cv, 0, 0, cv.width, cv.height, Rgb{255, 255, 255});
  else if (Named(asset, "red.bmp")) PaintGlow(cv);
  else if (Named(asset, "fire.png")) PaintFlames(cv);
  else if (Named(asset, "planet.png")) PaintPlanet(cv, false);
  else if (Named(asset, "planet_d.png")) PaintPlanet(cv, true);
  else if (Named(asset, "bakugeki.png")) PaintBlasts(cv, asset);
  else return false;
  return true;
}
