/*
 * Paints the stage 2 sprite sheets shape by shape into a canvas, choosing the painter from the
 * asset's path. PaintStage2Art checks the folder, then tests the file name against a fixed list
 * and runs the one painter that fits. Painters of sheets with several cells ask CellOfSheet for
 * each box and draw around its centre; the others use fixed coordinates or the canvas size. Shared
 * helpers give plates and hazard bands one look. Later shapes cover earlier ones, so the order of
 * calls inside a painter decides what is seen.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "tools/art.h"

// Stage 2's own pictures, in the machine works' palette: gunmetal plates,
// steel chains and blades, hazard orange on the traps, and the boss's
// serpent green with hot orange cores.
namespace {

constexpr Rgb STEEL{150, 160, 175};
constexpr Rgb GUNMETAL{70, 78, 92};
constexpr Rgb DARK{34, 38, 48};
constexpr Rgb HAZARD{235, 140, 30};
constexpr Rgb BLADE_EDGE{220, 230, 240};
constexpr Rgb CORE{255, 110, 40};
constexpr Rgb CORE_HOT{255, 230, 120};
constexpr Rgb SERPENT{60, 130, 95};
constexpr Rgb SERPENT_DARK{28, 70, 52};
constexpr Rgb DRONE{120, 90, 170};
constexpr Rgb GLOW{150, 220, 255};
constexpr Rgb DUST{150, 140, 125};
constexpr double PI = 3.14159265358979323846;

// Matches the whole path, case included, so "bak30.PNG" and "bak30.png" would be two different
// names here.
bool Is(const ImageAsset& a, const char* name) {
  const std::string path = a.path;
  const std::string want = std::string("data/enemy/stage02/") + name;
  // Both sides are std::string, so == compares the characters; on two bare char pointers it would
  // compare addresses.
  return path == want;
}

// A riveted metal plate.
void Plate(Canvas& c, int x, int y, int w, int h, Rgb color) {
  FillRect(c, x, y, w, h, Shade(color, 0.7));
  FillRect(c, x + 2, y + 2, w - 4, h - 4, color);
  FillRect(c, x + 2, y + 2, w - 4, 3, Shade(color, 1.3));
  // The frame follows the fills, which would otherwise cover its inner edge.
  FrameRect(c, x, y, w, h, Shade(color, 0.45), 2);
  // Both rivet columns sit 6 pixels in from the outermost pixel: with x = 0 and w = 56 they are 6
  // and 49, and the last column is 55.
  for (int rx : {x + 6, x + w - 7})
    for (int ry : {y + 6, y + h - 7}) FillCircle(c, rx, ry, 2, Shade(color, 1.4));
}

// Diagonal hazard stripes across a band.
void Hazard(Canvas& c, int x, int y, int w, int h) {
  FillRect(c, x, y, w, h, HAZARD);
  // Each stripe moves right by h while it rises by h, so it leans at 45 degrees whatever the
  // band's height. Starting at -h lets a stripe reach the top left corner; w = 48 and h = 12 give
  // k = -12, 0, 12, 24 and 36.
  for (int k = -h; k < w; k += 12) DrawLine(c, x + k, y + h, x + k + h, y, 4, DARK);
  FrameRect(c, x, y, w, h, DARK, 1);
}

// Two rings 8 above and 8 below the centre are joined by a bar 28 pixels long. The mount plate is
// painted last and covers the bar's lowest 4 rows.
void Link(Canvas& c, double cx, double cy, bool mount) {
  RingCircle(c, cx, cy - 8, 7, 3, STEEL);
  RingCircle(c, cx, cy + 8, 7, 3, Shade(STEEL, 0.8));
  FillRect(c, static_cast<int>(cx) - 2, static_cast<int>(cy) - 14, 4, 28, Shade(STEEL, 1.2));
  if (mount) Plate(c, static_cast<int>(cx) - 14, static_cast<int>(cy) + 10, 28, 10, GUNMETAL);
}

// A slab piece of a hanging ceiling: its box runs from 16 above to 26 below
// the position; the underside is a row of teeth.
void SlabPiece(Canvas& c, const ArtBox& b, bool left, bool right) {
  const int top = static_cast<int>(b.cy()) - 16, bottom = static_cast<int>(b.cy()) + 26;
  // Only an outer end is drawn 2 pixels short. An inner end runs to the cell's edge, so that
  // neighbouring pieces meet without a gap.
  const int x0 = b.x + (left ? 2 : 0), x1 = b.x + b.w - (right ? 2 : 0);
  // Of the 42 rows between top and bottom the plate takes 34; the last 8 are left for the teeth.
  Plate(c, x0, top, x1 - x0, bottom - top - 8, GUNMETAL);
  Hazard(c, x0 + 2, top + 3, x1 - x0 - 4, 8);
  // Only whole teeth are drawn. A span of 62 pixels holds 7 of them, 56 pixels in all, and the
  // remaining 6 stay bare.
  for (int x = x0; x + 8 <= x1; x += 8) {
    const double xs[3] = {double(x), x + 8.0, x + 4.0};
    const double ys[3] = {double(bottom - 8), double(bottom - 8), double(bottom)};
    FillPolygon(c, xs, ys, 3, BLADE_EDGE);
  }
}

void Ceiling(const ImageAsset& a, Canvas& c) {
  Link(c, CellOfSheet(a, 0).cx(), CellOfSheet(a, 0).cy(), false);
  Link(c, CellOfSheet(a, 1).cx(), CellOfSheet(a, 1).cy(), true);
  // Cell 2 is a complete slab with both ends finished, while cells 3, 4 and 5 are the left, middle
  // and right pieces of a longer one.
  SlabPiece(c, CellOfSheet(a, 2), true, true);
  SlabPiece(c, CellOfSheet(a, 3), true, false);
  SlabPiece(c, CellOfSheet(a, 4), false, false);
  SlabPiece(c, CellOfSheet(a, 5), false, true);
}

void WallBlocks(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < a.columns * a.rows; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    const bool sent = i >= 4;  // the boss's blocks (subtypes 5, 6) are bare rock-grey
    const Rgb color = sent ? Rgb{110, 100, 90} : Mix(GUNMETAL, STEEL, 0.15 * i);
    Plate(c, b.x, b.y, b.w, b.h, color);
    // Cracks that show a block can crumble.
    DrawLine(c, b.x + 10 + 4 * i, b.y + 8, b.cx(), b.cy(), 2, Shade(color, 0.5));
    // The two cracks meet at the block's centre. Their outer ends shift with i, by 4 pixels across
    // and 3 up, so no two blocks crack alike.
    DrawLine(c, b.cx(), b.cy(), b.x + b.w - 12, b.y + b.h - 10 - 3 * i, 2, Shade(color, 0.5));
  }
}

void FacingPiece(Canvas& c) {
  // Plate and band are both centred on (32, 32), so a change to one margin needs the same change
  // on the opposite side.
  Plate(c, 4, 4, 56, 56, STEEL);
  Hazard(c, 8, 26, 48, 12);
}

void Hub(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 4; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    FillCircle(c, b.cx(), b.cy(), 44, DARK);
    ShadedEllipse(c, b.cx(), b.cy(), 40, 40, GUNMETAL);
    // The iris opens over the core, frame by frame.
    const double open = 6 + 8 * i;
    FillCircle(c, b.cx(), b.cy(), open + 3, Shade(CORE, 0.6));
    FillCircle(c, b.cx(), b.cy(), open, CORE);
    // The highlight shifts up and left by a third of the radius and is a third as large, so its
    // far edge stays within the core at about 0.8 of the radius.
    FillCircle(c, b.cx() - open / 3, b.cy() - open / 3, open / 3, CORE_HOT);
    for (int k = 0; k < 6; ++k) {
      const double t = k * PI / 3;
      // Six ribs, 60 degrees apart, start just outside the opening and end at 38, so they shrink
      // from 30 pixels to 6 as the iris widens.
      DrawLine(c, b.cx() + std::cos(t) * (open + 2), b.cy() + std::sin(t) * (open + 2), b.cx() + std::cos(t) * 38,
               b.cy() + std::sin(t) * 38, 2, DARK);
    }
  }
}

void Pod(const ImageAsset& a, Canvas& c) {
  const ArtBox body = CellOfSheet(a, 0), turret = CellOfSheet(a, 1);
  ShadedEllipse(c, body.cx(), body.cy(), 18, 13, HAZARD);
  FillCircle(c, body.cx(), body.cy(), 5, DARK);
  // The barrel starts 6 pixels behind the turret's centre and is drawn first, so the dome hides
  // its root.
  FillRect(c, static_cast<int>(turret.cx()) - 6, static_cast<int>(turret.cy()) - 4, 30, 8, STEEL);
  ShadedEllipse(c, turret.cx(), turret.cy(), 10, 10, GUNMETAL);
}

void Bars(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 2; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    // The cell's centre is the bar's root, and the bar extends from there along +x.
    const int x0 = static_cast<int>(b.cx()), y = static_cast<int>(b.cy());
    const int length = i == 0 ? 190 : 185, half = i == 0 ? 26 : 14;
    for (int x = x0; x < x0 + length; x += 4) {
      // The first bar flares towards its far end. The product is taken before the integer division
      // to keep precision: at the root 26 * 60 / 250 gives 6, at the last strip 26 * 248 / 250
      // gives 25.
      const int h = i == 0 ? half * (x - x0 + 60) / (length + 60) : half;
      FillRect(c, x, y - h, 4, 2 * h, Mix(STEEL, GUNMETAL, double(x - x0) / length));
    }
    Hazard(c, x0 + length - 24, y - 6, 20, 12);
    // Painted last so the round cap covers the square root of the bar.
    FillCircle(c, x0, y, half, DARK);
  }
}

// A ring block: a plate over the whole of its 64x128 solid box, the hazard
// band across its middle.
void RingBlock(Canvas& c) {
  Plate(c, 0, 0, c.width, c.height, GUNMETAL);
  // Half the height less 7 centres the 14-pixel band: on a height of 128 it covers rows 57 to 70.
  Hazard(c, 4, c.height / 2 - 7, c.width - 8, 14);
}

void Drone(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 4; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    ShadedEllipse(c, b.cx(), b.cy(), 12, 12, DRONE);
    // Its shell parts as it opens.
    for (int k = 0; k < 4; ++k) {
      const double t = PI / 4 + k * PI / 2;
      // The four shell pieces move out along the diagonals, at 4, 6.5, 9 and 11.5 pixels from the
      // centre.
      const double r = 4 + 2.5 * i;
      FillCircle(c, b.cx() + std::cos(t) * r, b.cy() + std::sin(t) * r, 4, Shade(DRONE, 0.6));
    }
    // The light grows from 3 to 6 and is drawn after the shells, which would hide it in the first
    // frame.
    FillCircle(c, b.cx(), b.cy(), 3 + i, GLOW);
  }
}

void DroneBlade(Canvas& c) {
  const double xs[4] = {32, 60, 58, 32}, ys[4] = {29, 31, 34, 35};
  FillPolygon(c, xs, ys, 4, BLADE_EDGE);
  DrawLine(c, 32, 32, 58, 33, 1, Shade(STEEL, 0.6));
}

void Glow(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 2; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    // Discs go from large to small, since a larger one drawn later would bury the rest. In the
    // first cell the mix factor rises from about 0.06 at the rim to 0.81 in the middle; the second
    // cell adds 0.2 to each.
    for (int r = 15; r > 0; r -= 3) FillCircle(c, b.cx(), b.cy(), r, Mix(DRONE, GLOW, 1.0 - r / 16.0 + 0.2 * i));
  }
}

void MidBoss2(Canvas& c) {
  const double cx = 96, cy = 64;
  const double xs[6] = {cx - 70, cx - 20, cx + 60, cx + 70, cx + 60, cx - 20};
  const double ys[6] = {cy, cy - 52, cy - 30, cy, cy + 30, cy + 52};
  FillPolygon(c, xs, ys, 6, GUNMETAL);
  // Offsets of 27 with a half-height of 24 leave a strip of 6 rows between the two domes, along
  // the hull's axis.
  ShadedEllipse(c, cx, cy - 27, 30, 24, STEEL);
  ShadedEllipse(c, cx, cy + 27, 30, 24, STEEL);
  ShadedEllipse(c, cx + 30, cy, 20, 18, Shade(STEEL, 0.8));
  Hazard(c, static_cast<int>(cx) - 60, static_cast<int>(cy) - 5, 26, 10);
}

void MidBoss2Core(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 4; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    FillRect(c, b.x + 2, b.y + 2, b.w - 4, b.h - 4, DARK);
    // The slot's half-height runs 3, 6, 9, 12, so it opens evenly up and down from the cell's
    // centre line.
    const int open = 3 + 3 * i;
    FillRect(c, b.x + 6, static_cast<int>(b.cy()) - open, b.w - 12, 2 * open, CORE);
    // The hot band is half as high as the slot. For open = 3 the integer half is 1, so the band
    // starts one row above the centre and is 3 rows high.
    FillRect(c, b.x + 10, static_cast<int>(b.cy()) - open / 2, b.w - 20, open, CORE_HOT);
  }
}

void Gun(Canvas& c) {
  FillRect(c, 32, 26, 30, 12, STEEL);
  FillRect(c, 56, 24, 6, 16, Shade(STEEL, 0.7));
  // The dome comes last to cover the square end of the barrel, which starts at the same centre.
  ShadedEllipse(c, 32, 32, 14, 14, GUNMETAL);
}

void ArmSegments(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 4; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    const int x0 = static_cast<int>(b.cx()), y = static_cast<int>(b.cy());
    const bool tip = i >= 2;
    // Cells 2 and 3 are the end pieces: 168 pixels of arm plus a 22-pixel point reach 190 from the
    // joint, while the plain segments stop at 64.
    const int length = tip ? 168 : 64;
    FillRect(c, x0, y - 12, length, 24, Shade(GUNMETAL, 0.8));
    FillRect(c, x0 + 2, y - 10, length - 4, 6, STEEL);
    FillCircle(c, x0, y, 14, STEEL);
    if (tip) {
      const double xs[3] = {double(x0 + length), double(x0 + length + 22), double(x0 + length)};
      const double ys[3] = {double(y - 14), double(y), double(y + 14)};
      FillPolygon(c, xs, ys, 3, BLADE_EDGE);
    }
  }
}

void Blades(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 2; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    const double cy = b.cy(), cx = b.cx();
    const double half = i == 0 ? 48 : 94, thick = i == 0 ? 12 : 24;
    // The point begins as far back as the blade is thick, which makes both slopes 45 degrees. The
    // small blade is flat up to cx + 36 and comes to its tip at cx + 48.
    const double xs[5] = {cx - half, cx + half - thick, cx + half, cx + half - thick, cx - half};
    const double ys[5] = {cy - thick, cy - thick, cy, cy + thick, cy + thick};
    FillPolygon(c, xs, ys, 5, STEEL);
    DrawLine(c, cx - half, cy - thick + 2, cx + half - 2, cy, 2, BLADE_EDGE);
    // The striped butt is as wide as the blade is thick and covers its full height.
    Hazard(c, static_cast<int>(cx - half), static_cast<int>(cy - thick), static_cast<int>(thick), static_cast<int>(2 * thick));
  }
}

// The wall and its blade fill their solid boxes (96 x 256 and 112 x 64).
void Guillotine(Canvas& c) {
  Plate(c, 0, 0, 96, 256, GUNMETAL);
  for (int y = 12; y < 256; y += 24) Hazard(c, 8, y, 80, 8);
}

void GuillotineBlade(Canvas& c) {
  FillRect(c, 0, 0, 112, 64, STEEL);
  FrameRect(c, 0, 0, 112, 64, Shade(STEEL, 0.6), 2);
  // The bright cutting edge is on the right, so the blade is drawn facing +x.
  DrawLine(c, 108, 4, 108, 60, 3, BLADE_EDGE);
}

// Shaft and head are separate pictures that share the axis x = 48: the shaft spans 40 to 56 and
// the head 6 to 90. Moving one alone would set the head off-centre.
void Hammer(Canvas& c, bool head) {
  if (!head) {
    FillRect(c, 40, 0, 16, 192, GUNMETAL);
    FillRect(c, 43, 0, 4, 192, STEEL);
    for (int y = 16; y < 192; y += 40) FillRect(c, 36, y, 24, 6, DARK);
    return;
  }
  Plate(c, 6, 24, 84, 144, Shade(GUNMETAL, 0.9));
  Hazard(c, 12, 30, 72, 14);
  // Both bands keep 6 pixels from the plate's ends: 30 - 24 at the top and 168 - 162 at the
  // bottom.
  Hazard(c, 12, 148, 72, 14);
}

void BossHead(Canvas& c) {
  const double cx = 160, cy = 128;
  // The outline tapers to a snout at x = 10 and ends in a flat back at x = 300, so the head faces
  // left.
  const double xs[7] = {cx - 150, cx - 60, cx + 40, cx + 140, cx + 140, cx + 40, cx - 60};
  const double ys[7] = {cy, cy - 80, cy - 100, cy - 60, cy + 60, cy + 100, cy + 80};
  FillPolygon(c, xs, ys, 7, SERPENT_DARK);
  ShadedEllipse(c, cx + 10, cy, 96, 90, SERPENT);
  for (int k = -2; k <= 2; ++k) DrawLine(c, cx - 40 + 20 * k, cy - 70, cx + 20 * k, cy + 70, 2, SERPENT_DARK);
  FillCircle(c, cx - 40, cy - 40, 14, CORE_HOT);
  FillCircle(c, cx - 40, cy + 40, 14, CORE_HOT);
  // The pupils sit 4 pixels left of the eyes' centres, so the gaze follows the snout.
  FillCircle(c, cx - 44, cy - 40, 6, DARK);
  FillCircle(c, cx - 44, cy + 40, 6, DARK);
}

void BossCore(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 4; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    ShadedEllipse(c, b.cx(), b.cy(), 28, 28, SERPENT_DARK);
    // The eye widens through 6, 13, 20 and 27, which leaves a rim of 1 pixel of the 28-pixel
    // socket at the end.
    const double open = 6 + 7 * i;
    FillCircle(c, b.cx(), b.cy(), open, CORE);
    FillCircle(c, b.cx() - open / 3, b.cy() - open / 3, open / 3, CORE_HOT);
  }
}

void BossTail(const ImageAsset& a, Canvas& c) {
  const ArtBox joint = CellOfSheet(a, 0), segment = CellOfSheet(a, 1), tip = CellOfSheet(a, 2);
  ShadedEllipse(c, joint.cx(), joint.cy(), 32, 32, SERPENT_DARK);
  FillCircle(c, joint.cx(), joint.cy(), 12, SERPENT);
  // Centre offset and radius are both 104, so the segment's left end falls exactly on the cell's
  // centre and the body extends along +x.
  ShadedEllipse(c, segment.cx() + 104, segment.cy(), 104, 80, SERPENT);
  for (int k = 0; k < 5; ++k)
    DrawLine(c, segment.cx() + 30 + 35 * k, segment.cy() - 70, segment.cx() + 30 + 35 * k, segment.cy() + 70, 3,
             SERPENT_DARK);
  // The tip also starts at its cell's centre and comes to a point 220 pixels out, where the
  // glowing spike drawn below ends too.
  const double xs[4] = {tip.cx(), tip.cx() + 200, tip.cx() + 220, tip.cx() + 200};
  const double ys[4] = {tip.cy(), tip.cy() - 70, tip.cy(), tip.cy() + 70};
  FillPolygon(c, xs, ys, 4, SERPENT);
  const double sx[3] = {tip.cx() + 150, tip.cx() + 220, tip.cx() + 150};
  const double sy[3] = {tip.cy() - 24, tip.cy(), tip.cy() + 24};
  FillPolygon(c, sx, sy, 3, CORE);
}

void Tooth(Canvas& c) {
  const double xs[3] = {58, 90, 58}, ys[3] = {54, 64, 74};
  FillPolygon(c, xs, ys, 3, BLADE_EDGE);
  DrawLine(c, 58, 64, 88, 64, 1, Shade(STEEL, 0.6));
}

void Jaws(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 2; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    const double hx = b.cx(), cy = b.cy();
    const double side = i == 0 ? 1 : -1;  // teeth face the other jaw
    // The hinge is at the cell's centre and the jaw reaches 300 pixels to its left, narrowing from
    // a half-height of 28 to 18.
    const double xs[4] = {hx + 20, hx - 300, hx - 300, hx + 20};
    const double ys[4] = {cy - 28, cy - 18, cy + 18, cy + 28};
    FillPolygon(c, xs, ys, 4, SERPENT);
    // The minus sign puts the ridge on the jaw's back, away from the teeth.
    DrawLine(c, hx - 296, cy - side * 16, hx + 16, cy - side * 24, 3, SERPENT_DARK);
    for (double x = hx - 280; x < hx - 20; x += 32) {
      const double tx[3] = {x, x + 16, x + 8};
      // The roots lie at 14, inside the jaw's narrowest half-height of 18, so no gap shows between
      // tooth and jaw.
      const double ty[3] = {cy + side * 14, cy + side * 14, cy + side * 34};
      FillPolygon(c, tx, ty, 3, BLADE_EDGE);
    }
  }
}

void BossShot(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 8; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    const bool vanish = i >= 4;
    // In flight the radius flickers between 9 and 10; in the vanishing cells it shrinks through
    // 12, 9.5, 7 and 4.5.
    const double r = vanish ? 12 - 2.5 * (i - 4) : 9 + (i % 2);
    // Alpha falls 220, 175, 130, 85, so the last cell is faint but still visible.
    const int alpha = vanish ? 220 - 45 * (i - 4) : 255;
    // A half-transparent disc 10 pixels behind acts as a trail and shows that the shot is drawn
    // flying along +x.
    FillCircle(c, b.cx() - 10, b.cy(), r + 2, Shade(CORE, 0.7), alpha / 2);
    FillCircle(c, b.cx(), b.cy(), r, CORE, alpha);
    FillCircle(c, b.cx() + 2, b.cy(), r / 2, CORE_HOT, alpha);
  }
}

void ChainSparks(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 6; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    for (int k = 0; k < 6; ++k) {
      // Each frame turns the six rays by 0.3 radians and lengthens them by 2, so the burst spins
      // as it spreads from 3 to 13 pixels.
      const double t = k * PI / 3 + i * 0.3, r = 3 + 2 * i;
      DrawLine(c, b.cx(), b.cy(), b.cx() + std::cos(t) * r, b.cy() + std::sin(t) * r, 2, Mix(CORE_HOT, STEEL, i / 6.0),
               255 - 35 * i);
    }
  }
}

void Dust(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 12; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    // Over the twelve frames the size grows from 10 to 28.7 while alpha drops from 230 to 43, so
    // the cloud thins as it spreads.
    const double r = 10 + 1.7 * i;
    const int alpha = 230 - 17 * i;
    FillCircle(c, b.cx() - 6, b.cy() + 4, r * 0.8, Shade(DUST, 0.8), alpha);
    FillCircle(c, b.cx() + 5, b.cy() - 3, r * 0.7, DUST, alpha);
  }
}

void Debris(const ImageAsset& a, Canvas& c) {
  for (int i = 0; i < 4; ++i) {
    const ArtBox b = CellOfSheet(a, i);
    double xs[5], ys[5];
    for (int k = 0; k < 5; ++k) {
      // Adding i turns each chunk by one more radian.
      const double t = k * 2 * PI / 5 + i;
      // The remainder gives uneven but repeatable corners, between 10 and 18 from the centre.
      // Chunk 0 gets 10, 17, 15, 13 and 11.
      const double r = 10 + (k * 7 + i * 3) % 9;
      xs[k] = b.cx() + std::cos(t) * r;
      ys[k] = b.cy() + std::sin(t) * r;
    }
    FillPolygon(c, xs, ys, 5, Mix(GUNMETAL, Rgb{110, 100, 90}, i / 3.0));
  }
}

}  // namespace

// Returns true once a painter has run. For a path outside the folder or a name not in the list it
// returns false and leaves the canvas untouched.
bool PaintStage2Art(const ImageAsset& asset, Canvas& canvas) {
  // 19 is the length of the folder prefix, slash included, and must change along with the text.
  if (std::strncmp(asset.path, "data/enemy/stage02/", 19) != 0) return false;
  if (Is(asset, "tsuritennjo.bmp")) Ceiling(asset, canvas);
  else if (Is(asset, "kabe.bmp")) WallBlocks(asset, canvas);
  else if (Is(asset, "kabe2.bmp")) FacingPiece(canvas);
  else if (Is(asset, "chuboss.bmp")) Hub(asset, canvas);
  else if (Is(asset, "chuboss_houdai.bmp")) Pod(asset, canvas);
  else if (Is(asset, "chuboss_part00.bmp")) Bars(asset, canvas);
  else if (Is(asset, "chuboss_part01.bmp")) RingBlock(canvas);
  else if (Is(asset, "teki28.bmp")) Drone(asset, canvas);
  else if (Is(asset, "part28_00.bmp")) DroneBlade(canvas);
  else if (Is(asset, "part28_01.bmp")) Glow(asset, canvas);
  else if (Is(asset, "chuboss2.bmp")) MidBoss2(canvas);
  else if (Is(asset, "chuboss2_part00.bmp")) MidBoss2Core(asset, canvas);
  else if (Is(asset, "chuboss2_part01.bmp")) Gun(canvas);
  else if (Is(asset, "chuboss2_part02.bmp")) ArmSegments(asset, canvas);
  else if (Is(asset, "blade.bmp")) Blades(asset, canvas);
  else if (Is(asset, "giro.bmp")) Guillotine(canvas);
  else if (Is(asset, "giropart.bmp")) GuillotineBlade(canvas);
  else if (Is(asset, "hammer01.bmp")) Hammer(canvas, false);
  else if (Is(asset, "hammer02.bmp")) Hammer(canvas, true);
  else if (Is(asset, "boss.bmp")) BossHead(canvas);
  else if (Is(asset, "boss_part00.bmp")) BossCore(asset, canvas);
  else if (Is(asset, "boss_part01.bmp")) BossTail(asset, canvas);
  else if (Is(asset, "boss_part02.bmp")) Tooth(canvas);
  else if (Is(asset, "boss_part03.bmp")) Jaws(asset, canvas);
  else if (Is(asset, "b16.bmp")) BossShot(asset, canvas);
  else if (Is(asset, "bak30.PNG")) ChainSparks(asset, canvas);
  else if (Is(asset, "bakkaabe3.png")) Dust(asset, canvas);
  else if (Is(asset, "houkai1.bmp")) Debris(asset, canvas);
  else return false;
  return true;
}
