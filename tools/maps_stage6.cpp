#include "tools/maps.h"

StageDescription DescribeStage6() {
  StageDescription d = BaseStageDescription(6, 1, 3);
  d.path = {{SCROLL_RIGHT, 70, 19, true}, {SCROLL_RIGHT, 70, 19, true},
            {SCROLL_DOWN, 24, 18, true},  {SCROLL_RIGHT, 60, 18, true}};
  d.boundPoints = 2;
  d.enemies = SprinkleEnemies(d.enemySet, PathCells(d));
  return d;
}
