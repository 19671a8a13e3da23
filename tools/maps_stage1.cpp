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
  d.enemies = {
      // First cave: light flyers and the first walkers.
      InAir(0, 10, 5, 4),       // zigzag formation of five
      OnFloor(1, 18, -1),       // small walker
      InAir(5, 26, -1, 6),      // hover drone
      OnFloor(6, 32, -1),       // gun turret on the floor
      OnCeiling(6, 36, -1),     // and one on the ceiling
      InAir(10, 44, 2, 5),      // weaving pairs
      InAir(23, 50, 1, 7),      // medal block
      OnFloor(3, 58, -1),       // medium walker
      InAir(0, 64, 4, 8, true),
      InAir(9, 70, -1, 3),      // ram pod
      // Second stretch: heavier ground forces.
      OnFloor(15, 80, -1),      // burst-gun walker
      OnFloor(7, 88, -1),       // launcher hatch
      InAir(11, 96, -1, 5),     // tile-guided flyer
      OnFloor(8, 104, -1),      // mortar walker
      InAir(23, 110, 0, 4),
      InAir(14, 118, -1, 6),    // retreat sprayer
      OnFloor(1, 124, -1, true),
      // Shaft down.
      InAir(5, 146, -1, 3),
      InAir(0, 152, 3, 8),
      InAir(23, 160, 5, 6),
      InAir(9, 166, -1, 5, true),
      // Second cave: the big walkers.
      OnFloor(2, 184, -1),      // biped walker
      InAir(12, 200, 3, 5),     // big weaving flyers
      OnFloor(13, 220, -1),     // heavy biped walker
      InAir(10, 236, 3, 4),
      InAir(23, 244, 1, 8),
      OnFloor(3, 252, -1, true),
      InAir(14, 262, -1, 5),
      // Climb and the last stretch.
      InAir(5, 274, -1, 4),
      InAir(11, 286, -1, 6),
      InAir(0, 300, 5, 3),
      OnFloor(6, 312, -1),
      InAir(23, 320, 0, 6),
      OnFloor(15, 332, -1, true),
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
