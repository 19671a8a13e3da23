#include <cmath>
#include <cstring>
#include <string>

#include "tools/art.h"

// Stage 5's own pictures, in the stage's palette: deep sea blues, foam white,
// the cold steel of the maze and the carrier, amber lights and the boss's
// coral-red claws. Sheets not named here keep the generic pictures.
namespace {

constexpr Rgb DEEP{16, 48, 96};
constexpr Rgb SEA{40, 120, 190};
constexpr Rgb FOAM{210, 240, 255};
constexpr Rgb STEEL{96, 112, 128};
constexpr Rgb STEEL_DARK{48, 58, 72};
constexpr Rgb AMBER{255, 176, 48};
constexpr Rgb CORAL{224, 72, 64};
constexpr Rgb GLOW{150, 255, 220};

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

// A riveted steel block, darker at its edges.
void SteelBlock(Canvas& k, int x, int y, int w, int h, Rgb tint) {
  FillRect(k, x, y, w, h, Shade(tint, 0.6));
  FillGradient(k, x + 3, y + 3, w - 6, h - 6, Shade(tint, 1.3), tint);
  FrameRect(k, x, y, w, h, STEEL_DARK, 2);
  for (int i = 0; i < 4; ++i) FillCircle(k, x + (i % 2 ? w - 8 : 8), y + (i / 2 ? h - 8 : 8), 2.5, FOAM);
}

void Waves(Canvas& k, int x, int y, int w, int h, int phase, int alpha) {
  FillGradient(k, x, y + h / 3, w, h - h / 3, SEA, DEEP);
  for (int px = 0; px < w; ++px) {
    double crest = y + h / 3 + 4 * std::sin((px + phase * 10) * 0.1);
    DrawLine(k, x + px, crest, x + px, crest + 3, 1, FOAM, alpha);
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

}  // namespace

bool PaintStage5Art(const ImageAsset& a, Canvas& k) {
  const char* p = a.path;
  if (std::strstr(p, "stage05") == nullptr || std::strstr(p, "/enemy/") == nullptr) return false;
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
  if (EndsWith(p, "taki_part.png")) {  // a drop
    ShadedEllipse(k, a.cellWidth / 2.0, a.cellHeight / 2.0 + 6, 10, 16, SEA);
    FillCircle(k, a.cellWidth / 2.0 - 3, a.cellHeight / 2.0, 3, FOAM);
    return true;
  }
  if (EndsWith(p, "taki_part2.png")) {  // the splash at the waterfall's foot
    EachCell(a, [&](int x, int y, int w, int h, int i) {
      for (int d = -2; d <= 2; ++d)
        DrawLine(k, x + w / 2.0, y + h / 2.0, x + w / 2.0 + d * (8 + i * 2), y + h / 2.0 - 20 - 6 * i, 3, FOAM);
      FillCircle(k, x + w / 2.0, y + h / 2.0, 10 + i, SEA);
    });
    return true;
  }
  if (EndsWith(p, "teki26.png")) {  // the gravity generator: a glowing ring with its arrow
    const double c = a.cellWidth / 2.0;
    RingCircle(k, c, c, c - 8, 8, GLOW);
    double xs[3] = {c - 16, c + 16, c};
    double ys[3] = {c - 8, c - 8, c + 18};
    FillPolygon(k, xs, ys, 3, GLOW);
    return true;
  }
  if (EndsWith(p, "part26.png")) {  // a rising glow
    FillCircle(k, a.cellWidth / 2.0, a.cellHeight / 2.0, 20, GLOW, 120);
    FillCircle(k, a.cellWidth / 2.0, a.cellHeight / 2.0, 10, FOAM, 200);
    return true;
  }
  if (std::strstr(p, "teki25") != nullptr) {  // maze pieces and falling blocks
    const bool second = std::strstr(p, "a.bmp") != nullptr;
    SteelBlock(k, 0, 0, a.cellWidth, a.cellHeight, second ? Mix(STEEL, AMBER, 0.3) : STEEL);
    return true;
  }
  if (EndsWith(p, "boss_part04.bmp")) {  // claw tips from shut to open
    EachCell(a, [&](int x, int y, int w, int h, int i) { Claw(k, x, y, w, h, i); });
    return true;
  }
  if (EndsWith(p, "part33_00.bmp")) {  // the carrier's hull, its lights blinking
    EachCell(a, [&](int x, int y, int w, int h, int i) {
      double xs[6] = {x + 8.0, x + w - 8.0, x + w - 40.0, x + 40.0, x + 8.0, x + 8.0};
      double ys[6] = {y + h * 0.45, y + h * 0.45, y + h - 8.0, y + h - 8.0, y + h * 0.45, y + h * 0.45};
      FillPolygon(k, xs, ys, 4, STEEL);
      FillRect(k, x + w / 2 - 40, y + 20, 80, h / 2 - 20, STEEL_DARK);
      for (int l = 0; l < 6; ++l)
        FillCircle(k, x + 60 + l * 40, y + h * 0.62, 5, (l + i) % 4 == 0 ? AMBER : Shade(AMBER, 0.4));
    });
    return true;
  }
  if (EndsWith(p, "part33_02.bmp")) {  // the carrier's core hatch, opening
    EachCell(a, [&](int x, int y, int w, int h, int i) {
      SteelBlock(k, x + 4, y + 4, w - 8, h - 8, STEEL);
      FillCircle(k, x + w / 2.0, y + h / 2.0, 6 + 7 * i, i == 3 ? AMBER : Shade(AMBER, 0.3 + 0.2 * i));
    });
    return true;
  }
  if (EndsWith(p, "teki33.bmp")) {  // the carrier's body centre
    SteelBlock(k, 0, 16, a.cellWidth, a.cellHeight - 32, STEEL);
    return true;
  }
  return false;
}
