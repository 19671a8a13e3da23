#include <cstdio>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"

// Stage 6's own map rules, each failure "<rule>: what is wrong":
//
//   stage6-airship   one airship (kind 24), not placed with sub-type 4 (the escort)
//   stage6-walls     wall anchors (kind 25) take sub-types 0..6
//   stage6-bouncer   a bouncer (kind 27) sits in an open cell with its heading
//   stage6-holes     a snake hole (kind 29) has a pattern 1..8, faces into the
//                    open with rock behind it
//   stage6-midboss   the mid-boss (kind 30) enters with the command that stops
//                    the scroll (speed 16 in the view's left column), and
//                    each stop the scroll restarts from has it entering
//   stage6-pipes     a pipe (kind 32) is 3..8 cells long and lies along 0,
//                    256 or 768 (layer-3 codes 224, 228, 236)
//   stage6-dashers   a dasher emitter (kind 33) sits in a route cell (layer-3
//                    128..143) whose route leads into the open or ends on a
//                    stop cell (144), within the map
//   stage6-wall-guns a wall gun (kind 34) faces into the open with rock behind it
//   weave-air,       every formation (the braking weave pairs, the looping
//   formation-air    flyers) flies its whole pattern in open air, clear of the
//                    rock, the regenerating walls and pipes, and leaves the
//                    view
//   boss-music       the switch to the boss track lies 6 to 12 cells ahead of
//                    the airship
namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int DIRECTION_CODES = 224;  // 224..239: an open cell with a direction
constexpr int ROUTE_CODES = 128;      // 128..143: a full block with a direction
constexpr int ROUTE_STOP = 144;
constexpr int SPEED_STOP = 16;
constexpr int MAX_ROUTE_CELLS = 64;
// How far (in rows) the mid-boss's cell and its stop cell may lie apart.
constexpr int NEAR_STOP_ROWS = VIEW_ROWS + 1;

struct Stage6Check {
  const MapImage& map;

  int Kind(int col, int row) const {
    int e = map.GetCode(LAYER_ENEMY, col, row);
    return e >= 1 ? KindOfSpawnCode(e - 1) : -1;
  }
  int Param(int col, int row) const {
    int m = map.GetCode(LAYER_MARKER, col, row);
    return m >= 32 && m <= 47 ? m - 32 : 0;
  }
  int Layer3(int col, int row) const { return map.GetCode(LAYER_COLLISION, col, row); }
  // The direction of an open cell's layer-3 code (0..960), -1 without one.
  int Direction(int col, int row) const {
    int c = Layer3(col, row);
    return c >= DIRECTION_CODES && c < DIRECTION_CODES + 16 ? (c - DIRECTION_CODES) * 64 : -1;
  }
  bool Solid(int col, int row) const {
    int c = Layer3(col, row);
    // Full blocks, slopes and half cells all hold a mount.
    return !map.Inside(col, row) || (c >= 1 && c < 32) || (c >= ROUTE_CODES && c <= ROUTE_STOP);
  }
  bool Open(int col, int row) const {
    int c = Layer3(col, row);
    return map.Inside(col, row) && (c < 1 || c >= DIRECTION_CODES);
  }
  // The cell behind a mount facing along a right-angle direction.
  bool RockBehind(int col, int row, int direction) const {
    switch (direction) {
      case 0: return Solid(col - 1, row);
      case 256: return Solid(col, row - 1);
      case 512: return Solid(col + 1, row);
      case 768: return Solid(col, row + 1);
      default: return false;
    }
  }

  std::string Route(int col, int row) const {
    int dir = Layer3(col, row) - ROUTE_CODES;
    for (int step = 0; step < MAX_ROUTE_CELLS; ++step) {
      if (dir % 4 != 0) return RuleFailure("stage6-dashers", "a route turns off the grid's axes", col, row);
      static const int DC[4] = {1, 0, -1, 0}, DR[4] = {0, 1, 0, -1};
      col += DC[dir / 4];
      row += DR[dir / 4];
      if (!map.Inside(col, row)) return RuleFailure("stage6-dashers", "a route leaves the map", col, row);
      int c = Layer3(col, row);
      if (Open(col, row) || c == ROUTE_STOP) return {};
      if (c >= ROUTE_CODES && c < ROUTE_STOP) dir = c - ROUTE_CODES;
    }
    return RuleFailure("stage6-dashers", "a route never comes out", col, row);
  }

  std::string Cell(int col, int row, int& airships) const {
    const int kind = Kind(col, row);
    const int param = Param(col, row);
    switch (kind) {
      case 24:
        ++airships;
        if (param == 4) return RuleFailure("stage6-airship", "the airship is placed as the escort (sub-type 4)", col, row);
        return {};
      case 25:
        if (param > 6) return RuleFailure("stage6-walls", "a wall anchor of sub-type " + std::to_string(param), col, row);
        return {};
      case 27:
        if (!Open(col, row) || Direction(col, row) < 0)
          return RuleFailure("stage6-bouncer", "a bouncer without an open cell and a heading", col, row);
        return {};
      case 29: {
        if (param < 1 || param > 8)
          return RuleFailure("stage6-holes", "a snake hole of pattern " + std::to_string(param), col, row);
        int d = Direction(col, row);
        int axis = d >= 0 && d % 256 == 64 ? d - 64 : d;  // the slope form snaps back to the axis
        if (!Open(col, row) || axis < 0 || !RockBehind(col, row, axis))
          return RuleFailure("stage6-holes", "a snake hole that does not face out of a wall", col, row);
        return {};
      }
      case 30: {
        for (int r = row - NEAR_STOP_ROWS; r <= row + NEAR_STOP_ROWS; ++r)
          if (map.GetCode(LAYER_MARKER, col - VIEW_COLUMNS, r) == SPEED_STOP) return {};
        return RuleFailure("stage6-midboss", "the mid-boss enters without the scroll's stop", col, row);
      }
      case 32: {
        int d = Direction(col, row);
        if (param < 3 || param > 8)
          return RuleFailure("stage6-pipes", "a pipe of " + std::to_string(param) + " cells", col, row);
        if (d != 0 && d != 256 && d != 768) return RuleFailure("stage6-pipes", "a pipe along no allowed direction", col, row);
        return {};
      }
      case 33: {
        int c = Layer3(col, row);
        if (c < ROUTE_CODES || c >= ROUTE_STOP)
          return RuleFailure("stage6-dashers", "a dasher emitter outside a route cell", col, row);
        return Route(col, row);
      }
      case 34: {
        int d = Direction(col, row);
        if (!Open(col, row) || d < 0 || !RockBehind(col, row, d))
          return RuleFailure("stage6-wall-guns", "a wall gun off its mount", col, row);
        return {};
      }
      default: return {};
    }
  }
};

// The solids placed by the map. A regenerating wall: its anchor stands at
// the cell's centre + (32, 32), its frames at + (16, 16) and, on sub-type 0,
// + (80, 16) from the anchor; the blocks of a frame lie within 24 x 16 of it,
// each of radius 16 and nudged by up to 5.
constexpr double WALL_FRAME_X = 64, WALL_FRAME_Y = 64, WIDE_WALL_SECOND_FRAME = 64;
constexpr double WALL_FRAME_REACH_X = 24 + 16 + 5, WALL_FRAME_REACH_Y = 16 + 16 + 5;
// A pipe of n cells runs from its cell along its direction (0 across, any
// other down), its box 16 n + 2 either side of its middle and 16 across.
constexpr int LONGEST_PIPE = 8;

}  // namespace

std::vector<PlacedSolid> Stage6PlacedSolids(const MapImage& map) {
  Stage6Check check{map};
  std::vector<PlacedSolid> solids;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int kind = check.Kind(col, row);
      if (kind == 25) {
        const double x = col * 32.0 + WALL_FRAME_X, y = row * 32.0 + WALL_FRAME_Y;
        const double wide = check.Param(col, row) == 0 ? WIDE_WALL_SECOND_FRAME : 0;
        solids.push_back({col, row, x - WALL_FRAME_REACH_X, y - WALL_FRAME_REACH_Y, x + wide + WALL_FRAME_REACH_X,
                          y + WALL_FRAME_REACH_Y, "a regenerating wall"});
      } else if (kind == 32) {
        const int n = check.Param(col, row) >= 3 && check.Param(col, row) <= LONGEST_PIPE ? check.Param(col, row)
                                                                                         : LONGEST_PIPE;
        const double length = 32.0 * n + 2;
        const bool across = check.Direction(col, row) == 0;
        solids.push_back({col, row, col * 32.0 - (across ? 2 : 0), row * 32.0 - (across ? 0 : 2),
                          col * 32.0 + (across ? length : 32), row * 32.0 + (across ? 32 : length), "a pipe"});
      }
    }
  return solids;
}

std::string CheckStage6Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind != MapKind::STAGE) return {};
  Stage6Check check{map};
  int airships = 0;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      std::string bad = check.Cell(col, row, airships);
      if (!bad.empty()) return bad;
    }
  if (airships != 1)
    return "stage6-airship: the map holds " + std::to_string(airships) + " airships, the stage needs one";
  // Only the mid-boss sets the scroll going again once it has stopped.
  for (const ScrollRestart& stop : rules.scrollRestarts) {
    bool entering = false;
    for (int r = stop.row - NEAR_STOP_ROWS; r <= stop.row + NEAR_STOP_ROWS; ++r)
      entering = entering || check.Kind(stop.col + VIEW_COLUMNS, r) == 30;
    if (!entering)
      return RuleFailure("stage6-midboss", "the scroll restarts from a stop the mid-boss does not enter with",
                  stop.col, stop.row);
  }
  const std::vector<PlacedSolid> solids = Stage6PlacedSolids(map);
  for (const std::string& bad : {CheckFormationsInOpenAir(map, rules, solids), CheckBossMusicAhead(map)})
    if (!bad.empty()) return bad;
  return {};
}
