#include <algorithm>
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
constexpr int VIEW_COLUMNS = 24, VIEW_ROWS = 12;
constexpr int KIND_GRAVITY = 26, KIND_WATER = 27, KIND_MIDBOSS = 28, KIND_CARRIER = 33, KIND_MUSIC_CHANGE = 22;
constexpr int GUNSHIP_POD = 1, GRAVITY_SWITCH = 2;
constexpr int WATER_RISING = 0, DROP = 2, FLOOR_WATER = 3, WATER_SET_LEVEL = 4;
constexpr int BOSS_TRACK = 1;
// A pod launches 64 frames after gravity has stopped pulling toward it, its
// six gunships 20 frames apart, and they fly off to the left: the turn of
// gravity that sets them off comes in at most 9 columns after the pod (at
// the scroll of a pixel a frame), while the pod is still in the view's
// right half.
constexpr int POD_TURN_REACH = 9;
// A waterfall's drops and swimmers start at view y 224 under upward gravity
// (-224 under downward), in its column two cells right of its own cell: the
// cells from there to the waterfall's row must be open.
constexpr int WATERFALL_SHIFT_CELLS = 2;
constexpr int WATERFALL_SOURCE_BELOW = 13, WATERFALL_SOURCE_ABOVE = -2;  // rows from the view's top
// The carrier: a hull of radius 80 about its middle, 32 pixels higher on the
// easy map. It comes in at the right edge and shuttles across the view, as
// far as 304 pixels right of the middle and then some, until the view's left
// edge has passed map x 8640; the view moves on while it crosses once more
// (380 frames) and sails out to the left. Its way: from a view's width
// behind its cell to map x 9920.
constexpr double CARRIER_RADIUS = 80, CARRIER_EASY_RISE = 32, CARRIER_WAY_END = 9920;
// The music switch fades the playing theme out over 255 frames and then
// starts the boss's theme: it comes in 4 to 10 columns before the boss, so
// that the boss's theme starts about when the boss comes into view.
constexpr int MUSIC_LEAD_MIN = 4, MUSIC_LEAD_MAX = 10;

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

bool IsRock(int code) { return code >= 1 && code < 224; }  // 224 and on: a spawn direction

struct Checkpoint {
  int col = 0, row = 0;  // its view's top-left cell
};

// The checkpoints by number.
std::vector<Checkpoint> Checkpoints(const MapImage& map) {
  std::vector<Checkpoint> list(LAST_CHECKPOINT_MARKER - FIRST_CHECKPOINT_MARKER + 1, Checkpoint{-1, -1});
  int count = 0;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int m = map.GetCode(LAYER_MARKER, col, row);
      if (m < FIRST_CHECKPOINT_MARKER || m > LAST_CHECKPOINT_MARKER) continue;
      list[m - FIRST_CHECKPOINT_MARKER] = {col, row};
      count = std::max(count, m - FIRST_CHECKPOINT_MARKER + 1);
    }
  list.resize(count);
  return list;
}

// The checkpoint after which a placement comes into view: the last one whose
// view's left column the view has reached as the placement comes in at its
// right edge. (Placements of a downward stretch count by their column alone.)
Checkpoint StretchOf(const std::vector<Checkpoint>& checkpoints, int col) {
  Checkpoint found = checkpoints.empty() ? Checkpoint{} : checkpoints[0];
  for (const Checkpoint& c : checkpoints)
    if (c.col >= 0 && c.col <= col - VIEW_COLUMNS) found = c;
  return found;
}

bool InUpperHalf(const Placed& p, const Checkpoint& stretch) { return p.row - stretch.row < VIEW_ROWS / 2; }
bool IsPod(const Placed& p) { return p.band >= 2 && p.kind == KIND_GRAVITY && p.param == GUNSHIP_POD; }
bool IsWaterfall(const Placed& p) {
  return p.band >= 2 && p.kind == KIND_WATER && p.param != WATER_RISING && p.param != DROP && p.param != FLOOR_WATER &&
         p.param != WATER_SET_LEVEL;
}

// What a gravity or water object sets as it comes in: for gravity +1 down,
// -1 up; for water -1 on the upper side, +1 on the lower; 0 nothing, and for
// the mid-boss, whose slams turn gravity either way, gravity unknown (2).
constexpr int UNKNOWN = 2;
int GravitySetBy(const Placed& p, const std::vector<Checkpoint>& checkpoints) {
  if (p.band < 2) return 0;
  if (p.kind == KIND_MIDBOSS) return UNKNOWN;
  if (p.kind != KIND_GRAVITY || p.param == GUNSHIP_POD) return 0;
  if (p.param == GRAVITY_SWITCH) return -1;
  return InUpperHalf(p, StretchOf(checkpoints, p.col)) ? -1 : 1;
}
int WaterSetBy(const Placed& p) {
  if (p.band < 2 || p.kind != KIND_WATER) return 0;
  if (p.param == WATER_RISING || p.param == WATER_SET_LEVEL) return -1;
  return p.param == FLOOR_WATER ? 1 : 0;
}

// Gravity and water as a placement comes in, however the stage got there:
// from its checkpoint's reset (gravity down, no water) through what comes in
// before it since.
void StateAt(const std::vector<Placed>& enemies, const std::vector<Checkpoint>& checkpoints, const Placed& at,
             int& pull, int& water) {
  const Checkpoint stretch = StretchOf(checkpoints, at.col);
  std::vector<const Placed*> before;
  for (const Placed& p : enemies)
    if (p.col >= stretch.col + VIEW_COLUMNS && p.col < at.col) before.push_back(&p);
  std::stable_sort(before.begin(), before.end(), [](const Placed* a, const Placed* b) { return a->col < b->col; });
  pull = 1, water = 0;
  for (const Placed* p : before) {
    if (int g = GravitySetBy(*p, checkpoints)) pull = g;
    if (int w = WaterSetBy(*p)) water = w;
  }
}

std::string CheckPods(const std::vector<Placed>& enemies, const std::vector<Checkpoint>& checkpoints) {
  for (const Placed& pod : enemies) {
    if (!IsPod(pod)) continue;
    const int half = InUpperHalf(pod, StretchOf(checkpoints, pod.col)) ? -1 : 1;
    int pull = 0, water = 0;
    StateAt(enemies, checkpoints, pod, pull, water);
    if (pull != half)
      return "pod-launch: gravity does not pull toward the gunship pod's half as it comes in, so it launches nothing "
             "before a later pull and turn" + AtCell(pod.col, pod.row);
    int turnCol = -1;
    for (const Placed& p : enemies) {
      int g = GravitySetBy(p, checkpoints);
      if (g != 0 && g != half && p.col > pod.col && (turnCol < 0 || p.col < turnCol)) turnCol = p.col;
    }
    if (turnCol < 0 || turnCol - pod.col > POD_TURN_REACH)
      return "pod-launch: gravity turns away from the gunship pod " +
             (turnCol < 0 ? std::string("never") : std::to_string(turnCol - pod.col) + " columns after it") +
             ", it launches its gunships off the view (at most " + std::to_string(POD_TURN_REACH) + ")" +
             AtCell(pod.col, pod.row);
  }
  return {};
}

std::string CheckWaterfalls(const MapImage& map, const std::vector<Placed>& enemies,
                            const std::vector<Checkpoint>& checkpoints) {
  for (const Placed& fall : enemies) {
    if (!IsWaterfall(fall)) continue;
    int pull = 0, water = 0;
    StateAt(enemies, checkpoints, fall, pull, water);
    if (water != 0 && pull != water)
      return "waterfall-gravity: gravity pulls away from the water at a waterfall, whose drops start inside it" +
             AtCell(fall.col, fall.row);
    if (pull == UNKNOWN) continue;
    const int top = StretchOf(checkpoints, fall.col).row, col = fall.col + WATERFALL_SHIFT_CELLS;
    const int from = pull < 0 ? fall.row : top + WATERFALL_SOURCE_ABOVE;
    const int to = pull < 0 ? top + WATERFALL_SOURCE_BELOW : fall.row;
    for (int row = from; row <= to; ++row)
      if (IsRock(map.GetCode(LAYER_COLLISION, col, row)))
        return "waterfall-shaft: rock between a waterfall's row and where its drops and swimmers start" +
               AtCell(col, row);
  }
  return {};
}

std::string CheckCarrierPath(const MapImage& map, const std::vector<Placed>& enemies, bool hard) {
  for (const Placed& c : enemies) {
    if (c.band < 2 || c.kind != KIND_CARRIER) continue;
    const double y = c.row * 32.0 + 16 - (hard ? 0 : CARRIER_EASY_RISE);
    // Rock that only touches the hull's reach stops it too.
    const int firstRow = static_cast<int>(std::floor((y - CARRIER_RADIUS - 1) / 32));
    const int lastRow = static_cast<int>(std::floor((y + CARRIER_RADIUS) / 32));
    const int lastCol = static_cast<int>(CARRIER_WAY_END / 32);
    for (int col = c.col - VIEW_COLUMNS; col <= lastCol; ++col)
      for (int row = firstRow; row <= lastRow; ++row)
        if (IsRock(map.GetCode(LAYER_COLLISION, col, row)))
          return "carrier-path: rock in the carrier's way before it has left the view" + AtCell(col, row);
  }
  return {};
}

std::string CheckBossMusic(const std::vector<Placed>& enemies, const std::vector<Checkpoint>& checkpoints) {
  for (const Placed& boss : enemies) {
    if (boss.kind != 24) continue;
    const Checkpoint stretch = StretchOf(checkpoints, boss.col);
    for (const Placed& p : enemies) {
      const int lead = boss.col - p.col;
      if (p.band >= 2 && p.kind == KIND_MUSIC_CHANGE && p.param == BOSS_TRACK && lead >= MUSIC_LEAD_MIN &&
          lead <= MUSIC_LEAD_MAX && p.col >= stretch.col + VIEW_COLUMNS)
        return {};
    }
    return "boss-music: no switch to the boss's theme " + std::to_string(MUSIC_LEAD_MIN) + " to " +
           std::to_string(MUSIC_LEAD_MAX) + " columns before the boss, after its checkpoint" +
           AtCell(boss.col, boss.row);
  }
  return {};
}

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
// later checkpoint, and the bands and facings its kinds need; and what a
// player must meet: the pod's gunships set off in the view (pod-launch),
// waterfalls where gravity pulls toward the water (waterfall-gravity) with
// open cells from their row to where their drops and swimmers start
// (waterfall-shaft), the carrier's way open until it has left the view
// (carrier-path), and the switch to the boss's theme just before the boss
// (boss-music).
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
  const std::vector<Checkpoint> checkpoints = Checkpoints(map);
  std::string error = CheckPods(enemies, checkpoints);
  if (error.empty()) error = CheckWaterfalls(map, enemies, checkpoints);
  if (error.empty()) error = CheckCarrierPath(map, enemies, rules.hard);
  if (error.empty()) error = CheckBossMusic(enemies, checkpoints);
  return error;
}
