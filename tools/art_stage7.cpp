/*
 * Paints the placeholder sprite sheets of stage 7 out of simple shapes, choosing the drawing by
 * the sheet's path. PaintStage7Art strips the folder prefix, matches the remaining name in one
 * long if chain, and runs a small painter over each cell through EachCell. The painters share a
 * few helpers for hulls, guns, glows and bursts, which work from an ArtBox holding the cell's
 * pixel rectangle and its index. That index selects the pose or animation step, so the order of
 * cells in a sheet is part of its meaning. Nothing is kept between calls, and later shapes paint
 * over earlier ones.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "tools/art.h"

// Stage 7's sheets, in the rush's palette: gunmetal hulls with crimson
// armour for the fortress and the last boss, gold and white for boss 3, cyan
// for every shield and energy that hurts, hot orange for the blasts. Sprites
// face left, as the game authors them.
namespace {

constexpr Rgb STEEL{92, 108, 132};
constexpr Rgb DARK{38, 44, 62};
constexpr Rgb CRIMSON{176, 38, 52};
constexpr Rgb GOLD{232, 188, 64};
constexpr Rgb IVORY{236, 230, 214};
constexpr Rgb CYAN{80, 224, 255};
constexpr Rgb HOT{255, 168, 48};
// The bright end of the blends in Glow and Burst, and the core colour of flames and shots.
constexpr Rgb WHITE_HOT{255, 244, 210};
constexpr Rgb VIOLET{170, 80, 220};
constexpr Rgb GREEN{90, 200, 110};

// Calls paint once per cell in row-major order, so with 4 columns index 5 is column 1 of row 1.
// Column and row counts below 1 are treated as 1, which keeps the modulo and division valid and
// still paints one cell.
template <typename F>
void EachCell(const ImageAsset& a, Canvas& cv, F&& paint) {
  const int cols = a.columns < 1 ? 1 : a.columns, rows = a.rows < 1 ? 1 : a.rows;
  for (int i = 0; i < cols * rows; ++i) paint(ArtBox{(i % cols) * a.cellWidth, (i / cols) * a.cellHeight, a.cellWidth, a.cellHeight, i});
}

// A hull pointing left: a wedge nose, a body and a tail fin.
void Hull(Canvas& cv, const ArtBox& b, Rgb body, Rgb trim, double inset = 0.08) {
  // Insets are fractions of the cell: at width 100 and the default 0.08 the nose is at 8, the
  // shoulders at 33 and the tail at 92.
  const double x0 = b.x + b.w * inset, x1 = b.x + b.w * (1 - inset);
  const double y0 = b.y + b.h * 0.2, y1 = b.y + b.h * 0.8, ym = b.cy();
  const double xs[] = {x0, x0 + b.w * 0.25, x1, x1, x0 + b.w * 0.25};
  const double ys[] = {ym, y0, y0 + b.h * 0.1, y1 - b.h * 0.1, y1};
  FillPolygon(cv, xs, ys, 5, body);
  DrawLine(cv, x0 + b.w * 0.25, ym, x1, ym, b.h * 0.05 + 1, trim);
}

// Draws four discs from the largest to the smallest, because the reverse order would bury the
// core. The outermost has the plain colour at alpha 90, the innermost a quarter of the radius, a
// 0.75 blend and alpha 210.
void Glow(Canvas& cv, double cx, double cy, double r, Rgb color) {
  for (int k = 4; k >= 1; --k) FillCircle(cv, cx, cy, r * k / 4.0, Mix(color, WHITE_HOT, (4 - k) / 4.0), 90 + 40 * (4 - k));
}

// A burst that grows and fades over the cells (blasts, explosions).
void Burst(Canvas& cv, const ArtBox& b, int cells, Rgb color) {
  // The modulo restarts the burst every `cells` cells, and the guard avoids dividing by zero for a
  // single one. With 6 cells, index 0 gives t = 0 and index 5 gives t = 1, so the radius goes from
  // 0.2 to 0.48 of the width while alpha falls from 255 to 76.
  const double t = cells > 1 ? double(b.index % cells) / (cells - 1) : 0.0;
  const double r = b.w * (0.2 + 0.28 * t);
  const int alpha = int(255 * (1.0 - 0.7 * t));
  FillCircle(cv, b.cx(), b.cy(), r, color, alpha);
  FillCircle(cv, b.cx(), b.cy(), r * (0.7 - 0.4 * t), Mix(color, WHITE_HOT, 0.7), alpha);
  RingCircle(cv, b.cx(), b.cy(), r * 1.1, b.w * 0.03 + 1, WHITE_HOT, alpha / 2);
}

// Draws the boss in one of four facings; the caller picks the facing separately from the cell, so
// one sheet can hold a single pose throughout. Any facing of 2 or more points right.
void Boss3Frame(Canvas& cv, const ArtBox& b, int facingCell, Rgb body, int alpha) {
  // Cell 0 faces left, 3 right, 1 and 2 are the half-turns (narrower).
  const bool right = facingCell >= 2;
  const double squeeze = (facingCell == 1 || facingCell == 2) ? 0.55 : 1.0;
  // Every x offset is multiplied by dir, so one set of points serves both directions. The nose is
  // at cx - dir * w: for a 100-wide cell that is 42 left of centre in cell 0, 42 right in cell 3,
  // and about 23 in the half-turns.
  const double dir = right ? -1 : 1;
  const double cx = b.cx(), cy = b.cy(), w = b.w * 0.42 * squeeze, h = b.h * 0.22;
  const double xs[] = {cx - dir * w, cx - dir * w * 0.2, cx + dir * w, cx + dir * w * 0.7, cx - dir * w * 0.2};
  const double ys[] = {cy, cy - h * 1.6, cy - h * 0.6, cy + h * 0.9, cy + h * 1.6};
  FillPolygon(cv, xs, ys, 5, body, alpha);
  DrawLine(cv, cx - dir * w * 0.8, cy, cx + dir * w * 0.6, cy, 3, GOLD, alpha);
  FillCircle(cv, cx - dir * w * 0.35, cy - h * 0.2, b.h * 0.07, CYAN, alpha);
}

void PaintFortressBody(Canvas& cv, const ArtBox& b) {
  ShadedEllipse(cv, b.cx(), b.cy(), b.w * 0.3, b.h * 0.34, STEEL);
  RingCircle(cv, b.cx(), b.cy(), b.h * 0.3, 8, CRIMSON);
  Glow(cv, b.cx(), b.cy(), b.h * 0.16, CRIMSON);
}

// Cell 0 is the link, cell 1 the joint, and the later cells are single claw halves, with cell 2
// bending towards smaller y and the rest towards larger y.
void PaintArmLink(Canvas& cv, const ArtBox& b, int cell) {
  if (cell == 0) {
    FillRect(cv, b.x + 8, b.y + b.h / 4, b.w - 16, b.h / 2, STEEL);
    FrameRect(cv, b.x + 8, b.y + b.h / 4, b.w - 16, b.h / 2, DARK, 2);
    FillCircle(cv, b.x + b.w - 12, b.cy(), b.h * 0.22, CRIMSON);
  } else if (cell == 1) {
    ShadedEllipse(cv, b.cx(), b.cy(), b.w * 0.3, b.h * 0.35, CRIMSON);
    FillCircle(cv, b.x + b.w * 0.25, b.cy(), b.h * 0.12, HOT);
  } else {
    const double s = cell == 2 ? -1 : 1;
    // The 6.0 keeps the element a double; an integer expression inside these braces would be a
    // narrowing conversion, which C++ rejects.
    const double xs[] = {b.cx(), b.x + 6.0, b.cx()};
    const double ys[] = {b.cy(), b.cy() + s * b.h * 0.4, b.cy() + s * b.h * 0.1};
    FillPolygon(cv, xs, ys, 3, GOLD);
  }
}

// A gun whose hatch opens over the cells from `closed`.
void OpeningGun(Canvas& cv, const ArtBox& b, int step, int steps, Rgb body, Rgb muzzle) {
  ShadedEllipse(cv, b.cx(), b.cy(), b.w * 0.34, b.h * 0.34, body);
  // Maps step 0 to closed and steps - 1 to fully open: with 4 steps, step 1 gives 1/3 and a muzzle
  // radius of 0.1 of the height. A single-step gun counts as open. Step isn't clamped, so callers
  // must keep it below steps.
  const double open = steps > 1 ? double(step) / (steps - 1) : 1.0;
  FillRect(cv, b.x + 2, int(b.cy() - b.h * 0.08), int(b.w * 0.4), int(b.h * 0.16) + 1, DARK);
  FillCircle(cv, b.x + b.w * 0.22, b.cy(), b.h * 0.06 + b.h * 0.12 * open, muzzle);
}

void PaintShieldArc(Canvas& cv, const ArtBox& b, int cell) {
  // Alpha pulses through 120, 150, 180 and 210, then repeats every four cells.
  const int alpha = 120 + 30 * (cell % 4);
  for (int k = 0; k < 3; ++k)
    RingCircle(cv, b.x + b.w * 0.62, b.cy(), b.h * (0.42 - 0.05 * k), 3, Mix(CYAN, IVORY, k / 3.0), alpha);
}

bool Is(const std::string& name, const char* want) { return name == want; }

}  // namespace

// Lays the facings out along the top row only, using the column number as the facing. It has
// external linkage so other sheets can reuse the same boss drawing; a column count of zero or less
// paints nothing.
void PaintRushBoss3Frames(Canvas& canvas, int cellWidth, int cellHeight, int columns) {
  for (int i = 0; i < columns; ++i) Boss3Frame(canvas, ArtBox{i * cellWidth, 0, cellWidth, cellHeight, i}, i, IVORY, 255);
}

// Returns true when the path names a sheet known here and its painter has run. False means the
// canvas was left untouched, so the caller can try something else.
bool PaintStage7Art(const ImageAsset& a, Canvas& cv) {
  const std::string path = a.path;
  const std::string dir = "data/enemy/stage07/";
  // compare limits the length to what the path has, so a path shorter than the folder name simply
  // fails to match.
  if (path.compare(0, dir.size(), dir) != 0) return false;
  const std::string name = path.substr(dir.size());
  auto each = [&](auto&& paint) { EachCell(a, cv, paint); };
  if (Is(name, "boss3.bmp")) {
    PaintRushBoss3Frames(cv, a.cellWidth, a.cellHeight, a.columns);
  } else if (Is(name, "teki26_2.bmp")) {
    // A fading afterimage, always facing left: alpha drops by 34 per cell from 220 to 50, then
    // starts again at the seventh cell.
    each([&](const ArtBox& b) { Boss3Frame(cv, b, 0, CYAN, 220 - 34 * (b.index % 6)); });
  } else if (Is(name, "boss3_death.bmp")) {
    each([&](const ArtBox& b) {
      Boss3Frame(cv, b, b.index == 0 ? 0 : 3, Shade(IVORY, 0.45), 255);
      DrawLine(cv, b.x + b.w * 0.3, b.y + b.h * 0.35, b.x + b.w * 0.7, b.y + b.h * 0.65, 3, HOT);
    });
  } else if (Is(name, "boss3_part00.bmp")) {
    each([&](const ArtBox& b) { FillRect(cv, b.x + 4, b.y + 10, b.w - 8, b.h - 20, b.index == 2 ? GOLD : IVORY); });
  } else if (Is(name, "boss3_part01.bmp")) {
    // One step of one means the hatch is fully open in every cell.
    each([&](const ArtBox& b) { OpeningGun(cv, b, 1, 1, IVORY, CYAN); });
  } else if (Is(name, "shield.png")) {
    each([&](const ArtBox& b) { PaintShieldArc(cv, b, b.index); });
  } else if (Is(name, "boss4.bmp")) {
    each([&](const ArtBox& b) {
      Hull(cv, b, Shade(CRIMSON, 0.8), GOLD);
      Glow(cv, b.x + b.w * 0.4, b.cy(), b.h * 0.14, HOT);
      FillRect(cv, b.x + int(b.w * 0.7), b.y + int(b.h * 0.3), int(b.w * 0.18), int(b.h * 0.4), DARK);
    });
  } else if (Is(name, "drilcar.bmp") || Is(name, "drilcar_damage.bmp")) {
    const bool damaged = Is(name, "drilcar_damage.bmp");
    each([&](const ArtBox& b) {
      const Rgb body = damaged ? Shade(GOLD, 0.45) : GOLD;
      FillRect(cv, b.x + 24, b.y + 30, b.w - 48, b.h - 70, body);
      FrameRect(cv, b.x + 24, b.y + 30, b.w - 48, b.h - 70, DARK, 3);
      // Wheels use fixed pixel offsets of 70, 150, 230 and 310, so the cell must be at least 332
      // wide to hold them. Their tops overlap the body by 12 pixels, which joins the two.
      for (int k = 0; k < 4; ++k) FillCircle(cv, b.x + 70 + k * 80, b.y + b.h - 30, 22, DARK);
      if (damaged) DrawLine(cv, b.x + 60, b.y + 40, b.x + 200, b.y + 100, 4, CRIMSON);
    });
  } else if (Is(name, "boss1.bmp")) {
    each([&](const ArtBox& b) { PaintFortressBody(cv, b); });
  } else if (Is(name, "boss1_part0.bmp")) {
    each([&](const ArtBox& b) {
      FillRect(cv, b.x + 8, b.y + 12, b.w - 16, b.h - 24, STEEL);
      // The 28-pixel band sits flush with the body's far edge in cell 0 and with its near edge in
      // the others: h - 40 + 28 equals the body's end at h - 12. The frame comes last so that it
      // stays visible over the band.
      FillRect(cv, b.x + 8, b.index == 0 ? b.y + b.h - 40 : b.y + 12, b.w - 16, 28, CRIMSON);
      FrameRect(cv, b.x + 8, b.y + 12, b.w - 16, b.h - 24, DARK, 4);
    });
  } else if (Is(name, "boss1_part1.bmp")) {
    each([&](const ArtBox& b) { Hull(cv, b, CRIMSON, STEEL, 0.04); });
  } else if (Is(name, "boss1_part2.bmp")) {
    each([&](const ArtBox& b) { PaintArmLink(cv, b, b.index); });
  } else if (Is(name, "boss1_part3.bmp")) {
    each([&](const ArtBox& b) {
      FillRect(cv, b.x + 16, b.y + 16, b.w - 32, b.h - 32, DARK);
      FrameRect(cv, b.x + 16, b.y + 16, b.w - 32, b.h - 32, GOLD, 4);
    });
  } else if (Is(name, "boss1_part4.bmp") || Is(name, "boss1_part5.bmp")) {
    const bool wedge = Is(name, "boss1_part5.bmp");
    each([&](const ArtBox& b) { OpeningGun(cv, b, b.index, 4, wedge ? GOLD : STEEL, wedge ? HOT : CRIMSON); });
  } else if (Is(name, "jet.bmp") || Is(name, "jet2.bmp")) {
    const bool down = Is(name, "jet2.bmp");
    each([&](const ArtBox& b) {
      // A larger len shifts the discs away from the nozzle edge without enlarging them. In jet.bmp
      // the outer disc's centre is at 0.7 of the width for cell 0 and 0.55 for cell 2.
      const double len = 0.6 + 0.15 * b.index;
      if (down) {
        FillCircle(cv, b.cx(), b.y + b.h * len * 0.5, b.w * 0.3, HOT, 200);
        FillCircle(cv, b.cx(), b.y + b.h * len * 0.3, b.w * 0.18, WHITE_HOT, 230);
      } else {
        FillCircle(cv, b.x + b.w * (1 - len * 0.5), b.cy(), b.h * 0.32, HOT, 200);
        FillCircle(cv, b.x + b.w * (1 - len * 0.3), b.cy(), b.h * 0.2, WHITE_HOT, 230);
      }
    });
  } else if (Is(name, "drilleff.bmp")) {
    each([&](const ArtBox& b) {
      // Seeding per cell from its index keeps one cell's sparks independent of how many cells were
      // painted before it.
      ArtRandom r(7 + b.index);
      for (int k = 0; k < 10; ++k)
        DrawLine(cv, b.cx(), b.cy(), b.x + r.Below(b.w), b.y + r.Below(b.h), 2, k % 2 ? HOT : WHITE_HOT);
    });
  } else if (Is(name, "boss4part0.bmp") || Is(name, "boss4part1.bmp")) {
    each([&](const ArtBox& b) {
      FillRect(cv, b.x + 6, b.y + b.h / 4, b.w - 12, b.h / 2, Shade(CRIMSON, 0.7));
      FrameRect(cv, b.x + 6, b.y + b.h / 4, b.w - 12, b.h / 2, GOLD, 2);
    });
  } else if (Is(name, "boss4part2.bmp")) {
    each([&](const ArtBox& b) {
      // The sign mirrors the whole part about the cell's horizontal centre line, so cell 0 and the
      // other cells are flipped copies.
      const double s = b.index == 0 ? 1 : -1;
      const double xs[] = {b.x + 4.0, b.x + b.w - 20.0, b.x + b.w - 10.0, b.x + b.w * 0.4};
      const double ys[] = {b.cy() + s * 14, b.cy() - s * 30, b.cy() + s * 10, b.cy() + s * 30};
      FillPolygon(cv, xs, ys, 4, STEEL);
      DrawLine(cv, b.x + 8, b.cy() + s * 14, b.x + b.w * 0.5, b.cy() + s * 8, 3, CRIMSON);
    });
  } else if (Is(name, "boss4part3.bmp")) {
    each([&](const ArtBox& b) {
      FillRect(cv, b.x + 10, b.y + 30, b.w - 20, b.h - 60, Shade(STEEL, 0.8));
      FrameRect(cv, b.x + 10, b.y + 30, b.w - 20, b.h - 60, CRIMSON, 3);
    });
  } else if (Is(name, "boss4part4.bmp")) {
    // Two guns share the sheet, four opening steps each: index 5 is the second gun at step 1.
    each([&](const ArtBox& b) { OpeningGun(cv, b, b.index % 4, 4, b.index < 4 ? GOLD : STEEL, b.index < 4 ? CYAN : HOT); });
  } else if (Is(name, "teki31.bmp") || Is(name, "teki32.bmp")) {
    const bool laser = Is(name, "teki32.bmp");
    each([&](const ArtBox& b) { OpeningGun(cv, b, b.index, 4, laser ? VIOLET : GREEN, laser ? CYAN : HOT); });
  } else if (Is(name, "part31.bmp") || Is(name, "part32.bmp")) {
    const bool laser = Is(name, "part32.bmp");
    each([&](const ArtBox& b) {
      RingCircle(cv, b.cx(), b.cy(), b.w * 0.4, 5, laser ? VIOLET : GREEN);
      for (int k = 0; k < 4; ++k) {
        const double t = k * 3.14159 / 2;
        // Both axes use the width, so the studs stay on the ring even when the cell isn't square.
        FillCircle(cv, b.cx() + std::cos(t) * b.w * 0.4, b.cy() + std::sin(t) * b.w * 0.4, 4, IVORY);
      }
    });
  } else if (Is(name, "boss2_part0.bmp")) {
    each([&](const ArtBox& b) {
      FillRect(cv, b.x + 8, b.y + 16, b.w - 16, b.h - 32, STEEL);
      FillRect(cv, b.x + 20, b.index == 0 ? b.y + b.h - 30 : b.y + 16, b.w - 40, 14, CYAN);
    });
  } else if (Is(name, "boss2_part1.bmp")) {
    each([&](const ArtBox& b) { FillRect(cv, b.x + 4, b.y + 8, b.w - 8, b.h - 16, b.index == 0 ? CRIMSON : GOLD); });
  } else if (Is(name, "bossNpart0.bmp")) {
    each([&](const ArtBox& b) {
      FillRect(cv, b.x + 4, b.y + 18, b.w - 8, b.h - 36, Shade(STEEL, 0.9));
      for (int k = 0; k < 5; ++k) FillCircle(cv, b.x + 40 + k * 50, b.cy(), 14, CRIMSON);
    });
  } else if (Is(name, "bossNpart1.bmp")) {
    each([&](const ArtBox& b) {
      // The first two cells stay unpainted. Cell 2 is a gun held fully open, cells 3 to 5 open in
      // three steps, and cells from 6 on open in four; index 4 is therefore step 1 of 3, half
      // open.
      if (b.index < 2) return;
      if (b.index == 2) OpeningGun(cv, b, 3, 4, DARK, CYAN);
      else if (b.index <= 5) OpeningGun(cv, b, b.index - 3, 3, STEEL, HOT);
      else OpeningGun(cv, b, b.index - 6, 4, GOLD, CRIMSON);
    });
  } else if (Is(name, "bossNpart2.bmp")) {
    each([&](const ArtBox& b) { ShadedEllipse(cv, b.cx(), b.cy(), b.w * 0.35, b.h * 0.3, STEEL); });
  } else if (Is(name, "bossHpart0.bmp")) {
    each([&](const ArtBox& b) {
      ShadedEllipse(cv, b.cx(), b.cy(), b.w * 0.4, b.h * 0.4, b.index == 0 ? STEEL : Shade(GOLD, 0.8));
      if (b.index == 1) FillRect(cv, b.x + int(b.w * 0.55), int(b.cy()) - 6, int(b.w * 0.4), 12, DARK);
    });
  } else if (Is(name, "bossHpart1.bmp")) {
    each([&](const ArtBox& b) { OpeningGun(cv, b, b.index, 4, CRIMSON, HOT); });
  } else if (Is(name, "bossUpart0.bmp")) {
    each([&](const ArtBox& b) {
      if (b.index == 3) {
        FillRect(cv, b.x + b.w / 2, int(b.cy()) - 5, b.w / 3, 10, GOLD);
        // Leaves only this cell's painter; the loop in EachCell carries on.
        return;
      }
      FillRect(cv, b.x + 8, b.y + 14, b.w - 16, b.h - 28, b.index == 2 ? CRIMSON : STEEL);
      if (b.index == 2) FillCircle(cv, b.x + b.w - 20, b.cy(), 12, CYAN);
    });
  } else if (Is(name, "boss1_shield.bmp")) {
    each([&](const ArtBox& b) {
      RingCircle(cv, b.cx(), b.cy(), b.w * 0.44, 10, CYAN, 200);
      // Each cell turns the six studs by 22.5 degrees. Eight cells make a half turn, which brings
      // studs spaced 60 degrees apart back onto the same places, so an eight-cell sheet loops
      // smoothly.
      const double t = b.index * 3.14159 / 8;
      for (int k = 0; k < 6; ++k) {
        const double u = t + k * 3.14159 / 3;
        FillCircle(cv, b.cx() + std::cos(u) * b.w * 0.44, b.cy() + std::sin(u) * b.w * 0.44, 10, IVORY, 220);
      }
    });
  } else if (Is(name, "bak_0.bmp")) {
    each([&](const ArtBox& b) { Burst(cv, b, 6, HOT); });
  } else if (Is(name, "bomb_bak2.png")) {
    each([&](const ArtBox& b) { Burst(cv, b, 8, CYAN); });
  } else if (Is(name, "b20.png")) {
    each([&](const ArtBox& b) {
      Glow(cv, b.cx(), b.cy(), b.w * (0.3 + 0.03 * b.index), VIOLET);
      RingCircle(cv, b.cx(), b.cy(), b.w * 0.42, 3, CYAN, 200);
    });
  } else if (Is(name, "b21.png") || Is(name, "b23.bmp") || Is(name, "b24.bmp")) {
    const Rgb color = Is(name, "b21.png") ? CYAN : Is(name, "b23.bmp") ? HOT : CRIMSON;
    each([&](const ArtBox& b) {
      const int cell = b.index;
      // Cells 0 to 3 are a growing muzzle flash, 4 to 7 an unchanging shot, and from 8 on a ring
      // that widens as it fades, with alpha 255 at cell 8 and 105 at cell 11.
      if (cell < 4) {
        FillCircle(cv, b.cx(), b.cy(), b.h * (0.15 + 0.08 * cell), WHITE_HOT, 220);
      } else if (cell < 8) {
        FillCircle(cv, b.cx(), b.cy(), b.h * 0.36, color);
        FillCircle(cv, b.cx() - b.w * 0.06, b.cy(), b.h * 0.2, WHITE_HOT);
        // Only cells wider than they are tall get the translucent trail, which runs from the
        // centre to the right, behind a shot flying left.
        if (b.w > b.h) FillRect(cv, int(b.cx()), int(b.cy() - b.h * 0.2), b.w / 3, int(b.h * 0.4), color, 160);
      } else {
        RingCircle(cv, b.cx(), b.cy(), b.h * (0.2 + 0.07 * (cell - 8)), 2, color, 255 - 50 * (cell - 8));
      }
    });
  } else {
    // The folder matched but the name isn't one of the sheets above.
    return false;
  }
  return true;
}
