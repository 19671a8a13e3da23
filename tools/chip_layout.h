#pragma once

// What the builder's chip sheets hold, shared by the art and the maps so a map
// cell always shows the terrain it collides as.

// Terrain sheet ("chikei"): chip n (1-15, 18-31) draws collision shape n;
// chip n + 32 is the same shape in a second texture; chip 33 is the inside
// of a large solid mass.
inline constexpr int TERRAIN_CHIP_VARIANT = 32;
inline constexpr int TERRAIN_CHIP_INSIDE = 33;

// Back-tile sheet ("haikei"): decorative chips behind the terrain.
inline constexpr int BACK_CHIP_PANEL = 1;      // plain wall panel
inline constexpr int BACK_CHIP_WINDOW = 2;     // panel with a light
inline constexpr int BACK_CHIP_GIRDER = 3;     // cross girder
inline constexpr int BACK_CHIP_PIPE_H = 4;     // horizontal pipe
inline constexpr int BACK_CHIP_PIPE_V = 5;     // vertical pipe
inline constexpr int BACK_CHIP_COUNT = 6;

// Background-layer sheets ("mapb" far, "mapb2" near), 64x64 chips:
// far chip r (0-15) is sky band r from top to bottom with a few stars;
// near chip 0 is empty, chips 1-3 are ridge tops, chip 16 is ridge body.
inline constexpr int FAR_CHIP_BANDS = 16;
inline constexpr int NEAR_CHIP_EMPTY = 0;
inline constexpr int NEAR_CHIP_RIDGE = 1;
inline constexpr int NEAR_CHIP_RIDGE_COUNT = 3;
inline constexpr int NEAR_CHIP_BODY = 16;

// Heights of a collision shape from the cell top, in pixels: the solid part
// lies between the top line (topLeft -> topRight) and the bottom line
// (bottomLeft -> bottomRight). Codes 0, 16, 17 and 32 up are not terrain.
struct TileShape {
  int topLeft, topRight, bottomLeft, bottomRight;
};

inline bool IsTerrainCode(int code) { return code >= 1 && code <= 31 && code % 16 != 0 && code != 17; }

inline TileShape GetShapeOfCode(int code) {
  static const TileShape FLOOR[16] = {
      {0, 0, 0, 0},     {0, 0, 32, 32},   {32, 0, 32, 32},  {0, 32, 32, 32},
      {32, 16, 32, 32}, {16, 0, 32, 32},  {0, 16, 32, 32},  {16, 32, 32, 32},
      {32, 24, 32, 32}, {24, 16, 32, 32}, {16, 8, 32, 32},  {8, 0, 32, 32},
      {0, 8, 32, 32},   {8, 16, 32, 32},  {16, 24, 32, 32}, {24, 32, 32, 32}};
  static const TileShape CEILING[16] = {
      {0, 0, 0, 0},  {0, 0, 0, 0},   {0, 0, 0, 32},  {0, 0, 32, 0},  {0, 0, 0, 16},  {0, 0, 16, 32},
      {0, 0, 32, 16}, {0, 0, 16, 0}, {0, 0, 0, 8},   {0, 0, 8, 16},  {0, 0, 16, 24}, {0, 0, 24, 32},
      {0, 0, 32, 24}, {0, 0, 24, 16}, {0, 0, 16, 8}, {0, 0, 8, 0}};
  if (!IsTerrainCode(code)) return {0, 0, 0, 0};
  return code < 16 ? FLOOR[code] : CEILING[code - 16];
}
