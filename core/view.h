// View transforms and culling: the view, map and draw coordinates, the
// visibility tests, the perspective stretch and angle-to-radian conversion.
#pragma once

#include <cstdint>

constexpr int16_t CONVERT_VIEW_TO_SCREEN = 0;  // x + 384, y + 192
constexpr int16_t CONVERT_MAP_TO_DRAW = 1;     // camera + x + shake
constexpr int16_t CONVERT_VIEW_TO_MAP = 2;     // x + 384 - camera
constexpr int16_t CONVERT_MAP_TO_VIEW = 3;     // camera + x - 384
constexpr double RADIANS_PER_ANGLE_UNIT = 0.006135;

double ConvertAngleToRadians(int16_t angle);
double ConvertX(int16_t mode, double x);
double ConvertY(int16_t mode, double y);
int32_t ConvertXToInt(int16_t mode, double x);
int32_t ConvertYToInt(int16_t mode, double y);
// Outside the play field widened by the margins (a negative y margin means
// the x margin, a negative x margin never culls).
bool IsOffViewDraw(double drawX, double drawY, double marginX, double marginY);
bool IsOffView(double mapX, double mapY, double marginX, double marginY);
bool IsOffViewX(double mapX, double margin);
bool IsOffViewY(double mapY, double margin);
bool IsOffViewCentred(double viewX, double viewY, double marginX, double marginY);
bool IsOffViewCentredY(double viewY, double margin);
// x pushed away from column 384 in proportion to the distance of y from row 192.
int32_t StretchPerspectiveX(int32_t x, int32_t y);
