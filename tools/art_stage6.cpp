#include <cmath>
#include <cstring>
#include <string>

#include "tools/art.h"

// Stage 6's own pictures, in the stage's palette of rusted steel, teal glass
// and warning orange: the blocks that crumble and regrow, the pipes, the
// snakes, the mid-boss, the dashers, the bouncers, the airship with its core
// and doors, and the captured ship. The other stage-6 sheets keep the
// generic pictures.
namespace {

constexpr Rgb STEEL{118, 104, 92};
constexpr Rgb RUST{168, 86, 44};
constexpr Rgb TEAL{52, 170, 168};
constexpr Rgb ORANGE{236, 148, 40};
constexpr Rgb DARK{40, 36, 40};
constexpr Rgb PALE{220, 226, 214};

bool Named(const ImageAsset& a, const char* file) {
  const std::string path(a.path);
  const std::string tail = std::string("stage06/") + file;
  return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

struct CellBox {
  int x, y, w, h;
  double cx() const { return x + w / 2.0; }
  double cy() const { return y + h / 2.0; }
};

CellBox CellOf(const ImageAsset& a, int i) {
  return {(i % a.columns) * a.cellWidth, (i / a.columns) * a.cellHeight, a.cellWidth, a.cellHeight};
}

int Cells(const ImageAsset& a) { return a.columns * a.rows; }

// A wall block: riveted stone with a teal seam that pulses (cells 0-3), then
// crumbles into fewer, darker chunks (cells 4-7).
void PaintBlocks(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    CellBox c = CellOf(a, i);
    if (i < 4) {
      FillRect(cv, c.x + 8, c.y + 8, c.w - 16, c.h - 16, STEEL);
      FrameRect(cv, c.x + 8, c.y + 8, c.w - 16, c.h - 16, Shade(STEEL, 0.6), 2);
      FillRect(cv, c.x + 10, int(c.cy()) - 1, c.w - 20, 3, Shade(TEAL, 0.7 + 0.15 * i));
      for (int k = 0; k < 4; ++k)
        FillCircle(cv, c.x + 12 + (k % 2) * (c.w - 24), c.y + 12 + (k / 2) * (c.h - 24), 2, PALE);
    } else {
      const int pieces = 8 - i;  // 4, 3, 2, 1 chunks left
      for (int k = 0; k < pieces; ++k) {
        double px = c.x + 12 + (k * 17) % (c.w - 24), py = c.y + 14 + (k * 11 + i * 5) % (c.h - 24);
        FillCircle(cv, px, py, 7 - (i - 4), Shade(STEEL, 0.9 - 0.12 * (i - 4)));
      }
    }
  }
}

// A pipe segment across the whole picture: a cylinder with flanges.
void PaintPipe(Canvas& cv) {
  for (int y = 16; y < cv.height - 16; ++y) {
    double t = double(y - 16) / (cv.height - 32);
    Rgb col = Shade(RUST, 0.6 + 0.8 * std::sin(t * 3.14159));
    FillRect(cv, 0, y, cv.width, 1, col);
  }
  for (int x = 4; x < cv.width; x += 28) FillRect(cv, x, 12, 6, cv.height - 24, Shade(RUST, 0.55));
  FillRect(cv, 0, cv.height / 2 - 2, cv.width, 4, ORANGE, 160);
}

// A snake's head seen from above, its mouth opening from cell 0 to 3.
void PaintSnakeHead(const ImageAsset& a, Canvas& cv, Rgb body, double scale) {
  for (int i = 0; i < Cells(a); ++i) {
    CellBox c = CellOf(a, i);
    ShadedEllipse(cv, c.cx() - 6 * scale, c.cy(), 26 * scale, 20 * scale, body);
    const double open = 4.0 * i * scale;
    const double xs[3] = {c.cx() + 4 * scale, c.cx() + 30 * scale, c.cx() + 30 * scale};
    const double ys[3] = {c.cy(), c.cy() - open, c.cy() + open};
    if (i > 0) FillPolygon(cv, xs, ys, 3, DARK);
    FillCircle(cv, c.cx() + 6 * scale, c.cy() - 12 * scale, 4 * scale, ORANGE);
    FillCircle(cv, c.cx() + 6 * scale, c.cy() + 12 * scale, 4 * scale, ORANGE);
  }
}

void PaintSegments(const ImageAsset& a, Canvas& cv, Rgb body) {
  for (int i = 0; i < Cells(a); ++i) {
    CellBox c = CellOf(a, i);
    const double r = std::fmin(c.w, c.h) * 0.32;
    ShadedEllipse(cv, c.cx(), c.cy(), r, r * 0.9, body);
    RingCircle(cv, c.cx(), c.cy(), r, 2, Shade(body, 0.5));
    if (i % 2 == 1) FillRect(cv, int(c.cx()) - 3, c.y + 6, 6, c.h - 12, ORANGE);  // the side guns
  }
}

// The airship's hull: a long steel body with teal windows and a keel.
void PaintAirship(Canvas& cv) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0;
  ShadedEllipse(cv, cx, cy - 20, cv.width * 0.48, cv.height * 0.3, STEEL);
  FillRect(cv, int(cx - cv.width * 0.36), int(cy + 10), int(cv.width * 0.72), 24, Shade(RUST, 0.8));
  for (int k = -4; k <= 4; ++k) FillCircle(cv, cx + k * 28, cy - 30, 6, TEAL);
  FillRect(cv, int(cx - 12), int(cy - cv.height * 0.45), 24, 30, Shade(STEEL, 0.7));
}

// The captured ship in its cage, and the escort ship itself.
void PaintSmallShip(Canvas& cv, bool caged) {
  const double cx = cv.width / 2.0, cy = cv.height / 2.0, s = std::fmin(cv.width, cv.height) / 96.0;
  const double xs[4] = {cx + 34 * s, cx - 22 * s, cx - 30 * s, cx - 22 * s};
  const double ys[4] = {cy, cy - 16 * s, cy, cy + 16 * s};
  FillPolygon(cv, xs, ys, 4, PALE);
  FillCircle(cv, cx + 6 * s, cy, 6 * s, TEAL);
  FillRect(cv, int(cx - 36 * s), int(cy - 3 * s), int(10 * s), int(6 * s), ORANGE);
  if (caged)
    for (int k = -2; k <= 2; ++k) DrawLine(cv, cx + k * 14 * s, cy - 40 * s, cx + k * 14 * s, cy + 40 * s, 2, RUST);
}

// The core's four opening cells: a red eye whose lids part.
void PaintCore(const ImageAsset& a, Canvas& cv) {
  for (int i = 0; i < Cells(a); ++i) {
    CellBox c = CellOf(a, i);
    ShadedEllipse(cv, c.cx(), c.cy(), c.w * 0.42, c.h * 0.4, Shade(STEEL, 0.8));
    FillCircle(cv, c.cx(), c.cy(), c.h * (0.08 + 0.07 * i), Rgb{220, 40, 40});
    FillRect(cv, c.x + c.w / 6, int(c.cy() - c.h * (0.36 - 0.1 * i)) - 3, c.w * 2 / 3, 6, DARK);
  }
}

void PaintBall(const ImageAsset& a, Canvas& cv, Rgb color, bool spikes) {
  for (int i = 0; i < Cells(a); ++i) {
    CellBox c = CellOf(a, i);
    const double r = std::fmin(c.w, c.h) * 0.34;
    ShadedEllipse(cv, c.cx(), c.cy(), r, r, color);
    if (spikes)
      for (int k = 0; k < 8; ++k) {
        double ang = (k + i * 0.5) * 3.14159 / 4;
        DrawLine(cv, c.cx(), c.cy(), c.cx() + std::cos(ang) * r * 1.35, c.cy() + std::sin(ang) * r * 1.35, 2, ORANGE);
      }
  }
}

}  // namespace

bool PaintStage6Art(const ImageAsset& a, Canvas& cv) {
  if (std::strstr(a.path, "stage06/") == nullptr) return false;
  if (Named(a, "saisei_kabe.bmp")) PaintBlocks(a, cv);
  else if (std::strstr(a.path, "stage06/teki32_") != nullptr) PaintPipe(cv);
  else if (Named(a, "teki28.bmp")) PaintSnakeHead(a, cv, Rgb{96, 140, 60}, 1.0);
  else if (Named(a, "part28_00.bmp")) PaintSegments(a, cv, Rgb{96, 140, 60});
  else if (Named(a, "chuboss.bmp")) PaintSnakeHead(a, cv, STEEL, 1.0);
  else if (Named(a, "chuboss_part0.bmp")) PaintSegments(a, cv, STEEL);
  else if (Named(a, "boss.bmp")) PaintAirship(cv);
  else if (Named(a, "boss_part6.bmp")) PaintSmallShip(cv, true);
  else if (Named(a, "boss_part0.bmp")) PaintCore(a, cv);
  else if (Named(a, "teki31.bmp")) PaintBall(a, cv, TEAL, true);
  else if (Named(a, "teki27.bmp") || Named(a, "teki27_2.bmp")) PaintBall(a, cv, RUST, false);
  else return false;
  return true;
}
