#include "tools/maps.h"

// The ending: the ship flies through a looping passage.
StageDescription DescribeStage8() {
  StageDescription d = BaseStageDescription(8, 0, 2);
  d.path = {{SCROLL_RIGHT, 40, 20, true}, {SCROLL_RIGHT, 48, 20, false, 0},
            {SCROLL_RIGHT, 40, 20, true}};
  d.bossGroup = 0;
  return d;  // the ending places no enemies of its own yet
}
