/*
 * Paints one stage's enemy sheets with drawing code, cell by cell. PaintStage4Art checks that an
 * asset's path lies in the stage's folder and looks the bare file name up in SHEETS, which pairs
 * it with a painter function. It calls that painter once per cell, taking the cells from the
 * game's cut rectangles if there are some, else from an even grid. A painter places its shapes as
 * fractions of the Cell it is given and works out the animation frame from the cell's index.
 * Nothing is remembered between calls, but the order inside a painter matters, because later
 * shapes cover earlier ones.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "tools/art.h"

// Stage 4's own pictures, in the stage's palette: pale eggs veined with
// violet and the magenta brood that hatches from them, green burst pods,
// steel arms with red gun heads, the mid-boss's bronze machine with its
// glowing red weak points, and the crimson boss with bone limbs and a cyan
// core. Every piece is drawn facing +x (its angle 0), as the game turns it.
namespace {

constexpr double PI = 3.14159265358979323846;

constexpr Rgb EGG{236, 226, 190};
constexpr Rgb VEIN{150, 80, 170};
constexpr Rgb BROOD{210, 70, 170};
constexpr Rgb POD{90, 180, 80};
constexpr Rgb POD_TIP{250, 150, 50};
constexpr Rgb STEEL{110, 140, 170};
constexpr Rgb GUN_RED{220, 60, 50};
constexpr Rgb BRONZE{160, 120, 70};
constexpr Rgb WEAK{255, 60, 40};
constexpr Rgb CRIMSON{180, 40, 60};
constexpr Rgb BONE{230, 220, 200};
constexpr Rgb CORE{80, 230, 255};
constexpr Rgb DARK{60, 60, 70};
constexpr Rgb WHITE{255, 255, 255};

// One frame's rectangle in canvas pixels, with (x, y) its top left corner, index its place in the
// sheet from 0 and count the sheet's total. The drawing calls never receive this rectangle, so a
// painter must keep its own shapes inside or they run into the neighbouring frame.
struct Cell {
  double x, y, w, h;
  int index, count;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
  // The shorter side, so that round pieces sized by it keep their shape and fit when the cell is
  // oblong.
  double s() const { return std::min(w, h); }
};

using CellPainter = void (*)(Canvas&, const Cell&);

// ---- shapes -----------------------------------------------------------------

void Polygon(Canvas& cv, std::initializer_list<double> points, double ox, double oy, Rgb color) {
  // Room for 16 corners; later ones are dropped. The values are x, y pairs measured from (ox, oy),
  // and the list needs an even count because the loop steps by two.
  double xs[16], ys[16];
  int n = 0;
  for (auto it = points.begin(); it != points.end() && n < 16; it += 2, ++n) {
    xs[n] = ox + it[0];
    ys[n] = oy + it[1];
  }
  FillPolygon(cv, xs, ys, n, color);
}

// A segment of a chain from its joint (left) along +x, with a joint knob.
void Link(Canvas& cv, const Cell& c, double length, double thick, Rgb color, Rgb joint) {
  // The link spans from 0.08 w to 0.08 w + length, so a length of 0.84 w ends at 0.92 w with equal
  // margins on both sides. The knob goes on last, to cover the groove's left end.
  double x0 = c.x + c.w * 0.08, cy = c.cy();
  ShadedEllipse(cv, x0 + length / 2, cy, length / 2, thick / 2, color);
  DrawLine(cv, x0 + thick * 0.3, cy, x0 + length - thick * 0.3, cy, std::max(1.0, thick * 0.12), Shade(color, 0.6));
  FillCircle(cv, x0 + thick * 0.35, cy, thick * 0.42, joint);
  FillCircle(cv, x0 + thick * 0.35, cy, thick * 0.2, Shade(joint, 0.5));
}

// An eye that opens with the stage (0 shut .. 1 open).
void Eye(Canvas& cv, double x, double y, double r, double open, Rgb iris) {
  // The floor of 0.12 leaves a thin slit when the eye is shut, where a height of 0 would make it
  // vanish. The colour runs from half brightness to the full iris colour.
  ShadedEllipse(cv, x, y, r, r * std::max(0.12, open), Shade(iris, 0.5 + 0.5 * open));
  // With four cells, open is 0, 1/3, 2/3 and 1, so the white spot is missing only from the shut
  // cell.
  if (open > 0.3) FillCircle(cv, x + r * 0.15, y, r * 0.35 * open, WHITE);
}

// ---- egg pods and the brood ---------------------------------------------------

void PaintEgg(Canvas& cv, const Cell& c, double scale) {
  double cx = c.cx(), cy = c.cy(), s = c.s() * scale;
  FillRect(cv, int(c.x + c.w * 0.08), int(cy - s * 0.2), int(s * 0.12), int(s * 0.4), Shade(VEIN, 0.6));  // the root
  ShadedEllipse(cv, cx + s * 0.05, cy, s * 0.36, s * 0.28, EGG);
  // The veins start 0.05 s apart and end 0.16 s apart, so they fan out toward +x.
  for (int k = -1; k <= 1; ++k)
    DrawLine(cv, cx - s * 0.25, cy + k * s * 0.05, cx + s * 0.3, cy + k * s * 0.16, std::max(1.0, s * 0.025), VEIN);
  FillCircle(cv, cx + s * 0.12, cy - s * 0.02, s * 0.07, Shade(BROOD, 0.8), 160);  // the shadow inside
}

// These wrappers fix the scale so that PaintEgg fits the CellPainter signature SHEETS needs; the
// shot painters further down do the same with their colours.
void PaintLargeEggPod(Canvas& cv, const Cell& c) { PaintEgg(cv, c, 1.0); }
void PaintSmallEggPod(Canvas& cv, const Cell& c) { PaintEgg(cv, c, 0.6); }

void PaintHatchling(Canvas& cv, const Cell& c) {
  double cx = c.cx(), cy = c.cy(), s = c.s();
  // The sine gives 0, 1, 0, -1 over four cells, so the beat joins up again at the fifth. The
  // feelers' ends lie 0.22 s from the middle line at rest, 0.34 s in cell 1 and 0.10 s in cell 3.
  double flap = std::sin(c.index * PI / 2) * 0.12;
  // Legs or feelers trailing behind, a body, a biting head at +x.
  for (int side : {-1, 1})
    DrawLine(cv, cx - s * 0.1, cy, cx - s * 0.42, cy + side * s * (0.22 + flap), std::max(1.0, s * 0.04), Shade(BROOD, 0.6));
  ShadedEllipse(cv, cx - s * 0.08, cy, s * 0.28, s * 0.2, BROOD);
  ShadedEllipse(cv, cx + s * 0.2, cy, s * 0.14, s * 0.12, Shade(BROOD, 1.2));
  Polygon(cv, {0, -0.06 * s, 0.14 * s, 0, 0, 0.06 * s}, cx + s * 0.3, cy, BONE);  // jaws
  FillCircle(cv, cx + s * 0.22, cy - s * 0.06, s * 0.035, Rgb{255, 230, 60});
}

void PaintTrail(Canvas& cv, const Cell& c) {
  // Slash streaks that fade cell by cell (cells 4..9 of the sheet).
  double fade = 1.0 - c.index / double(std::max(1, c.count));
  // The index stays below count, so fade never reaches 0 and alpha stays above 80. In a sheet of
  // ten, cell 0 gets 255 and cell 9, with fade 0.1, gets 97.
  int alpha = int(80 + 175 * fade);
  ShadedEllipse(cv, c.cx(), c.cy(), c.w * 0.46 * (0.6 + 0.4 * fade), c.h * 0.3, Mix(BROOD, WHITE, 0.3));
  DrawLine(cv, c.x + c.w * 0.1, c.cy(), c.x + c.w * 0.9, c.cy(), std::max(1.0, c.h * 0.12), WHITE, alpha);
}

void PaintBurstPod(Canvas& cv, const Cell& c) {
  double cx = c.cx(), cy = c.cy(), w = c.w, h = c.h;
  // The body's size goes 1, 1.08, 1, 0.92 over four cells. The root and the tips don't use swell,
  // so they hold still while the pod pulses.
  double swell = 1.0 + 0.08 * std::sin(c.index * PI / 2);
  FillRect(cv, int(c.x + w * 0.06), int(cy - h * 0.22), int(w * 0.12), int(h * 0.44), Shade(POD, 0.5));
  ShadedEllipse(cv, cx, cy, w * 0.34 * swell, h * 0.36 * swell, POD);
  for (int k = -1; k <= 1; ++k) FillCircle(cv, cx + w * 0.3, cy + k * h * 0.2, h * 0.08, POD_TIP);
  FillCircle(cv, cx + w * 0.05, cy, h * 0.1, Shade(POD, 1.4));
}

void PaintHomingFlyer(Canvas& cv, const Cell& c) {
  double cx = c.cx(), cy = c.cy(), s = c.s();
  // Half the wing span, as a share of s: 0.30, 0.38, 0.30, 0.22, then round again.
  double wing = 0.3 + 0.08 * std::sin(c.index * PI / 2);
  Polygon(cv, {-0.3 * s, -wing * s, 0.1 * s, 0, -0.3 * s, wing * s}, cx, cy, Shade(Rgb{60, 190, 180}, 0.7));
  ShadedEllipse(cv, cx, cy, s * 0.3, s * 0.14, Rgb{60, 190, 180});
  FillCircle(cv, cx + s * 0.18, cy, s * 0.06, Rgb{255, 240, 120});
}

// ---- extending arm --------------------------------------------------------------

void PaintArmSegment(Canvas& cv, const Cell& c) { Link(cv, c, c.w * 0.84, c.h * 0.5, STEEL, Shade(STEEL, 0.7)); }

void PaintArmHead(Canvas& cv, const Cell& c) {
  // Meant for cells 0 to 3, giving 0, 1/3, 2/3 and 1; a higher index would push open past 1.
  double open = c.index / 3.0, cx = c.cx(), cy = c.cy(), s = c.s();
  ShadedEllipse(cv, cx - s * 0.1, cy, s * 0.36, s * 0.3, STEEL);
  for (int side : {-1, 1})  // jaws that part as the head opens
    Polygon(cv, {0, 0, 0.4 * s, side * 0.05 * s, 0.3 * s, side * (0.15 + 0.2 * open) * s}, cx, cy + side * s * 0.04,
            Shade(STEEL, 0.8));
  Eye(cv, cx + s * 0.18, cy, s * 0.12, open, GUN_RED);
}

// ---- mid-boss -------------------------------------------------------------------

void PaintPincerLink(Canvas& cv, const Cell& c) {
  // Cells come in pairs: the half index picks the piece and the low bit its side. Cell 5 is piece
  // 2 with side 1, cell 4 the same piece with side -1.
  int piece = c.index / 2;  // 0 first link, 1 middle, 2 jaw
  double thick = c.h * (piece == 0 ? 0.4 : 0.55);
  Link(cv, c, c.w * 0.8, thick, BRONZE, Shade(BRONZE, 0.6));
  if (piece == 2) {  // the jaw's claw at the far end
    // The claw's base at 0.82 w lies within the link, which ends at 0.88 w, so no gap shows
    // between them. Its tip reaches 0.96 w.
    double x = c.x + c.w * 0.82, cy = c.cy(), side = c.index % 2 ? 1 : -1;
    Polygon(cv, {0, -0.3 * c.h, 0.14 * c.w, side * 0.1 * c.h, 0, 0.3 * c.h}, x, cy, BONE);
  }
}

void PaintArmPlate(Canvas& cv, const Cell& c) {
  int piece = c.index / 2;
  // Later pieces get a smaller inset and so a taller plate: 0.40 h, 0.52 h and 0.64 h for pieces
  // 0, 1 and 2.
  double inset = c.h * (0.3 - 0.06 * piece);
  FillRect(cv, int(c.x + c.w * 0.05), int(c.y + inset), int(c.w * 0.85), int(c.h - 2 * inset), Shade(BRONZE, 0.8));
  FrameRect(cv, int(c.x + c.w * 0.05), int(c.y + inset), int(c.w * 0.85), int(c.h - 2 * inset), Shade(BRONZE, 0.45), 2);
  for (int k = 1; k < 5; ++k)
    DrawLine(cv, c.x + c.w * 0.17 * k, c.y + inset, c.x + c.w * 0.17 * k, c.y + c.h - inset, 2, Shade(BRONZE, 0.55));
}

void PaintMidBossBody(Canvas& cv, const Cell& c) {
  double cx = c.cx(), cy = c.cy();
  ShadedEllipse(cv, cx, cy + c.h * 0.08, c.w * 0.46, c.h * 0.4, BRONZE);
  ShadedEllipse(cv, cx, cy - c.h * 0.22, c.w * 0.3, c.h * 0.2, Shade(BRONZE, 1.15));
  // The ribs splay slightly, from 0.12 w apart at the top to 0.14 w at the bottom. The outer pair
  // ends almost on the lower ellipse's edge, so a longer rib would stick out.
  for (int k = -2; k <= 2; ++k)
    DrawLine(cv, cx + k * c.w * 0.12, cy - c.h * 0.05, cx + k * c.w * 0.14, cy + c.h * 0.4, 3, Shade(BRONZE, 0.55));
}

void PaintLauncher(Canvas& cv, const Cell& c) {
  ShadedEllipse(cv, c.cx(), c.cy(), c.w * 0.4, c.h * 0.36, Shade(BRONZE, 0.9));
  FillCircle(cv, c.cx(), c.cy() - c.h * 0.1, c.w * 0.16, DARK);
  FillCircle(cv, c.cx(), c.cy() - c.h * 0.1, c.w * 0.07, POD_TIP);
}

void PaintLauncherDoor(Canvas& cv, const Cell& c) {
  // The fill and the frame below repeat the same rectangle and must be changed together.
  FillRect(cv, int(c.x + c.w * 0.2), int(c.y + c.h * 0.08), int(c.w * 0.6), int(c.h * 0.84), Shade(BRONZE, 0.7));
  FrameRect(cv, int(c.x + c.w * 0.2), int(c.y + c.h * 0.08), int(c.w * 0.6), int(c.h * 0.84), Shade(BRONZE, 0.4), 2);
}

// Hatch, gun and laser: a mount with a shutter opening over four cells.
void PaintShutter(Canvas& cv, const Cell& c, Rgb inside) {
  // The remainder starts the opening again every four cells, so cell 4 is shut like cell 0.
  double open = (c.index % 4) / 3.0, cx = c.cx(), cy = c.cy(), r = c.s() * 0.4;
  ShadedEllipse(cv, cx, cy, r, r, Shade(BRONZE, 0.85));
  FillCircle(cv, cx, cy, r * 0.7, DARK);
  // Even fully open the light reaches only 0.55 r inside a 0.7 r well, which leaves a dark rim.
  if (open > 0) FillCircle(cv, cx, cy, r * 0.55 * open, inside);
  for (int side : {-1, 1})
    FillRect(cv, int(cx - r * 0.7), int(cy + side * r * (0.1 + 0.6 * open) - (side < 0 ? r * 0.6 : 0)), int(r * 1.4),
             int(r * 0.6 * (1 - open) + 1), Shade(BRONZE, 0.7));
}

void PaintHatch(Canvas& cv, const Cell& c) { PaintShutter(cv, c, Rgb{60, 190, 180}); }

void PaintGun(Canvas& cv, const Cell& c) {
  PaintShutter(cv, c, POD_TIP);
  // Drawn after the shutter so that the barrel lies over it. It is the same in every cell,
  // whatever the shutter does.
  DrawLine(cv, c.cx(), c.cy(), c.x + c.w * 0.95, c.cy(), c.h * 0.12, Shade(STEEL, 0.8));
}

void PaintLaser(Canvas& cv, const Cell& c) {
  PaintShutter(cv, c, CORE);
  DrawLine(cv, c.cx(), c.cy(), c.x + c.w * 0.95, c.cy(), c.h * 0.16, Shade(STEEL, 0.9));
  FillCircle(cv, c.x + c.w * 0.93, c.cy(), c.h * 0.07, CORE);
}

void PaintWeakPoint(Canvas& cv, const Cell& c) {
  // 0 closed .. 3 open, 4 broken, 5 spare (as broken).
  double cx = c.cx(), cy = c.cy(), r = c.s() * 0.3;
  ShadedEllipse(cv, cx, cy, r * 1.3, r * 1.2, Shade(BRONZE, 0.8));
  // The broken cells return here, before open is worked out: index 4 would give 4/3.
  if (c.index >= 4) {
    FillCircle(cv, cx + r * 0.2, cy, r * 0.7, DARK);
    // Cracks 1.3 radians apart leave a narrower last gap of about 1.08, so the star looks slightly
    // uneven.
    for (int k = 0; k < 5; ++k)
      DrawLine(cv, cx, cy, cx + r * std::cos(k * 1.3) * 1.1, cy + r * std::sin(k * 1.3) * 1.1, 2, Shade(DARK, 0.6));
    return;
  }
  double open = c.index / 3.0;
  Eye(cv, cx + r * 0.3, cy, r * 0.85, open, WEAK);
  // Only cell 3 passes, since cell 2 has open at 2/3. The ring marks the fully open state.
  if (open > 0.9) RingCircle(cv, cx + r * 0.3, cy, r * 0.95, 3, Rgb{255, 200, 80});
}

// ---- boss -----------------------------------------------------------------------

void PaintBossBody(Canvas& cv, const Cell& c) {
  double open = c.index / 3.0, cx = c.cx(), cy = c.cy();
  ShadedEllipse(cv, cx - c.w * 0.05, cy, c.w * 0.42, c.h * 0.36, CRIMSON);
  for (int k = 0; k < 4; ++k)  // carapace ridges
    DrawLine(cv, cx - c.w * 0.3 + k * c.w * 0.12, cy - c.h * 0.3, cx - c.w * 0.25 + k * c.w * 0.12, cy + c.h * 0.3, 3,
             Shade(CRIMSON, 0.6));
  // The shell opens over its weak spot at +80.
  double spotX = cx + c.w * 0.31;
  FillCircle(cv, spotX, cy, c.h * 0.16, DARK);
  // The light grows to 0.15 h, just within the 0.16 h socket, and turns paler as it opens. The
  // shut cell shows only the dark socket.
  if (open > 0) FillCircle(cv, spotX, cy, c.h * 0.15 * open, Mix(WEAK, WHITE, 0.3 * open));
  for (int side : {-1, 1})
    Polygon(cv, {-0.1 * c.w, 0, 0.12 * c.w, side * (0.18 - 0.14 * open) * c.h, -0.06 * c.w, side * 0.22 * c.h}, spotX,
            cy, Shade(CRIMSON, 1.2));
}

void PaintSpike(Canvas& cv, const Cell& c) {
  double cx = c.cx(), cy = c.cy(), s = c.s();
  FillCircle(cv, cx, cy, s * 0.14, Shade(CRIMSON, 0.7));
  Polygon(cv, {0, -0.1 * s, 0.36 * s, 0, 0, 0.1 * s}, cx, cy, BONE);
}

void PaintLimbLink(Canvas& cv, const Cell& c) { Link(cv, c, c.w * 0.82, c.h * 0.55, Shade(CRIMSON, 0.85), BONE); }

void PaintLimbEnd(Canvas& cv, const Cell& c) {
  double side = c.index % 2 ? 1 : -1;
  double x0 = c.x + c.w * 0.05, cy = c.cy();
  Polygon(cv, {0, -0.3 * c.h, 0.5 * c.w, -side * 0.22 * c.h, 0.9 * c.w, -side * 0.05 * c.h, 0.5 * c.w, side * 0.1 * c.h, 0,
               0.3 * c.h},
          x0, cy, Shade(CRIMSON, 0.8));
  // The bone tip ends at 0.05 w + 0.94 w = 0.99 w, so there is almost no room left to lengthen it.
  Polygon(cv, {0.7 * c.w, -0.12 * c.h, 0.94 * c.w, -side * 0.04 * c.h, 0.7 * c.w, 0.1 * c.h}, x0, cy, BONE);
  FillCircle(cv, x0 + c.h * 0.12, cy, c.h * 0.14, BONE);
}

void PaintBossCore(Canvas& cv, const Cell& c) {
  double cx = c.cx(), cy = c.cy(), s = c.s();
  // Discs go from largest to smallest; drawn in another order, the wide dark ones would hide the
  // bright centre.
  ShadedEllipse(cv, cx, cy, s * 0.46, s * 0.4, Shade(CRIMSON, 0.7));
  FillCircle(cv, cx + s * 0.04, cy, s * 0.28, Shade(CORE, 0.5));
  FillCircle(cv, cx + s * 0.04, cy, s * 0.2, CORE);
  FillCircle(cv, cx + s * 0.1, cy - s * 0.06, s * 0.07, WHITE);
}

void PaintCannonArm(Canvas& cv, const Cell& c) { Link(cv, c, c.w * 0.6, c.h * 0.6, DARK, Shade(CRIMSON, 0.8)); }

void PaintCannonHead(Canvas& cv, const Cell& c) {
  double open = c.index / 3.0, cx = c.cx(), cy = c.cy(), s = c.s();
  ShadedEllipse(cv, cx - s * 0.05, cy, s * 0.3, s * 0.26, Shade(DARK, 1.3));
  // The inner tips move from 0.04 s to 0.20 s off the middle line, clearing the muzzle while its
  // light grows from 0.032 s to 0.112 s.
  for (int side : {-1, 1})
    Polygon(cv, {0, 0, 0.34 * s, side * (0.04 + 0.16 * open) * s, 0.24 * s, side * 0.26 * s}, cx, cy, Shade(DARK, 1.6));
  FillCircle(cv, cx + s * 0.16, cy, s * 0.08 * (0.4 + open), POD_TIP);
}

// ---- bullets and shells ------------------------------------------------------------

// Cells 0-3 the muzzle flash, 4-7 the flight, 8-11 the vanish.
void PaintShot(Canvas& cv, const Cell& c, Rgb color, bool longShot) {
  double cx = c.cx(), cy = c.cy(), r = c.s() * 0.42;
  // Index 6 gives phase 1, step 2: the third flight cell. Phases of 2 and above take the last
  // branch.
  int phase = c.index / 4, step = c.index % 4;
  if (phase == 0) {
    FillCircle(cv, cx, cy, r * (1 - 0.2 * step), Mix(color, WHITE, 0.6), 200);
  } else if (phase == 1) {
    // The long shot looks the same in all four flight cells, while the round one shrinks by 6% of
    // r a step.
    if (longShot) ShadedEllipse(cv, cx, cy, c.w * 0.44, c.h * 0.28, color);
    else ShadedEllipse(cv, cx, cy, r * (1 - 0.06 * step), r * (1 - 0.06 * step), color);
    FillCircle(cv, cx + (longShot ? c.w * 0.2 : 0), cy, r * 0.3, WHITE);
  } else {
    // The ring widens from 0.5 r to 0.95 r as its alpha falls through 220, 170, 120 and 70.
    RingCircle(cv, cx, cy, r * (0.5 + 0.15 * step), std::max(1.0, r * 0.2), color, 220 - 50 * step);
  }
}

void PaintScrollShot(Canvas& cv, const Cell& c) { PaintShot(cv, c, POD, false); }
void PaintBrakeShot(Canvas& cv, const Cell& c) { PaintShot(cv, c, Rgb{170, 90, 230}, false); }
void PaintLongShot(Canvas& cv, const Cell& c) { PaintShot(cv, c, Rgb{255, 220, 80}, true); }

void PaintBomb(Canvas& cv, const Cell& c) {
  PaintShot(cv, c, POD_TIP, false);
  // The fuse belongs to the flight cells, 4 to 7, so the flash and the vanish go without it.
  if (c.index / 4 == 1) DrawLine(cv, c.cx(), c.cy() - c.h * 0.3, c.cx() + c.w * 0.1, c.cy() - c.h * 0.45, 2, DARK);
}

void PaintChargeOrb(Canvas& cv, const Cell& c) {
  double cx = c.cx(), cy = c.cy(), r = c.s() * 0.46;
  FillCircle(cv, cx, cy, r, Shade(CORE, 0.5), 140);
  FillCircle(cv, cx, cy, r * 0.75, CORE, 200);
  for (int k = 0; k < 4; ++k) {
    // Each cell turns the four spokes by a sixteenth of a circle. After four cells they have
    // turned 90 degrees and look as they did at first, so the spin loops without a jump.
    double a = (k + c.index * 0.25) * PI / 2;
    DrawLine(cv, cx, cy, cx + r * std::cos(a), cy + r * std::sin(a), 3, WHITE, 180);
  }
  FillCircle(cv, cx, cy, r * 0.3, WHITE);
}

void PaintShell(Canvas& cv, const Cell& c) {
  // Pieces of egg shell spinning apart over the nine cells.
  double cx = c.cx(), cy = c.cy(), s = c.s(), spread = 0.1 + 0.35 * c.index / std::max(1, c.count - 1);
  // Five pieces sit 72 degrees apart and the whole ring turns 0.4 radians a cell. With nine cells
  // the spread is 0.1 s in cell 0, 0.275 s in cell 4 and 0.45 s in cell 8.
  for (int k = 0; k < 5; ++k) {
    double a = k * 2 * PI / 5 + c.index * 0.4;
    double px = cx + s * spread * std::cos(a), py = cy + s * spread * std::sin(a);
    Polygon(cv, {-0.08 * s, -0.05 * s, 0.08 * s, -0.02 * s, 0.02 * s, 0.07 * s}, px, py, k % 2 ? EGG : Shade(EGG, 0.8));
  }
  // A burst of light in the first three cells only, with radius 0.12 s, 0.08 s, then 0.04 s.
  if (c.index < 3) FillCircle(cv, cx, cy, s * 0.12 * (3 - c.index) / 3, Mix(BROOD, WHITE, 0.5), 160);
}

struct SheetPainter {
  const char* file;  // the name under data/enemy/stage04/
  CellPainter paint;
};

// Names must match exactly, including case and extension, and a file without a row here is not
// painted. One painter may serve several files; no name appears twice, so the order of rows
// doesn't matter.
constexpr SheetPainter SHEETS[] = {
    {"boss.bmp", PaintBossBody},         {"teki25.bmp", PaintLargeEggPod},
    {"teki25_2.bmp", PaintSmallEggPod},  {"teki26.bmp", PaintHatchling},
    {"teki26_2.bmp", PaintTrail},        {"teki26_3.bmp", PaintHatchling},
    {"teki27.bmp", PaintBurstPod},       {"teki27_2.bmp", PaintBurstPod},
    {"teki30.bmp", PaintHomingFlyer},    {"teki28.bmp", PaintArmSegment},
    {"part28.bmp", PaintArmHead},        {"chuboss_part0.bmp", PaintPincerLink},
    {"chuboss_part0_1.bmp", PaintArmPlate}, {"chuboss.bmp", PaintMidBossBody},
    {"chuboss_part1.bmp", PaintLauncher}, {"chuboss_part2.bmp", PaintLauncherDoor},
    {"chuboss_part3.bmp", PaintHatch},   {"chuboss_part4.bmp", PaintGun},
    {"chuboss_part5.bmp", PaintLaser},   {"chuboss_week.bmp", PaintWeakPoint},
    {"bosspart0.bmp", PaintSpike},       {"bosspart1.bmp", PaintLimbLink},
    {"bosspart2.bmp", PaintLimbEnd},     {"bosspart5.bmp", PaintBossCore},
    {"bosspart3.bmp", PaintCannonArm},   {"bosspart4.bmp", PaintCannonHead},
    {"b16.bmp", PaintScrollShot},        {"b17.png", PaintBrakeShot},
    {"b18.bmp", PaintBomb},              {"b19.png", PaintChargeOrb},
    {"b20.bmp", PaintLongShot},          {"egg.png", PaintShell},
    {"egg2.png", PaintShell},
};

// The closing slash is needed: cutting this prefix off must leave the bare file name that SHEETS
// holds.
constexpr const char STAGE4_FOLDER[] = "data/enemy/stage04/";

}  // namespace

// Returns true once the sheet is painted. On false the canvas has not been touched, so the caller
// can still fill it another way.
bool PaintStage4Art(const ImageAsset& asset, Canvas& canvas) {
  const std::string path = asset.path;
  // A path shorter than the folder name compares as unequal and leaves here, so the substr below
  // always starts within the string.
  if (path.compare(0, std::strlen(STAGE4_FOLDER), STAGE4_FOLDER) != 0) return false;
  const std::string file = path.substr(std::strlen(STAGE4_FOLDER));
  for (const SheetPainter& sheet : SHEETS) {
    if (file != sheet.file) continue;
    // A sheet the game cuts (the arm plates' strips): cell i is painted in
    // the loader's rectangle i.
    const std::span<const ImageCut> cuts = ImageCutsOf(asset.path);
    const int cutCount = static_cast<int>(cuts.size());
    for (int i = 0; i < cutCount; ++i) {
      const ImageCut& r = cuts[i];
      sheet.paint(canvas, Cell{double(r.x), double(r.y), double(r.w), double(r.h), i, cutCount});
    }
    // Cut sheets stop here; going on would paint the even grid over the cells just drawn.
    if (cutCount > 0) return true;
    // A column or row count of 0 is taken as 1, which avoids dividing by zero and makes the whole
    // canvas one cell.
    const int cols = std::max(1, asset.columns), rows = std::max(1, asset.rows);
    // Kept as fractions so that an uneven division doesn't add up to a drift: 100 pixels in 3
    // columns start at 0, 33.3 and 66.7.
    const double w = double(canvas.width) / cols, h = double(canvas.height) / rows;
    // Cells are numbered along each row, then down: with 4 columns, row 1, column 2 is index 6.
    // The painters' frame numbers rely on this order.
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < cols; ++k) sheet.paint(canvas, Cell{k * w, r * h, w, h, r * cols + k, rows * cols});
    return true;
  }
  return false;
}
