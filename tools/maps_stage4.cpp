#include "tools/maps.h"

// Stage 4: a cave to the right with the mid-boss's looping section, a climb,
// and the boss's looping section before the arena. Every common kind of the
// second enemy set comes along the way, in the bands where the player's
// weapons hit them; formations are placed with their member counts.
StageDescription DescribeStage4() {
  StageDescription d;
  d.stage = 4;
  d.seed = 104;
  d.path = {{SCROLL_RIGHT, 56, 18, true},  {SCROLL_RIGHT, 48, 18, false, 0}, {SCROLL_RIGHT, 40, 18, true},
            {SCROLL_UP, 30, 18, true},     {SCROLL_RIGHT, 32, 18, false},    {SCROLL_RIGHT, 48, 18, false, 1},
            {SCROLL_RIGHT, 30, 18, false}};
  d.enemies = {
      // First cave, up to the mid-boss's loop.
      InAir(0, 8, 4, 4),       // looping formation of four
      OnFloor(1, 14, -1),      // small walker
      InAir(5, 20, -1, 6),     // hover drone
      OnFloor(6, 24, -1),      // gun turret on the floor
      OnCeiling(6, 27, -1),    // and one on the ceiling
      OnFloor(16, 32, -1),     // four-legged walker
      InAir(10, 38, 2, 5),     // braking weave pairs
      OnCeiling(17, 42, -1),   // four-legged ceiling walker
      InAir(23, 46, 1, 7),     // large medal block
      OnFloor(3, 50, -1, true),
      {29, 0, 52, Place::AIR, -1, 6, false},  // the mid-boss: its end releases the loop
      // After the loop: heavier ground forces.
      OnFloor(4, 108, 0),      // six-legged walker on the floor
      InAir(8, 114, -1, 4),    // weaving flyer with a turret
      OnFloor(7, 120, -1),     // launcher hatch
      OnCeiling(4, 126, 5),    // six-legged walker under the ceiling
      InAir(11, 132, -1, 6),   // tile-guided flyer
      InAir(23, 138, 4, 3),    // small medal block of the second medal kind
      // The climb.
      InAir(12, 150, 0, 5),    // orbiting gunships
      InAir(9, 158, -1, 4),    // ram pod
      InAir(5, 166, -1, 6, true),
      // Before the boss's loop.
      OnFloor(2, 178, -1),     // biped walker
      InAir(15, 186, -1, 5),   // spread gunship
      OnFloor(3, 192, -1),     // medium walker
      InAir(0, 198, 3, 8),
      OnFloor(16, 202, -1, true),
      // The arena's approach.
      InAir(10, 258, 3, 4),
      OnFloor(1, 264, -1),
      InAir(23, 270, 0, 6),
  };
  d.bossGroup = 1;
  d.boundPoints = 2;
  d.rowBoundPoints = true;
  d.enemySet = 1;
  d.backgroundWrap = 12;
  d.backgroundVariants = 3;
  d.musicTrackAtArena = 1;
  return d;
}
