#include "tools/maps.h"

// Stage 2: a descent into a shaft; the background switches by height.
StageDescription DescribeStage2() {
  StageDescription d = BaseStageDescription(2, 0, 2);
  d.path = {{SCROLL_RIGHT, 60, 18, true}, {SCROLL_DOWN, 40, 18, true},
            {SCROLL_RIGHT, 60, 19, true}, {SCROLL_RIGHT, 36, 18, true}};
  d.boundPoints = 1, d.rowBoundPoints = true;
  d.enemies = SprinkleEnemies(d.enemySet, PathCells(d));
  return d;
}
