#include "tools/maps.h"

// Stage 4: a cave to the right with egg pods, burst pods, extending arms and
// homing flyers among the second enemy set's common kinds; a shaft climbing
// to the mid-boss, which is fought while the shaft loops; a longer cave; and
// the boss, fought while the last stretch loops. Every common kind of the
// second enemy set comes along the way, in the bands where the player's
// weapons hit them; formations are placed with their member counts.
namespace {

// Stage kinds.
constexpr int EGG_POD = 25;
constexpr int BURST_POD = 27;
constexpr int EXTENDING_ARM = 28;
constexpr int MIDBOSS = 29;
constexpr int HOMING_FLYER = 30;

// Spawn parameters that pick a pod's size (none: the large one).
constexpr int SMALL_EGG = 1;
constexpr int SMALL_BURST_POD = 4;

// Where the path's segments start, in cells along it.
constexpr int SHAFT_START = 64;
constexpr int LOOP0_START = 88;
constexpr int CAVE2_START = 156;
constexpr int LOOP1_START = 236;

}  // namespace

StageDescription DescribeStage4() {
  StageDescription d;
  d.stage = 4;
  d.seed = 104;
  d.path = {{SCROLL_RIGHT, SHAFT_START, 18, true},
            {SCROLL_UP, LOOP0_START - SHAFT_START, 18, true},
            {SCROLL_UP, 40, 17, false, 0},  // the mid-boss's loop
            {SCROLL_UP, CAVE2_START - LOOP0_START - 48, 18, false},
            {SCROLL_RIGHT, 8, 18, false},
            {SCROLL_RIGHT, LOOP1_START - CAVE2_START, 18, true},
            {SCROLL_RIGHT, 48, 18, false, 1},  // the boss's loop
            {SCROLL_RIGHT, 24, 18, false}};
  d.enemies = {
      // First cave.
      // The looping formation of four; on the hard map, whose floor lies a
      // row higher, it loops down from row 90 over the dip in the floor of
      // columns 31-37 (from cell 33 in row 91 its loop met the floor of row
      // 96).
      OnEasyMapOnly(InAir(0, 6, 4, 4)),
      InAir(0, 15, 4, 3, true),
      OnFloor(EGG_POD, 8, -1),             // large egg pod on the floor
      OnCeiling(EGG_POD, 12, SMALL_EGG),   // small one under the ceiling
      OnFloor(1, 14, -1),                  // small walker
      OnFloor(EXTENDING_ARM, 18, -1),      // an arm standing on the floor
      InAir(5, 20, -1, 6),                 // hover drone
      OnCeiling(BURST_POD, 22, -1),        // large burst pod
      OnFloor(6, 24, -1),                  // gun turret on the floor
      InAir(HOMING_FLYER, 26, -1, 3),
      OnCeiling(6, 27, -1),                // and one on the ceiling
      OnCeiling(EXTENDING_ARM, 30, -1),    // an arm hanging from the ceiling
      OnFloor(16, 32, -1),                 // four-legged walker
      OnFloor(BURST_POD, 34, SMALL_BURST_POD),
      InAir(10, 38, 2, 5),                 // braking weave pairs
      OnFloor(EGG_POD, 40, SMALL_EGG, true),
      OnCeiling(17, 42, -1),               // four-legged ceiling walker
      // On the hard map left of where checkpoint 1 restarts the ship (from
      // column 67 on): a restart made it beside the ship, and its first
      // shots met a still ship on ULTRA.
      OnEasyMapOnly(InAir(HOMING_FLYER, 44, -1, 8)),
      InAir(HOMING_FLYER, 35, -1, 8, true),
      InAir(23, 40, 1, 7),                 // large medal block, clear of where checkpoint 1 restarts the ship
      OnFloor(3, 50, -1),                  // medium walker
      OnCeiling(EGG_POD, 36, -1),
      OnFloor(EGG_POD, 52, -1),
      OnFloor(BURST_POD, 56, -1),
      InAir(HOMING_FLYER, 58, -1, 5, true),
      OnFloor(EXTENDING_ARM, 60, -1, true),
      // The shaft up to the mid-boss.
      InAir(8, 68, -1, 4),                 // weaving flyer with a turret
      InAir(11, 74, -1, 8),                // tile-guided flyer
      InAir(HOMING_FLYER, 80, -1, 6),
      // The mid-boss, spawned with the shaft's last row before the loop.
      {MIDBOSS, 1, LOOP0_START - 1, Place::AIR, -1, 6, false},
      // After the loop.
      // After the loop, on both maps: a mid-boss destroyed early leaves
      // the climb to the second cave to these two.
      InAir(9, 134, -1, 4),                // ram pod
      InAir(5, 140, -1, 6),                // hover drone
      // Second cave: heavier ground forces.
      OnFloor(4, 160, 0),                  // six-legged walker on the floor
      OnFloor(7, 166, -1),                 // launcher hatch
      OnFloor(EGG_POD, 170, -1),
      OnFloor(EXTENDING_ARM, 174, -1),
      OnCeiling(4, 178, 5),                // six-legged walker under the ceiling
      OnCeiling(BURST_POD, 182, SMALL_BURST_POD),
      InAir(11, 184, -1, 6),
      InAir(23, 188, 4, 3),                // small medal block of the second medal kind
      OnCeiling(EXTENDING_ARM, 192, -1),
      InAir(12, 196, 0, 5),                // orbiting gunships
      InAir(HOMING_FLYER, 200, -1, 4),
      OnFloor(2, 204, -1),                 // biped walker
      InAir(15, 208, -1, 5),               // spread gunship
      OnCeiling(EGG_POD, 212, SMALL_EGG),
      OnFloor(BURST_POD, 214, -1),
      // The looping formation of three loops down in row 10 on the easy map;
      // on the hard map, whose floor lies higher there, in row 7 and eight
      // cells sooner, where the loop passes clear of the ceiling slope of
      // columns 149-150 and its bottom of the floor.
      OnEasyMapOnly(InAir(0, 217, 3, 7)),
      InAir(0, 209, 3, 4, true),
      OnFloor(16, 218, -1, true),
      InAir(10, 220, 3, 5, true),          // the pairs' swing clear of the ceiling of row 5
      OnCeiling(BURST_POD, 221, -1, true),
      OnFloor(1, 226, -1),
      InAir(23, 228, 0, 6),
      OnCeiling(EGG_POD, 229, -1, true),
  };
  d.bossGroup = 1;
  d.bossBand = 2;
  d.boundPoints = 2;
  d.rowBoundPoints = true;
  d.enemySet = 1;
  d.backgroundWrap = 12;
  d.backgroundVariants = 3;
  d.nearLayerOnlyVariant = 1;  // the climb: the game hides the far layer there
  d.enemies.push_back(BossMusicSwitch(BossCell(d)));
  return d;
}
