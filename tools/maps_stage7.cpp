#include "tools/maps.h"

#include "core/records.h"

// Stage 7, the boss rush: a short approach to the standstill where the
// keeper (kind 24) fights boss 1 and hands over to the rest of the rush,
// then a section that loops for good, carrying the fast fights of bosses 3
// and 4. Checkpoint 1 lies before the keeper, so that a restart inside the
// rush brings the keeper back and carries the view's left edge past map x
// 928 and 960, where it brings back the boss reached.
namespace {

constexpr int KEEPER_COLUMN = 39;  // the standstill leaves the view's left edge near map x 960
constexpr int KEEPER_ROW = 8;      // boss 1 fights at the view's middle height
constexpr int MUSIC_CHANGE_CODE = 64 + ENEMY_KIND_MUSIC_CHANGE;  // in band 2
constexpr int RUSH_MUSIC_TRACK = 1;
constexpr int LOOP_SEGMENT = 2;  // the path's looping section
constexpr int VIEW_COLUMNS = 24;
constexpr int CEILING_ROWS = 4;  // the deepest a shaped ceiling or floor reaches into the view

void PlaceKeeper(MapImage& map) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_ENEMY, col, row) == 1) map.SetCode(LAYER_ENEMY, col, row, -1);
  map.SetCode(LAYER_ENEMY, KEEPER_COLUMN, KEEPER_ROW, 1);
  // The rush's music starts with the keeper.
  map.SetCode(LAYER_ENEMY, KEEPER_COLUMN, KEEPER_ROW + 2, MUSIC_CHANGE_CODE + 1);
  map.SetCode(LAYER_MARKER, KEEPER_COLUMN, KEEPER_ROW + 2, 32 + RUSH_MUSIC_TRACK);
}

// The fortress launches its fighters a fighter's breadth inside the view's
// top and bottom edges at the standstill: over the columns they fly, the
// ceiling and the floor are taken back to the view's edges. The looping
// section repeats its first view one loop on, so the columns of the opening
// inside that view are opened there too, and the jump back shows no seam.
void OpenFighterLanes(MapImage& map, int loopStartCol, int loopCells) {
  FighterLane lanes[2];
  FortressFighterLanes(KEEPER_COLUMN, KEEPER_ROW, lanes);
  for (int k = 0; k < 2; ++k) {
    const FighterLane& lane = lanes[k];
    const int edgeRow = k == 0 ? lane.top / 32 : (lane.bottom - 1) / 32;
    const int rowStep = k == 0 ? 1 : -1;
    for (int col = lane.left / 32; col <= (lane.right - 1) / 32; ++col) {
      const bool inLoopView = col >= loopStartCol && col <= loopStartCol + VIEW_COLUMNS;
      for (int d = 0; d < CEILING_ROWS; ++d) {
        map.Set(LAYER_COLLISION, col, edgeRow + rowStep * d, FMF_EMPTY);
        if (inLoopView) map.Set(LAYER_COLLISION, col + loopCells, edgeRow + rowStep * d, FMF_EMPTY);
      }
    }
  }
}

}  // namespace

StageDescription DescribeStage7() {
  StageDescription d = BaseStageDescription(7, 0, 2);
  d.path = {{SCROLL_RIGHT, 21, 20, true},
            {SCROLL_RIGHT, 16, 20, true},
            {SCROLL_RIGHT, 40, 28, false, 0},
            {SCROLL_RIGHT, 24, 28, false}};
  // The loop's start marker lies one column into its section.
  int cellsBefore = 0;
  for (int s = 0; s < LOOP_SEGMENT; ++s) cellsBefore += d.path[s].cells;
  int loopCol = 0, loopRow = 0;
  ViewTopLeftAt(d, cellsBefore, loopCol, loopRow);
  const int loopCells = d.path[LOOP_SEGMENT].cells;
  d.carve = [loopCol, loopCells](MapImage& map, bool) { OpenFighterLanes(map, loopCol + 1, loopCells); };
  d.finish = [](MapImage& map, bool) { PlaceKeeper(map); };
  return d;
}
