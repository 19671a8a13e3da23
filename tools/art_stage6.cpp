#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "tools/art.h"

// Stage 6's own pictures, in the stage's palette of rusted steel, teal glass
// and warning orange: the blocks that crumble and regrow, the pipes, the
// snakes and their holes, the mid-boss, the dashers, the bouncers, the wall
// guns, the airship with its core, bay doors, cannon arms, rails and swinging
// arms, the captured ship, and the stage's own bullets.
//
// Everything the game turns faces +x (angle 0) in its cell, with the point it
// turns about at the cell's centre: a link of an arm runs from the centre to
// where its child sits, a barrel from the centre to its muzzle.
namespace {

constexpr double PI = 3.14159265358979323846;

constexpr Rgb STEEL{118, 104, 92};
constexpr Rgb RUST{168, 86, 44};
constexpr Rgb TEAL{52, 170, 168};
constexpr Rgb ORANGE{236, 148, 40};
constexpr Rgb DARK{40, 36, 40};
constexpr Rgb PALE{220, 226, 214};
constexpr Rgb HOT{255, 244, 190};
constexpr Rgb EMBER{220, 60, 30};
constexpr Rgb RIM{24, 14, 12};  // the dark edge every bullet has

bool Named(const ImageAsset& a, const char* file) {
  const std::string path(a.path);
  const std::string tail = std::string("stage06/") + file;
  return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

int Cells(const ImageAsset& a) { return a.columns * a.rows; }

// ---- drawing helpers ------------------------------------------------------

void Ellipse(Canvas& cv, double cx, double cy, double rx, double ry, Rgb color, int alpha = 255) {
  if (rx <= 0 || ry <= 0) return;
  for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
    for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
      const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      if (nx * nx + ny * ny <= 1.0) PutPixel(cv, x, y, color, alpha);
    }
}

// A rod with round ends.
void Rod(Canvas& cv, double x0, double y0, double x1, double y1, double r, Rgb color) {
  DrawLine(cv, x0, y0, x1, y1, 2 * r, color);
  FillCircle(cv, x0, y0, r, color);
  FillCircle(cv, x1, y1, r, color);
}

// Metal lit along its middle line: bright on the axis, dark at both edges,
// so it reads the same whichever way the game turns it.
void MetalRod(Canvas& cv, double x0, double x1, double cy, double half, Rgb color) {
  for (int y = int(std::floor(cy - half)); y < int(std::ceil(cy + half)); ++y) {
    const double d = std::fabs(y + 0.5 - cy) / half;
    FillRect(cv, int(x0), y, int(x1 - x0), 1, Shade(color, d > 0.8 ? 0.45 : 1.25 - 0.6 * d));
  }
}

struct Knot {
  double x, y, r;
};

// A band through the knots (centre and radius each), with a dark edge.
void Band(Canvas& cv, double ox, double oy, const Knot* k, int n, Rgb color, double edge) {
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i + 1 < n; ++i) {
      const double len = std::hypot(k[i + 1].x - k[i].x, k[i + 1].y - k[i].y);
      const int steps = std::max(1, int(len / 2));
      for (int s = 0; s <= steps; ++s) {
        const double t = double(s) / steps;
        const double x = ox + k[i].x + (k[i + 1].x - k[i].x) * t, y = oy + k[i].y + (k[i + 1].y - k[i].y) * t;
        const double r = k[i].r + (k[i + 1].r - k[i].r) * t;
        if (pass == 0) FillCircle(cv, x, y, r + edge, Shade(color, 0.4));
        else FillCircle(cv, x, y, r, Shade(color, 0.95 + 0.2 * (1 - t)));
      }
    }
}

void Rivets(Canvas& cv, double x0, double x1, double y, double step, Rgb color) {
  for (double x = x0; x <= x1; x += step) FillCircle(cv, x, y, 1.6, color);
}

// A glowing shot along +x: a dark rim, its coloured body, a white-hot core
// toward its front.
void Shot(Canvas& cv, double cx, double cy, double rx, double ry, Rgb body, double wobble) {
  Ellipse(cv, cx, cy, rx + 2, ry + 2, RIM);
  Ellipse(cv, cx, cy, rx * wobble, ry, body);
  Ellipse(cv, cx + rx * 0.2, cy, rx * 0.55 * wobble, ry * 0.5, Mix(body, HOT, 0.7));
  Ellipse(cv, cx + rx * 0.3, cy, rx * 0.3, std::max(1.0, ry * 0.25), Rgb{255, 255, 255});
}

// The flash where a shot leaves (step 0..3, shrinking).
void MuzzleFlash(Canvas& cv, const ArtBox& c, int step, Rgb color, double size) {
  const double r = size * (1.0 - 0.2 * step);
  FillCircle(cv, c.cx(), c.cy(), r, Mix(color, HOT, 0.4), 210 - 30 * step);
  FillCircle(cv, c.cx(), c.cy(), r * 0.5, Rgb{255, 255, 255});
}

// A shot's end (step 0..3): a thinning ring with a fading heart.
void Pop(Canvas& cv, const ArtBox& c, int step, Rgb color, double size) {
  const double r = size * (0.45 + 0.18 * step);
  RingCircle(cv, c.cx(), c.cy(), r, std::max(1.5, size * (0.4 - 0.08 * step)), Mix(color, HOT, 0.3), 230 - 45 * step);
  if (step < 2) FillCircle(cv, c.cx(), c.cy(), r * 0.4, HOT, 200 - 80 * step);
  for (int k = 0; k < 6; ++k) {
    const double a = k * PI / 3 + step * 0.4;
    FillCircle(cv, c.cx() + std::cos(a) * r * 1.2, c.cy() + std::sin(a) * r * 1.2, std::max(1.0, size * 0.12), color,
               220 - 50 * step);
  }
}

// Fire for sheets drawn additively: dark red at the edge to yellow in the
// heart (black adds nothing, so the rim stays dark by being dim).
Rgb FireColor(double heat) {
  heat = std::clamp(heat, 0.0, 1.0);
  if (heat < 0.5) return Mix(Rgb{70, 8, 0}, Rgb{220, 90, 10}, heat / 0.5);
  return Mix(Rgb{220, 90, 10}, Rgb{255, 215, 110}, (heat - 0.5) / 0.5);
}

// ---- regenerating walls -----------------------------------------------------

// A wall block: riveted stone with a teal seam that pulses (cells 0-3), then
// crumbles into fewer, darker chunks (cells 4-7: broken, then growing back).
void PaintBlocks(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    ArtBox c = CellOfSheet(a, i);
    if (i < 4) {
      FillRect(cv, c.x + 8, c.y + 8, c.w - 16, c.h - 16, STEEL);
      FillGradient(cv, c.x + 10, c.y + 10, c.w - 20, c.h - 20, Shade(STEEL, 1.25), Shade(STEEL, 0.85));
      FrameRect(cv, c.x + 8, c.y + 8, c.w - 16, c.h - 16, Shade(STEEL, 0.5), 2);
      const double glow = 0.75 + 0.25 * std::sin(i * PI / 2);
      FillRect(cv, c.x + 11, int(c.cy()) - 1, c.w - 22, 3, Mix(Shade(TEAL, 0.6), Rgb{150, 255, 240}, glow - 0.5));
      for (int k = 0; k < 4; ++k)
        FillCircle(cv, c.x + 13 + (k % 2) * (c.w - 26), c.y + 13 + (k / 2) * (c.h - 26), 2, PALE);
    } else {
      const int pieces = 8 - i;  // 4, 3, 2, 1 chunks left
      for (int k = 0; k < pieces; ++k) {
        const double px = c.x + 14 + (k * 17) % (c.w - 26), py = c.y + 14 + (k * 11 + i * 5) % (c.h - 26);
        FillCircle(cv, px, py, 8 - (i - 4), Shade(STEEL, 0.45));
        FillCircle(cv, px - 1, py - 1, 6.5 - (i - 4), Shade(STEEL, 0.95 - 0.12 * (i - 4)));
      }
      FillCircle(cv, c.cx(), c.cy(), 3, Shade(TEAL, 0.8));  // the seed it grows back from
    }
  }
}

// ---- pipes and their debris ---------------------------------------------------

// A pipe of the picture's length lying along +x, drawn at half opacity: a
// strong dark casing, a lit rust body, a teal glass window and bolted flanges
// at every cell joint, so it reads as a solid bar through the blend.
void PaintPipe(Canvas& cv) {
  const int w = cv.width, h = cv.height, cy = h / 2;
  FillRect(cv, 0, cy - 11, w, 22, DARK);
  MetalRod(cv, 1, w - 1, cy, 10, RUST);
  FillRect(cv, 2, cy - 2, w - 4, 3, Mix(TEAL, PALE, 0.3));
  for (int x = 0; x <= w; x += 32) {
    const int fx = std::clamp(x - 4, 0, w - 8);
    FillRect(cv, fx, cy - 15, 8, 30, DARK);
    FillRect(cv, fx + 1, cy - 14, 6, 28, Shade(STEEL, 1.2));
    FillCircle(cv, fx + 4, cy - 10, 1.5, DARK);
    FillCircle(cv, fx + 4, cy + 10, 1.5, DARK);
  }
  for (int x = 16; x < w; x += 32) FillRect(cv, x - 3, cy - 9, 6, 2, ORANGE);  // warning marks
}

// Broken pipe pieces that fly and bounce (each turned at random).
void PaintDebris(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    switch (i) {
      case 0: {  // a curved shard of the pipe's wall
        const Knot k[3] = {{-14, 6, 4}, {0, -3, 5}, {14, 4, 3.5}};
        Band(cv, cx, cy, k, 3, RUST, 1.5);
        break;
      }
      case 1:  // a flange with a bolt
        FillRect(cv, int(cx) - 5, int(cy) - 13, 10, 26, DARK);
        FillRect(cv, int(cx) - 4, int(cy) - 12, 8, 24, Shade(STEEL, 1.2));
        FillCircle(cv, cx, cy - 7, 2, DARK);
        FillCircle(cv, cx, cy + 7, 2, DARK);
        break;
      case 2: {  // a short length of pipe, torn at one end
        FillRect(cv, int(cx) - 12, int(cy) - 7, 22, 14, DARK);
        MetalRod(cv, cx - 11, cx + 9, cy, 6, RUST);
        const double xs[4] = {cx + 9, cx + 15, cx + 11, cx + 15}, ys[4] = {cy - 7, cy - 3, cy, cy + 7};
        FillPolygon(cv, xs, ys, 4, Shade(RUST, 0.6));
        break;
      }
      default: {  // a jagged chunk with a glint of glass
        const double xs[5] = {cx - 11, cx + 2, cx + 12, cx + 6, cx - 8}, ys[5] = {cy - 4, cy - 11, cy - 2, cy + 10, cy + 8};
        FillPolygon(cv, xs, ys, 5, Shade(RUST, 0.55));
        const double ix[5] = {cx - 8, cx + 2, cx + 9, cx + 4, cx - 6}, iy[5] = {cy - 3, cy - 8, cy - 1, cy + 7, cy + 5};
        FillPolygon(cv, ix, iy, 5, RUST);
        FillRect(cv, int(cx) - 2, int(cy) - 2, 5, 2, Mix(TEAL, PALE, 0.4));
        break;
      }
    }
  }
}

// ---- snakes, their holes and the mid-boss ------------------------------------

// A snake's head seen from above, facing +x, its mouth opening from cell 0 to 3.
void PaintSnakeHead(const ImageAsset& a, Canvas& cv, Rgb body, Rgb eyes, double scale) {
  for (int i = 0; i < Cells(a); ++i) {
    ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    Ellipse(cv, cx - 6 * scale, cy, 28 * scale, 22 * scale, Shade(body, 0.35));
    ShadedEllipse(cv, cx - 6 * scale, cy, 26 * scale, 20 * scale, body);
    // Armour ridges across the skull.
    for (int k = 0; k < 3; ++k)
      DrawLine(cv, cx - (22 - 9 * k) * scale, cy - 13 * scale, cx - (22 - 9 * k) * scale, cy + 13 * scale, 2 * scale,
               Shade(body, 0.6));
    const double open = 5.0 * i * scale;
    if (i > 0) {
      const double xs[3] = {cx + 2 * scale, cx + 32 * scale, cx + 32 * scale};
      const double ys[3] = {cy, cy - open, cy + open};
      FillPolygon(cv, xs, ys, 3, DARK);
      const double ts[3] = {cx + 6 * scale, cx + 22 * scale, cx + 22 * scale};
      const double tys[3] = {cy, cy - open * 0.45, cy + open * 0.45};
      FillPolygon(cv, ts, tys, 3, Rgb{200, 60, 40});  // the throat glows before it spits
    }
    for (int s = -1; s <= 1; s += 2) {
      FillCircle(cv, cx + 6 * scale, cy + s * 12 * scale, 4.5 * scale, DARK);
      FillCircle(cv, cx + 6 * scale, cy + s * 12 * scale, 3.5 * scale, eyes);
      FillCircle(cv, cx + 7 * scale, cy + s * 12 * scale - scale, 1.2 * scale, HOT);
    }
  }
}

// The snake's body: a scaled ring segment (cell 0 is the one it uses).
void PaintSnakeSegments(const ImageAsset& a, Canvas& cv, Rgb body) {
  for (int i = 0; i < Cells(a); ++i) {
    ArtBox c = CellOfSheet(a, i);
    const double r = 17 - i;
    FillCircle(cv, c.cx(), c.cy(), r + 2, Shade(body, 0.3));
    ShadedEllipse(cv, c.cx(), c.cy(), r, r * 0.95, body);
    DrawLine(cv, c.cx() + r * 0.3, c.cy() - r * 0.8, c.cx() + r * 0.3, c.cy() + r * 0.8, 2, Shade(body, 0.55));
    FillCircle(cv, c.cx() - 2, c.cy(), r * 0.3, ORANGE);  // the back stripe
  }
}

// A snake hole in a wall that stands on its left: the tunnel runs into the
// wall, its rusted mouth ring faces +x.
void PaintSnakeHole(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  FillRect(cv, 0, int(cy) - 20, int(cx), 40, Shade(STEEL, 0.45));  // the collar set into the rock
  FillGradient(cv, 0, int(cy) - 16, int(cx), 32, Rgb{20, 16, 16}, Rgb{50, 30, 24});
  Ellipse(cv, cx, cy, 12, 29, DARK);
  Ellipse(cv, cx, cy, 10, 27, RUST);
  Ellipse(cv, cx - 1, cy, 6, 21, Rgb{12, 10, 10});
  for (int k = -2; k <= 2; ++k) FillCircle(cv, cx + 6 - std::abs(k) * 1.5, cy + k * 10, 2, ORANGE);
  // Warning chevrons on the rock either side of the mouth.
  for (int s = -1; s <= 1; s += 2) {
    const double xs[3] = {cx + 4, cx + 18, cx + 4}, ys[3] = {cy + s * 24, cy + s * 29, cy + s * 20};
    FillPolygon(cv, xs, ys, 3, ORANGE);
  }
}

// The mid-boss's segments (facing the head, +x): 0 plain, 1 with side guns,
// 2-4 the side guns firing, 5 the tail.
void PaintMidBossSegments(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    if (i == 5) {  // the tail narrows backward
      const double xs[4] = {cx + 20, cx - 30, cx - 30, cx + 20}, ys[4] = {cy - 24, cy - 8, cy + 8, cy + 24};
      FillPolygon(cv, xs, ys, 4, Shade(STEEL, 0.4));
      ShadedEllipse(cv, cx + 4, cy, 22, 21, STEEL);
      FillRect(cv, int(cx) - 28, int(cy) - 4, 26, 8, Shade(STEEL, 0.7));
      FillCircle(cv, cx + 4, cy, 6, ORANGE);
      continue;
    }
    if (i >= 1) {  // the side gun pods and their barrels toward ±y
      for (int s = -1; s <= 1; s += 2) {
        FillRect(cv, int(cx) - 6, int(cy + s * 26) - 6, 12, 12, DARK);
        FillRect(cv, int(cx) - 3, int(std::min(cy + s * 26, cy + s * 42)), 6, 16, Shade(STEEL, 0.8));
        if (i >= 2) {
          const double r = 11 - 3 * (i - 2);
          FillCircle(cv, cx, cy + s * 44, r, Mix(ORANGE, HOT, 0.4), 230);
          FillCircle(cv, cx, cy + s * 44, r * 0.5, Rgb{255, 255, 255});
        }
      }
    }
    FillCircle(cv, cx, cy, 28, Shade(STEEL, 0.35));
    ShadedEllipse(cv, cx, cy, 26, 26, STEEL);
    RingCircle(cv, cx, cy, 19, 3, Shade(RUST, 0.9));
    // A ridge plate pointing to the head.
    const double xs[3] = {cx + 22, cx - 8, cx - 8}, ys[3] = {cy, cy - 9, cy + 9};
    FillPolygon(cv, xs, ys, 3, Shade(STEEL, 1.3));
    FillCircle(cv, cx - 4, cy, 4, i >= 1 ? ORANGE : TEAL);
  }
}

// The mid-boss's tail gun, drawn pointing backward: its barrel runs along +x
// to the muzzle 28 pixels out.
void PaintTailGun(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  FillCircle(cv, cx, cy, 15, DARK);
  ShadedEllipse(cv, cx, cy, 13, 13, STEEL);
  FillRect(cv, int(cx), int(cy) - 6, 30, 12, DARK);
  MetalRod(cv, cx + 1, cx + 29, cy, 5, STEEL);
  FillRect(cv, int(cx) + 26, int(cy) - 7, 6, 14, RUST);
  FillCircle(cv, cx, cy, 5, ORANGE);
}

// ---- dashers --------------------------------------------------------------------

// A spiked mine with a red eye; the spikes turn over the four cells (the
// picture itself is never turned).
void PaintDasher(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    for (int k = 0; k < 8; ++k) {
      const double ang = (k + i * 0.25) * PI / 4;
      const double xs[3] = {cx + std::cos(ang - 0.25) * 15, cx + std::cos(ang) * 28, cx + std::cos(ang + 0.25) * 15};
      const double ys[3] = {cy + std::sin(ang - 0.25) * 15, cy + std::sin(ang) * 28, cy + std::sin(ang + 0.25) * 15};
      FillPolygon(cv, xs, ys, 3, k % 2 ? ORANGE : Shade(TEAL, 1.1));
    }
    FillCircle(cv, cx, cy, 19, Shade(TEAL, 0.3));
    ShadedEllipse(cv, cx, cy, 17, 17, TEAL);
    FillCircle(cv, cx, cy, 7, DARK);
    FillCircle(cv, cx, cy, 5 + (i % 2), Rgb{240, 60, 40});
    FillCircle(cv, cx - 1.5, cy - 1.5, 1.5, HOT);
  }
}

// The flash over a dasher inside the wall: a flickering star of light.
void PaintDasherFlash(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    const int rays = 4 + (i % 2) * 2;
    for (int k = 0; k < rays; ++k) {
      const double ang = k * 2 * PI / rays + i * 0.4;
      const double len = 13 - (k % 2) * 4 - (i == 3 ? 2 : 0);
      DrawLine(cv, cx, cy, cx + std::cos(ang) * len, cy + std::sin(ang) * len, 2.5, Mix(TEAL, PALE, 0.6), 230);
    }
    FillCircle(cv, cx, cy, 7 - (i % 2), Mix(TEAL, HOT, 0.5), 220);
    FillCircle(cv, cx, cy, 3.5, Rgb{255, 255, 255});
  }
}

// ---- bouncers ---------------------------------------------------------------------

// The body: a rounded shell behind and two prongs in front, open at the front
// so that the part behind it (core or laser cannon) shows between them.
void PaintBouncerBody(Canvas& cv, double scale, Rgb color) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  const Knot shell[3] = {{2, -8 * scale, 11 * scale}, {-10 * scale, 0, 17 * scale}, {2, 8 * scale, 11 * scale}};
  for (int k = 0; k < 3; ++k) FillCircle(cv, cx + shell[k].x * (k == 1 ? 1 : scale), cy + shell[k].y, shell[k].r + 2, DARK);
  for (int k = 0; k < 3; ++k)
    ShadedEllipse(cv, cx + shell[k].x * (k == 1 ? 1 : scale), cy + shell[k].y, shell[k].r, shell[k].r, color);
  // The front notch the core looks out of.
  Ellipse(cv, cx + 9 * scale, cy, 8 * scale, 5 * scale, Shade(color, 0.3));
  ClearRect(cv, int(cx + 8 * scale), int(cy - 3 * scale), int(10 * scale), int(6 * scale) + 1);
  // Orange bands that show the spin.
  DrawLine(cv, cx - 22 * scale, cy - 8 * scale, cx - 4 * scale, cy - 14 * scale, 3 * scale, ORANGE);
  DrawLine(cv, cx - 22 * scale, cy + 8 * scale, cx - 4 * scale, cy + 14 * scale, 3 * scale, ORANGE);
  FillCircle(cv, cx - 12 * scale, cy, 4 * scale, Shade(color, 0.5));
}

// The small bouncer's core: a hot eye looking out along +x.
void PaintBouncerCore(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  FillCircle(cv, cx + 10, cy, 13, DARK);
  FillCircle(cv, cx + 10, cy, 11, EMBER);
  FillCircle(cv, cx + 12, cy, 6, Mix(ORANGE, HOT, 0.5));
  FillCircle(cv, cx + 13, cy - 2, 2, Rgb{255, 255, 255});
  FillCircle(cv, cx + 6, cy - 11, 6, Shade(RUST, 0.8));
  FillCircle(cv, cx + 6, cy + 11, 6, Shade(RUST, 0.8));
}

// One of the ring's guns: a short barrel pointing out along +x.
void PaintBouncerGun(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  FillCircle(cv, cx - 2, cy, 5.5, DARK);
  FillCircle(cv, cx - 2, cy, 4, Shade(STEEL, 1.1));
  FillRect(cv, int(cx) - 1, int(cy) - 3, 12, 6, DARK);
  FillRect(cv, int(cx), int(cy) - 2, 10, 4, STEEL);
  FillRect(cv, int(cx) + 8, int(cy) - 2, 3, 4, ORANGE);
}

// The large bouncer's laser cannon: a heavy block with a teal lens at +x.
void PaintBouncerCannon(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  for (int s = -1; s <= 1; s += 2) {
    FillCircle(cv, cx + 12, cy + s * 17, 13, DARK);
    ShadedEllipse(cv, cx + 12, cy + s * 17, 11, 11, STEEL);
  }
  FillCircle(cv, cx + 17, cy, 18, DARK);
  ShadedEllipse(cv, cx + 17, cy, 16, 16, Shade(STEEL, 0.9));
  FillCircle(cv, cx + 22, cy, 9, Shade(TEAL, 0.5));
  FillCircle(cv, cx + 24, cy, 6, Mix(TEAL, HOT, 0.5));
  FillCircle(cv, cx + 25, cy - 2, 2, Rgb{255, 255, 255});
}

// ---- wall guns --------------------------------------------------------------------

// Cell 0 the mount on a wall that stands on its left: an armoured hatch set
// in the wall with jaws either side, open in the middle so that the turret
// (drawn behind it) shows when it is out. Cell 1 the turret: a dome with its
// barrel along +x to the muzzle 23 pixels out; pulled in, it hides under the
// hatch.
void PaintWallGun(const ImageAsset& a, Canvas& cv) {
  const ArtBox m = CellOfSheet(a, 0);
  const double cx = m.cx(), cy = m.cy();
  FillRect(cv, m.x, m.y + 1, int(cx - m.x) - 8, m.h - 2, DARK);
  FillGradient(cv, m.x + 1, m.y + 2, int(cx - m.x) - 10, m.h - 4, Shade(STEEL, 1.2), Shade(STEEL, 0.7));
  for (int y = m.y + 4; y < m.y + m.h - 4; y += 8) FillRect(cv, m.x + 3, y, 8, 4, ORANGE);  // hazard stripes
  for (int s = -1; s <= 1; s += 2) {
    const double xs[4] = {cx - 10, cx + 4, cx + 4, cx - 10};
    const double ys[4] = {cy + s * 15, cy + s * 15, cy + s * 10, cy + s * 8};
    FillPolygon(cv, xs, ys, 4, Shade(RUST, 0.9));
  }
  const ArtBox t = CellOfSheet(a, 1);
  const double tx = t.cx(), ty = t.cy();
  FillRect(cv, int(tx) + 2, int(ty) - 4, 23, 8, DARK);
  MetalRod(cv, tx + 3, tx + 24, ty, 3, STEEL);
  FillRect(cv, int(tx) + 21, int(ty) - 4, 4, 8, ORANGE);
  FillCircle(cv, tx + 2, ty, 10, DARK);
  ShadedEllipse(cv, tx + 2, ty, 8.5, 8.5, Shade(STEEL, 1.1));
  FillCircle(cv, tx + 3, ty, 3, Rgb{240, 60, 40});
}

// ---- the airship --------------------------------------------------------------------

// The airship's body (320 x 256, drawn over its parts): a riveted gas
// envelope with a row of teal windows, two engine pods, and under the middle
// an open bay where the core and its doors hang.
void PaintAirship(Canvas& cv) {
  const double cx = cv.width / 2.0;
  // The gondola under the envelope, with the bay cut out of its middle.
  const double gx[6] = {cx - 130, cx + 130, cx + 112, cx + 64, cx - 64, cx - 112};
  const double gy[6] = {150, 150, 212, 232, 232, 212};
  FillPolygon(cv, gx, gy, 6, Shade(RUST, 0.45));
  const double ix[6] = {cx - 124, cx + 124, cx + 108, cx + 60, cx - 60, cx - 108};
  const double iy[6] = {152, 152, 208, 226, 226, 208};
  FillPolygon(cv, ix, iy, 6, Shade(RUST, 0.9));
  for (double x = cx - 100; x <= cx + 100; x += 20) FillRect(cv, int(x), 160, 3, 44, Shade(RUST, 0.6));
  // The engine pods at either side, glowing teal at their intakes.
  for (int s = -1; s <= 1; s += 2) {
    const double px = cx + s * 128, py = 168;
    Ellipse(cv, px, py, 32, 24, DARK);
    ShadedEllipse(cv, px, py, 30, 22, STEEL);
    FillRect(cv, int(px) - 26, int(py) - 3, 52, 6, Shade(STEEL, 0.55));
    FillCircle(cv, px + s * 20, py + 6, 8, DARK);
    FillCircle(cv, px + s * 20, py + 6, 5.5, Mix(TEAL, PALE, 0.3));
  }
  // The envelope.
  Ellipse(cv, cx, 100, 154, 96, DARK);
  ShadedEllipse(cv, cx, 100, 151, 93, STEEL);
  for (int k = -3; k <= 3; ++k) {  // the ribs
    const double x = cx + k * 38;
    const double half = 93 * std::sqrt(std::max(0.0, 1.0 - std::pow((x - cx) / 151.0, 2)));
    DrawLine(cv, x, 100 - half * 0.92, x, 100 + half * 0.92, 3, Shade(STEEL, 0.62));
  }
  DrawLine(cv, cx - 140, 118, cx + 140, 118, 3, Shade(RUST, 0.9));
  Rivets(cv, cx - 128, cx + 128, 112, 16, PALE);
  for (int k = -4; k <= 4; ++k) {
    FillCircle(cv, cx + k * 26, 140, 7, DARK);
    FillCircle(cv, cx + k * 26, 140, 5, Mix(TEAL, PALE, 0.15 * (k % 2 == 0)));
  }
  // Warning stripes on the bay's frame; the bay opening itself stays clear.
  const double bx[4] = {cx - 70, cx + 70, cx + 66, cx - 66}, by[4] = {184, 184, 200, 200};
  FillPolygon(cv, bx, by, 4, DARK);
  for (int k = 0; k < 7; ++k) {
    const double x = cx - 66 + k * 20;
    const double sx[4] = {x, x + 10, x + 4, x - 6}, sy[4] = {186, 186, 196, 196};
    FillPolygon(cv, sx, sy, 4, ORANGE);
  }
  ClearRect(cv, int(cx) - 56, 198, 112, 58);
  // A fin on top.
  const double fx[4] = {cx - 30, cx + 30, cx + 12, cx - 12}, fy[4] = {14, 14, 0, 0};
  FillPolygon(cv, fx, fy, 4, Shade(RUST, 0.8));
}

// The keel inside the bay (behind the body, core and doors): a dark ribbed
// wall with a rust rim at the bottom.
void PaintHull(Canvas& cv) {
  const int w = cv.width, h = cv.height;
  FillRect(cv, 6, 0, w - 12, h - 10, Shade(STEEL, 0.3));
  for (int x = 14; x < w - 10; x += 18) FillRect(cv, x, 0, 4, h - 12, Shade(STEEL, 0.5));
  FillRect(cv, 0, h - 22, w, 14, Shade(RUST, 0.85));
  FrameRect(cv, 0, h - 22, w, 14, DARK, 2);
  Rivets(cv, 10, w - 10, h - 15, 14, PALE);
}

// The core's four opening cells: a red-hot heart whose armoured shutters
// part; it hangs in the bay and looks down (its cell is drawn turned with the
// airship, not by its aim).
void PaintCore(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.y + 56;
    Ellipse(cv, cx, cy, 100, 58, DARK);
    ShadedEllipse(cv, cx, cy, 96, 55, Shade(STEEL, 0.85));
    const double heat = i / 3.0;
    Ellipse(cv, cx, cy, 70, 40, Shade(EMBER, 0.35 + 0.3 * heat));
    Ellipse(cv, cx, cy, 54 * (0.5 + 0.5 * heat), 30 * (0.5 + 0.5 * heat), Mix(EMBER, ORANGE, heat));
    Ellipse(cv, cx, cy, 26 * (0.4 + 0.6 * heat), 15 * (0.4 + 0.6 * heat), Mix(ORANGE, HOT, heat));
    if (i == 3) FillCircle(cv, cx - 8, cy - 6, 5, Rgb{255, 255, 255});
    // The shutters above and below slide apart.
    const double gap = 4 + 13 * i;
    for (int s = -1; s <= 1; s += 2) {
      const double edge = cy + s * gap;
      const double far = cy + s * 44;
      const int top = int(std::min(edge, far)), bottom = int(std::max(edge, far));
      if (bottom - top > 1) {
        FillRect(cv, int(cx) - 72, top, 144, bottom - top, Shade(STEEL, 0.75));
        FillRect(cv, int(cx) - 72, s < 0 ? bottom - 3 : top, 144, 3, ORANGE);
        FrameRect(cv, int(cx) - 72, top, 144, bottom - top, DARK, 1);
      }
    }
  }
}

// The left bay door (cell 0) and the right (cell 1): a quarter-circle shell
// around the core, drawn as the game places it closed: the left one from the
// core's left round to below it, the right one its mirror.
void PaintDoors(const ImageAsset& a, Canvas& cv) {
  static const Knot LEFT[8] = {{0, 5, 23},   {11, 45, 21},  {31, 77, 18},  {54, 95, 14},
                               {78, 107, 10}, {94, 113, 8}, {112, 118, 7}, {125, 119, 6}};
  for (int i = 0; i < 2; ++i) {
    const ArtBox c = CellOfSheet(a, i);
    Knot k[8];
    const double s = i == 0 ? 1 : -1;
    for (int n = 0; n < 8; ++n) k[n] = {s * LEFT[n].x, LEFT[n].y, LEFT[n].r + 2};
    Band(cv, c.cx(), c.cy(), k, 8, Shade(STEEL, 1.05), 2);
    for (int n = 0; n < 8; ++n) k[n].r = std::max(1.5, LEFT[n].r * 0.3);
    Band(cv, c.cx(), c.cy(), k, 8, ORANGE, 0);
    for (int n = 1; n < 7; ++n) {  // the seams between its armour plates, across the band
      const double dx = LEFT[n + 1].x - LEFT[n - 1].x, dy = LEFT[n + 1].y - LEFT[n - 1].y;
      const double len = std::hypot(dx, dy), r = LEFT[n].r + 1;
      const double nx = -dy / len * r, ny = dx / len * r;
      DrawLine(cv, c.cx() + k[n].x - s * nx, c.cy() + k[n].y - ny, c.cx() + k[n].x + s * nx, c.cy() + k[n].y + ny, 2,
               Shade(STEEL, 0.45));
    }
    for (int n = 0; n < 6; ++n) FillCircle(cv, c.cx() + k[n].x, c.cy() + k[n].y, 2, PALE);
  }
}

// A link of a cannon arm: a jointed girder from its pivot (the cell's
// centre) to where the next link sits, 202 pixels along +x.
void PaintCannonLinks(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    const double half = 20 - 2 * (i / 2);
    FillRect(cv, int(cx), int(cy - half) - 2, 204, int(2 * half) + 4, DARK);
    MetalRod(cv, cx + 1, cx + 203, cy, half, STEEL);
    for (double x = cx + 30; x < cx + 190; x += 40) {  // cross braces
      DrawLine(cv, x, cy - half + 3, x + 20, cy + half - 3, 3, Shade(STEEL, 0.55));
      DrawLine(cv, x + 20, cy - half + 3, x + 40, cy + half - 3, 3, Shade(STEEL, 0.55));
    }
    FillRect(cv, int(cx) + 20, int(cy) - 2, 160, 4, Shade(RUST, 0.9));
    FillCircle(cv, cx, cy, half + 10, DARK);
    ShadedEllipse(cv, cx, cy, half + 8, half + 8, Shade(RUST, 0.95));
    FillCircle(cv, cx, cy, 6, ORANGE);
  }
}

// A cannon tip: a heavy breech at the pivot and a tapering barrel to the
// muzzle 160 pixels along +x, where the long shots leave (the right tip's
// circles lie mirrored across the barrel).
void PaintCannonTips(const ImageAsset& a, Canvas& cv, bool broken) {
  static const Knot BARREL[6] = {{11, -1, 39}, {64, 0, 20}, {96, 2, 17}, {124, 3, 15}, {149, 5, 12}, {171, 6, 10}};
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double s = i == 0 ? 1 : -1;
    const double cx = c.cx(), cy = c.cy();
    Knot k[6];
    for (int n = 0; n < 6; ++n) k[n] = {BARREL[n].x, s * BARREL[n].y, BARREL[n].r};
    if (broken) {
      FillRect(cv, int(cx), int(cy) - 22, 64, 44, DARK);  // only a stub is left
      MetalRod(cv, cx + 1, cx + 63, cy, 20, Shade(STEEL, 0.6));
      const double xs[5] = {cx + 60, cx + 84, cx + 74, cx + 88, cx + 60};
      const double ys[5] = {cy - 20, cy - 14, cy - 2, cy + 10, cy + 20};
      FillPolygon(cv, xs, ys, 5, Shade(STEEL, 0.35));
      FillCircle(cv, cx + 78, cy - 4, 4, ORANGE);
      FillCircle(cv, cx + 74, cy + 8, 3, EMBER);
    } else {
      Band(cv, cx, cy, k + 1, 5, STEEL, 2);
      FillRect(cv, int(cx) + 150, int(cy + s * 6) - 15, 26, 30, DARK);  // the muzzle brake
      FillRect(cv, int(cx) + 152, int(cy + s * 6) - 13, 22, 26, Shade(RUST, 0.9));
      FillCircle(cv, cx + 176, cy + s * 6, 6, Mix(ORANGE, HOT, 0.4));
      for (double x = cx + 70; x < cx + 140; x += 22) FillRect(cv, int(x), int(cy + s * 2) - 14, 4, 28, Shade(STEEL, 0.5));
    }
    FillCircle(cv, cx + 11, cy - s, 41, DARK);
    ShadedEllipse(cv, cx + 11, cy - s, 38, 38, broken ? Shade(RUST, 0.6) : RUST);
    RingCircle(cv, cx + 11, cy - s, 26, 3, Shade(RUST, 0.5));
    FillCircle(cv, cx + 11, cy - s, 10, broken ? DARK : Shade(TEAL, 0.9));
  }
}

// The aiming rail: a line from the muzzle along the aim, flashing between
// its two pictures while the tip takes aim.
void PaintRail(Canvas& cv, bool bright) {
  const int cy = cv.height / 2;
  const Rgb color = bright ? Rgb{255, 200, 90} : Rgb{236, 120, 40};
  FillRect(cv, 0, cy - 3, cv.width, 6, color, bright ? 150 : 90);
  FillRect(cv, 0, cy - 1, cv.width, 2, bright ? HOT : ORANGE, bright ? 230 : 170);
  for (int x = 24; x < cv.width; x += 48) {  // chevrons pointing along the aim
    const double xs[3] = {double(x), x + 10.0, double(x)}, ys[3] = {cy - 7.0, double(cy), cy + 7.0};
    FillPolygon(cv, xs, ys, 3, color, bright ? 220 : 140);
  }
}

// A link of a swinging arm: twin rods from its pivot (the centre) to the next
// link 152 pixels along +x; the left arm's last link ends in the claw that
// holds the captured ship.
void PaintArmLinks(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    const double r = 16 - 2 * (i / 2);
    const double reach = i >= 4 ? 118 : 152;  // the last links stop short of what they hold
    for (int s = -1; s <= 1; s += 2) Rod(cv, cx, cy + s * r * 0.5, cx + reach, cy + s * r * 0.4, 4.5, DARK);
    for (int s = -1; s <= 1; s += 2) Rod(cv, cx, cy + s * r * 0.5, cx + reach, cy + s * r * 0.4, 3, STEEL);
    DrawLine(cv, cx + 40, cy, cx + 110, cy, 5, Shade(RUST, 0.85));
    FillCircle(cv, cx, cy, r + 2, DARK);
    ShadedEllipse(cv, cx, cy, r, r, Shade(RUST, 0.9));
    FillCircle(cv, cx, cy, 4, ORANGE);
    if (i >= 4) {  // the claw at the end, gripping what it holds from behind
      for (int s = -1; s <= 1; s += 2) {
        const double xs[4] = {cx + 112, cx + 140, cx + 146, cx + 122};
        const double ys[4] = {cy + s * 3, cy + s * 24, cy + s * 18, cy + s * 2};
        FillPolygon(cv, xs, ys, 4, Shade(STEEL, 0.8));
      }
    } else {
      FillCircle(cv, cx + 152, cy, r * 0.7 + 2, DARK);
      FillCircle(cv, cx + 152, cy, r * 0.7, STEEL);
    }
  }
}

// The captured ship, which flies as the escort once it is let go: a friendly
// fighter in pale hull and teal glass, nose along +x.
void PaintCapturedShip(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  const double wx[4] = {cx + 4, cx - 24, cx - 30, cx - 12};
  for (int s = -1; s <= 1; s += 2) {
    const double ys[4] = {cy + s * 3, cy + s * 30, cy + s * 30, cy + s * 3};
    FillPolygon(cv, wx, ys, 4, Shade(PALE, 0.75));
    FillRect(cv, int(cx) - 30, int(cy + s * 27) - 2, 12, 4, Rgb{70, 150, 230});  // wing tip lights
  }
  const double hx[5] = {cx + 40, cx + 10, cx - 30, cx - 30, cx + 10};
  const double hy[5] = {cy, cy - 10, cy - 8, cy + 8, cy + 10};
  FillPolygon(cv, hx, hy, 5, Shade(PALE, 0.6));
  Ellipse(cv, cx + 2, cy, 30, 8, Rgb{246, 248, 252});
  DrawLine(cv, cx - 26, cy + 4, cx + 26, cy + 4, 2, Rgb{70, 150, 230});
  Ellipse(cv, cx + 10, cy - 1, 10, 4, Mix(TEAL, Rgb{120, 220, 255}, 0.6));
  FillRect(cv, int(cx) - 38, int(cy) - 5, 9, 10, DARK);
  FillCircle(cv, cx - 38, cy, 4, ORANGE);
  FillCircle(cv, cx - 39, cy, 2, HOT);
}

// The cage over the captured ship until the airship shows its prize: a ring
// and bars along the ship in the airship's rust, capped where the claw holds
// it (-x), the ship still seen between the bars.
void PaintCage(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  RingCircle(cv, cx, cy, 44, 4, DARK);
  RingCircle(cv, cx, cy, 43, 2, RUST);
  for (double y : {-34.0, -19.0, 19.0, 34.0}) {
    const double half = std::sqrt(std::max(0.0, 43.0 * 43.0 - y * y));
    DrawLine(cv, cx - half, cy + y, cx + half, cy + y, 3, DARK);
    DrawLine(cv, cx - half, cy + y, cx + half, cy + y, 1.5, Shade(RUST, 1.2));
  }
  const double xs[4] = {cx - 46, cx - 36, cx - 36, cx - 46}, ys[4] = {cy - 16, cy - 22, cy + 22, cy + 16};
  FillPolygon(cv, xs, ys, 4, Shade(STEEL, 0.8));
  FillRect(cv, int(cx) - 44, int(cy) - 3, 8, 6, ORANGE);
}

// What is left at the arms' ends after the swing: cell 0 the captured ship
// burnt out in its claw, cell 1 the right arm's broken claw; both smoulder.
void PaintWreckedEnds(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    for (int s = -1; s <= 1; s += 2) {
      const double xs[4] = {cx - 16, cx + 18, cx + 26, cx - 6};
      const double ys[4] = {cy + s * 4, cy + s * 30, cy + s * 22, cy + s * 2};
      FillPolygon(cv, xs, ys, 4, Shade(STEEL, 0.45));
    }
    if (i == 0) {
      const double hx[6] = {cx + 30, cx + 8, cx - 22, cx - 30, cx - 18, cx + 10};
      const double hy[6] = {cy + 2, cy - 11, cy - 9, cy + 1, cy + 9, cy + 10};
      FillPolygon(cv, hx, hy, 6, Rgb{52, 46, 44});
      for (int s = -1; s <= 1; s += 2) {
        const double wx[3] = {cx - 2, cx - 20, cx - 26}, wy[3] = {cy + s * 6, cy + s * 24, cy + s * 8};
        FillPolygon(cv, wx, wy, 3, Rgb{60, 52, 48});
      }
    } else {
      FillRect(cv, int(cx) - 24, int(cy) - 5, 30, 10, Shade(STEEL, 0.4));
    }
    ArtRandom rnd(HashName(a.path) + i);
    for (int k = 0; k < 7; ++k)
      FillCircle(cv, cx - 22 + rnd.Below(48), cy - 12 + rnd.Below(24), 1.5 + rnd.Below(3), k % 2 ? ORANGE : EMBER);
  }
}

// The escort's jet flame (drawn additively, pointing along +x behind the
// ship): full-length flames that flicker; cells 2-5, played once when it
// lights, burn brighter.
void PaintJet(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    const double len = (i < 2 ? 104 : 118) - 10 * (i % 2);
    const double boost = i < 2 ? 0.0 : 0.15;
    for (int x = 0; x < int(len); ++x) {
      const double u = x / len;
      const double half = 13 * (1.0 - u * u) * (0.9 + 0.1 * std::sin(u * 14 + i * 2.1));
      for (int y = -int(half); y <= int(half); ++y) {
        const double d = std::fabs(y) / std::max(1.0, half);
        const double heat = (1.0 - u) * (1.0 - 0.7 * d) + boost;
        if (heat < 0.08) continue;
        PutPixel(cv, int(cx) + x, int(cy) + y, FireColor(heat));
      }
    }
  }
}

// ---- stage 6's bullets ----------------------------------------------------------------

// The bouncer guns' plain bullet (cells 0-3 in flight, 4-7 its end).
void PaintPlainBullet(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    if (i < 4) Shot(cv, c.cx(), c.cy(), 8, 3.5, ORANGE, 1.0 - 0.06 * i);
    else Pop(cv, c, i - 4, ORANGE, 6);
  }
}

// The napalm blast (drawn additively at up to full size): cells 0-3 the
// flash as it catches, 4-7 the burning that loops. Its hit circle reaches
// 120 pixels at full size: so does the fire.
void PaintNapalmBlast(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    const double reach = i < 4 ? 90 + 12 * i : 128;
    const double phase = i * 1.7;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const double dx = x + 0.5 - c.w / 2.0, dy = y + 0.5 - c.h / 2.0;
        const double r = std::hypot(dx, dy), th = std::atan2(dy, dx);
        const double tongues = 1.0 + 0.12 * std::sin(7 * th + phase) + 0.07 * std::sin(13 * th - 2 * phase) +
                               0.05 * std::sin(r * 0.09 + 3 * th + phase);
        const double edge = reach * tongues;
        if (r > edge) continue;
        double heat = 1.0 - r / edge;
        heat = 0.25 + 0.75 * heat + 0.08 * std::sin(r * 0.15 - phase * 2 + 5 * th);
        if (i < 4) heat += 0.3 * (1.0 - i / 4.0) * (1.0 - r / edge);
        PutPixel(cv, c.x + x, c.y + y, FireColor(heat * 0.92));
      }
    (void)cx, (void)cy;
  }
}

// The snake's napalm shell: a burning glob, never turned (cells 0-3 the
// spit, 4-7 in flight, 8-11 its end).
void PaintNapalmShell(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    if (i < 4) {
      MuzzleFlash(cv, c, i, ORANGE, 12);
    } else if (i < 8) {
      const double cx = c.cx(), cy = c.cy();
      const double lick = (i - 4) * PI / 2;
      for (int k = 0; k < 5; ++k) {
        const double ang = k * 2 * PI / 5 + lick;
        FillCircle(cv, cx + std::cos(ang) * 6, cy + std::sin(ang) * 6, 5, RIM);
      }
      FillCircle(cv, cx, cy, 9.5, RIM);
      for (int k = 0; k < 5; ++k) {
        const double ang = k * 2 * PI / 5 + lick;
        FillCircle(cv, cx + std::cos(ang) * 5.5, cy + std::sin(ang) * 5.5, 3.8, EMBER);
      }
      FillCircle(cv, cx, cy, 7.5, Rgb{240, 100, 20});
      FillCircle(cv, cx, cy, 4.5, Mix(ORANGE, HOT, 0.7));
      FillCircle(cv, cx - 1.5, cy - 1.5, 2, Rgb{255, 255, 255});
    } else {
      Pop(cv, c, i - 8, Rgb{240, 100, 20}, 11);
    }
  }
}

// The mid-boss tail gun's long shot along +x (cells 0-3 the muzzle flash,
// 4-7 in flight, 8-11 its end): a teal dart with a trailing streak, its head
// where the two hit circles lie.
void PaintLongShot(const ImageAsset& a, Canvas& cv) {
  const Rgb body = Mix(TEAL, Rgb{120, 255, 240}, 0.5);
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    if (i < 4) {
      MuzzleFlash(cv, c, i, body, 16);
    } else if (i < 8) {
      const double tail = 40 - 4 * (i - 4);
      const double xs[3] = {cx - tail, cx, cx}, ys[3] = {cy, cy - 5, cy + 5};
      FillPolygon(cv, xs, ys, 3, Shade(body, 0.55), 200);
      Shot(cv, cx + 4, cy, 12, 6, body, 1.0 - 0.05 * (i - 4));
    } else {
      Pop(cv, c, i - 8, body, 14);
    }
  }
}

// The core's charge orb, which spins as it flies: a teal energy ball with a
// dark rim, three swirling arms and a white heart.
void PaintChargeOrb(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    FillCircle(cv, cx, cy, 22, RIM);
    FillCircle(cv, cx, cy, 19.5, Shade(TEAL, 0.7));
    for (int k = 0; k < 3; ++k)
      for (int s = 0; s < 12; ++s) {
        const double t = s / 12.0;
        const double ang = k * 2 * PI / 3 + i * PI / 6 + t * 2.2;
        FillCircle(cv, cx + std::cos(ang) * (4 + 13 * t), cy + std::sin(ang) * (4 + 13 * t), 3.2 * (1 - t) + 1,
                   Mix(Rgb{150, 255, 240}, TEAL, t));
      }
    FillCircle(cv, cx, cy, 8 - (i % 2), Mix(Rgb{150, 255, 240}, HOT, 0.5));
    FillCircle(cv, cx, cy, 4, Rgb{255, 255, 255});
  }
}

// The cannon's long shot as it ends (cells 8-11 of its row): a flash that
// bursts forward along +x and thins out.
void PaintMainShotEnd(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    const ArtBox c = CellOfSheet(a, i);
    const double cx = c.cx(), cy = c.cy();
    const double grow = 1.0 + 0.35 * i;
    const int alpha = 240 - 50 * i;
    Ellipse(cv, cx, cy, 22 * grow, 10 * grow, Mix(ORANGE, HOT, 0.3), alpha);
    Ellipse(cv, cx + 4 * grow, cy, 12 * grow * (1 - 0.2 * i), 5 * grow * (1 - 0.2 * i), HOT, alpha);
    for (int k = -2; k <= 2; ++k)
      DrawLine(cv, cx + 10 * grow, cy + k * 3 * grow, cx + (26 + 4 * std::abs(k)) * grow, cy + k * 6 * grow, 2,
               ORANGE, alpha);
  }
}

}  // namespace

bool PaintStage6Art(const ImageAsset& a, Canvas& cv) {
  if (std::strstr(a.path, "stage06/") == nullptr) return false;
  const Rgb snake{96, 140, 60};
  if (Named(a, "saisei_kabe.bmp")) PaintBlocks(a, cv);
  else if (std::strstr(a.path, "stage06/teki32_") != nullptr) PaintPipe(cv);
  else if (Named(a, "houkai1.png")) PaintDebris(a, cv);
  else if (Named(a, "teki28.bmp")) PaintSnakeHead(a, cv, snake, Rgb{250, 200, 40}, 1.0);
  else if (Named(a, "part28_00.bmp")) PaintSnakeSegments(a, cv, snake);
  else if (Named(a, "teki26.bmp")) PaintSnakeHole(cv);
  else if (Named(a, "chuboss.bmp")) PaintSnakeHead(a, cv, STEEL, Rgb{240, 60, 40}, 1.25);
  else if (Named(a, "chuboss_part0.bmp")) PaintMidBossSegments(a, cv);
  else if (Named(a, "chuboss_part1.bmp")) PaintTailGun(cv);
  else if (Named(a, "teki31.bmp")) PaintDasher(a, cv);
  else if (Named(a, "part31.bmp")) PaintDasherFlash(a, cv);
  else if (Named(a, "teki27.bmp")) PaintBouncerBody(cv, 1.0, RUST);
  else if (Named(a, "teki27_2.bmp")) PaintBouncerBody(cv, 1.3, Shade(STEEL, 0.95));
  else if (Named(a, "part27_00.bmp")) PaintBouncerCore(cv);
  else if (Named(a, "part27_01.bmp")) PaintBouncerGun(cv);
  else if (Named(a, "part27_02.bmp")) PaintBouncerCannon(cv);
  else if (Named(a, "teki34.bmp")) PaintWallGun(a, cv);
  else if (Named(a, "boss.bmp")) PaintAirship(cv);
  else if (Named(a, "boss_part4.bmp")) PaintHull(cv);
  else if (Named(a, "boss_part0.bmp")) PaintCore(a, cv);
  else if (Named(a, "boss_part1.bmp")) PaintDoors(a, cv);
  else if (Named(a, "boss_part2.bmp")) PaintCannonLinks(a, cv);
  else if (Named(a, "boss_part3.bmp")) PaintCannonTips(a, cv, false);
  else if (Named(a, "boss_part3_2.bmp")) PaintCannonTips(a, cv, true);
  else if (Named(a, "rail_before_0.png")) PaintRail(cv, false);
  else if (Named(a, "rail_before.png")) PaintRail(cv, true);
  else if (Named(a, "boss_part5.bmp")) PaintArmLinks(a, cv);
  else if (Named(a, "boss_part6.bmp")) PaintCapturedShip(cv);
  else if (Named(a, "boss_part6_2.bmp")) PaintCage(cv);
  else if (Named(a, "boss_part7.bmp")) PaintWreckedEnds(a, cv);
  else if (Named(a, "jet.bmp")) PaintJet(a, cv);
  else if (Named(a, "b16.bmp")) PaintPlainBullet(a, cv);
  else if (Named(a, "b17.bmp")) PaintNapalmBlast(a, cv);
  else if (Named(a, "b18.bmp")) PaintNapalmShell(a, cv);
  else if (Named(a, "b20.bmp")) PaintLongShot(a, cv);
  else if (Named(a, "b21.png")) PaintChargeOrb(a, cv);
  else if (Named(a, "b22.png")) PaintMainShotEnd(a, cv);
  else return false;
  return true;
}
