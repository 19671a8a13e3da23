#include "tools/maps.h"

// Stage 2: about four minutes through a machine works. A cave to the right
// with hanging ceilings, blades, guillotines and drone launchers leads to the
// hub mid-boss, whose stop turns the scroll down a shaft of swinging hammers;
// a second cave ends in a shaft where the second mid-boss smashes the wall
// blocks in its way; a last cave and a flat stretch that the boss drives
// backward over and over (a leftward loop) for its whole fight.
//
// The view's top-left cell at the start of each stretch:
//   1 right 70 from (3, 3)      4 right 50 from (123, 73)
//   2 right 50 from (73, 3)     5 down 40 from (173, 73)
//   3 down 70 from (123, 3)     6 right 60 from (173, 113)
//                               7 right 80 from (233, 113), flat
namespace {

// The hub's stop: read in the view's left column when it reaches column 123
// (the hub then stands at view x 32), with the turn downward above it. Both
// sit above the view's top row, where the scroll down the shaft never reads.
constexpr int HUB_STOP_COL = 123, HUB_STOP_ROW = 3, HUB_TURN_ROW = 2;
// Where the builder writes the shaft's commands (the edge read on arrival).
constexpr int SHAFT_COMMAND_ROW = 8;
constexpr int SCROLL_DOWN_COMMAND = 4;
// The second mid-boss's stop, read in the view's top row at row 93, four
// rows after the mid-boss came in below the view.
constexpr int MIDBOSS2_STOP_COL = 175, MIDBOSS2_STOP_ROW = 93;
// The boss's leftward loop: the backward scroll reads the column right of
// the view; reaching column 280 sends it back to column 304. The looped
// stretch lies clear of the last cave's shaped floor (up to column 254).
constexpr int LOOP_START_COL = 304, LOOP_END_COL = 280, LOOP_ROW = 118;

constexpr int MARKER_LOOP_START = 98, MARKER_LOOP_END = 99;
constexpr int BOSS_AT = 412;  // the path cell where the boss comes into view
constexpr int SPEED_STOP = 16;

// Kinds of the stage.
constexpr int BOSS = 24, CEILING = 25, HUB = 26, HAMMER = 27, LAUNCHER = 29, MIDBOSS2 = 30, BLADE = 31,
              GUILLOTINE = 32, RELAY = 33;

EnemyPlacement In(int kind, int band, int at, Place place, int param, int offset, bool hardOnly = false) {
  return EnemyPlacement{kind, band, at, place, param, offset, hardOnly};
}

void Finish(MapImage& map, bool /*hard*/) {
  map.Set(LAYER_MARKER, HUB_STOP_COL, SHAFT_COMMAND_ROW, FMF_EMPTY);
  map.Set(LAYER_MARKER, HUB_STOP_COL, SHAFT_COMMAND_ROW + 1, FMF_EMPTY);
  map.SetCode(LAYER_MARKER, HUB_STOP_COL, HUB_TURN_ROW, SCROLL_DOWN_COMMAND);
  map.SetCode(LAYER_MARKER, HUB_STOP_COL, HUB_STOP_ROW, SPEED_STOP);
  map.SetCode(LAYER_MARKER, MIDBOSS2_STOP_COL, MIDBOSS2_STOP_ROW, SPEED_STOP);
  map.SetCode(LAYER_MARKER, LOOP_START_COL, LOOP_ROW, MARKER_LOOP_START);
  map.SetCode(LAYER_MARKER, LOOP_END_COL, LOOP_ROW, MARKER_LOOP_END);
}

}  // namespace

StageDescription DescribeStage2() {
  StageDescription d = BaseStageDescription(2, 0, 2);
  d.path = {
      {SCROLL_RIGHT, 70, 18, true},   {SCROLL_RIGHT, 50, 18, true},
      {SCROLL_DOWN, 70, 18, false},  // the hub's stop and turn replace these commands
      {SCROLL_RIGHT, 50, 18, true},   {SCROLL_DOWN, 40, 18, false},
      {SCROLL_RIGHT, 60, 18, true},   {SCROLL_RIGHT, 80, 18, true, -1, true},
  };
  d.enemies = {
      // First cave: the traps one by one, then together.
      InAir(0, 4, 5, 4),
      OnCeiling(CEILING, 8, 2),
      OnFloor(BLADE, 14, 0),
      OnCeiling(LAUNCHER, 20, -1),
      OnCeiling(CEILING, 26, 3),
      OnFloor(RELAY, 32, -1),
      InAir(GUILLOTINE, 38, -1, 6),
      OnCeiling(BLADE, 44, 1),
      OnFloor(LAUNCHER, 52, -1),
      OnFloor(1, 56, -1),
      OnCeiling(CEILING, 60, 1),
      InAir(GUILLOTINE, 64, -1, 5),
      InAir(23, 66, 1, 6),
      // Up to the hub.
      OnFloor(RELAY, 74, -1),
      OnCeiling(CEILING, 78, 4),
      OnCeiling(LAUNCHER, 84, -1, true),
      InAir(5, 86, -1, 4),
      OnFloor(BLADE, 90, 1),
      OnFloor(RELAY, 94, -1, true),
      In(HUB, 2, 102, Place::AIR, -1, 5),
      // The hammer shaft (the extra hammers of EASY and NORMAL swing at
      // rows 59 and 75).
      In(HAMMER, 3, 135, Place::CEILING, 0, 2),
      InAir(9, 142, -1, 6),
      InAir(23, 150, 0, 8),
      In(HAMMER, 3, 158, Place::CEILING, 1, 9, true),
      InAir(5, 176, -1, 3),
      // Second cave.
      OnCeiling(CEILING, 194, 2),
      InAir(GUILLOTINE, 200, -1, 6),
      OnFloor(LAUNCHER, 206, -1),
      OnFloor(BLADE, 212, 1),
      OnCeiling(CEILING, 218, 3),
      // The zigzag formation turns back and leaves the view over the
      // guillotine of column 157 once the view has passed it (it came in two
      // cells sooner, and on HARD the guillotine met half of it as it left).
      InAir(0, 220, 4, 3),
      InAir(GUILLOTINE, 224, -1, 5, true),
      OnFloor(RELAY, 230, -1),
      // The second mid-boss's shaft: wall blocks across its dash.
      In(BOSS, 3, 253, Place::AIR, 1, 2),
      In(BOSS, 3, 254, Place::AIR, 2, 4),
      In(BOSS, 3, 253, Place::AIR, 5, 6),
      In(BOSS, 3, 254, Place::AIR, 3, 8),
      In(BOSS, 3, 255, Place::AIR, 7, 3, true),
      In(BOSS, 3, 252, Place::AIR, 6, 7, true),
      In(MIDBOSS2, 2, 256, Place::AIR, -1, 10),
      // Last cave.
      In(HAMMER, 3, 284, Place::CEILING, 1, 0),
      OnCeiling(CEILING, 292, 2),
      InAir(11, 295, -1, 5),
      OnCeiling(LAUNCHER, 298, -1),
      OnCeiling(BLADE, 304, 0),
      InAir(GUILLOTINE, 310, -1, 6),
      InAir(23, 313, 1, 7),
      // The last hammer and the hard map's last ceiling hang clear of the
      // last checkpoint's view (column 233 on), where a restart would build
      // them swinging or lowering through the ship.
      In(HAMMER, 3, 314, Place::CEILING, 0, 0),
      OnCeiling(CEILING, 315, 1, true),
      OnFloor(RELAY, 328, -1),
      OnFloor(3, 332, -1),
      // The flat stretch. The boss's backward loop spawns the view's left
      // column from column 304 down to 256 over and over, so nothing stands
      // in columns 256-305 (cells 339-388): a wide slab and flyers bridge
      // the gap.
      InAir(5, 336, -1, 4),
      OnFloor(6, 338, -1),
      OnCeiling(CEILING, 338, 4),  // its slab reaches over columns 255-262
      // The burst-gun walker walks this flat floor along with the view until
      // the boss comes, firing its bursts (it came at the last cave's end,
      // over the second mid-boss's shaft, and fell out of the view), and the
      // weaving pairs swing in its open air on every difficulty (in the first
      // cave they met the guillotine of column 65 on NORMAL and the ceiling
      // on HARD).
      InAir(0, 389, 5, 3),
      OnFloor(15, 391, -1),
      InAir(5, 392, -1, 8),
      InAir(10, 394, 2, 6),
      InAir(9, 396, -1, 6),
      InAir(14, 398, -1, 5, true),
      // The boss comes into view at the end of the flat stretch.
      BossMusicSwitch(BOSS_AT),
      In(BOSS, 2, BOSS_AT, Place::AIR, -1, 8),
  };
  d.boundPoints = 1, d.rowBoundPoints = true;
  d.scrollRestarts = {{HUB_STOP_COL, HUB_STOP_ROW, SCROLL_DOWN, 1.0},
                      {MIDBOSS2_STOP_COL, MIDBOSS2_STOP_ROW, SCROLL_DOWN, 1.0}};
  d.loopsAfterStop = true;
  d.finish = Finish;
  return d;
}
