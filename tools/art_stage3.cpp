/*
 * Paints the stage 3 sprites into a canvas, picking the drawing by file name. PaintStage3Art is
 * the way in: it rejects paths outside the stage's folder, draws simple pictures directly and
 * hands sheets to EachCell, which calls a small painter with each cell's box and index. That index
 * selects the animation frame or the kind of part. Core, Barrel and Plate are shared, so a change
 * to one shows in several pictures. Shapes are laid over each other in call order.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "tools/art.h"

// Stage 3's machines in the stage's own colours: cold steel and teal for the
// maze blocks, rings and the wheel, amber for what opens (shutters, muzzles,
// guns), and a red core wherever the player must shoot. Machine parts point
// along +x (their angle 0); blocks read as solid, riveted plates.
namespace {

constexpr Rgb STEEL{78, 104, 120};
constexpr Rgb DARK{38, 52, 62};
constexpr Rgb TEAL{60, 190, 190};
constexpr Rgb AMBER{236, 160, 48};
constexpr Rgb CORE{220, 52, 72};
constexpr Rgb PALE{170, 196, 204};
constexpr double PI = 3.14159265358979323846;

// Accepts any text before "stage03/" but needs the rest to match in full. The 8 skips the folder
// name and its slash.
bool Is(const ImageAsset& a, const char* name) {
  const char* p = std::strstr(a.path, "stage03/");
  return p != nullptr && std::strcmp(p + 8, name) == 0;
}

// A riveted plate: bevelled edges, a darker face and rivets in the corners.
void Plate(Canvas& cv, ArtBox b, Rgb face, int inset = 0) {
  // The inset is taken from both sides, hence twice from the width and height.
  ArtBox o{b.x + inset, b.y + inset, b.w - 2 * inset, b.h - 2 * inset};
  FillRect(cv, o.x, o.y, o.w, o.h, Shade(face, 0.55));
  FillRect(cv, o.x + 2, o.y + 2, o.w - 4, o.h - 4, face);
  FillRect(cv, o.x + 2, o.y + 2, o.w - 4, 3, Shade(face, 1.35));
  FillRect(cv, o.x + 2, o.y + 2, 3, o.h - 4, Shade(face, 1.2));
  FillRect(cv, o.x + 2, o.y + o.h - 5, o.w - 4, 3, Shade(face, 0.7));
  // Rivets grow to radius 3 only if both sides reach 48; a plate of 128 by 40 keeps the small
  // ones.
  int r = o.w >= 48 && o.h >= 48 ? 3 : 2;
  for (int sx : {o.x + 7, o.x + o.w - 8})
    for (int sy : {o.y + 7, o.y + o.h - 8}) FillCircle(cv, sx, sy, r, PALE);
}

// A core: a dark socket whose red eye opens with t (0 shut, 1 open).
void Core(Canvas& cv, ArtBox b, double radius, double t) {
  FillCircle(cv, b.cx(), b.cy(), radius, DARK);
  RingCircle(cv, b.cx(), b.cy(), radius, 3, STEEL);
  // A shut core shows a slit only. Without the early return the + 2 and + 1 below would leave a
  // small red eye even at t = 0.
  if (t <= 0) {
    DrawLine(cv, b.cx() - radius * 0.8, b.cy(), b.cx() + radius * 0.8, b.cy(), 3, Shade(STEEL, 1.3));
    return;
  }
  // At t = 1 a core of radius 28 gets an eye of 0.75 * 28 + 2 = 23, which leaves part of the dark
  // socket visible around it.
  ShadedEllipse(cv, b.cx(), b.cy(), radius * 0.75 * t + 2, radius * 0.75 * t + 2, CORE);
  FillCircle(cv, b.cx() - radius * 0.2 * t, b.cy() - radius * 0.2 * t, radius * 0.15 * t + 1, Rgb{255, 200, 200});
}

// A barrel along +x from the cell centre.
void Barrel(Canvas& cv, ArtBox b, double length, double width, Rgb color) {
  // The barrel begins at the box's centre, so callers move its root by shifting the box. The casts
  // drop fractions.
  FillRect(cv, static_cast<int>(b.cx()), static_cast<int>(b.cy() - width / 2), static_cast<int>(length),
           static_cast<int>(width), color);
  // The muzzle band takes the last 4 pixels of the length and stands out 1 pixel above and below.
  FillRect(cv, static_cast<int>(b.cx() + length - 4), static_cast<int>(b.cy() - width / 2 - 1), 4,
           static_cast<int>(width + 2), Shade(color, 0.6));
}

void EachCell(const ImageAsset& a, Canvas& cv, auto&& paint) {
  // A sheet with no grid set counts as one cell, which also avoids a division by zero below.
  int cols = a.columns > 0 ? a.columns : 1, rows = a.rows > 0 ? a.rows : 1;
  int w = cv.width / cols, h = cv.height / rows;
  // Cells are numbered row by row from the top left: with 4 columns, row 1 and column 2 give index
  // 6.
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k) paint(ArtBox{k * w, r * h, w, h}, r * cols + k);
}

// The wheel: a dark disc with its hub; the two halves of the second form are
// its left and right halves.
void Wheel(Canvas& cv) {
  FillCircle(cv, 80, 80, 70, Shade(STEEL, 0.6));
  RingCircle(cv, 80, 80, 70, 5, TEAL);
  FillRect(cv, 76, 4, 8, 152, DARK);  // the seam where it splits
  for (int k = 0; k < 8; ++k) {
    // The half step of PI / 8 keeps the rivets off the seam: the nearest are about 20 pixels to
    // either side of it.
    double a = k * PI / 4 + PI / 8;
    FillCircle(cv, 80 + std::cos(a) * 52, 80 + std::sin(a) * 52, 6, PALE);
  }
  ShadedEllipse(cv, 52, 80, 14, 26, STEEL);
  ShadedEllipse(cv, 108, 80, 14, 26, STEEL);
  // The hub is drawn last, over the seam and the inner ends of both ellipses.
  FillCircle(cv, 80, 80, 16, DARK);
}

void MidBossBody(Canvas& cv) {
  double xs[] = {20, 70, 150, 186, 150, 70, 20, 6};
  double ys[] = {20, 6, 22, 80, 138, 154, 140, 80};
  FillPolygon(cv, xs, ys, 8, Shade(STEEL, 0.8));
  // The remainder joins the last corner to the first and so closes the outline.
  for (int k = 0; k < 8; ++k) DrawLine(cv, xs[k], ys[k], xs[(k + 1) % 8], ys[(k + 1) % 8], 3, TEAL);
  FillCircle(cv, 96, 80, 40, DARK);
  for (int y : {34, 126}) FillCircle(cv, 60, y, 18, Shade(STEEL, 1.2));
}

void RingSegment(Canvas& cv, ArtBox b, int frame) {
  // Keeps round parts 2 pixels clear of the cell's border.
  double r = b.w / 2.0 - 2;
  switch (frame) {
    case 0: Plate(cv, ArtBox{b.x + b.w / 6, b.y + b.h / 6, b.w * 2 / 3, b.h * 2 / 3}, STEEL); break;
    // Moving the box left by a quarter makes the barrel start a quarter of the way in; at 0.7 of
    // the width it ends at about 0.95, inside the cell.
    case 1: Barrel(cv, ArtBox{b.x - b.w / 4, b.y, b.w, b.h}, b.w * 0.7, b.h / 5.0, AMBER); break;
    case 2:  // the key: a gold diamond worth points
    {
      double xs[] = {b.cx(), b.cx() + r, b.cx(), b.cx() - r};
      double ys[] = {b.cy() - r, b.cy(), b.cy() + r, b.cy()};
      FillPolygon(cv, xs, ys, 4, Rgb{250, 210, 60});
      FillCircle(cv, b.cx(), b.cy(), r / 3, CORE);
      break;
    }
    case 8:  // a broken stub
      FillCircle(cv, b.cx(), b.cy(), r * 0.7, Shade(DARK, 1.2));
      DrawLine(cv, b.cx() - r / 2, b.cy() - r / 2, b.cx() + r / 3, b.cy() + r / 2, 2, Shade(STEEL, 0.7));
      break;
    default: {  // shutters 3 (open outward) to 7 (open inward)
      FillCircle(cv, b.cx(), b.cy(), r, STEEL);
      RingCircle(cv, b.cx(), b.cy(), r, 2, TEAL);
      // Frames 3 to 7 map to -1, -0.5, 0, 0.5 and 1; the sign picks the side and the size says how
      // far it is open.
      double open = (frame - 5) / 2.0;  // -1 out, +1 in
      // The slot is a quarter of the radius high at frame 5 and three quarters at frames 3 and 7.
      double gap = r * (0.25 + 0.5 * std::fabs(open));
      // Negative values open the right half. Zero falls to the left, so frame 5 shows its narrow
      // slot there.
      double side = open < 0 ? 1 : -1;
      FillRect(cv, static_cast<int>(b.cx() + (side > 0 ? 0 : -r)), static_cast<int>(b.cy() - gap / 2),
               static_cast<int>(r), static_cast<int>(gap), AMBER);
      break;
    }
  }
}

void LegSegment(Canvas& cv, ArtBox b, int frame) {
  double x0 = b.cx(), y = b.cy();
  double length = frame <= 1 ? 50 : frame <= 3 ? 36 : 108;
  if (frame >= 4) {
    // Frame 4 and the later ones share one outline; the sign flips it across the joint's axis.
    double sign = frame == 4 ? 1 : -1;
    double xs[] = {x0 - 18, x0 + 20, x0 + 60, x0 + 100, x0 + 112, x0 + 80, x0 + 20, x0 - 18};
    double ys[] = {y - 10 * sign, y - 2 * sign, y - 2 * sign, y - 12 * sign,
                   y - 4 * sign,  y + 18 * sign, y + 22 * sign, y + 10 * sign};
    FillPolygon(cv, xs, ys, 8, STEEL);
    // Runs along the front edge of the foot, between the polygon's fifth and sixth corners, and
    // must move with them.
    DrawLine(cv, x0 + 80, y + 18 * sign, x0 + 112, y - 4 * sign, 3, TEAL);
  } else {
    FillRect(cv, static_cast<int>(x0), static_cast<int>(y - 12), static_cast<int>(length), 24, STEEL);
    FillRect(cv, static_cast<int>(x0), static_cast<int>(y - 12), static_cast<int>(length), 4, Shade(STEEL, 1.3));
  }
  // The joint sits on the cell's centre and is painted last to hide where the limb begins.
  FillCircle(cv, x0, y, 14, DARK);
  FillCircle(cv, x0, y, 6, TEAL);
}

}  // namespace

// Returns true if a picture was painted. For another folder or an unlisted name it returns false,
// with the canvas unchanged.
bool PaintStage3Art(const ImageAsset& a, Canvas& cv) {
  if (std::strstr(a.path, "stage03/") == nullptr) return false;
  // Lets painters that expect a cell's box work on a picture that is a single cell.
  ArtBox whole{0, 0, cv.width, cv.height};
  if (Is(a, "boss.bmp")) {
    Wheel(cv);
  } else if (Is(a, "zangai02.png")) {
    FillCircle(cv, 32, 32, 14, DARK);
    RingCircle(cv, 32, 32, 14, 3, TEAL);
  } else if (Is(a, "teki26_2.bmp") || Is(a, "teki28_1.bmp")) {
    Plate(cv, whole, STEEL);
  } else if (Is(a, "teki26_4.bmp") || Is(a, "teki28_2.bmp") || Is(a, "teki28_4.bmp")) {
    Plate(cv, whole, Mix(STEEL, TEAL, 0.25));
    DrawLine(cv, 8, cv.height / 2.0, cv.width - 8, cv.height / 2.0, 3, TEAL);
  } else if (Is(a, "teki28_2v.bmp") || Is(a, "teki28_4v.bmp")) {
    Plate(cv, whole, Mix(STEEL, TEAL, 0.25));
    DrawLine(cv, cv.width / 2.0, 8, cv.width / 2.0, cv.height - 8, 3, TEAL);
  } else if (Is(a, "teki26_8.bmp")) {
    Plate(cv, whole, Shade(STEEL, 0.85));
    DrawLine(cv, 8, 8, cv.width - 8, cv.height - 8, 4, DARK);
    DrawLine(cv, cv.width - 8, 8, 8, cv.height - 8, 4, DARK);
  } else if (Is(a, "teki26_under.bmp")) {
    FrameRect(cv, 4, 4, 56, 56, Shade(STEEL, 0.6), 3);
  } else if (Is(a, "chuboss.bmp")) {
    MidBossBody(cv);
  } else if (Is(a, "teki27.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) {
      if (k == 0) {
        FillCircle(cv, b.cx(), b.cy(), 14, Shade(STEEL, 1.1));
        RingCircle(cv, b.cx(), b.cy(), 14, 2, AMBER);
      } else {
        // The shift of 8 starts the barrel left of the cell's centre, so it ends 22 pixels right
        // of it instead of 30.
        Barrel(cv, ArtBox{b.x - 8, b.y, b.w, b.h}, 30, 8, AMBER);
      }
    });
  } else if (Is(a, "ring0_center.bmp") || Is(a, "ring1_center.bmp")) {
    double r = cv.width / 2.0 - 2;
    // r + 2 is half the width, used for both coordinates, so the hub is centred on a square
    // canvas.
    FillCircle(cv, r + 2, r + 2, r, DARK);
    RingCircle(cv, r + 2, r + 2, r, 3, TEAL);
    FillCircle(cv, r + 2, r + 2, r / 3, PALE);
  } else if (Is(a, "chubosspart00.bmp")) {
    FillCircle(cv, 32, 32, 18, STEEL);
    Barrel(cv, whole, 30, 14, Shade(STEEL, 1.3));
    FillRect(cv, 56, 26, 6, 12, TEAL);
  } else if (Is(a, "chubosspart01.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) {
      // Dividing by 3.0 rather than 3 keeps the fractions: the frames open to 0, 0.33, 0.67 and 1,
      // where integer division would show three shut cores.
      if (k <= 3) Core(cv, b, 28, k / 3.0);  // frames 1-4: the core opening
      else if (k == 4) Barrel(cv, b, 26, 10, AMBER);  // frame 5: a gun
      else FillCircle(cv, b.cx(), b.cy(), 8, DARK);
    });
  } else if (Is(a, "bosspart00.bmp")) {
    FillRect(cv, 0, 22, 64, 20, STEEL);
    FillRect(cv, 0, 22, 64, 4, Shade(STEEL, 1.3));
    FillRect(cv, 40, 12, 20, 40, Shade(STEEL, 0.8));
  } else if (Is(a, "bosspart01.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) {  // frames 1-4: a muzzle opening
      FillCircle(cv, b.cx(), b.cy(), 10, STEEL);
      // The hole grows through 2, 4, 6 and 8 inside a rim of 10, and lights up amber in the fourth
      // cell alone.
      FillCircle(cv, b.cx(), b.cy(), 2 + 2.0 * k, k == 3 ? AMBER : DARK);
    });
  } else if (Is(a, "bosspart02.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) { Core(cv, b, 34, k / 3.0); });  // frames 5-8
  } else if (Is(a, "boss2_reg.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) { LegSegment(cv, b, k); });
  } else if (Is(a, "boss2part00.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) { Core(cv, b, 28, k / 3.0); });  // frames 6-9
  } else if (Is(a, "boss2part01.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) { Barrel(cv, b, 28, k == 0 ? 8 : 12, k == 0 ? AMBER : TEAL); });
  } else if (Is(a, "chuboss_dodai.bmp")) {
    Plate(cv, ArtBox{0, 16, 128, 40}, Shade(STEEL, 0.8));
    // The post reaches down to row 20, 4 rows into the plate, so the two look joined.
    FillRect(cv, 56, 0, 16, 20, DARK);
  } else if (Is(a, "ring0.bmp") || Is(a, "ring2.bmp")) {
    EachCell(a, cv, [&](ArtBox b, int k) { RingSegment(cv, b, k); });
  } else if (Is(a, "b16.bmp") || Is(a, "b17.bmp")) {
    const bool shell = Is(a, "b17.bmp");
    EachCell(a, cv, [&](ArtBox b, int k) {
      if (k < 4) {
        // The first four cells are a burst that widens from 6 to 15 while its alpha falls from 200
        // to 80.
        FillCircle(cv, b.cx(), b.cy(), 6 + 3 * k, AMBER, 200 - 40 * k);
      } else if (k < 8) {
        if (shell) {
          ShadedEllipse(cv, b.cx(), b.cy(), 9, 9, Rgb{200, 90, 200});
          // The odd and even cells switch between radius 3 and 4, which makes the glow flicker.
          FillCircle(cv, b.cx(), b.cy(), 3 + (k % 2), Rgb{255, 230, 120});
        } else {
          FillRect(cv, static_cast<int>(b.cx() - 10), static_cast<int>(b.cy() - 3), 18, 6, PALE);
          // The red nose is in front at +8 and the flame behind at -13, so the missile flies along
          // +x.
          FillCircle(cv, b.cx() + 8, b.cy(), 3, CORE);
          FillCircle(cv, b.cx() - 13, b.cy(), 3 + (k % 2), AMBER);
        }
      } else {
        // From cell 8 on, a ring spreads by 4 pixels a frame and loses 50 alpha, starting at
        // radius 6 and alpha 220.
        RingCircle(cv, b.cx(), b.cy(), 6 + 4 * (k - 8), 2, AMBER, 220 - 50 * (k - 8));
      }
    });
  } else {
    return false;
  }
  return true;
}
