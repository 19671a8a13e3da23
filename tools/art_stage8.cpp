#include <cmath>
#include <string>

#include "tools/art.h"

// The ending's own pictures: the screen covers (black, white, the wall's red
// glow), the flames, the planet before and after the bombardment, and the
// blasts over it; the escort ship and its shots in the pale hull and teal
// glass of the ship held in the stage-6 airship, and the returning boss in
// the look of boss 3 of the rush, with the cyan charge of its fatal shot.
namespace {

constexpr Rgb HULL{220, 226, 214};
constexpr Rgb HULL_SHADOW{150, 160, 158};
constexpr Rgb GLASS{52, 170, 168};
constexpr Rgb NOZZLE{236, 148, 40};
constexpr Rgb CHARGE{80, 224, 255};
constexpr Rgb WHITE_HOT{255, 250, 230};

int CellCount(const ImageAsset& a) { return (a.columns < 1 ? 1 : a.columns) * (a.rows < 1 ? 1 : a.rows); }

// The centre of cell i of a sheet (cells run along the rows).
void CellCentre(const ImageAsset& a, int i, double& cx, double& cy) {
  const int cols = a.columns < 1 ? 1 : a.columns;
  cx = (i % cols) * a.cellWidth + a.cellWidth / 2.0;
  cy = (i / cols) * a.cellHeight + a.cellHeight / 2.0;
}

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
  const int count = CellCount(asset);
  for (int i = 0; i < count; ++i) {
    double cx = 0, cy = 0;
    CellCentre(asset, i, cx, cy);
    const double t = static_cast<double>(i) / (count - 1);
    const double r = 8 + t * (asset.cellWidth / 2.0 - 10);
    const int alpha = static_cast<int>(255 * (1.0 - 0.7 * t));
    FillCircle(cv, cx, cy, r, Rgb{255, 140, 40}, alpha);
    FillCircle(cv, cx, cy, r * 0.6, Rgb{255, 230, 150}, alpha);
    RingCircle(cv, cx, cy, r, 3, Rgb{255, 255, 220}, alpha);
  }
}

// The escort: a fighter flying right (its jet burns at the left end), with a
// swept wing under the hull, a canopy and a tail fin.
void PaintEscort(Canvas& cv) {
  const double w = cv.width, h = cv.height, cy = h / 2;
  const double wingX[4] = {w * 0.34, w * 0.62, w * 0.40, w * 0.18};
  const double wingY[4] = {cy + 2, cy + 4, h * 0.94, h * 0.94};
  FillPolygon(cv, wingX, wingY, 4, HULL_SHADOW);
  const double finX[4] = {w * 0.10, w * 0.26, w * 0.34, w * 0.16};
  const double finY[4] = {h * 0.10, h * 0.10, cy - 4, cy - 4};
  FillPolygon(cv, finX, finY, 4, HULL_SHADOW);
  const double hullX[6] = {w * 0.97, w * 0.70, w * 0.30, w * 0.06, w * 0.06, w * 0.30};
  const double hullY[6] = {cy + 3, cy - h * 0.16, cy - h * 0.20, cy - h * 0.12, cy + h * 0.14, cy + h * 0.18};
  FillPolygon(cv, hullX, hullY, 6, HULL);
  DrawLine(cv, w * 0.12, cy + h * 0.06, w * 0.90, cy + 3, 2, HULL_SHADOW);
  ShadedEllipse(cv, w * 0.60, cy - h * 0.13, w * 0.12, h * 0.09, GLASS);
  FillRect(cv, static_cast<int>(w * 0.02), static_cast<int>(cy - h * 0.09), static_cast<int>(w * 0.06),
           static_cast<int>(h * 0.20), NOZZLE);
  FillRect(cv, static_cast<int>(w * 0.40), static_cast<int>(cy + h * 0.24), static_cast<int>(w * 0.08),
           static_cast<int>(h * 0.05), NOZZLE);
}

// The escort's main shot, flying right: a bolt that lengthens over the first
// five cells (the shot's growth) and flickers in the last three.
void PaintEscortShots(Canvas& cv, const ImageAsset& a) {
  for (int i = 0; i < CellCount(a); ++i) {
    double cx = 0, cy = 0;
    CellCentre(a, i, cx, cy);
    const double grown = (i < 4 ? i : 4) / 4.0;
    const double len = a.cellWidth * (0.22 + 0.26 * grown), thick = a.cellHeight * (0.07 + 0.03 * grown);
    const double head = cx + a.cellWidth * 0.18;
    const int alpha = i < 5 ? 255 : 200 + 18 * (i - 5);
    FillCircle(cv, head, cy, thick * 1.6, GLASS, alpha / 2);
    const double xs[4] = {head + thick * 1.5, head, head - len, head};
    const double ys[4] = {cy, cy - thick, cy, cy + thick};
    FillPolygon(cv, xs, ys, 4, Mix(GLASS, WHITE_HOT, 0.55), alpha);
    DrawLine(cv, head - len * 0.8, cy, head, cy, thick * 0.6 + 1, WHITE_HOT, alpha);
  }
}

// The charge at the returning boss's cannon, its cells shown in turn before
// the fatal shot: a cyan orb that swells and brightens, with rays from the
// third cell on.
void PaintFatalCharge(Canvas& cv, const ImageAsset& a) {
  const int count = CellCount(a);
  for (int i = 0; i < count; ++i) {
    double cx = 0, cy = 0;
    CellCentre(a, i, cx, cy);
    const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
    const double r = a.cellWidth * (0.16 + 0.22 * t);
    for (int k = 4; k >= 1; --k)
      FillCircle(cv, cx, cy, r * k / 4.0, Mix(CHARGE, WHITE_HOT, (4 - k) / 4.0), 80 + 40 * (4 - k));
    RingCircle(cv, cx, cy, r * 1.15, 2, CHARGE, 120 + static_cast<int>(100 * t));
    if (i < 2) continue;
    for (int k = 0; k < 8; ++k) {
      const double angle = (k + 0.5 * i) * 3.14159265 / 4;
      DrawLine(cv, cx + r * 0.6 * std::cos(angle), cy + r * 0.6 * std::sin(angle),
               cx + r * 1.5 * std::cos(angle), cy + r * 1.5 * std::sin(angle), 2, WHITE_HOT, 200);
    }
  }
}

// The returning boss's arm links and cannon are boss 3's own sheets: the
// same pictures as the rush paints for them.
bool PaintAsRushBoss3Part(const ImageAsset& asset, Canvas& cv, const char* name) {
  const std::string rushPath = std::string("data/enemy/stage07/") + name;
  ImageAsset rush = asset;
  rush.path = rushPath.c_str();
  return PaintStage7Art(rush, cv);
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
  else if (Named(asset, "tora.bmp")) PaintEscort(cv);
  else if (Named(asset, "mainShot.png")) PaintEscortShots(cv, asset);
  else if (Named(asset, "fatal.bmp")) PaintFatalCharge(cv, asset);
  else if (Named(asset, "boss3.bmp")) PaintRushBoss3Frames(cv, asset.cellWidth, asset.cellHeight, asset.columns);
  else if (Named(asset, "boss3_part00.bmp")) return PaintAsRushBoss3Part(asset, cv, "boss3_part00.bmp");
  else if (Named(asset, "boss3_part01.bmp")) return PaintAsRushBoss3Part(asset, cv, "boss3_part01.bmp");
  else return false;
  return true;
}
