#include "tools/maps.h"

// Stage 7, the boss rush: a short approach, then a standstill.
StageDescription DescribeStage7() {
  StageDescription d = BaseStageDescription(7, 0, 2);
  d.path = {{SCROLL_RIGHT, 40, 18, true}, {SCROLL_RIGHT, 30, 18, true}};
  d.enemies = SprinkleEnemies(d.enemySet, PathCells(d));
  return d;
}
