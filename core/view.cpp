/*
 * Converts positions between view, map and draw coordinates one axis at a time, and tests whether
 * a point lies outside the play field widened by a margin. ConvertX and ConvertY feed the same
 * switch with their own half size, camera and shake. The map-based tests add camera and shake
 * first, so they judge a point where it is drawn. The code only reads the camera, shake and stage
 * state.
 */
#include "core/view.h"

#include <cstdlib>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_state.h"
#include "core/present.h"

namespace {

constexpr double PLAYFIELD_WIDTH = WORK_SCREEN_WIDTH;
constexpr double PLAYFIELD_DRAW_HEIGHT = PLAYFIELD_HEIGHT;
constexpr double HALF_WIDTH = PLAYFIELD_WIDTH / 2;
constexpr double HALF_HEIGHT = PLAYFIELD_DRAW_HEIGHT / 2;

// Shake enters only the map-to-draw case, so view-to-map and map-to-view undo each other and
// converted positions don't pick up the jitter. An unknown mode returns the value unchanged.
double Convert(int16_t mode, double value, double half, double camera, int32_t shake) {
  switch (mode) {
    case CONVERT_VIEW_TO_SCREEN: return value + half;
    case CONVERT_MAP_TO_DRAW: return camera + value + shake;
    case CONVERT_VIEW_TO_MAP: return value + half - camera;
    case CONVERT_MAP_TO_VIEW: return camera + (value - half);
    default: return value;
  }
}

// One axis of a visibility test: outside low - margin .. high + margin.
bool IsOutside(double value, double low, double high, double margin) {
  return value < low - margin || value > high + margin;
}

bool IsOffRect(double x, double y, double marginX, double marginY, double left, double right,
               double top, double bottom) {
  if (marginY < 0) marginY = marginX;
  // This ends the test for both axes: beside a negative x margin, a y margin of 0 or more has no
  // effect.
  if (marginX < 0) return false;
  if (IsOutside(x, left, right, marginX)) return true;
  return IsOutside(y, top, bottom, marginY);
}

bool IsOffAxis(double value, double low, double high, double margin) {
  return margin >= 0 && IsOutside(value, low, high, margin);
}

}  // namespace

double ConvertAngleToRadians(int16_t angle) {
  int16_t a = angle;
  if (a < 0) {
    // Adds whole turns until the angle is in 0..1023: for -1 the difference is 0, so one turn
    // gives 1023; for -1025 it is 1024, so two turns give 1023 again.
    a = static_cast<int16_t>(a + (((0xFFFF - static_cast<uint16_t>(a)) >> 10) + 1) * 1024);
  } else if (a >= 1024) {
    a = static_cast<int16_t>(a - (a >> 10) * 1024);
  }
  return a * RADIANS_PER_ANGLE_UNIT;
}

double ConvertX(int16_t mode, double x) { return Convert(mode, x, HALF_WIDTH, cameraX, shakeX); }

double ConvertY(int16_t mode, double y) { return Convert(mode, y, HALF_HEIGHT, cameraY, shakeY); }

int32_t ConvertXToInt(int16_t mode, double x) { return static_cast<int32_t>(ConvertX(mode, x)); }

int32_t ConvertYToInt(int16_t mode, double y) { return static_cast<int32_t>(ConvertY(mode, y)); }

bool IsOffViewDraw(double drawX, double drawY, double marginX, double marginY) {
  return IsOffRect(drawX, drawY, marginX, marginY, 0, PLAYFIELD_WIDTH, 0, PLAYFIELD_DRAW_HEIGHT);
}

bool IsOffView(double mapX, double mapY, double marginX, double marginY) {
  return IsOffViewDraw(cameraX + mapX + shakeX, cameraY + mapY + shakeY, marginX, marginY);
}

bool IsOffViewX(double mapX, double margin) {
  return IsOffAxis(cameraX + mapX + shakeX, 0, PLAYFIELD_WIDTH, margin);
}

bool IsOffViewY(double mapY, double margin) {
  return IsOffAxis(cameraY + mapY + shakeY, 0, PLAYFIELD_DRAW_HEIGHT, margin);
}

bool IsOffViewCentred(double viewX, double viewY, double marginX, double marginY) {
  return IsOffRect(viewX, viewY, marginX, marginY, -HALF_WIDTH, HALF_WIDTH, -HALF_HEIGHT, HALF_HEIGHT);
}

bool IsOffViewCentredY(double viewY, double margin) {
  return IsOffAxis(viewY, -HALF_HEIGHT, HALF_HEIGHT, margin);
}

int32_t StretchPerspectiveX(int32_t x, int32_t y) {
  const int32_t c = (stageNumber == 5 || stageNumber == 6) ? 360 : 320;
  // With c = 320, x = 584 on row 32 gives 384 + 480 * 200 / 320 = 684; on row 192 x is unchanged.
  return 384 + ((std::abs(y - 192) + c) * (x - 384)) / c;
}
