#include "tools/maps.h"

// Stage 1: about three minutes. A long cave to the right, a shaft down, a
// second cave, a climb and a last stretch to the arena where the scroll
// stops. Every common kind of the first enemy set comes along the way, in
// the bands where the player's weapons hit them.
StageDescription DescribeStage1() {
  StageDescription d;
  d.stage = 1;
  d.seed = 101;
  d.path = {
      {SCROLL_RIGHT, 72, 18, true},
      {SCROLL_RIGHT, 66, 18, true},
      {SCROLL_DOWN, 36, 18, true},
      {SCROLL_RIGHT, 56, 19, true},
      {SCROLL_RIGHT, 48, 19, true},
      {SCROLL_UP, 28, 18, false},
      {SCROLL_RIGHT, 24, 18, false},
      {SCROLL_RIGHT, 40, 18, true},
  };
  auto air = [](int kind, int at, int param, int row, bool hardOnly = false) {
    return EnemyPlacement{kind, 2, at, Place::AIR, param, row, hardOnly};
  };
  auto floor = [](int kind, int at, int param, bool hardOnly = false) {
    return EnemyPlacement{kind, 3, at, Place::FLOOR, param, 0, hardOnly};
  };
  auto ceiling = [](int kind, int at, int param) {
    return EnemyPlacement{kind, 3, at, Place::CEILING, param, 0, false};
  };
  d.enemies = {
      // First cave: light flyers and the first walkers.
      air(0, 10, 5, 4),       // zigzag formation of five
      floor(1, 18, -1),       // small walker
      air(5, 26, -1, 6),      // hover drone
      floor(6, 32, -1),       // gun turret on the floor
      ceiling(6, 36, -1),     // and one on the ceiling
      air(10, 44, 2, 5),      // weaving pairs
      air(23, 50, 1, 7),      // medal block
      floor(3, 58, -1),       // medium walker
      air(0, 64, 4, 8, true),
      air(9, 70, -1, 3),      // ram pod
      // Second stretch: heavier ground forces.
      floor(15, 80, -1),      // burst-gun walker
      floor(7, 88, -1),       // launcher hatch
      air(11, 96, -1, 5),     // tile-guided flyer
      floor(8, 104, -1),      // mortar walker
      air(23, 110, 0, 4),
      air(14, 118, -1, 6),    // retreat sprayer
      floor(1, 124, -1, true),
      // Shaft down.
      air(5, 146, -1, 3),
      air(0, 152, 3, 8),
      air(23, 160, 5, 6),
      air(9, 166, -1, 5, true),
      // Second cave: the big walkers.
      floor(2, 184, -1),      // biped walker
      air(12, 200, 3, 5),     // big weaving flyers
      floor(13, 220, -1),     // heavy biped walker
      air(10, 236, 3, 4),
      air(23, 244, 1, 8),
      floor(3, 252, -1, true),
      air(14, 262, -1, 5),
      // Climb and the last stretch.
      air(5, 274, -1, 4),
      air(11, 286, -1, 6),
      air(0, 300, 5, 3),
      floor(6, 312, -1),
      air(23, 320, 0, 6),
      floor(15, 332, -1, true),
  };
  d.bossGroup = 1;
  d.boundPoints = 1;
  d.rowBoundPoints = false;
  d.enemySet = 0;
  d.backgroundWrap = 14;
  d.backgroundVariants = 2;
  d.musicTrackAtArena = 1;
  return d;
}
