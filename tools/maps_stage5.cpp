#include <algorithm>
#include <string>

#include "core/records.h"
#include "tools/maps.h"

namespace {

// Spawn codes: band 5 from 208, band 3 from 112, band 2 from 64.
constexpr int BAND5 = 208;
constexpr int KIND_BOSS = 24, KIND_MAZE = 25, KIND_GRAVITY = 26, KIND_WATER = 27, KIND_MIDBOSS = 28;
constexpr int KIND_SPIN_BOMB = 31, KIND_PULSE_FLYER = 32, KIND_CARRIER = 33, KIND_WALL_HATCH = 34;
constexpr int GRAVITY_GENERATOR = 0, GUNSHIP_POD = 1, GRAVITY_SWITCH = 2;
constexpr int WATER_RISING = 0, WATERFALL = 1, FLOOR_WATER = 3, WATER_SET_LEVEL = 4;
constexpr int MAZE = 2, SMALL_BLOCK = 0, LARGE_BLOCK = 6;

EnemyPlacement InBand(int band, int kind, int at, int param, int row, bool hardOnly = false) {
  return EnemyPlacement{kind, band, at, Place::AIR, param, row, hardOnly};
}

constexpr int VIEW_COLUMNS = 24, VIEW_ROWS = 12;
constexpr int FLOOR_ROWS = 1;  // a flat floor's depth in cells
constexpr int WATERFALL_SHIFT_CELLS = 2;  // its set-up moves it 64 pixels right
// The cell row (from the view's top) where the drops and swimmers of a
// waterfall under upward gravity start: view y 224.
constexpr int WATERFALL_SOURCE_ROW = (224 + 192) / 32;
// The path's segments of the flooded section, and the one after it: the
// carrier shuttles on across the view until the view has passed map x 8640,
// in the next segment, and then sails out to the left.
constexpr int FLAT_SEGMENTS[] = {3, 4, 5};
// The boss enters from beyond the right edge about 23 frames after its cell
// comes in; the music switch fades the stage theme out over 255 frames
// first, so it comes in 7 cells (224 frames at the arena's scroll) earlier.
constexpr int MUSIC_SWITCH_LEAD = 7;
constexpr int MUSIC_CHANGE_CODE = 64 + 22;  // kind 22 in band 2
constexpr int BOSS_TRACK = 1;

// In the flooded section gravity pulls up, toward the water on the upper
// side: a waterfall pours its drops, and lets its swimmers go, from below
// the view (view y 224), up to the surface. Its column is opened from the
// floor down to there, so that what rises up it is not in the rock. Placed
// cells along the path, as the waterfalls in the enemy list are; a
// waterfall stands two cells right of its own cell.
void OpenWaterfallShafts(MapImage& map, const StageDescription& d) {
  for (const EnemyPlacement& e : d.enemies) {
    if (e.kind != KIND_WATER || e.param != WATERFALL) continue;
    int col = 0, row = 0;
    ViewTopLeftAt(d, e.at, col, row);
    const int fallCol = col + VIEW_COLUMNS + WATERFALL_SHIFT_CELLS;
    for (int r = row + VIEW_ROWS - FLOOR_ROWS; r <= row + WATERFALL_SOURCE_ROW + 1; ++r)
      map.Set(LAYER_COLLISION, fallCol, r, FMF_EMPTY);
  }
}

// The boss is placed by the common arena rules in band 0; stage 5's boss is
// hit by the player's weapons, so it moves to band 3 at the same cell. The
// switch to the boss's theme goes in its row, MUSIC_SWITCH_LEAD cells before
// it (or the nearest free cell of that column above it).
void MoveBossToBand3(MapImage& map) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      if (map.GetCode(LAYER_ENEMY, col, row) != KIND_BOSS - 24 + 1) continue;
      map.SetCode(LAYER_ENEMY, col, row, 112 + KIND_BOSS + 1);
      const int at = col - MUSIC_SWITCH_LEAD;
      int r = row;
      while (r > 0 && (map.GetCode(LAYER_COLLISION, at, r) >= 1 || map.GetCode(LAYER_ENEMY, at, r) >= 1)) --r;
      map.SetCode(LAYER_ENEMY, at, r, MUSIC_CHANGE_CODE + 1);
      map.SetCode(LAYER_MARKER, at, r, 32 + BOSS_TRACK);
      return;
    }
}

}  // namespace

// Stage 5: about four minutes. A first cave where gravity turns for the
// first time, the falling maze where the scroll slows, the mid-boss's arena,
// the flooded section with its waterfalls and the carrier, the floor water and
// the boss's arena. A restart resets gravity and water: each checkpoint's
// view, or the stretch after it, holds what puts them back as an unbroken
// run has them there.
StageDescription DescribeStage5() {
  StageDescription d = BaseStageDescription(5, 1, 3);
  d.path = {{SCROLL_RIGHT, 60, 18, true}, {SCROLL_RIGHT, 90, 18, true}, {SCROLL_DOWN, 20, 18, true},
            {SCROLL_RIGHT, 60, 18, true}, {SCROLL_RIGHT, 50, 18, true}, {SCROLL_RIGHT, 60, 18, true},
            {SCROLL_RIGHT, 40, 18, true}};
  // The flooded section and the next segment are flat: the carrier needs
  // the room between floor and ceiling that slopes would take, as far as it
  // sails.
  for (int segment : FLAT_SEGMENTS) d.path[segment].flat = true;
  d.boundPoints = 2;
  // Between the first two bound points the game hides the far layer.
  d.nearLayerOnlyVariant = 1;
  d.enemies = {
      // First cave: the pulse flyers, falling blocks and the first turn of gravity.
      InAir(KIND_PULSE_FLYER, 6, -1, 4),
      InBand(3, KIND_MAZE, 12, SMALL_BLOCK, 3),
      InAir(KIND_PULSE_FLYER, 16, -1, 8),
      InBand(3, KIND_MAZE, 22, LARGE_BLOCK, 3, true),
      OnCeiling(KIND_WALL_HATCH, 26, -1),
      InBand(3, KIND_GRAVITY, 30, GRAVITY_SWITCH, 6),
      OnFloor(KIND_WALL_HATCH, 36, -1),
      // In the upper half, where the switch has turned gravity: the
      // generator of cell 50 turns it away, and the pod launches its six
      // gunships about 100 frames later, from the view's middle on.
      InBand(3, KIND_GRAVITY, 42, GUNSHIP_POD, 3),
      InAir(KIND_PULSE_FLYER, 44, -1, 3, true),
      InBand(5, KIND_GRAVITY, 50, GRAVITY_GENERATOR, 8),
      InAir(KIND_PULSE_FLYER, 56, -1, 6),
      // Second checkpoint (cell 60), before the maze comes into view: a ship
      // restarting here meets the maze as it first did, from the right edge,
      // with the generator of cell 50 in view pulling gravity down. (Any
      // later restart would put the maze, which spans the view's height,
      // right in the ship's way.)
      // The falling maze (its cell at map x 2928): gravity turns up and back
      // down while the scroll slows past it.
      InBand(5, KIND_MAZE, 64, MAZE, 3),
      InBand(3, KIND_GRAVITY, 70, GRAVITY_SWITCH, 6),
      InBand(5, KIND_GRAVITY, 77, GRAVITY_GENERATOR, 8),
      InAir(KIND_PULSE_FLYER, 96, -1, 5),
      // The mid-boss comes in only once the maze has left the view far
      // enough to end: a live maze would start the scroll it stops again.
      InBand(3, KIND_MIDBOSS, 116, -1, 6),
      // The shaft down (checkpoint at cell 150).
      InBand(5, KIND_GRAVITY, 152, GRAVITY_GENERATOR, 8),
      InAir(KIND_PULSE_FLYER, 158, -1, 4, true),
      // The flooded section (checkpoints at cells 170 and 230); the water
      // recedes once the view has passed map x 8640. Its generators stand
      // in the upper half: gravity pulls toward the water, so the drops and
      // swimmers of the waterfalls rise from below up to its surface. The
      // water rises from above the view by 0.2 pixels a frame: the first
      // waterfall comes in 24 cells after it, once the surface has come
      // down to about view y -70, so that a swimmer rising to it is stopped
      // in the water before the ceiling rock (in shallower water it bursts
      // on the rock before it ever swims). The carrier comes after it, so
      // that a few of its swimmers are let go on EASY too (none are while
      // a carrier lives there), and before the view of the checkpoint of
      // cell 230, which a restart would make with the carrier in it. The
      // controller comes in just past the view of the checkpoint of cell
      // 170, which the shaft down reads a column wider: a restart there
      // meets it as an unbroken run does, a column after its view.
      InBand(5, KIND_WATER, 171, WATER_RISING, 6),
      InBand(5, KIND_GRAVITY, 174, GRAVITY_GENERATOR, 3),
      InBand(2, KIND_SPIN_BOMB, 180, 0, 2),
      InBand(5, KIND_WATER, 195, WATERFALL, 6),
      // Before that view too: a restart would make this launcher above the
      // ship, whose bombs sink slowly through the flood onto it.
      InBand(2, KIND_SPIN_BOMB, 204, 0, 2, true),
      // Near the view's middle height, where its hull (80 pixels round its
      // middle) clears the flat floor and ceiling as it sails across.
      InBand(3, KIND_CARRIER, 205, -1, 6),
      // In the view of the checkpoint of cell 230, so that a restart there
      // has the flood at its level and gravity up from its first frame, as
      // an unbroken run has them (the controller ends at once when the
      // water already stands at its level; the switch changes nothing when
      // gravity already pulls up).
      InBand(5, KIND_WATER, 226, WATER_SET_LEVEL, 6),
      InBand(3, KIND_GRAVITY, 227, GRAVITY_SWITCH, 6),
      // The waterfalls after that view: the swimmers of one in it would be
      // let go beside a ship restarting there, in the flood, and hunt it.
      InBand(5, KIND_WATER, 232, WATERFALL, 6),
      InBand(5, KIND_WATER, 243, WATERFALL, 6),
      InBand(2, KIND_SPIN_BOMB, 246, 0, 2),
      InBand(5, KIND_WATER, 252, WATERFALL, 6, true),
      // Past the flood (checkpoint at 280), in that checkpoint's view: the
      // flood at its level until it recedes with the rest, and the
      // generator that turns gravity down for the floor water, which an
      // unbroken run meets before the checkpoint.
      InBand(5, KIND_WATER, 276, WATER_SET_LEVEL, 6),
      InBand(5, KIND_GRAVITY, 278, GRAVITY_GENERATOR, 8),
      InAir(KIND_PULSE_FLYER, 296, -1, 7),
      // The floor water: once the flood's controller has ended (it recedes
      // from map x 8640 by 0.6 pixels a frame, from as low as +16, and ends
      // with the view's left edge at 9040 at the latest); while it lives it
      // would keep stepping the level toward its own end, 224 above the
      // setter's, and flood the whole view from below.
      InBand(5, KIND_WATER, 302, FLOOR_WATER, 6),
      OnCeiling(KIND_WALL_HATCH, 318, -1),
      InAir(KIND_PULSE_FLYER, 324, -1, 5, true),
      // The way to the arena (checkpoint at 340): the floor water again in
      // that checkpoint's view.
      InBand(5, KIND_WATER, 336, FLOOR_WATER, 6),
      InBand(5, KIND_GRAVITY, 342, GRAVITY_GENERATOR, 8),
  };
  std::vector<EnemyPlacement> common = SprinkleEnemies(d.enemySet, PathCells(d));
  // Some of the common placements come in elsewhere (at another row where
  // one is given):
  // - Two would be built right beside a ship restarting at the checkpoints
  //   of cells 230 and 340 and touch it on its first frame (the large medal
  //   block; the floor walker, on the hard map's higher floor): they come in
  //   before those restart views.
  // - The cycloid flyer at the foot of the shaft down would be built in the
  //   view of a ship restarting at cell 170, below it, and shoot it still
  //   at rest (on ULTRA within 75 frames): it comes in after that view.
  // - The weave pair of cell 80 would come in at the falling maze's right
  //   wall, which its members fly into on their first frames: it comes in
  //   once the maze (map columns 91-106) is well behind the view's left
  //   edge, so that its members swing along the open middle of the
  //   corridor and leave the view on the left before they could reach it.
  // - A looping formation's members fly into the view, loop once, 160
  //   pixels across, toward the view's middle line, and fly on out to the
  //   left. The one of cell 344 would loop into the narrow way to the arena
  //   and end on its floor: it comes in at cell 314, over the open corridor
  //   after the flood, where it loops from view row 3 through the view's
  //   middle. The one of cell 14 loops in the first cave of the easy map; the
  //   hard map's cave is a row lower (six rows, just what a loop spans), so
  //   that there its members end in the rock: on the hard map it comes in at
  //   cell 292, past the flood, again from view row 3.
  const struct { int from, to, row; } moves[] = {
      {212, 186, -1}, {322, 312, -1}, {168, 176, -1}, {80, 110, -1}, {344, 314, 3}};
  for (EnemyPlacement& e : common)
    for (const auto& move : moves)
      if (e.at == move.from) {
        e.at = move.to;
        if (move.row >= 0) e.offset = move.row;
        break;
      }
  constexpr int FIRST_LOOPS_AT = 14, HARD_FIRST_LOOPS_AT = 292, HARD_FIRST_LOOPS_ROW = 3;
  const auto firstLoops = std::find_if(common.begin(), common.end(), [](const EnemyPlacement& e) {
    return e.at == FIRST_LOOPS_AT && e.kind == ENEMY_KIND_FORMATION_FLYER;
  });
  if (firstLoops != common.end()) {
    EnemyPlacement hard = *firstLoops;
    hard.at = HARD_FIRST_LOOPS_AT, hard.offset = HARD_FIRST_LOOPS_ROW, hard.hardOnly = true;
    *firstLoops = OnEasyMapOnly(*firstLoops);
    common.push_back(hard);
  }
  d.enemies.insert(d.enemies.end(), common.begin(), common.end());
  d.carve = [d](MapImage& map, bool) { OpenWaterfallShafts(map, d); };
  d.finish = [](MapImage& map, bool) { MoveBossToBand3(map); };
  return d;
}

namespace {

// The maze in 2 x 2-cell blocks, 32 cells high: it reaches below the view
// and shows its lower half when gravity lifts it: '#' a block piece, '=' the left end of a
// bar (four blocks wide), 'v' a wall hatch facing down on the block above
// it, '^' one facing up, '.' open.
const char* const MAZE_ROWS[] = {
    "########", "#..v...#", "...=....", "#......#", "##..=...", "#..^...#", "###..###", "#......#",
    "....=...", "#..v...#", "##....##", "#...=..#", "...^....", "#......#", "#.=.....", "########",
};

MapImage BuildMaze(int level) {
  const int rows = int(sizeof MAZE_ROWS / sizeof MAZE_ROWS[0]);
  MapImage maze;
  maze.Reset(16, rows * 2, 4);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < 8; ++c) {
      char what = MAZE_ROWS[r][c];
      // The easy maze has no inner bars; hatches from NORMAL on, the lower one from HARD on.
      if (what == '=' && level == 0) continue;
      if (what == 'v' && level < 1) continue;
      if (what == '^' && level < 2) continue;
      int code = -1, subtype = 3, direction = 0;
      if (what == '#') code = BAND5 + KIND_MAZE;
      if (what == '=') code = BAND5 + KIND_MAZE, subtype = level >= 3 ? 5 : 1;
      if (what == 'v') code = BAND5 + KIND_WALL_HATCH, subtype = 0, direction = 4;
      if (what == '^') code = BAND5 + KIND_WALL_HATCH, subtype = 0, direction = 12;
      if (code < 0) continue;
      maze.SetCode(1, 2 * c, 2 * r, code + 1);
      maze.SetCode(2, 2 * c, 2 * r, 224 + direction);
      maze.SetCode(3, 2 * c, 2 * r, 32 + subtype);
    }
  }
  return maze;
}

}  // namespace

std::vector<BuiltMap> BuildStage5Mazes() {
  std::vector<BuiltMap> maps;
  MapRules rules;
  rules.kind = MapKind::MAZE;
  rules.stage = 5;
  const char* const names[] = {"meiro01_01_e", "meiro01_01_n", "meiro01_01_h", "meiro01_01_i"};
  for (int level = 0; level < 4; ++level) {
    maps.push_back({std::string("data_noenc/map/stage05/meiro/") + names[level] + ".fmf",
                    EncodeFmf(BuildMaze(level)), rules});
  }
  return maps;
}
