#include <cmath>
#include <string>
#include <vector>

#include "tools/fmf.h"
#include "tools/map_check.h"

namespace {

constexpr int FIRST_CHECKPOINT_MARKER = 80;
constexpr int LAST_CHECKPOINT_MARKER = 88;
constexpr double SLOW_ZONE_FIRST = 2848, SLOW_ZONE_LAST = 3360;
constexpr double WATER_SECTION_END = 8640;
constexpr int RESET_REACH = 32;  // columns after a checkpoint within which gravity and water are set again
constexpr int MAZE_COLUMNS = 16;  // the maze map's width: 8 blocks of 2 x 2 cells
// The falling maze holds the scroll at full speed as long as it lives, until
// its reference point (half its 16 x 32 cells right of and below its cell,
// less 16) lies further outside the view than its half diagonal. A map enemy
// sets up as its cell passes 16 pixels beyond the view's right edge.
constexpr double MAZE_HALF_W = 16 * 32 / 2, MAZE_HALF_H = 32 * 32 / 2;
constexpr double VIEW_WIDTH = 768, SET_UP_BEYOND_VIEW = 16;

struct Placed {
  int col, row, band, kind, param, direction;
};

// Band and kind of a stage-map spawn code, as the game's allocator splits it.
void SplitCode(int code, int& band, int& kind) {
  static const int FIRST[6] = {0, 32, 64, 112, 160, 208};
  static const int OFFSET[6] = {-24, 8, 64, 112, 160, 208};
  band = 5;
  while (band > 0 && code < FIRST[band]) --band;
  kind = code - OFFSET[band];
}

std::vector<Placed> Enemies(const MapImage& map) {
  std::vector<Placed> list;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int v = map.GetCode(LAYER_ENEMY, col, row);
      if (v < 1) continue;
      Placed p{col, row, 0, 0, 0, -1};
      SplitCode(v - 1, p.band, p.kind);
      int m = map.GetCode(LAYER_MARKER, col, row);
      p.param = m >= 32 && m <= 47 ? m - 32 : 0;
      int d = map.GetCode(LAYER_COLLISION, col, row);
      p.direction = d >= 224 && d <= 239 ? (d - 224) * 64 : -1;
      list.push_back(p);
    }
  return list;
}

double MapX(int col) { return col * 32.0 + 16; }

bool SetsGravityOrWater(const Placed& p) {
  return p.band >= 2 && (p.kind == 26 || (p.kind == 27 && (p.param == 0 || p.param == 3 || p.param == 4)));
}

bool IsMaze(const Placed& p) { return p.band >= 2 && p.kind == 25 && p.param == 2; }

}  // namespace

// The falling maze: its blocks stand on its first 16 columns, and it rises
// and falls through the whole height of the view.
std::vector<PlacedSolid> Stage5PlacedSolids(const MapImage& map) {
  std::vector<PlacedSolid> solids;
  for (const Placed& p : Enemies(map)) {
    if (!IsMaze(p)) continue;
    const double huge = 1e9;
    solids.push_back(
        {p.col, p.row, p.col * 32.0 - 32, -huge, (p.col + MAZE_COLUMNS - 1) * 32.0, huge, "the falling maze"});
  }
  return solids;
}

// Stage 5's own rules: the maze within its slowdown zone, the water section
// and the carrier before it ends, gravity and water set again after each
// later checkpoint, and the bands and facings its kinds need.
std::string CheckStage5Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind != MapKind::STAGE) return {};
  const std::vector<Placed> enemies = Enemies(map);
  int bosses = 0, mazes = 0, firstReset = -1, mazeCol = -1, midBossCol = -1, midBossRow = -1;
  for (const Placed& p : enemies) {
    if (p.kind == 24) {
      if (p.band < 2) return "boss-band: the boss in band " + std::to_string(p.band) + AtCell(p.col, p.row);
      ++bosses;
    }
    if (p.kind == 28 && p.band >= 2) midBossCol = p.col, midBossRow = p.row;
    if (p.kind == 32 && p.band < 2) return "pulse-flyer-band: a pulse flyer in band " + std::to_string(p.band) + AtCell(p.col, p.row);
    if (p.band < 2) continue;
    if (IsMaze(p)) {
      ++mazes;
      mazeCol = p.col;
      if (MapX(p.col) < SLOW_ZONE_FIRST || MapX(p.col) > SLOW_ZONE_LAST)
        return "maze-zone: the falling maze outside map x 2848-3360" + AtCell(p.col, p.row);
    }
    if ((p.kind == 27 && (p.param == 0 || p.param == 4)) || p.kind == 33) {
      if (MapX(p.col) >= WATER_SECTION_END)
        return std::string("water-section: ") + (p.kind == 33 ? "the carrier" : "a water controller") +
               " past map x 8640" + AtCell(p.col, p.row);
    }
    if (p.kind == 34 && p.direction != 256 && p.direction != 768)
      return "wall-hatch-facing: a wall hatch facing neither down (256) nor up (768)" + AtCell(p.col, p.row);
    if (SetsGravityOrWater(p) && (firstReset < 0 || p.col < firstReset)) firstReset = p.col;
  }
  if (bosses != 1) return "boss-band: " + std::to_string(bosses) + " bosses where the arena holds one";
  if (mazes == 0) return "maze-zone: no falling maze";
  // The mid-boss stops the scroll and waits for it to stand still before it
  // flies in: a maze still alive then would start the scroll again.
  const double mazeGoneAt = MapX(mazeCol) + MAZE_HALF_W - 16 + std::hypot(MAZE_HALF_W, MAZE_HALF_H);
  if (midBossCol >= 0 && MapX(midBossCol) - SET_UP_BEYOND_VIEW - VIEW_WIDTH <= mazeGoneAt)
    return "midboss-after-maze: the mid-boss sets up while the falling maze lives" + AtCell(midBossCol, midBossRow);
  // A restart resets gravity and water: every checkpoint after the first one
  // past which they were changed is followed by what sets them again.
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int m = map.GetCode(LAYER_MARKER, col, row);
      if (m <= FIRST_CHECKPOINT_MARKER || m > LAST_CHECKPOINT_MARKER || firstReset < 0 || col <= firstReset) continue;
      bool found = false;
      for (const Placed& p : enemies)
        if (SetsGravityOrWater(p) && p.col >= col && p.col <= col + RESET_REACH) found = true;
      if (!found)
        return "checkpoint-reset: nothing sets gravity or water again after checkpoint " +
               std::to_string(m - FIRST_CHECKPOINT_MARKER) + " at column " + std::to_string(col);
    }
  return {};
}
