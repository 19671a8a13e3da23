#include "tools/maps.h"

namespace {

constexpr int MARKER_CHECKPOINT_0 = 80;
constexpr int CONTROLLER_CODE = 0;  // kind 24 in band 0

// The ending's controller in the middle of the checkpoint-0 view, spawned
// with the view at the stage start.
void PlaceController(MapImage& map, bool) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_MARKER, col, row) == MARKER_CHECKPOINT_0) {
        map.SetCode(LAYER_ENEMY, col + 12, row + 6, CONTROLLER_CODE + 1);
        return;
      }
}

}  // namespace

// The ending: the ship is carried to the right at two pixels a frame; a
// looping stretch holds the scene until the wall of fire lets it go; the
// scroll then carries the view's right edge past map x 2624 (the white
// fade) and stops there, so that the planet stays through the staff roll.
StageDescription DescribeStage8() {
  StageDescription d = BaseStageDescription(8, 0, 2);
  d.path = {{SCROLL_RIGHT, 16, 20, true}, {SCROLL_RIGHT, 24, 20, false, 0}, {SCROLL_RIGHT, 32, 20, false}};
  d.bossGroup = 0;
  d.finish = PlaceController;
  return d;
}
