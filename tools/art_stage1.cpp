#include <cmath>
#include <cstring>
#include <string>

#include "tools/art.h"

// Stage 1's own pictures, in the stage's palette: blued steel, rust and
// hazard yellow for the mine's machines, brown rock for the boulders and the
// ceiling, and red for every weak point (cores and hatches), which glows
// brighter as it opens. Parts that turn to aim are drawn pointing along +x.
namespace {

const Rgb STEEL{78, 92, 110};
const Rgb STEEL_DARK{44, 52, 64};
const Rgb RUST{150, 82, 40};
const Rgb HAZARD{222, 184, 40};
const Rgb ROCK{112, 86, 62};
const Rgb ROCK_DARK{70, 52, 38};
const Rgb CORE_SHUT{96, 40, 44};
const Rgb CORE_OPEN{255, 70, 60};
const Rgb GLASS{120, 200, 230};

bool EndsWith(const char* path, const char* name) {
  const size_t a = std::strlen(path), b = std::strlen(name);
  return a >= b && std::strcmp(path + a - b, name) == 0;
}

// Cell i of the sheet: its top-left corner.
void CellAt(const ImageAsset& a, int i, int& x, int& y) {
  x = (i % a.columns) * a.cellWidth;
  y = (i / a.columns) * a.cellHeight;
}

void Rivets(Canvas& c, int x, int y, int w, int h, int step) {
  for (int k = x + step / 2; k < x + w; k += step) {
    FillCircle(c, k, y + 3, 1.5, Shade(STEEL, 1.6));
    FillCircle(c, k, y + h - 4, 1.5, Shade(STEEL, 1.6));
  }
}

void HazardStripes(Canvas& c, int x, int y, int w, int h) {
  FillRect(c, x, y, w, h, HAZARD);
  for (int k = 0; k + 6 <= w; k += 12) FillRect(c, x + k, y, 6, h, STEEL_DARK);
}

// A plated hull: a rounded box with a lit top edge and rivets.
void Hull(Canvas& c, int x, int y, int w, int h, Rgb base) {
  FillRect(c, x + 4, y, w - 8, h, base);
  FillRect(c, x, y + 4, w, h - 8, base);
  FillRect(c, x + 4, y + 2, w - 8, 3, Shade(base, 1.4));
  FillRect(c, x + 4, y + h - 4, w - 8, 3, Shade(base, 0.6));
  FrameRect(c, x + 2, y + 2, w - 4, h - 4, Shade(base, 0.7));
  Rivets(c, x + 4, y + 2, w - 8, h - 4, 16);
}

// A weak point: a dark shutter at step 0, an open red eye at step 3.
void Core(Canvas& c, double cx, double cy, double r, int step) {
  FillCircle(c, cx, cy, r, STEEL_DARK);
  const double open = step / 3.0;
  FillCircle(c, cx, cy, r * (0.45 + 0.45 * open), Mix(CORE_SHUT, CORE_OPEN, open));
  if (step == 3) {
    FillCircle(c, cx, cy, r * 0.45, Shade(CORE_OPEN, 1.3));
    FillCircle(c, cx - r * 0.2, cy - r * 0.2, r * 0.15, Rgb{255, 230, 220});
  }
  // The shutter's blades close over it.
  const double blade = r * (1.0 - open) * 0.9;
  if (blade > 1) {
    FillRect(c, int(cx - r), int(cy - blade / 2), int(2 * r), int(blade), Shade(STEEL, 0.9));
    DrawLine(c, cx - r, cy, cx + r, cy, 1.5, STEEL_DARK);
  }
  RingCircle(c, cx, cy, r, 2.5, Shade(STEEL, 1.3));
}

// A barrel pointing along +x from (x, cy).
void Barrel(Canvas& c, int x, int cy, int length, int thickness, Rgb base) {
  FillRect(c, x, cy - thickness / 2, length, thickness, base);
  FillRect(c, x, cy - thickness / 2, length, 2, Shade(base, 1.5));
  FillRect(c, x + length - 6, cy - thickness / 2 - 2, 6, thickness + 4, Shade(base, 0.7));
}

void Rock(Canvas& c, double cx, double cy, double rx, double ry, uint32_t seed) {
  ArtRandom rnd(seed);
  ShadedEllipse(c, cx, cy, rx, ry, ROCK);
  for (int k = 0; k < 9; ++k) {
    const double a = rnd.Below(628) / 100.0, d = rnd.Below(60) / 100.0;
    FillCircle(c, cx + std::cos(a) * rx * d, cy + std::sin(a) * ry * d, 3 + rnd.Below(int(rx / 4) + 1),
               Shade(ROCK_DARK, 0.8 + rnd.Below(40) / 100.0));
  }
  DrawLine(c, cx - rx * 0.5, cy - ry * 0.2, cx + rx * 0.2, cy + ry * 0.3, 2, ROCK_DARK);
}

// The drill bit: a cone of spiral ridges; the ridges move with the frame.
void Drill(Canvas& c, int x, int y, int w, int h, int frame) {
  const double cy = y + h / 2.0;
  const double xs[3] = {double(x + 24), double(x + w - 4), double(x + 24)};
  const double ys[3] = {cy - h * 0.38, cy, cy + h * 0.38};
  FillPolygon(c, xs, ys, 3, Shade(STEEL, 1.2));
  for (int k = 0; k < 8; ++k) {
    const double t = (k + frame / 4.0) / 8.0;
    const double px = x + 24 + t * (w - 28), half = h * 0.38 * (1 - t);
    DrawLine(c, px, cy - half, px + 10, cy + half, 2.5, STEEL_DARK);
  }
  FillRect(c, x, int(cy - h * 0.22), 28, int(h * 0.44), RUST);
}

// A caterpillar track along the bottom of a cell; the links move with the frame.
void Track(Canvas& c, int x, int y, int w, int h, int frame) {
  const int top = y + h - 56, height = 48;
  FillRect(c, x + 24, top, w - 48, height, STEEL_DARK);
  FillCircle(c, x + 28, top + height / 2, height / 2, STEEL_DARK);
  FillCircle(c, x + w - 28, top + height / 2, height / 2, STEEL_DARK);
  for (int k = 0; k < 6; ++k) FillCircle(c, x + 40 + k * (w - 80) / 5, top + height / 2, 14, STEEL);
  for (int k = (frame * 6) % 24; k < w - 48; k += 24) {
    FillRect(c, x + 24 + k, top - 3, 10, 5, Shade(STEEL, 1.4));
    FillRect(c, x + 24 + k, top + height - 2, 10, 5, Shade(STEEL, 1.4));
  }
}

void PaintCell(const ImageAsset& a, Canvas& c, int i, int x, int y) {
  const int w = a.cellWidth, h = a.cellHeight;
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  const char* p = a.path;
  if (EndsWith(p, "/boss.bmp")) {
    // A running machine seen from above, nose to the right, wheels above and below.
    Hull(c, x + 40, y + 64, 200, 128, STEEL);
    const double xs[5] = {double(x + 240), double(x + 300), double(x + 310), double(x + 300), double(x + 240)};
    const double ys[5] = {double(y + 84), double(y + 104), cy, double(y + 152), double(y + 172)};
    FillPolygon(c, xs, ys, 5, Shade(STEEL, 1.1));
    HazardStripes(c, x + 60, y + 70, 160, 10);
    HazardStripes(c, x + 60, y + 176, 160, 10);
    FillRect(c, x + 70, y + 96, 150, 64, RUST);
    FillCircle(c, x + 270, cy, 12, GLASS);
    FillRect(c, x + 100, y + 24, 120, 36, STEEL_DARK);  // wheel wells
    FillRect(c, x + 100, y + 196, 120, 36, STEEL_DARK);
  } else if (EndsWith(p, "/contena.bmp")) {
    Hull(c, x + 8, y + 12, w - 16, h - 24, RUST);
    for (int k = x + 24; k < x + w - 16; k += 16) FillRect(c, k, y + 16, 4, h - 32, Shade(RUST, 0.7));
    HazardStripes(c, x + 12, y + h - 22, w - 24, 6);
  } else if (EndsWith(p, "/kabe.bmp")) {
    // Ceiling segments: the left end, middle pieces and the right end.
    FillRect(c, x, y + 8, w, h - 16, ROCK);
    FillRect(c, x, y + h - 18, w, 10, STEEL);
    Rivets(c, x, y + h - 20, w, 12, 16);
    Rock(c, cx, y + 24, w * 0.45, 14, 11u + i);
    if (i == 0) ClearRect(c, x, y, 10, h);
    if (i == 2) ClearRect(c, x + w - 10, y, 10, h);
  } else if (EndsWith(p, "/bg.bmp")) {
    Hull(c, int(cx - 32), int(cy - 32), 64, 64, STEEL);
    DrawLine(c, cx - 28, cy - 28, cx + 28, cy + 28, 3, STEEL_DARK);
    DrawLine(c, cx + 28, cy - 28, cx - 28, cy + 28, 3, STEEL_DARK);
  } else if (EndsWith(p, "/teki28.bmp")) {
    ShadedEllipse(c, cx, cy, 36, 30, STEEL);
    FillCircle(c, cx, cy, 14, RUST);
    FillCircle(c, cx + 16, cy - 6, 6, GLASS);
    HazardStripes(c, int(cx - 24), int(cy + 16), 48, 6);
  } else if (EndsWith(p, "/chuboss.bmp")) {
    // The mid-boss: a flying wedge, its rear (left) turned to the ship.
    const double xs[6] = {double(x + 16), double(x + 120), double(x + 184), double(x + 184), double(x + 120), double(x + 16)};
    const double ys[6] = {double(y + 40), double(y + 8), double(y + 60), double(y + 100), double(y + 152), double(y + 120)};
    FillPolygon(c, xs, ys, 6, STEEL);
    FillRect(c, x + 40, y + 56, 110, 48, RUST);
    HazardStripes(c, x + 50, y + 48, 90, 6);
    FillCircle(c, x + 160, cy, 10, GLASS);
  } else if (EndsWith(p, "/kabe2.bmp")) {
    Hull(c, x, y + 2, w, h - 4, i == 0 ? STEEL : Shade(STEEL, 0.85));
    HazardStripes(c, x + 8, y + h / 2 - 3, w - 16, 6);
  } else if (EndsWith(p, "/drilcar.bmp")) {
    // The drill car's body; its drill, seat and track are parts.
    Hull(c, x + 60, y + 40, 240, 72, RUST);
    FillRect(c, x + 80, y + 20, 90, 28, STEEL);
    FillRect(c, x + 90, y + 24, 30, 18, GLASS);
    HazardStripes(c, x + 70, y + 100, 220, 8);
  } else if (EndsWith(p, "/ganban.bmp")) {
    Rock(c, cx, cy + 10, 56 - 4 * i, 50 - 3 * i, 31u + i);
  } else if (EndsWith(p, "/boss_part01.bmp")) {
    // A wheel seen from above: a tread whose cleats roll with the frame.
    FillRect(c, x + 8, y + 4, w - 16, h - 8, STEEL_DARK);
    for (int k = (i * 8) % 24; k < w - 16; k += 24) FillRect(c, x + 8 + k, y + 4, 8, h - 8, STEEL);
    FrameRect(c, x + 8, y + 4, w - 16, h - 8, Shade(STEEL, 1.3));
  } else if (EndsWith(p, "/boss_part02.bmp")) {
    // Cannon, front gun (three muzzles) and fan gun, pointing along +x.
    FillCircle(c, x + 32, cy, 22, STEEL);
    if (i == 0) Barrel(c, x + 32, int(cy), 88, 14, STEEL_DARK);
    if (i == 1)
      for (int k = -1; k <= 1; ++k) Barrel(c, x + 32, int(cy + 14 * k), 76, 8, STEEL_DARK);
    if (i == 2) {
      const double xs[4] = {double(x + 32), double(x + 96), double(x + 96), double(x + 32)};
      const double ys[4] = {cy - 8, cy - 24, cy + 24, cy + 8};
      FillPolygon(c, xs, ys, 4, STEEL_DARK);
    }
    FillCircle(c, x + 32, cy, 9, HAZARD);
  } else if (EndsWith(p, "/contena_part00.bmp")) {
    FillCircle(c, cx, cy, 16, STEEL_DARK);
    FillCircle(c, cx, cy, 12, CORE_OPEN);
    FillCircle(c, cx - 4, cy - 4, 3, Rgb{255, 220, 210});
  } else if (EndsWith(p, "/chuboss_part00.bmp") || EndsWith(p, "/boss_part00.bmp")) {
    // Cores: frames 0-3 (and 4-7, the small ones) open step by step.
    const bool small = EndsWith(p, "/boss_part00.bmp") && i >= 4;
    const double r = EndsWith(p, "/chuboss_part00.bmp") ? 30 : small ? 18 : 26;
    Core(c, cx, cy, r, i % 4);
  } else if (EndsWith(p, "/chuboss_part01.bmp")) {
    // A missile hatch opening from frame 4 to 7.
    FillRect(c, x + 4, y + 4, w - 8, h - 8, STEEL_DARK);
    const int gap = i * 4;
    FillRect(c, x + 6, y + 6, (w - 12) / 2 - gap / 2, h - 12, STEEL);
    FillRect(c, int(cx) + gap / 2, y + 6, (w - 12) / 2 - gap / 2, h - 12, STEEL);
    if (gap > 0) FillRect(c, int(cx) - gap / 2, y + 8, gap, h - 16, CORE_OPEN);
  } else if (EndsWith(p, "/chuboss_part02.bmp")) {
    FillCircle(c, x + 16, cy, 14, STEEL);
    Barrel(c, x + 16, int(cy), 46, 14, STEEL_DARK);
    FillRect(c, x + w - 10, int(cy) - 3, 8, 6, GLASS);
  } else if (EndsWith(p, "/chuboss_part03.bmp")) {
    FillCircle(c, cx - 8, cy, 12, STEEL);
    Barrel(c, int(cx - 8), int(cy), 36, 8, STEEL_DARK);
  } else if (EndsWith(p, "/part28_00.bmp") || EndsWith(p, "/part28_00_2.bmp")) {
    // Leg segments along +x from their joint: thigh, shin, and the clawed foot.
    const int seg = i / 2;
    const Rgb base = seg == 2 ? RUST : STEEL;
    FillCircle(c, cx, cy, 8, STEEL_DARK);
    FillRect(c, int(cx), int(cy) - 6, 31, 12, base);
    FillCircle(c, cx + 31, cy, 7, STEEL_DARK);
    if (seg == 2) {
      FillRect(c, int(cx), int(cy) - 6, 58, 12, base);
      DrawLine(c, cx + 54, cy, cx + 62, cy - 8, 3, HAZARD);
      DrawLine(c, cx + 54, cy, cx + 62, cy + 8, 3, HAZARD);
    }
  } else if (EndsWith(p, "/part28_01.bmp")) {
    ShadedEllipse(c, cx, cy, 20, 16, STEEL);
    FillCircle(c, cx, cy, 6, HAZARD);
  } else if (EndsWith(p, "/part28_02.bmp")) {
    Barrel(c, int(cx), int(cy), 30, 6, STEEL_DARK);
  } else if (EndsWith(p, "/drillpart2.bmp")) {
    // The seat the ship rides on.
    FillRect(c, int(cx - 40), int(cy + 10), 80, 16, STEEL);
    FillRect(c, int(cx - 40), int(cy - 20), 12, 40, STEEL);
    HazardStripes(c, int(cx - 36), int(cy + 26), 72, 4);
  } else if (EndsWith(p, "/drillpart.bmp")) {
    Drill(c, x, y, w, h, i);
  } else if (EndsWith(p, "/drilcar_cata.bmp")) {
    Track(c, x, y, w, h, i);
  }
}

}  // namespace

bool PaintStage1Art(const ImageAsset& asset, Canvas& canvas) {
  if (std::strstr(asset.path, "data/enemy/stage01/") == nullptr) return false;
  for (int i = 0; i < asset.columns * asset.rows; ++i) {
    int x = 0, y = 0;
    CellAt(asset, i, x, y);
    PaintCell(asset, canvas, i, x, y);
  }
  return true;
}
