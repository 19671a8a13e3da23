#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"

namespace {

constexpr int FIRST_CHECKPOINT_MARKER = 80;
constexpr int LAST_CHECKPOINT_MARKER = 88;
constexpr double SLOW_ZONE_FIRST = 2848, SLOW_ZONE_LAST = 3360;
constexpr double WATER_SECTION_END = 8640;
constexpr double DRY_LEVEL = -224, FLOOR_LEVEL = 224;  // view y of the surface above and below the view
constexpr double RISE_PER_PIXEL = 0.2, RECEDE_PER_PIXEL = 0.6;  // at the scroll of a pixel a frame
constexpr double CELL = 32, VIEW_HALF_HEIGHT = 192;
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

// Whether a restart at the checkpoint makes the placement: the restart
// spawns what lies in its view (a row more above and below it, for a
// rightward scroll).
bool InRestartView(const Placed& p, const Checkpoint& c) {
  return p.col >= c.col && p.col < c.col + VIEW_COLUMNS && p.row >= c.row - 1 && p.row <= c.row + VIEW_ROWS;
}
// Made by a restart at the checkpoint, or come in since.
bool SinceCheckpoint(const Placed& p, const Checkpoint& c) {
  return p.col >= c.col + VIEW_COLUMNS || InRestartView(p, c);
}

// Gravity and water as a placement comes in, however the stage got there:
// from its checkpoint's reset (gravity down, no water) through what the
// restart makes and what comes in before it since.
void StateAt(const std::vector<Placed>& enemies, const std::vector<Checkpoint>& checkpoints, const Placed& at,
             int& pull, int& water) {
  const Checkpoint stretch = StretchOf(checkpoints, at.col);
  std::vector<const Placed*> before;
  for (const Placed& p : enemies)
    if (p.col < at.col && SinceCheckpoint(p, stretch)) before.push_back(&p);
  std::stable_sort(before.begin(), before.end(), [](const Placed* a, const Placed* b) { return a->col < b->col; });
  pull = 1, water = 0;
  for (const Placed* p : before) {
    if (int g = GravitySetBy(*p, checkpoints)) pull = g;
    if (int w = WaterSetBy(*p)) water = w;
  }
}

// The water as the view scrolls on a pixel a frame, from what sets it:
// the rising controller floods the upper side from above the view by 0.2
// pixels a frame down to its level T (-16 on the easy map, +16 on the hard
// one); the set-level controller floods it to T at once, unless the water
// already stands there (then it ends, changing nothing); once the view's
// left edge has passed map x 8640 the flood recedes by 0.6 pixels a frame
// and ends above the view; the floor-water setter puts the surface below
// the view, on the lower side.
enum class Water { DRY, FLOOD, FLOOR };
struct WaterState {
  Water water = Water::DRY;
  double level = DRY_LEVEL;  // view y of a flood's surface
  double left = 0;           // the view's left edge (map x) it was followed to
  double target = 0;         // T
  // What went wrong as it was followed ("" none): a floor-water setter or
  // a set-level controller that came in while a flood was still below T.
  std::string fault;
  int faultCol = 0, faultRow = 0;

  explicit WaterState(bool hard, double viewLeft) : left(viewLeft), target(hard ? 16 : -16) {}
  void ScrollTo(double viewLeft) {
    if (viewLeft <= left) return;
    if (water == Water::FLOOD && left < WATER_SECTION_END)
      level = std::min(target, level + RISE_PER_PIXEL * (std::min(viewLeft, WATER_SECTION_END) - left));
    if (water == Water::FLOOD && viewLeft > WATER_SECTION_END) {
      level -= RECEDE_PER_PIXEL * (viewLeft - std::max(left, WATER_SECTION_END));
      if (level <= DRY_LEVEL) water = Water::DRY, level = DRY_LEVEL;
    }
    left = viewLeft;
  }
  void ComesIn(const Placed& p, double viewLeft) {
    ScrollTo(viewLeft);
    if (p.band < 2 || p.kind != KIND_WATER) return;
    if (p.param == WATER_RISING) water = Water::FLOOD, level = DRY_LEVEL;
    if (p.param == WATER_SET_LEVEL && !(water == Water::FLOOD && level >= target)) {
      if (water == Water::FLOOD)
        Fault("set-level: a set-level controller comes in while the flood stands below its level (rising or "
              "receding): it floods the view to that level at once, and two controllers hold it",
              p);
      water = Water::FLOOD, level = target;
    }
    if (p.param == FLOOR_WATER) {
      if (water == Water::FLOOD)
        Fault("floor-water: the floor water is set while the flood's controller lives (until the view's left "
              "edge has passed map x " + std::to_string(static_cast<int>(FloodGoneAt(target))) +
              "), which steps its level on toward its own end above the view and floods the whole view from below",
              p);
      water = Water::FLOOR, level = FLOOR_LEVEL;
    }
  }
  void Fault(const std::string& what, const Placed& p) {
    if (!fault.empty()) return;
    fault = what;
    faultCol = p.col, faultRow = p.row;
  }
  // Water alike, as a player meets it: the same side, a flood's surface
  // less than a cell apart.
  bool SameAs(const WaterState& o) const {
    return water == o.water && (water != Water::FLOOD || std::fabs(level - o.level) < CELL);
  }
  std::string Describe() const {
    if (water == Water::DRY) return "no water";
    if (water == Water::FLOOR) return "the floor water";
    return "the flood at view y " + std::to_string(static_cast<int>(std::lround(level)));
  }
  static double FloodGoneAt(double target) { return WATER_SECTION_END + (target - DRY_LEVEL) / RECEDE_PER_PIXEL; }
};

// The view's left edge (map x) as a placement of the column sets up, the
// view moving right.
double ComesInAt(int col) { return MapX(col) - VIEW_WIDTH - SET_UP_BEYOND_VIEW; }

// The same in an unbroken run, which comes to a checkpoint that ends a
// shaft (the checkpoint before it in the same column) down the shaft: the
// scroll down reads a column more on each side, so that a placement in the
// column right of the checkpoint's view comes in as the view's bottom edge
// reaches its row, before the view is at the checkpoint (a pixel a frame).
double ComesInUnbroken(const Placed& p, const std::vector<Checkpoint>& checkpoints) {
  for (size_t k = 1; k < checkpoints.size(); ++k) {
    const Checkpoint &c = checkpoints[k], &before = checkpoints[k - 1];
    if (before.col != c.col || before.row >= c.row || p.col != c.col + VIEW_COLUMNS) continue;
    if (p.row > before.row && p.row < c.row + VIEW_ROWS)
      return c.col * CELL - std::max(0, c.row + VIEW_ROWS - 1 - p.row) * CELL;
  }
  return ComesInAt(p.col);
}

// Gravity and water of a run as the column comes in (as the restart is made,
// for a column of its view): an unbroken run (checkpoint null), or one
// restarted at the checkpoint, whose reset leaves gravity down and no water
// and whose view's placements all come in at once.
struct RunState {
  int pull = 1;
  WaterState water;
};
RunState RunStateAt(const std::vector<Placed>& enemies, const std::vector<Checkpoint>& checkpoints,
                    const Checkpoint* restart, int col, bool hard) {
  struct Event {
    double left;
    const Placed* p;
  };
  std::vector<Event> events;
  const double start = restart != nullptr ? restart->col * CELL : 0;
  for (const Placed& p : enemies) {
    // The restart makes its whole view at once.
    if (restart != nullptr && InRestartView(p, *restart)) events.push_back({start, &p});
    if (p.col >= col) continue;
    if (restart == nullptr) events.push_back({ComesInUnbroken(p, checkpoints), &p});
    else if (p.col >= restart->col + VIEW_COLUMNS) events.push_back({ComesInAt(p.col), &p});
  }
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.left < b.left; });
  RunState s{1, WaterState(hard, start)};
  for (const Event& e : events) {
    if (int g = GravitySetBy(*e.p, checkpoints)) s.pull = g;
    s.water.ComesIn(*e.p, e.left);
  }
  s.water.ScrollTo(ComesInAt(col));
  return s;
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


// The water followed through an unbroken run and through a restart at each
// checkpoint: what the floor-water setter and the set-level controller find
// as they come in (floor-water, set-level).
std::string CheckWaterSetters(const std::vector<Placed>& enemies, const std::vector<Checkpoint>& checkpoints,
                              int width, bool hard) {
  const RunState unbroken = RunStateAt(enemies, checkpoints, nullptr, width, hard);
  if (!unbroken.water.fault.empty()) return unbroken.water.fault + AtCell(unbroken.water.faultCol, unbroken.water.faultRow);
  for (size_t k = 1; k < checkpoints.size(); ++k) {
    if (checkpoints[k].col < 0) continue;
    const RunState restarted = RunStateAt(enemies, checkpoints, &checkpoints[k], width, hard);
    if (!restarted.water.fault.empty())
      return restarted.water.fault + " after a restart at checkpoint " + std::to_string(k) +
             AtCell(restarted.water.faultCol, restarted.water.faultRow);
  }
  return {};
}

std::string DescribePull(int pull) { return pull > 0 ? "gravity down" : "gravity up"; }

// checkpoint-state: a restart gives its stretch the gravity and water an
// unbroken run has there, from the first column that comes in after the
// restart's view up to the next checkpoint's view (the rightward stretches:
// a shaft's columns all lie in its checkpoint's view). Gravity the mid-boss
// leaves either way is not compared.
std::string CheckCheckpointStates(const std::vector<Placed>& enemies, const std::vector<Checkpoint>& checkpoints,
                                  int width, bool hard) {
  for (size_t k = 1; k < checkpoints.size(); ++k) {
    const Checkpoint& c = checkpoints[k];
    if (c.col < 0) continue;
    const int end = k + 1 < checkpoints.size() && checkpoints[k + 1].col >= 0 ? checkpoints[k + 1].col + VIEW_COLUMNS
                                                                            : width;
    for (int col = c.col + VIEW_COLUMNS; col < end; ++col) {
      const RunState unbroken = RunStateAt(enemies, checkpoints, nullptr, col, hard);
      const RunState restarted = RunStateAt(enemies, checkpoints, &c, col, hard);
      const bool pullDiffers = unbroken.pull != UNKNOWN && restarted.pull != UNKNOWN && unbroken.pull != restarted.pull;
      if (!pullDiffers && restarted.water.SameAs(unbroken.water)) continue;
      return "checkpoint-state: a restart at checkpoint " + std::to_string(k) + " has " +
             (pullDiffers ? DescribePull(restarted.pull) : restarted.water.Describe()) + " where an unbroken run has " +
             (pullDiffers ? DescribePull(unbroken.pull) : unbroken.water.Describe()) + " as the column comes in" +
             AtCell(col, c.row);
    }
  }
  return {};
}

// waterfall-swimmers: a waterfall's swimmers, let go at view y 224 under
// upward gravity, rise faster and faster (3.2 pixels a frame, and 0.12 more
// each frame) until they are 16 pixels inside the flood, then brake by 0.8 a
// frame and swim once they stand still. Each must stand still in the water
// clear of the rock above its column (radius 6, and a margin), with the
// flood as shallow as it is when the waterfall comes in, in an unbroken run
// and after every restart that makes the waterfall or comes before it.
constexpr double SWIMMER_START = 224, SWIMMER_SPEED = 3.2, SWIMMER_PULL = 0.12, SWIMMER_BRAKE = 0.8;
constexpr double SWIMMER_INSIDE = 16, SWIMMER_RADIUS = 6, SWIMMER_CLEARANCE = 8;
constexpr int SWIMMER_MAX_FRAMES = 400;

// The view y where a swimmer rising from below stops in a flood with its
// surface at level, or a value at or above ceiling when it reaches that first.
double SwimmerStop(double level, double ceiling) {
  double y = SWIMMER_START, speed = SWIMMER_SPEED;
  for (int frame = 0; frame < SWIMMER_MAX_FRAMES; ++frame) {
    y -= speed;
    if (y - SWIMMER_RADIUS - SWIMMER_CLEARANCE <= ceiling) return ceiling;
    if (y < level - SWIMMER_INSIDE) {
      speed = std::max(0.0, speed - SWIMMER_BRAKE);
      if (speed == 0) return y;
    } else {
      speed += SWIMMER_PULL;
    }
  }
  return ceiling;
}

std::string CheckSwimmers(const MapImage& map, const std::vector<Placed>& enemies,
                          const std::vector<Checkpoint>& checkpoints, bool hard) {
  for (const Placed& fall : enemies) {
    if (!IsWaterfall(fall)) continue;
    const Checkpoint stretch = StretchOf(checkpoints, fall.col);
    const int col = fall.col + WATERFALL_SHIFT_CELLS;
    int rockBelow = fall.row;  // the first open row under the rock above the waterfall
    while (rockBelow > 0 && !IsRock(map.GetCode(LAYER_COLLISION, col, rockBelow - 1))) --rockBelow;
    const double ceiling = rockBelow * CELL - stretch.row * CELL - VIEW_HALF_HEIGHT;
    std::vector<const Checkpoint*> runs = {nullptr};
    for (const Checkpoint& c : checkpoints)
      if (c.col >= 0 && SinceCheckpoint(fall, c)) runs.push_back(&c);
    for (const Checkpoint* run : runs) {
      const RunState s = RunStateAt(enemies, checkpoints, run, fall.col, hard);
      if (s.pull == UNKNOWN) continue;
      const std::string after = run == nullptr ? "" : " after a restart at checkpoint " +
                                                      std::to_string(run - checkpoints.data());
      if (s.pull > 0 || s.water.water != Water::FLOOD)
        return "waterfall-swimmers: a waterfall lets its swimmers go where " +
               std::string(s.pull > 0 ? "gravity pulls down" : "no flood stands") +
               ", so that they never reach water to swim in" + after + AtCell(fall.col, fall.row);
      if (SwimmerStop(s.water.level, ceiling) <= ceiling)
        return "waterfall-swimmers: the flood stands at view y " +
               std::to_string(static_cast<int>(std::lround(s.water.level))) +
               " as a waterfall comes in, too shallow to stop its swimmers before the rock at view y " +
               std::to_string(static_cast<int>(ceiling)) + after + AtCell(fall.col, fall.row);
    }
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
    // The set-level controller need only come in before the flood recedes.
    if ((p.kind == 27 && p.param == 0) || p.kind == 33 || (p.kind == 27 && p.param == 4 &&
                                                             ComesInAt(p.col) >= WATER_SECTION_END)) {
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
  if (error.empty()) error = CheckWaterSetters(enemies, checkpoints, map.width, rules.hard);
  if (error.empty()) error = CheckCheckpointStates(enemies, checkpoints, map.width, rules.hard);
  if (error.empty()) error = CheckSwimmers(map, enemies, checkpoints, rules.hard);
  if (error.empty()) error = CheckFormationsInOpenAir(map, rules, Stage5PlacedSolids(map));
  return error;
}
