#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "tools/art.h"

// Stage 5's own pictures, in the stage's palette: deep sea blues, foam white,
// the cold steel of the maze, the machines and the carrier, amber lights, the
// sea-green swimmers and the boss's coral-red armour and claws. Pieces the
// game turns are drawn facing +x (their angle 0); bullets have a bright core
// inside a dark rim.
namespace {

constexpr Rgb DEEP{16, 48, 96};
constexpr Rgb SEA{40, 120, 190};
constexpr Rgb FOAM{210, 240, 255};
constexpr Rgb STEEL{96, 112, 128};
constexpr Rgb STEEL_DARK{48, 58, 72};
constexpr Rgb AMBER{255, 176, 48};
constexpr Rgb CORAL{224, 72, 64};
constexpr Rgb GLOW{150, 255, 220};
constexpr Rgb INK{10, 18, 34};  // the dark rim of every bullet
constexpr Rgb WHITE{255, 255, 255};
constexpr double PI = 3.14159265358979323846;

bool EndsWith(const char* path, const char* name) {
  const size_t n = std::strlen(path), m = std::strlen(name);
  return n >= m && std::strcmp(path + n - m, name) == 0;
}

// Calls paint(x, y, w, h, index) for every cell of the sheet.
template <typename F>
void EachCell(const ImageAsset& a, F paint) {
  for (int r = 0; r < a.rows; ++r)
    for (int c = 0; c < a.columns; ++c) paint(c * a.cellWidth, r * a.cellHeight, a.cellWidth, a.cellHeight, r * a.columns + c);
}

// Pictures the game draws six times their size (the gravity generator and
// its stream) are painted as soft falloffs of distance, so that no edge
// shows its pixels once scaled up: 1 inside a shape, fading to 0 over
// `edge` pixels outside it.
constexpr double SOFT_EDGE = 5.0;
double Falloff(double outside, double edge = SOFT_EDGE) { return std::clamp(1.0 - outside / edge, 0.0, 1.0); }

double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double t = std::clamp(((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - x0 - t * dx, py - y0 - t * dy);
}

// How far a point lies outside a convex polygon (0 inside), measured to its
// nearest edge.
double PolygonOutside(double px, double py, const double* xs, const double* ys, int n) {
  bool inside = true;
  double nearest = 1e9;
  double turn = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const double cross = (xs[j] - xs[i]) * (py - ys[i]) - (ys[j] - ys[i]) * (px - xs[i]);
    if (turn == 0) turn = cross;
    if (cross * turn < 0) inside = false;
    nearest = std::min(nearest, SegmentDistance(px, py, xs[i], ys[i], xs[j], ys[j]));
  }
  return inside ? 0.0 : nearest;
}

// One pixel's layers, painted over each other in the order given.
struct SoftLayer {
  Canvas& k;
  int x, y;
  void operator()(Rgb color, double alpha) const {
    if (alpha > 0) PutPixel(k, x, y, color, static_cast<int>(alpha + 0.5));
  }
};

// Calls paint(x, y, layer) at every pixel's centre of a w x h picture.
template <typename F>
void PaintSoftly(Canvas& k, int w, int h, F paint) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      SoftLayer layer{k, x, y};
      paint(x + 0.5, y + 0.5, layer);
    }
}

// A riveted steel block, darker at its edges.
void SteelBlock(Canvas& k, int x, int y, int w, int h, Rgb tint) {
  FillRect(k, x, y, w, h, Shade(tint, 0.6));
  FillGradient(k, x + 3, y + 3, w - 6, h - 6, Shade(tint, 1.3), tint);
  FrameRect(k, x, y, w, h, STEEL_DARK, 2);
  for (int i = 0; i < 4; ++i) FillCircle(k, x + (i % 2 ? w - 8 : 8), y + (i / 2 ? h - 8 : 8), 2.5, FOAM);
}

// A surface tile, drawn unturned at the water level whichever side the water
// lies on: the foam crest runs along the cell's middle inside a band of sea
// that thins out both ways.
void Waves(Canvas& k, int x, int y, int w, int h, int phase, int alpha) {
  const double mid = y + h / 2.0;
  for (int py = 0; py < h; ++py) {
    const double d = std::fabs(y + py + 0.5 - mid) / (h / 2.0);
    if (d < 0.6) FillRect(k, x, y + py, w, 1, Mix(SEA, DEEP, d), int(150 * (1 - d / 0.6)));
  }
  for (int px = 0; px < w; ++px) {
    const double crest = mid + 4 * std::sin((px + phase * 10) * 2 * PI / w * 2);
    DrawLine(k, x + px, crest - 2, x + px, crest + 2, 1, FOAM, alpha);
  }
}

void Claw(Canvas& k, int x, int y, int w, int h, int open) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  if (open > 3) return;  // a lost tip draws nothing
  const double spread = 6 + 7 * open;
  for (int s : {-1, 1}) {
    double xs[3] = {cx - 10, cx + 26, cx + 10};
    double ys[3] = {cy, cy + s * spread, cy + s * 3};
    FillPolygon(k, xs, ys, 3, CORAL);
  }
  ShadedEllipse(k, cx - 6, cy, 14, 12, Shade(CORAL, 0.8));
  if (open == 3) FillCircle(k, cx + 4, cy, 4, AMBER);
}

// Points given relative to (ox, oy), at most eight.
void Shape(Canvas& k, double ox, double oy, std::initializer_list<double> xy, Rgb color) {
  double xs[8], ys[8];
  int n = 0;
  for (auto it = xy.begin(); it + 1 < xy.end() && n < 8; it += 2, ++n) {
    xs[n] = ox + it[0];
    ys[n] = oy + it[1];
  }
  FillPolygon(k, xs, ys, n, color);
}

// A barrel along +x from (x, cy), its muzzle ring lit.
void Barrel(Canvas& k, double x, double cy, double length, double thick, Rgb color, Rgb muzzle) {
  DrawLine(k, x, cy, x + length, cy, thick + 2, STEEL_DARK);
  DrawLine(k, x, cy, x + length - 1, cy, thick, color);
  DrawLine(k, x, cy - thick * 0.25, x + length - 2, cy - thick * 0.25, std::max(1.0, thick * 0.2), Shade(color, 1.3));
  FillCircle(k, x + length, cy, thick * 0.45, muzzle);
}

// ---- the small kinds ----------------------------------------------------------

// The gravity dasher: its claws (+x) grip the wall it clings to, the turret
// socket on its back (-x) opens as it slides out (cells 0 shut .. 3 open).
void Dasher(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0 + 2, cy = y + h / 2.0, open = i / 3.0;
  for (int s : {-1, 1})
    for (int leg = 0; leg < 3; ++leg) {
      const double by = cy + s * (6 + 7 * leg), ty = by + s * (3 + 4 * open);
      DrawLine(k, cx + 10, by, cx + 18, ty, 4, STEEL_DARK);
      DrawLine(k, cx + 18, ty, cx + 26, ty - s * 3, 3, STEEL_DARK);
      FillCircle(k, cx + 26, ty - s * 3, 2, AMBER);
    }
  ShadedEllipse(k, cx, cy, 17, 24, STEEL);
  DrawLine(k, cx - 2, cy - 22, cx - 2, cy + 22, 3, AMBER);
  FillCircle(k, cx - 12, cy, 10, STEEL_DARK);
  FillCircle(k, cx - 12, cy, 3 + 5 * open, Mix(Shade(AMBER, 0.4), AMBER, open));
  const int lid = int(10 * (1 - open));  // the socket's lids, parting
  FillRect(k, int(cx - 22), int(cy) - lid, 20, lid, Shade(STEEL, 0.8));
  FillRect(k, int(cx - 22), int(cy), 20, lid, Shade(STEEL, 0.8));
}

// Its turret, turned toward the aim target: the barrel slides out as it opens.
void DasherTurret(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  Barrel(k, cx, cy, 10 + 4 * i, 7, STEEL, i == 3 ? AMBER : Shade(AMBER, 0.5));
  ShadedEllipse(k, cx, cy, 11, 11, STEEL_DARK);
  ShadedEllipse(k, cx, cy, 9, 9, Shade(STEEL, 1.1));
  FillCircle(k, cx, cy, 3.5, AMBER);
}

// The swimmer: a sea-green fish facing +x, its fins and tail beating.
void Swimmer(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0, beat = std::sin(i * PI / 2);
  const Rgb body = Mix(GLOW, SEA, 0.35);
  Shape(k, cx - 14, cy, {0, 0, -14, -12 + 5 * beat, -10, 0, -14, 12 + 5 * beat}, Shade(body, 0.7));  // tail
  for (int s : {-1, 1}) Shape(k, cx, cy, {-8, s * 8.0, 6, s * 8.0, -4, s * (19 + 3 * beat * s)}, Shade(body, 0.8));
  ShadedEllipse(k, cx + 1, cy, 22, 12, INK);
  ShadedEllipse(k, cx + 1, cy, 20, 10, body);
  for (int b = 0; b < 3; ++b) DrawLine(k, cx - 8 + 6 * b, cy - 7, cx - 8 + 6 * b, cy + 7, 1, Shade(body, 0.6));
  FillCircle(k, cx + 12, cy - 3, 3.5, AMBER);
  FillCircle(k, cx + 13, cy - 3, 1.5, INK);
}

// Spin bombs: cells 0-3 fold out three blades around the amber-eyed shell,
// cells 4-6 spin them a third of a turn (cell 7 as 4).
void SpinBomb(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  const double reach = i < 4 ? 12 + 7 * i : 34;
  const double turn = i < 4 ? 0 : (i == 7 ? 0 : (i - 4)) * 2 * PI / 9;
  for (int b = 0; b < 3; ++b) {
    const double a = turn + b * 2 * PI / 3 - PI / 2, ca = std::cos(a), sa = std::sin(a);
    const double xs[4] = {cx + 6 * ca - 5 * sa, cx + reach * ca - 2 * sa, cx + reach * ca + 9 * sa, cx + 6 * ca + 5 * sa};
    const double ys[4] = {cy + 6 * sa + 5 * ca, cy + reach * sa + 2 * ca, cy + reach * sa - 9 * ca, cy + 6 * sa - 5 * ca};
    FillPolygon(k, xs, ys, 4, i < 4 ? STEEL : Shade(STEEL, 1.2));
    DrawLine(k, cx + 6 * ca, cy + 6 * sa, cx + reach * ca, cy + reach * sa, 2, AMBER);
  }
  ShadedEllipse(k, cx, cy, 14, 14, STEEL_DARK);
  RingCircle(k, cx, cy, 14, 2, INK);
  FillCircle(k, cx, cy, 6, i % 2 ? AMBER : CORAL);
  FillCircle(k, cx - 2, cy - 2, 2, WHITE);
}

// The pulse flyer: an amber dart along +x, its tail burning brighter on the
// cells that pulse (0-2).
void PulseFlyer(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  const double flame = 8 + 6 * (i % 3);
  Shape(k, cx - 22, cy, {0, -6, -flame, 0, 0, 6}, GLOW);
  Shape(k, cx - 22, cy, {0, -3, -flame * 0.6, 0, 0, 3}, WHITE);
  Shape(k, cx, cy, {-8, -8, -24, -20, -14, -6, -14, 6, -24, 20, -8, 8}, Shade(AMBER, 0.6));  // fins
  Shape(k, cx, cy, {40, 0, 14, -14, -22, -8, -22, 8, 14, 14}, INK);
  Shape(k, cx, cy, {37, 0, 14, -12, -20, -6, -20, 6, 14, 12}, AMBER);
  for (int s = 0; s < 3; ++s) DrawLine(k, cx - 12 + 9 * s, cy - 9 + s, cx - 12 + 9 * s, cy + 9 - s, 2, Shade(AMBER, 0.45));
  ShadedEllipse(k, cx + 22, cy, 7, 4, SEA);
}

// The wall hatch, facing +x out of its wall: cells 0 shut .. 3 open, its lids
// parting over the glowing eye that can be hit while it shows.
void WallHatch(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0, open = i / 3.0;
  FillRect(k, int(cx - 26), int(cy - 40), 44, 80, STEEL_DARK);
  FillGradient(k, int(cx - 23), int(cy - 37), 38, 74, Shade(STEEL, 1.2), STEEL);
  for (int r = -1; r <= 1; r += 2) FillCircle(k, cx - 18, cy + r * 32, 2.5, FOAM);
  FillCircle(k, cx + 6, cy, 22, INK);
  FillCircle(k, cx + 8, cy, 6 + 12 * open, Mix(Shade(CORAL, 0.4), CORAL, open));
  if (open > 0) FillCircle(k, cx + 12, cy - 2, 4 + 3 * open, Mix(AMBER, WHITE, 0.5));
  const double gap = 20 * open;
  FillRect(k, int(cx - 8), int(cy - 26), 30, int(26 - gap) + 1, Shade(STEEL, 0.9));
  FillRect(k, int(cx - 8), int(cy + gap), 30, int(26 - gap) + 1, Shade(STEEL, 0.9));
  DrawLine(k, cx + 22, cy - 30, cx + 22, cy + 30, 3, AMBER);
}

// Its shutters, hinged at the cell's centre: cell 0 reaches up (-y), cell 1
// down; they swing out to +x when the hatch opens.
void HatchShutter(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0, s = i == 0 ? -1 : 1;
  const int top = int(s < 0 ? cy - 78 : cy + 4);
  FillRect(k, int(cx - 14), top, 28, 74, STEEL_DARK);
  FillGradient(k, int(cx - 11), top + 3, 22, 68, Shade(STEEL, 1.15), Shade(STEEL, 0.85));
  for (int b = 0; b < 4; ++b) {
    const double by = cy + s * (16 + 15 * b);
    DrawLine(k, cx - 10, by, cx + 10, by + s * 6, 4, b % 2 ? AMBER : INK);
  }
  FillCircle(k, cx, cy, 9, STEEL_DARK);
  FillCircle(k, cx, cy, 4, AMBER);
}

// ---- the mid-boss --------------------------------------------------------------

// The hull (192 x 160): a heavy press with a great dome at the right. Its
// parts are drawn beneath it, so the core's socket on the left and the two
// hatch bays at the top and bottom are left open.
void MidBossBody(Canvas& k, int x, int y, int w, int h, int) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  ShadedEllipse(k, cx, cy, 86, 72, STEEL_DARK);
  ShadedEllipse(k, cx, cy, 82, 68, STEEL);
  ShadedEllipse(k, cx + 32, cy, 58, 58, Shade(STEEL, 1.15));
  for (int r = 0; r < 5; ++r) DrawLine(k, cx + 52, cy - 30 + 15 * r, cx + 80, cy - 30 + 15 * r, 3, STEEL_DARK);
  for (int s : {-1, 1}) {
    ShadedEllipse(k, cx - 42, cy + s * 44, 28, 26, Shade(STEEL, 0.85));
    FillCircle(k, cx - 42, cy + s * 44, 8, AMBER);
    DrawLine(k, cx - 60, cy + s * 66, cx + 70, cy + s * 66, 3, AMBER);
  }
  FillCircle(k, cx + 38, cy - 8, 6, FOAM);
  ClearRect(k, int(cx - 72), int(cy - 24), 48, 48);  // the core's socket
  FrameRect(k, int(cx - 74), int(cy - 26), 52, 52, STEEL_DARK, 3);
  for (int s : {-1, 1}) {  // the hatch bays
    const int top = int(cy + s * 55 - 17);
    ClearRect(k, int(cx - 36), top, 72, 34);
    FrameRect(k, int(cx - 38), top - 2, 76, 38, STEEL_DARK, 3);
  }
}

// Its core, facing +x: two armoured shells part (cells 0-3) over the red eye.
void MidBossCore(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0, open = i / 3.0;
  FillRect(k, int(cx - 24), int(cy - 30), 40, 60, INK);
  ShadedEllipse(k, cx + 2, cy, 20, 20, Shade(CORAL, 0.5));
  ShadedEllipse(k, cx + 4, cy, 8 + 10 * open, 8 + 10 * open, Mix(Shade(CORAL, 0.6), CORAL, open));
  FillCircle(k, cx + 8, cy - 3, 2 + 4 * open, Mix(AMBER, WHITE, 0.5));
  const double gap = 22 * open;
  for (int s : {-1, 1}) {
    const double edge = cy + s * gap;
    const int top = int(s < 0 ? edge - 34 : edge);
    FillRect(k, int(cx - 22), top, 38, 34, Shade(STEEL, 0.8));
    FrameRect(k, int(cx - 22), top, 38, 34, STEEL_DARK, 2);
    DrawLine(k, cx - 20, edge, cx + 14, edge, 2, AMBER);
  }
}

// A hatch bay, facing +x (outward): its two doors slide apart (cells 4-7).
void MidBossHatch(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0, open = (i - 4) / 3.0;
  FillRect(k, int(cx - 17), int(cy - 36), 34, 72, INK);
  for (int r = 0; r < 3; ++r) FillCircle(k, cx - 8 + 8 * r, cy, 4, Mix(Shade(AMBER, 0.3), AMBER, open));
  const double door = 36 * (1 - open);
  FillRect(k, int(cx - 17), int(cy - 36), 34, int(door) + 1, Shade(STEEL, 0.95));
  FillRect(k, int(cx - 17), int(cy + 36 - door), 34, int(door) + 1, Shade(STEEL, 0.95));
  for (int b = 0; b < 3; ++b) {
    DrawLine(k, cx - 17 + 12 * b, cy - 36, cx - 11 + 12 * b, cy - 36 + door, 3, AMBER);
    DrawLine(k, cx - 17 + 12 * b, cy + 36, cx - 11 + 12 * b, cy + 36 - door, 3, AMBER);
  }
}

// One of its twelve guns, pointing +x.
void MidBossGun(Canvas& k, int x, int y, int w, int h, int) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  Barrel(k, cx, cy, 22, 6, Shade(STEEL, 1.1), GLOW);
  ShadedEllipse(k, cx, cy, 10, 10, Shade(STEEL, 1.2));
  FillCircle(k, cx, cy, 4, AMBER);
}

// An iris of six petals of radius 28 that opens (0 .. 1) over a glowing core.
void Iris(Canvas& k, double cx, double cy, double open, Rgb petal, Rgb light) {
  FillCircle(k, cx, cy, 28, INK);
  FillCircle(k, cx, cy, 10 + 14 * open, Mix(Shade(light, 0.4), light, open));
  FillCircle(k, cx, cy, 4 + 8 * open, WHITE);
  for (int p = 0; p < 6; ++p) {
    const double a = p * PI / 3, b = a + PI / 3, in = 4 + 20 * open;
    const double xs[4] = {cx + in * std::cos(a), cx + 28 * std::cos(a), cx + 28 * std::cos(b), cx + in * std::cos(b)};
    const double ys[4] = {cy + in * std::sin(a), cy + 28 * std::sin(a), cy + 28 * std::sin(b), cy + in * std::sin(b)};
    FillPolygon(k, xs, ys, 4, p % 2 ? Shade(petal, 0.8) : Shade(petal, 0.65));
  }
  RingCircle(k, cx, cy, 28, 3, STEEL_DARK);
}

// ---- the carrier ------------------------------------------------------------------

// The hull (320 x 128, one cell a row, its portholes blinking in turn): a
// warship with its bridge on top; the body's centre lies at (160, 105).
void CarrierHull(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, deck = y + 62, keel = y + h - 4;
  Shape(k, cx, 0, {-88, y + 24.0, 88, y + 24.0, 112, deck, -112, deck}, STEEL_DARK);  // the bridge
  Shape(k, cx, 0, {-84, y + 28.0, 84, y + 28.0, 106, deck, -106, deck}, Shade(STEEL, 0.9));
  FillRect(k, int(cx - 40), y + 6, 80, 22, STEEL_DARK);
  FillGradient(k, int(cx - 37), y + 9, 74, 19, Shade(STEEL, 1.2), STEEL);
  DrawLine(k, cx + 20, y + 6, cx + 34, y + 1, 2, FOAM);  // the mast
  for (int wnd = 0; wnd < 5; ++wnd) FillRect(k, int(cx - 32 + 14 * wnd), y + 14, 8, 5, (wnd + i) % 5 == 0 ? AMBER : DEEP);
  Shape(k, cx, 0, {-158, deck, 158, deck, 132, keel, -132, keel}, STEEL_DARK);  // the hull
  Shape(k, cx, 0, {-154, deck + 3, 154, deck + 3, 129, keel - 3, -129, keel - 3}, STEEL);
  FillRect(k, int(cx - 150), int(deck + 3), 300, 8, Shade(STEEL, 1.25));
  DrawLine(k, cx - 140, keel - 18, cx + 140, keel - 18, 4, Shade(CORAL, 0.55));
  for (int l = 0; l < 10; ++l) {
    const double px = cx - 126 + 28 * l;
    FillCircle(k, px, deck + 24, 5, STEEL_DARK);
    FillCircle(k, px, deck + 24, 3.5, (l + i) % 4 == 0 ? AMBER : Shade(AMBER, 0.35));
  }
}

// The body's centre (64 x 64), drawn over the hull: the armoured ring the
// core hatch hangs from.
void CarrierBody(Canvas& k, int x, int y, int w, int h, int) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  ShadedEllipse(k, cx, cy - 6, 31, 24, STEEL_DARK);
  ShadedEllipse(k, cx, cy - 6, 28, 21, Shade(STEEL, 1.1));
  for (int r = 0; r < 4; ++r) DrawLine(k, cx - 18, cy - 16 + 7 * r, cx + 18, cy - 16 + 7 * r, 2, STEEL_DARK);
  FillCircle(k, cx, cy + 10, 5, AMBER);
}

// The core hatch, facing +x (down from the hull): its iris opens (cells 0-3).
void CarrierCore(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  FillRect(k, int(cx - 20), int(cy - 44), 36, 88, STEEL_DARK);
  FillGradient(k, int(cx - 17), int(cy - 41), 30, 82, Shade(STEEL, 1.1), STEEL);
  Iris(k, cx + 2, cy, i / 3.0, STEEL, AMBER);
}

// A launcher (cell 0, a wide water-mine tube) or a gun (cells 1-3, twin
// barrels in an arc mount), pointing +x.
void CarrierTurret(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  if (i == 0) {
    Barrel(k, cx, cy, 30, 16, STEEL, INK);
    FillCircle(k, cx + 30, cy, 5, GLOW);
    ShadedEllipse(k, cx, cy, 16, 14, Shade(STEEL, 1.15));
    FillRect(k, int(cx - 6), int(cy - 2), 12, 4, AMBER);
    return;
  }
  for (int s : {-1, 1}) Barrel(k, cx + 4, cy + s * 4, 27, 4, Shade(STEEL, 1.2), AMBER);
  ShadedEllipse(k, cx, cy, 13, 13, Shade(STEEL, 1.05));
  RingCircle(k, cx, cy, 13, 2, STEEL_DARK);
  FillCircle(k, cx, cy, 4, CORAL);
}

// ---- the boss ----------------------------------------------------------------------

// The spinning body (320 x 256): a coral hub on two steel spars that carry the
// arms (at x +-146) and the beam cannons (at y +-85).
void BossBody(Canvas& k, int x, int y, int w, int h, int) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  FillRect(k, int(cx - 152), int(cy - 20), 304, 40, STEEL_DARK);
  FillGradient(k, int(cx - 150), int(cy - 17), 300, 34, Shade(STEEL, 1.1), Shade(STEEL, 0.7));
  FillRect(k, int(cx - 28), int(cy - 112), 56, 224, STEEL_DARK);
  FillGradient(k, int(cx - 25), int(cy - 110), 50, 220, Shade(STEEL, 1.1), Shade(STEEL, 0.7));
  for (int s : {-1, 1}) {
    ShadedEllipse(k, cx + s * 146, cy, 22, 22, Shade(CORAL, 0.7));
    FillCircle(k, cx + s * 146, cy, 8, AMBER);
    ShadedEllipse(k, cx, cy + s * 85, 26, 20, Shade(CORAL, 0.7));
  }
  ShadedEllipse(k, cx, cy, 68, 68, Shade(CORAL, 0.55));
  RingCircle(k, cx, cy, 66, 4, STEEL_DARK);
  for (int r = 0; r < 8; ++r) {
    const double a = r * PI / 4 + PI / 8;
    FillCircle(k, cx + 54 * std::cos(a), cy + 54 * std::sin(a), 4, AMBER);
  }
}

// An armour plate (160 x 160): a quarter of the ring around the body's
// centre, which lies at the cell's corner toward the middle of the boss
// (cell 0 upper left, 1 upper right, 2 lower left, 3 lower right).
void BossPlate(Canvas& k, int x, int y, int w, int h, int i) {
  const double ox = x + (i % 2 == 0 ? w : 0), oy = y + (i < 2 ? h : 0);
  for (int py = y; py < y + h; ++py)
    for (int px = x; px < x + w; ++px) {
      const double dx = px + 0.5 - ox, dy = py + 0.5 - oy;
      const double d = std::sqrt(dx * dx + dy * dy);
      // Gaps along the axes leave the spars, the arm roots and the cannons in sight.
      if (d < 72 || d > 148 || std::fabs(dx) < 13 || std::fabs(dy) < 13) continue;
      Rgb c = d < 77 || d > 143 ? Shade(CORAL, 0.35) : Mix(Shade(CORAL, 1.1), Shade(CORAL, 0.6), (d - 77) / 66);
      if (std::fabs(d - 110) < 2) c = Shade(CORAL, 0.4);
      PutPixel(k, px, py, c);
    }
  const double sx = i % 2 == 0 ? -1 : 1, sy = i < 2 ? -1 : 1;
  for (int r = 0; r < 3; ++r) {  // rivets along the mid line
    const double a = (r + 1) * PI / 8;
    FillCircle(k, ox + sx * 110 * std::cos(a), oy + sy * 110 * std::sin(a), 3, FOAM);
  }
}

// The core at the body's centre: six petals open (cells 0-3) over the
// spiral-ring gun.
void BossCore(Canvas& k, int x, int y, int w, int h, int i) {
  Iris(k, x + w / 2.0, y + h / 2.0, i / 3.0, CORAL, GLOW);
}

// Cell 0 a beam cannon (its muzzle at +64, the cell's edge), cell 1 a plate
// gun; both point +x.
void BossGun(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  if (i == 0) {
    Barrel(k, cx, cy, 60, 14, STEEL, GLOW);
    for (int r = 0; r < 3; ++r) FillRect(k, int(cx + 14 + 14 * r), int(cy - 9), 5, 18, Shade(CORAL, 0.8));
    ShadedEllipse(k, cx, cy, 22, 20, Shade(CORAL, 0.7));
    FillCircle(k, cx, cy, 6, GLOW);
    return;
  }
  Barrel(k, cx, cy, 24, 7, Shade(STEEL, 1.15), AMBER);
  ShadedEllipse(k, cx, cy, 11, 11, Shade(CORAL, 0.9));
  FillCircle(k, cx, cy, 4, AMBER);
}

// The arms, along +x: cell 0 a link, 1 a knuckle (drawn also where a bare
// link is), 2 the last link with its gun (muzzle at +36).
void BossArmPiece(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  if (i == 1) {
    ShadedEllipse(k, cx, cy, 22, 22, STEEL_DARK);
    ShadedEllipse(k, cx, cy, 19, 19, STEEL);
    FillCircle(k, cx, cy, 7, Shade(CORAL, 0.8));
    return;
  }
  if (i == 2) Barrel(k, cx + 10, cy, 26, 9, Shade(STEEL, 1.1), CORAL);
  ShadedEllipse(k, cx, cy, 28, 18, STEEL_DARK);
  ShadedEllipse(k, cx, cy, 25, 15, Shade(CORAL, 0.75));
  DrawLine(k, cx - 18, cy, cx + 18, cy, 3, Shade(CORAL, 0.45));
  FillCircle(k, cx - 20, cy, 5, STEEL);
  FillCircle(k, cx + 20, cy, 5, STEEL);
}

// ---- bullets ---------------------------------------------------------------------------

// A round bullet of radius r: dark rim, coloured body, white-hot core; `spin`
// turns a notch in it (for the bullets that spin).
void BulletBall(Canvas& k, double cx, double cy, double r, Rgb color, double spin) {
  FillCircle(k, cx, cy, r, INK);
  FillCircle(k, cx, cy, r - std::max(1.5, r * 0.2), color);
  FillCircle(k, cx, cy, r * 0.45, Mix(color, WHITE, 0.8));
  if (spin >= 0 && r > 5)
    FillCircle(k, cx + r * 0.62 * std::cos(spin), cy + r * 0.62 * std::sin(spin), r * 0.18, INK);
}

// The spiral ring: rows are its four sizes, columns three turns of its notch.
void SpiralBullet(Canvas& k, int x, int y, int w, int h, int i) {
  BulletBall(k, x + w / 2.0, y + h / 2.0, 5 + 3 * (i / 3), GLOW, (i % 3) * 2 * PI / 3);
}

// Cells 0-3 the muzzle flash, 4-7 the flight, 8-11 the vanish.
void RoundBullet(Canvas& k, int x, int y, int w, int h, int i, Rgb color) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  const int phase = i / 4, step = i % 4;
  if (phase == 0) {
    FillCircle(k, cx, cy, 13 - 2 * step, INK);
    FillCircle(k, cx, cy, 11 - 2 * step, Mix(color, WHITE, 0.6));
  } else if (phase == 1) {
    BulletBall(k, cx, cy, 11 - (step % 2), color, -1);
  } else {
    RingCircle(k, cx, cy, 6 + 2.5 * step, 4, INK);
    RingCircle(k, cx, cy, 6 + 2.5 * step, 2, Mix(color, WHITE, 0.3 * (3 - step)));
  }
}

// The homing bullet, along +x (64 x 32): a comet whose head leads at +14;
// cells 0-3 flicker its tail, 4-7 the vanish.
void HomingBullet(Canvas& k, int x, int y, int w, int h, int i) {
  const double cx = x + w / 2.0, cy = y + h / 2.0;
  if (i >= 4) {
    const int step = i - 4;
    RingCircle(k, cx + 6, cy, 6 + 2.5 * step, 4, INK);
    RingCircle(k, cx + 6, cy, 6 + 2.5 * step, 2, Mix(GLOW, WHITE, 0.3 * (3 - step)));
    return;
  }
  const double tail = 24 + 4 * (i % 2);
  Shape(k, cx + 6, cy, {0, -9, -tail, 0, 0, 9}, INK);
  Shape(k, cx + 6, cy, {0, -6, -tail + 4, 0, 0, 6}, Mix(GLOW, SEA, 0.5));
  FillCircle(k, cx + 8, cy, 10, INK);
  FillCircle(k, cx + 8, cy, 8, GLOW);
  FillCircle(k, cx + 11, cy, 4, WHITE);
}

void MidBossPart(Canvas& k, int x, int y, int w, int h, int i) {
  if (i < 4) MidBossCore(k, x, y, w, h, i);
  else MidBossHatch(k, x, y, w, h, i);
}
void StopAimBullet(Canvas& k, int x, int y, int w, int h, int i) { RoundBullet(k, x, y, w, h, i, AMBER); }
void FastStartBullet(Canvas& k, int x, int y, int w, int h, int i) {
  RoundBullet(k, x, y, w, h, i, Mix(CORAL, AMBER, 0.2));
}

using CellPainter = void (*)(Canvas&, int x, int y, int w, int h, int index);
struct SheetPainter {
  const char* file;  // the name in the stage's enemy folder
  CellPainter paint;
};
constexpr SheetPainter SHEETS[] = {
    {"teki29.bmp", Dasher},          {"part29.bmp", DasherTurret},        {"teki30.bmp", Swimmer},
    {"teki31.bmp", SpinBomb},        {"teki32.bmp", PulseFlyer},          {"teki34.bmp", WallHatch},
    {"part34.bmp", HatchShutter},    {"chuboss.bmp", MidBossBody},        {"chuboss_part01.bmp", MidBossPart},
    {"chuboss_part02.bmp", MidBossGun}, {"part33_01.bmp", CarrierTurret}, {"boss.bmp", BossBody},
    {"boss_part00.bmp", BossPlate},  {"boss_part01.bmp", BossCore},       {"boss_part02.bmp", BossGun},
    {"boss_part03.bmp", BossArmPiece}, {"part33_00.bmp", CarrierHull},         {"teki33.bmp", CarrierBody},
    {"part33_02.bmp", CarrierCore}, {"b16.png", SpiralBullet},         {"b17.bmp", StopAimBullet},
    {"b18.bmp", FastStartBullet},    {"b19.bmp", HomingBullet},
};

}  // namespace

bool PaintStage5Art(const ImageAsset& a, Canvas& k) {
  const char* p = a.path;
  if (std::strstr(p, "stage05") == nullptr || std::strstr(p, "/enemy/") == nullptr) return false;
  const char* slash = std::strrchr(p, '/');
  const char* file = slash != nullptr ? slash + 1 : p;
  for (const SheetPainter& sheet : SHEETS) {
    if (std::strcmp(file, sheet.file) != 0) continue;
    EachCell(a, [&](int x, int y, int w, int h, int i) { sheet.paint(k, x, y, w, h, i); });
    return true;
  }
  if (EndsWith(p, "mizu.png")) {  // the body of water under its surface
    FillGradient(k, 0, 0, a.cellWidth, a.cellHeight, SEA, DEEP);
    return true;
  }
  if (EndsWith(p, "suimen.png")) {  // surface tiles, four phases of the waves
    EachCell(a, [&](int x, int y, int w, int h, int i) { Waves(k, x, y, w, h, i, 220); });
    return true;
  }
  if (EndsWith(p, "taki.bmp")) {  // the falling water
    FillGradient(k, 16, 0, a.cellWidth - 32, a.cellHeight, FOAM, SEA);
    for (int s = 20; s < a.cellWidth - 20; s += 12) DrawLine(k, s, 0, s, a.cellHeight, 2, FOAM);
    return true;
  }
  if (EndsWith(p, "taki_part.png")) {  // a drop, falling toward +x
    const double cx = a.cellWidth / 2.0, cy = a.cellHeight / 2.0;
    const double xs[3] = {cx - 22, cx + 4, cx + 4}, ys[3] = {cy, cy - 9, cy + 9};
    FillPolygon(k, xs, ys, 3, Shade(SEA, 1.2));
    ShadedEllipse(k, cx + 6, cy, 11, 9, SEA);
    FillCircle(k, cx + 9, cy - 3, 3, FOAM);
    return true;
  }
  if (EndsWith(p, "taki_part2.png")) {  // the splash at the waterfall's foot, spraying both ways along x
    EachCell(a, [&](int x, int y, int w, int h, int i) {
      const double cx = x + w / 2.0, cy = y + h / 2.0;
      FillCircle(k, cx, cy, 14 + i, SEA, 200);
      for (int s : {-1, 1})
        for (int d = -2; d <= 2; ++d)
          DrawLine(k, cx, cy + d * 6, cx + s * (16 + 4 * i - 3 * std::abs(d)), cy + d * (12 + 3 * i), 3, FOAM);
      FillCircle(k, cx, cy, 6, FOAM);
    });
    return true;
  }
  if (EndsWith(p, "teki26.png")) {
    // The gravity generator: a faint disc, a ring of force, a thin inner
    // ring and an arrow toward -y, the way it turns gravity (its angle turns
    // it down for a generator in the lower half).
    const double c = a.cellWidth / 2.0;
    const double xs[3] = {c, c - 15, c + 15}, ys[3] = {c - 26, c - 4, c - 4};
    const double bx[4] = {c - 5, c + 5, c + 5, c - 5}, by[4] = {c - 4, c - 4, c + 20, c + 20};
    PaintSoftly(k, a.cellWidth, a.cellHeight, [&](double x, double y, SoftLayer& layer) {
      const double d = std::hypot(x - c, y - c);
      layer(GLOW, 28 * Falloff(d - (c - 12)));
      layer(GLOW, 110 * Falloff(std::fabs(d - (c - 8)) - 1.5));
      layer(FOAM, 70 * Falloff(std::fabs(d - (c - 18)) - 0.5));
      // The arrow keeps a firmer edge: it tells which way gravity turns.
      layer(GLOW, 180 * Falloff(std::min(PolygonOutside(x, y, xs, ys, 3), PolygonOutside(x, y, bx, by, 4)), 2.5));
    });
    return true;
  }
  if (EndsWith(p, "part26.png")) {  // the generator's stream, a chevron along -y
    const double cx = a.cellWidth / 2.0, cy = a.cellHeight / 2.0;
    PaintSoftly(k, a.cellWidth, a.cellHeight, [&](double x, double y, SoftLayer& layer) {
      const double arms = std::min(SegmentDistance(x, y, cx - 18, cy + 8, cx, cy - 8),
                                   SegmentDistance(x, y, cx, cy - 8, cx + 18, cy + 8));
      const double core = std::min(SegmentDistance(x, y, cx - 14, cy + 6, cx, cy - 7),
                                   SegmentDistance(x, y, cx, cy - 7, cx + 14, cy + 6));
      layer(GLOW, 170 * Falloff(arms - 2));
      layer(FOAM, 200 * Falloff(core - 0.5));
    });
    return true;
  }
  if (std::strstr(p, "teki25") != nullptr) {
    // Maze pieces and falling blocks, solid over the whole picture (each is
    // as large as its box): a row of riveted 64-pixel plates.
    const bool second = std::strstr(p, "a.bmp") != nullptr;
    const int plates = std::max(1, a.cellWidth / a.cellHeight);
    const int w = a.cellWidth / plates;
    for (int i = 0; i < plates; ++i)
      SteelBlock(k, i * w, 0, i + 1 < plates ? w : a.cellWidth - i * w, a.cellHeight,
                 second ? Mix(STEEL, AMBER, 0.3) : STEEL);
    return true;
  }
  if (EndsWith(p, "boss_part04.bmp")) {  // claw tips from shut to open
    EachCell(a, [&](int x, int y, int w, int h, int i) { Claw(k, x, y, w, h, i); });
    return true;
  }
  return false;
}
