#include "tools/maps.h"

// Stage 7, the boss rush: a short approach to the standstill where the
// keeper (kind 24) fights boss 1 and hands over to the rest of the rush,
// then a section that loops for good, carrying the fast fights of bosses 3
// and 4. Checkpoint 1 lies before the keeper, so that a restart inside the
// rush brings the keeper back and carries the view's left edge past map x
// 928 and 960, where it brings back the boss reached.
namespace {

constexpr int KEEPER_COLUMN = 39;  // the standstill leaves the view's left edge near map x 960
constexpr int KEEPER_ROW = 8;      // boss 1 fights at the view's middle height
constexpr int MUSIC_CHANGE_CODE = 86;  // kind 22 in band 2
constexpr int RUSH_MUSIC_TRACK = 1;

void PlaceKeeper(MapImage& map) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_ENEMY, col, row) == 1) map.SetCode(LAYER_ENEMY, col, row, -1);
  map.SetCode(LAYER_ENEMY, KEEPER_COLUMN, KEEPER_ROW, 1);
  // The rush's music starts with the keeper.
  map.SetCode(LAYER_ENEMY, KEEPER_COLUMN, KEEPER_ROW + 2, MUSIC_CHANGE_CODE + 1);
  map.SetCode(LAYER_MARKER, KEEPER_COLUMN, KEEPER_ROW + 2, 32 + RUSH_MUSIC_TRACK);
}

}  // namespace

StageDescription DescribeStage7() {
  StageDescription d = BaseStageDescription(7, 0, 2);
  d.path = {{SCROLL_RIGHT, 21, 20, true},
            {SCROLL_RIGHT, 16, 20, true},
            {SCROLL_RIGHT, 40, 28, false, 0},
            {SCROLL_RIGHT, 24, 28, false}};
  d.finish = [](MapImage& map, bool) { PlaceKeeper(map); };
  return d;
}
