#include "tools/art.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "tools/text_render.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int SHIP_FRAMES = 17;  // the frames the game cuts out of the ship sheet

struct Cell {
  int x, y, w, h;  // rectangle in the canvas
  int index;       // cell number, left to right then top to bottom
  int count;       // cells in the sheet
};

std::string Lower(const char* s) {
  std::string out = s ? s : "";
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The phase of an animation cell, 0 at the first cell and near 1 at the last.
double Phase(const Cell& c) { return c.count > 1 ? static_cast<double>(c.index) / c.count : 0.0; }

// ---- ship ----------------------------------------------------------------

void PaintShip(Canvas& cv, const Cell& c, Rgb body) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double s = std::min(c.w, c.h) / 64.0;
  // Banking frames tilt the wings. The ship sheet's 17 frames climb (0-3),
  // fly level (4-12) and dive (13-16); elsewhere the cell index stands for it.
  double bank = (c.index % 9 - 4) / 4.0;
  if (c.count == SHIP_FRAMES) bank = c.index < 4 ? (c.index - 4) / 4.0 : c.index > 12 ? (c.index - 12) / 4.0 : 0.0;
  double wing = 16 * s * (1.0 - 0.35 * std::fabs(bank));
  double xs[3] = {cx - 18 * s, cx + 4 * s, cx - 12 * s};
  double upY[3] = {cy - 4 * s, cy - 3 * s, cy - 4 * s - wing * (1 + 0.3 * bank)};
  double downY[3] = {cy + 4 * s, cy + 3 * s, cy + 4 * s + wing * (1 - 0.3 * bank)};
  FillPolygon(cv, xs, upY, 3, Shade(body, 0.7));
  FillPolygon(cv, xs, downY, 3, Shade(body, 0.55));
  ShadedEllipse(cv, cx, cy, 22 * s, 7 * s, body);
  ShadedEllipse(cv, cx + 6 * s, cy - 2 * s, 7 * s, 3.5 * s, Rgb{120, 220, 255});
  FillCircle(cv, cx - 22 * s, cy, 4 * s, Rgb{255, 200, 80});
  FillCircle(cv, cx - 23 * s, cy, 2 * s, Rgb{255, 255, 220});
}

// ---- enemies and parts ----------------------------------------------------

void PaintEnemyBody(Canvas& cv, const Cell& c, Rgb color, uint32_t hash) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double rx = c.w * 0.42, ry = c.h * 0.38;
  double pulse = 1.0 + 0.06 * std::sin(Phase(c) * 2 * PI);
  switch (hash % 4) {
    case 0:  // round pod
      ShadedEllipse(cv, cx, cy, rx * pulse, ry * pulse, color);
      break;
    case 1: {  // arrowhead pointing left (enemies face left)
      double xs[4] = {cx - rx, cx + rx, cx + rx * 0.5, cx + rx};
      double ys[4] = {cy, cy - ry, cy, cy + ry};
      FillPolygon(cv, xs, ys, 4, Shade(color, 0.8));
      ShadedEllipse(cv, cx, cy, rx * 0.55, ry * 0.45, color);
      break;
    }
    case 2: {  // hexagon hull
      double xs[6], ys[6];
      for (int k = 0; k < 6; ++k) {
        xs[k] = cx + rx * std::cos(k * PI / 3);
        ys[k] = cy + ry * std::sin(k * PI / 3);
      }
      FillPolygon(cv, xs, ys, 6, Shade(color, 0.75));
      ShadedEllipse(cv, cx, cy, rx * 0.7, ry * 0.7, color);
      break;
    }
    default:  // box body with a rounded dome
      FillRect(cv, static_cast<int>(cx - rx), static_cast<int>(cy - ry * 0.5),
               static_cast<int>(2 * rx), static_cast<int>(ry * 1.3), Shade(color, 0.65));
      FrameRect(cv, static_cast<int>(cx - rx), static_cast<int>(cy - ry * 0.5),
                static_cast<int>(2 * rx), static_cast<int>(ry * 1.3), Shade(color, 0.4), 1);
      ShadedEllipse(cv, cx, cy - ry * 0.3, rx * 0.6, ry * 0.6, color);
      break;
  }
  // An eye on the left (front) side; it blinks through the animation.
  double eye = std::max(1.5, std::min(c.w, c.h) * 0.09);
  Rgb eyeColor = (c.index % 4 == 3) ? Rgb{255, 255, 255} : Rgb{255, 60, 40};
  FillCircle(cv, cx - rx * 0.45, cy - ry * 0.1, eye, eyeColor);
}

// A piece of a jointed limb (a leg's thigh or shin): a shaded strut along
// the piece's long side between two joints.
void PaintLimb(Canvas& cv, const Cell& c, Rgb color) {
  const bool across = c.w >= c.h;
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  const double len = (across ? c.w : c.h) / 2.0, thick = (across ? c.h : c.w) * 0.5;
  const double jr = thick * 0.55, reach = len - jr - 2;
  const double x0 = across ? cx - reach : cx, y0 = across ? cy : cy - reach;
  const double x1 = across ? cx + reach : cx, y1 = across ? cy : cy + reach;
  DrawLine(cv, x0, y0, x1, y1, thick * 0.8, Shade(color, 0.35));
  DrawLine(cv, x0, y0, x1, y1, thick * 0.55, Shade(color, 0.75));
  DrawLine(cv, x0, y0 - (across ? thick * 0.12 : 0), x1 - (across ? 0 : thick * 0.12), y1, thick * 0.15,
           Shade(color, 1.15));
  for (double t : {0.0, 1.0}) {
    const double jx = x0 + (x1 - x0) * t, jy = y0 + (y1 - y0) * t;
    FillCircle(cv, jx, jy, jr, Shade(color, 0.35));
    ShadedEllipse(cv, jx, jy, jr * 0.85, jr * 0.85, color);
    FillCircle(cv, jx, jy, jr * 0.3, Shade(color, 0.45));
  }
}

void PaintPart(Canvas& cv, const Cell& c, Rgb color) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double r = std::min(c.w, c.h) * 0.32;
  // Parts are drawn rotated by their angle, so the barrel points along +x.
  double len = c.w * 0.46;
  double thick = std::max(2.0, c.h * 0.16);
  double swing = (Phase(c) - 0.5) * 0.4;
  DrawLine(cv, cx, cy, cx + len * std::cos(swing), cy + len * std::sin(swing), thick,
           Shade(color, 0.6));
  ShadedEllipse(cv, cx, cy, r, r, color);
  FillCircle(cv, cx, cy, r * 0.35, Shade(color, 0.45));
}

// ---- bullets and effects ---------------------------------------------------

void FillEllipse(Canvas& cv, double cx, double cy, double rx, double ry, Rgb color) {
  for (int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; ++y)
    for (int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; ++x) {
      const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry;
      if (nx * nx + ny * ny <= 1.0) PutPixel(cv, x, y, color);
    }
}

void PaintBullet(Canvas& cv, const Cell& c, Rgb color) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double r = std::min(c.w, c.h) * 0.42;
  int phase = c.count == 12 ? c.index / 4 : 1;  // 0 flash, 1 flight, 2 vanish
  int step = c.count == 12 ? c.index % 4 : c.index % 4;
  if (phase == 0) {
    // Muzzle flash: a bright burst that shrinks.
    double k = 1.0 - step * 0.2;
    FillCircle(cv, cx, cy, r * k, Mix(color, Rgb{255, 255, 255}, 0.6), 200);
    FillCircle(cv, cx, cy, r * k * 0.5, Rgb{255, 255, 255});
  } else if (phase == 1) {
    double wobble = 1.0 - 0.08 * step;
    if (c.w > c.h * 1.5) {
      // Long shots are drawn as a streak along +x, rimmed dark like the round ones.
      FillEllipse(cv, cx, cy, c.w * 0.47 * wobble, c.h * 0.38, Shade(color, 0.2));
      ShadedEllipse(cv, cx, cy, c.w * 0.42 * wobble, c.h * 0.28, color);
      ShadedEllipse(cv, cx + c.w * 0.12, cy, c.w * 0.2, c.h * 0.14, Rgb{255, 255, 255});
    } else {
      // A dark rim around a bright body with a white-hot core: the rim shows
      // on pale terrain, the core on dark backgrounds.
      FillCircle(cv, cx, cy, r * wobble, Shade(color, 0.2));
      FillCircle(cv, cx, cy, r * wobble * 0.78, color);
      FillCircle(cv, cx, cy, r * wobble * 0.48, Mix(color, Rgb{255, 255, 255}, 0.7));
      FillCircle(cv, cx - r * 0.15, cy - r * 0.15, r * 0.24, Rgb{255, 255, 255});
    }
  } else {
    // Vanish: an expanding ring that thins out.
    double k = 0.5 + step * 0.15;
    RingCircle(cv, cx, cy, r * k, std::max(1.0, r * (0.4 - step * 0.08)), color, 220 - step * 40);
  }
}

// The ship's own shots: sheets of 8 cells, 0-3 the muzzle flash and 4-7 the
// flight. The cells are roomy (the sprite turns with the shot's heading), but
// the shot itself is a short bolt along +x about as long as its hit circles
// reach; `main` shots are the larger kind, `level` 1-3 grows them a little.
// The ship's own shots (main and side shots at every level, and the sparks
// they end in) are blue, and no enemy bullet is: the player tells them apart
// at a glance. Side shots are a paler blue of the same hue.
constexpr Rgb SHIP_SHOT_BLUE{80, 100, 255};
constexpr double SHIP_SHOT_BAND = 40;  // degrees of hue either side kept for the ship's shots

// Hue of a colour in degrees (0 red, 120 green, 240 blue); 0 for a grey.
double HueOf(Rgb c) {
  const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
  if (hi == lo) return 0;
  const double d = hi - lo;
  const double h = hi == c.r ? std::fmod((c.g - c.b) / d + 6, 6) : hi == c.g ? (c.b - c.r) / d + 2 : (c.r - c.g) / d + 4;
  return h * 60;
}

// An enemy bullet's colour of its kind, moved out of the ship's blues: a hue
// in the band turns a third of the way round the wheel, into the greens.
Rgb AwayFromShipShots(Rgb c) {
  const double d = std::fabs(HueOf(c) - HueOf(SHIP_SHOT_BLUE));
  return std::min(d, 360 - d) <= SHIP_SHOT_BAND ? Rgb{c.g, c.b, c.r} : c;
}

void PaintPlayerShot(Canvas& cv, const Cell& c, Rgb color, bool main, int level) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  int step = c.index % 4;
  if (c.index < 4) {
    double r = (main ? 9.0 : 6.0) + level - 1.5 * step;
    FillCircle(cv, cx, cy, r, Mix(color, Rgb{255, 255, 255}, 0.5), 200 - 30 * step);
    FillCircle(cv, cx, cy, r * 0.5, Rgb{255, 255, 255});
    return;
  }
  // The hit circles sit a little behind the shot's position: so does the bolt.
  double length = main ? 10.0 + 2.0 * level : 6.0 + level;
  double half = main ? 3.0 + 0.5 * level : 2.0 + 0.5 * level;
  double back = main ? 3.0 : 1.0;
  double wobble = 1.0 - 0.06 * step;
  ShadedEllipse(cv, cx - back, cy, length * wobble, half, color);
  ShadedEllipse(cv, cx - back + length * 0.3, cy, length * 0.4, half * 0.5, Rgb{255, 255, 255});
}

void PaintExplosion(Canvas& cv, const Cell& c, Rgb tint, uint32_t hash) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double maxR = std::min(c.w, c.h) * 0.48;
  double t = c.count > 1 ? static_cast<double>(c.index) / (c.count - 1) : 0.5;
  double r = maxR * (0.35 + 0.65 * std::sqrt(t));
  Rgb hot = Mix(Rgb{255, 255, 210}, tint, 0.25);
  Rgb warm = Mix(Rgb{255, 150, 40}, tint, 0.25);
  Rgb smoke = Rgb{110, 90, 80};
  int alpha = static_cast<int>(255 * (1.0 - 0.7 * t));
  ArtRandom rnd(hash ^ static_cast<uint32_t>(c.index * 7919));
  // A ring of puffs around a core that cools from white to smoke.
  int puffs = 7;
  for (int k = 0; k < puffs; ++k) {
    double a = k * 2 * PI / puffs + rnd.Below(100) / 100.0;
    double d = r * 0.55;
    FillCircle(cv, cx + d * std::cos(a), cy + d * std::sin(a), r * 0.45, Mix(warm, smoke, t),
               alpha);
  }
  FillCircle(cv, cx, cy, r * 0.6 * (1.0 - 0.5 * t), Mix(hot, warm, t), alpha);
  if (t > 0.5) RingCircle(cv, cx, cy, r, std::max(1.0, r * 0.12), smoke, alpha / 2);
}

void PaintSpark(Canvas& cv, const Cell& c, Rgb color) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double t = c.count > 1 ? static_cast<double>(c.index) / (c.count - 1) : 0.5;
  double len = std::min(c.w, c.h) * (0.2 + 0.28 * t);
  int alpha = static_cast<int>(255 * (1.0 - 0.6 * t));
  for (int k = 0; k < 8; ++k) {
    double a = k * PI / 4 + t * 0.3;
    DrawLine(cv, cx, cy, cx + len * std::cos(a), cy + len * std::sin(a),
             std::max(1.0, c.w * 0.05), Mix(Rgb{255, 255, 255}, color, t), alpha);
  }
  FillCircle(cv, cx, cy, len * 0.3 * (1.0 - t) + 1, Rgb{255, 255, 255}, alpha);
}

// A beam or slash strip: bright core across the whole width.
void PaintBeam(Canvas& cv, const Cell& c, Rgb color) {
  double cy = c.y + c.h / 2.0;
  double pulse = 1.0 - 0.15 * (c.index % 4);
  for (int y = 0; y < c.h; ++y) {
    double d = std::fabs(y + 0.5 - c.h / 2.0) / (c.h / 2.0);
    if (d > pulse) continue;
    Rgb col = Mix(Rgb{255, 255, 255}, color, d / pulse);
    int alpha = static_cast<int>(255 * (1.0 - 0.6 * d));
    FillRect(cv, c.x, c.y + y, c.w, 1, col, alpha);
  }
  (void)cy;
}

// Light drawn additively: `glow` 0..1 at a pixel becomes the colour fading to
// black (black adds nothing), with a white-hot core above `core`; pixels too
// dim to show stay transparent.
void PutGlow(Canvas& cv, int x, int y, double glow, Rgb color, double core) {
  glow = std::clamp(glow, 0.0, 1.0);
  if (glow < 0.04) return;
  Rgb lit = Mix(Rgb{0, 0, 0}, color, std::min(1.0, glow / core));
  if (glow > core) lit = Mix(color, Rgb{255, 255, 255}, (glow - core) / (1.0 - core));
  PutPixel(cv, x, y, lit);
}

// The flit slash: a blade of light stretched from the ship (x = 0, the cell's
// left) back to where the flit began (the right). It is widest and brightest
// at the ship, thins to a point at the tail, and has a white edge running
// along a glowing body; the four cells flicker the streaks within it.
void PaintSlashBlade(Canvas& cv, const Cell& c, Rgb color, uint32_t hash) {
  const double half = c.h / 2.0;
  ArtRandom rnd(hash ^ static_cast<uint32_t>(c.index * 2654435761u));
  double streakPos[3], streakPhase[3];
  for (int k = 0; k < 3; ++k) {
    streakPos[k] = (rnd.Below(1000) / 1000.0 - 0.5) * 0.9;
    streakPhase[k] = rnd.Below(628) / 100.0;
  }
  const double flicker = 1.0 - 0.1 * (c.index % 4);
  for (int x = 0; x < c.w; ++x) {
    const double u = (x + 0.5) / c.w;
    // Rounded at the ship, tapering to the tail.
    const double nose = std::min(1.0, u / 0.04);
    const double thick = half * std::sqrt(std::max(0.0, 1.0 - u)) * std::sqrt(nose);
    const double fade = (1.0 - 0.75 * u) * flicker;
    if (thick < 0.5) continue;
    for (int y = 0; y < c.h; ++y) {
      const double d = (y + 0.5 - half) / thick;  // -1..1 across the blade
      if (std::fabs(d) > 1.6) continue;
      // A soft glow around the body, a sharp bright edge on its leading side.
      double glow = std::exp(-2.2 * d * d) * fade;
      const double edge = d + 0.45;
      glow += 0.6 * std::exp(-40.0 * edge * edge) * fade;
      for (int k = 0; k < 3; ++k) {
        const double s = d - streakPos[k];
        glow += 0.25 * std::exp(-60.0 * s * s) * (0.5 + 0.5 * std::sin(u * 18.0 + streakPhase[k])) * fade;
      }
      PutGlow(cv, c.x + x, c.y + y, glow, color, 0.7);
    }
  }
}

// The round attack: a shockwave of light growing over the cells, a bright
// leading ring with a soft glow trailing inward that fades as it spreads.
void PaintShockwave(Canvas& cv, const Cell& c, Rgb color) {
  const double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  const double maxR = std::min(c.w, c.h) * 0.48;
  const double t = c.count > 1 ? static_cast<double>(c.index) / (c.count - 1) : 0.5;
  const double radius = maxR * (0.2 + 0.8 * std::sqrt(t));
  const double width = std::max(2.0, maxR * (0.1 + 0.1 * t));
  const double fade = 1.0 - 0.65 * t;
  for (int y = c.y; y < c.y + c.h; ++y) {
    for (int x = c.x; x < c.x + c.w; ++x) {
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double out = (r - radius) / width;  // 0 on the ring, < 0 inside
      if (out > 2.0) continue;
      double glow = std::exp(-6.0 * out * out);                    // the ring
      if (out < 0) glow += 0.35 * std::exp(out * 0.8) * (r / radius);  // the trailing glow
      if (r < radius * 0.3) glow += 0.3 * (1.0 - t) * (1.0 - r / (radius * 0.3));  // the flash at its heart
      PutGlow(cv, x, y, glow * fade, color, 0.75);
    }
  }
}

// ---- font sheets -------------------------------------------------------------

void PaintFontSheet(Canvas& cv, int cellW, int cellH, int columns, int rows, bool highlight) {
  // The menus stack big-font rows 12 pixels apart (the key and pad pages): the
  // outlined capitals must stay within 11 rows to leave a gap between lines.
  int pixelSize = cellH >= 20 ? 12 : 13;
  Rgb fill = highlight ? Rgb{150, 170, 200} : Rgb{255, 255, 255};
  Rgb outline = highlight ? Rgb{30, 40, 70} : Rgb{40, 90, 200};
  for (int code = 33; code < columns * rows && code <= 95; ++code) {
    // Codes 91-96 all show glyph 91, the underscore the player types in names.
    char ch = code == 91 ? '_' : static_cast<char>(code);
    if (code > 91) continue;
    int cx = (code % columns) * cellW, cy = (code / columns) * cellH;
    DrawGlyphCell(cv, ch, cx, cy, cellW, cellH, pixelSize, fill, outline, 1);
  }
}

// ---- HUD and screens ------------------------------------------------------------

void PaintHudFrame(Canvas& cv) {
  // The frame is drawn over the gauge bars, so the bar slots stay transparent.
  Rgb frame{60, 70, 100};
  FillGradient(cv, 0, 0, cv.width, cv.height, Rgb{40, 44, 64}, Rgb{20, 22, 36});
  FillRect(cv, 0, 0, cv.width, 2, Rgb{120, 140, 190});
  auto slot = [&](int x0, int x1, const char* label) {
    FillRect(cv, x0 - 2, 30, x1 - x0 + 4, 10, frame);
    ClearRect(cv, x0, 32, x1 - x0, 6);
    DrawText(cv, label, x0, 12, 14, Rgb{200, 210, 240});
  };
  if (cv.width >= 600 && cv.height >= 40) {
    slot(245, 379, "SHIELD");
    slot(391, 593, "FLIT");
    DrawText(cv, "/", 697, 14, 16, Rgb{200, 210, 240});
  }
}

void PaintMedal(Canvas& cv, const Cell& c, int digit) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double r = std::min(c.w, c.h) * 0.46;
  static const Rgb RANKS[7] = {{90, 90, 100},   {150, 100, 60}, {170, 170, 180}, {220, 180, 40},
                               {90, 200, 230},  {230, 90, 200}, {255, 240, 140}};
  Rgb col = RANKS[digit % 7];
  FillCircle(cv, cx, cy, r, Shade(col, 0.55));
  FillCircle(cv, cx, cy, r * 0.8, col);
  char text[2] = {static_cast<char>('0' + digit % 10), 0};
  DrawText(cv, text, static_cast<int>(cx), static_cast<int>(cy - r * 0.8), static_cast<int>(r * 1.4),
           Rgb{20, 20, 30}, FontFace::MONO_BOLD, true);
}

void PaintPickup(Canvas& cv, const Cell& c, Rgb color) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double r = std::min(c.w, c.h) * 0.4;
  double squeeze = std::fabs(std::cos(Phase(c) * PI));  // a spinning coin
  ShadedEllipse(cv, cx, cy, std::max(2.0, r * squeeze), r, color);
}

void PaintRing(Canvas& cv, const Cell& c, Rgb color, bool ticks) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double r = std::min(c.w, c.h) / 2.0 - 1;
  RingCircle(cv, cx, cy, r, std::max(2.0, r * 0.12), color, 230);
  if (ticks)
    for (int k = 0; k < 4; ++k) {
      double a = k * PI / 2 + PI / 4;
      DrawLine(cv, cx + r * 0.55 * std::cos(a), cy + r * 0.55 * std::sin(a),
               cx + r * std::cos(a), cy + r * std::sin(a), std::max(2.0, r * 0.1), color);
    }
}

void PaintCrosshair(Canvas& cv, const Cell& c, Rgb color) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double r = std::min(c.w, c.h) / 2.0 - 1;
  DrawLine(cv, cx - r, cy, cx - r * 0.3, cy, 2, color);
  DrawLine(cv, cx + r * 0.3, cy, cx + r, cy, 2, color);
  DrawLine(cv, cx, cy - r, cx, cy - r * 0.3, 2, color);
  DrawLine(cv, cx, cy + r * 0.3, cx, cy + r, 2, color);
  FillCircle(cv, cx, cy, std::max(1.5, r * 0.12), color);
}

void PaintShield(Canvas& cv, const Cell& c) {
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  double k = 1.0 - 0.05 * c.index;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      double nx = (x + 0.5 - c.w / 2.0) / (c.w * 0.48 * k), ny = (y + 0.5 - c.h / 2.0) / (c.h * 0.48 * k);
      double d = nx * nx + ny * ny;
      if (d > 1.0) continue;
      int alpha = static_cast<int>(40 + 180 * d * d);
      PutPixel(cv, c.x + x, c.y + y, Rgb{150, 120, 255}, alpha);
    }
  (void)cx, (void)cy;
}

void PaintNoise(Canvas& cv, const Cell& c, uint32_t hash) {
  ArtRandom rnd(hash + static_cast<uint32_t>(c.index) * 7u);
  for (int y = 0; y < c.h; y += 2)
    for (int x = 0; x < c.w; x += 2) {
      int v = 40 + rnd.Below(200);
      FillRect(cv, c.x + x, c.y + y, 2, 2, Rgb{v, v, v + 10 > 255 ? 255 : v + 10});
    }
}

// Full-screen pictures: a lit gradient with a faint grid and streaks.
void PaintBackdrop(Canvas& cv, Rgb tint, uint32_t hash) {
  FillGradient(cv, 0, 0, cv.width, cv.height, Shade(tint, 0.35), Shade(tint, 0.08));
  ArtRandom rnd(hash);
  for (int k = 0; k < 40; ++k) {
    int x = rnd.Below(cv.width), y = rnd.Below(cv.height);
    int w = 8 + rnd.Below(std::max(8, cv.width / 6)), h = 2 + rnd.Below(6);
    FillRect(cv, x, y, w, h, Shade(tint, 0.5), 90);
  }
  for (int x = 0; x < cv.width; x += 48) FillRect(cv, x, 0, 1, cv.height, Shade(tint, 0.45), 70);
  for (int y = 0; y < cv.height; y += 48) FillRect(cv, 0, y, cv.width, 1, Shade(tint, 0.45), 70);
}

void PaintLogo(Canvas& cv, const std::string& text, const std::string& subtitle, Rgb color) {
  int size = std::max(10, std::min(cv.height * 2 / 5, cv.width / std::max<int>(6, text.size())));
  int y = subtitle.empty() ? (cv.height - size) / 2 : cv.height / 2 - size;
  DrawText(cv, text, cv.width / 2 + 3, y + 3, size, Shade(color, 0.3), FontFace::SANS_BOLD, true);
  DrawText(cv, text, cv.width / 2, y, size, color, FontFace::SANS_BOLD, true);
  if (!subtitle.empty())
    DrawText(cv, subtitle, cv.width / 2, y + size + 6, std::max(10, size / 3), Rgb{200, 210, 230},
             FontFace::SANS_BOLD, true);
}

void PaintPanel(Canvas& cv, const Cell& c, Rgb color, int alpha) {
  FillRect(cv, c.x, c.y, c.w, c.h, Shade(color, 0.4), alpha);
  FrameRect(cv, c.x, c.y, c.w, c.h, color, std::max(1, std::min(c.w, c.h) / 24));
}

// The SOUND and DISPLAY pages put a pair of arrows on rows 18 pixels apart:
// each arrow stays well inside that height so the two never merge. A left or
// right arrow sits at the outer side of its cell, pointing away from the
// value between the two: the cells overlap the ends of that value's row
// ("1280*800(16:10)" runs into the right arrow's cell, a volume of 100 into
// the left one's), and the arrows must leave those glyphs uncovered.
void PaintArrow(Canvas& cv, const Cell& c, Rgb color, double angle) {
  const double r = std::min(c.w, c.h) * 0.22;
  double cx = c.x + c.w / 2.0, cy = c.y + c.h / 2.0;
  if (std::cos(angle) > 0.5) cx = c.x + c.w - 1 - r;  // tip at the cell's right edge
  if (std::cos(angle) < -0.5) cx = c.x + 1 + r;       // tip at its left edge
  double xs[3], ys[3];
  for (int k = 0; k < 3; ++k) {
    double a = angle + k * 2 * PI / 3;
    xs[k] = cx + r * std::cos(a);
    ys[k] = cy + r * std::sin(a);
  }
  FillPolygon(cv, xs, ys, 3, c.index == 0 ? color : Shade(color, 0.5));
}

// ---- dispatch ---------------------------------------------------------------------

void ForEachCell(const ImageAsset& a, Canvas& cv, auto&& paint) {
  // A sheet the game cuts into pieces: each piece is one picture, painted in
  // the very rectangle the loader cuts.
  std::span<const ImageCut> cuts = ImageCutsOf(a.path);
  if (!cuts.empty()) {
    const int n = static_cast<int>(cuts.size());
    for (int i = 0; i < n; ++i) paint(Cell{cuts[i].x, cuts[i].y, cuts[i].w, cuts[i].h, i, n});
    return;
  }
  int cols = std::max(1, a.columns), rows = std::max(1, a.rows);
  int w = cv.width / cols, h = cv.height / rows;
  for (int r = 0; r < rows; ++r)
    for (int k = 0; k < cols; ++k) paint(Cell{k * w, r * h, w, h, r * cols + k, cols * rows});
}

// Enemy bullets must show on every stage, on pale terrain as on a dark sky:
// every picture of the sheet gets a dark outline just outside its ink,
// within its own cell.
void OutlineCells(const ImageAsset& a, Canvas& cv) {
  const int cols = std::max(1, a.columns), rows = std::max(1, a.rows);
  const int cw = cv.width / cols, ch = cv.height / rows;
  const int width = std::max(1, std::min(cw, ch) / 16);
  SDL_Surface* s = cv.surface;
  auto ink = [&](int x, int y) {
    const Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
    Uint8 r, g, b, al;
    SDL_GetRGBA(p, s->format, &r, &g, &b, &al);
    return cv.keyed ? !(r == COLOR_KEY.r && g == COLOR_KEY.g && b == COLOR_KEY.b) : al >= 64;
  };
  std::vector<char> mask(static_cast<size_t>(cw) * ch), across(mask.size());
  for (int cy0 = 0; cy0 + ch <= cv.height; cy0 += ch)
    for (int cx0 = 0; cx0 + cw <= cv.width; cx0 += cw) {
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) mask[y * cw + x] = ink(cx0 + x, cy0 + y);
      // A square spread of the ink, `width` pixels each way.
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
          char any = 0;
          for (int k = std::max(0, x - width); k <= std::min(cw - 1, x + width) && !any; ++k) any = mask[y * cw + k];
          across[y * cw + x] = any;
        }
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) {
          if (mask[y * cw + x]) continue;
          char any = 0;
          for (int k = std::max(0, y - width); k <= std::min(ch - 1, y + width) && !any; ++k) any = across[k * cw + x];
          if (any) PutPixel(cv, cx0 + x, cy0 + y, Rgb{16, 12, 24});
        }
    }
}

}  // namespace

bool IsKeyedImagePath(const char* path) {
  std::string p = Lower(path);
  return p.size() >= 4 && p.compare(p.size() - 4, 4, ".bmp") == 0;
}

Canvas PaintImageAsset(const ImageAsset& asset) {
  int cols = std::max(1, asset.columns), rows = std::max(1, asset.rows);
  Canvas cv = CreateCanvas(asset.cellWidth * cols, asset.cellHeight * rows,
                           IsKeyedImagePath(asset.path));
  if (!cv.surface) return cv;
  using StagePainter = bool (*)(const ImageAsset&, Canvas&);
  static constexpr StagePainter STAGE_PAINTERS[] = {PaintStage1Art, PaintStage2Art, PaintStage3Art,
                                                    PaintStage4Art, PaintStage5Art, PaintStage6Art,
                                                    PaintStage7Art, PaintStage8Art};
  const bool enemyBullet = Lower(asset.look) == "bullet";
  for (StagePainter paint : STAGE_PAINTERS)
    if (paint(asset, cv)) {
      if (enemyBullet) OutlineCells(asset, cv);
      return cv;
    }
  std::string path = Lower(asset.path);
  std::string name = BaseName(path);
  std::string look = Lower(asset.look);
  uint32_t hash = HashName(path);
  Rgb kindColor = HashColor(hash);
  auto each = [&](auto&& paint) { ForEachCell(asset, cv, paint); };
  bool chipSheet = look == "chips" || cols * rows == 256;

  if (look == "font") {
    PaintFontSheet(cv, asset.cellWidth, asset.cellHeight, cols, rows,
                   asset.cellHeight >= 20 && Contains(name, "2"));
  } else if (chipSheet) {
    PaintChipSheet(asset, cv);
  } else if (look == "ship" || Contains(name, "zanki")) {
    each([&](const Cell& c) { PaintShip(cv, c, Rgb{190, 200, 220}); });
  } else if (look == "enemy") {
    each([&](const Cell& c) { PaintEnemyBody(cv, c, kindColor, hash >> 8); });
  } else if (look == "part") {
    const bool limb = !ImageCutsOf(asset.path).empty();
    each([&](const Cell& c) { limb ? PaintLimb(cv, c, kindColor) : PaintPart(cv, c, kindColor); });
  } else if (look == "bullet" || look == "shot" || look == "beam") {
    bool beam = look == "beam" || Contains(name, "laser") || Contains(name, "bri") ||
                asset.cellWidth >= 4 * asset.cellHeight;
    // The flit slash (bri) and round attack (reach) are light, painted as such.
    bool slash = Contains(name, "bri"), round = Contains(name, "reach");
    bool heavySlash = Contains(name, "bri4") || Contains(name, "bri5");
    bool burst = Contains(name, "bomb") || Contains(name, "bak");
    bool mainShot = Contains(name, "mainshot"), sideShot = Contains(name, "subshot");
    // The shots' vanish cells: sparks, not another ball.
    bool spark = Contains(name, "parti");
    int level = std::clamp(name.empty() ? 1 : name.back() - '0', 1, 3);
    // The ship's shots are its blue, enemy bullets any colour but that.
    const bool shipShot = !enemyBullet && (mainShot || sideShot || spark);
    const Rgb color = shipShot ? (sideShot ? Mix(SHIP_SHOT_BLUE, Rgb{255, 255, 255}, 0.25) : SHIP_SHOT_BLUE)
                      : enemyBullet ? AwayFromShipShots(kindColor)
                                    : kindColor;
    each([&](const Cell& c) {
      if (slash) PaintSlashBlade(cv, c, heavySlash ? Rgb{255, 190, 110} : Rgb{110, 200, 255}, hash);
      else if (round) PaintShockwave(cv, c, Contains(name, "2") ? Rgb{255, 190, 110} : Rgb{110, 200, 255});
      else if (beam) PaintBeam(cv, c, color);
      else if (burst) PaintExplosion(cv, c, color, hash);
      else if (mainShot || sideShot) PaintPlayerShot(cv, c, color, mainShot, level);
      else if (spark) PaintSpark(cv, c, color);
      else PaintBullet(cv, c, color);
    });
    if (enemyBullet) OutlineCells(asset, cv);
  } else if (Contains(name, "shield")) {
    each([&](const Cell& c) { PaintShield(cv, c); });
  } else if (look == "effect") {
    bool spark = Contains(name, "hit") || Contains(name, "parti") || Contains(name, "homing");
    bool strip = asset.cellWidth >= 3 * asset.cellHeight;
    each([&](const Cell& c) {
      if (strip) PaintBeam(cv, c, kindColor);
      else if (spark) PaintSpark(cv, c, kindColor);
      else PaintExplosion(cv, c, kindColor, hash);
    });
  } else if (look == "cursor") {
    each([&](const Cell& c) {
      if (Contains(name, "flit"))
        PaintRing(cv, c, Contains(name, "1") ? Rgb{91, 163, 165} : Rgb{160, 230, 230}, true);
      else PaintCrosshair(cv, c, Contains(name, "target") ? Rgb{255, 120, 90} : Rgb{255, 230, 120});
    });
  } else if (look == "medal" || Contains(name, "medal")) {
    each([&](const Cell& c) { PaintMedal(cv, c, c.index); });
  } else if (look == "item") {
    each([&](const Cell& c) {
      PaintPickup(cv, c, Contains(name, "2") ? Rgb{120, 220, 255} : Rgb{240, 200, 60});
    });
  } else if (Contains(name, "waku")) {
    PaintHudFrame(cv);
  } else if (Contains(name, "geji")) {
    if (Contains(name, "frame")) FrameRect(cv, 0, 0, cv.width, cv.height, Rgb{200, 200, 220}, 2);
    else DrawText(cv, "BOSS", 2, std::max(0, (cv.height - 14) / 2), 14, Rgb{255, 120, 100});
  } else if (Contains(look, "logo") || Contains(name, "logo")) {
    bool title = Contains(name, "title");
    Rgb color = Contains(look, "ghost") || Contains(name, "_b") ? Rgb{255, 80, 120} : Rgb{240, 245, 255};
    if (!title) FillRect(cv, 0, 0, cv.width, cv.height, Rgb{8, 8, 16});
    PaintLogo(cv, title ? "BRISOKE FLIT" : "FLIT WORKS", title ? "" : "presents", color);
  } else if (Contains(look, "noise")) {
    each([&](const Cell& c) { PaintNoise(cv, c, hash); });
  } else if (Contains(look, "arrow")) {
    double angle = Contains(look, "right") ? 0.0
                   : Contains(look, "up")  ? -PI / 2
                   : Contains(look, "down") ? PI / 2
                                            : PI;
    each([&](const Cell& c) { PaintArrow(cv, c, Rgb{240, 220, 120}, angle); });
  } else if (cv.width >= 320 && cv.height >= 240) {
    // Screens draw their own texts over these pictures.
    PaintBackdrop(cv, kindColor, hash);
  } else {
    // Bars, dialogs, frames and anything else: a framed panel per cell.
    bool selected = Contains(look, "selected");
    int alpha = cv.keyed ? 255 : 200;
    each([&](const Cell& c) {
      PaintPanel(cv, c, selected ? Rgb{240, 200, 90} : Rgb{110, 130, 190}, alpha);
    });
  }
  return cv;
}
