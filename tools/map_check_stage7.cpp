#include <string>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"

// Stage 7's own map rules. The rush keeper (kind 24) is the whole stage: it
// must come into view on a scroll to the right that carries it, after its
// set-up moves it 352 pixels on, to view x 313, where it stops the scroll; a
// checkpoint before it must bring it back after a lost life and carry the
// view's left edge to map x 960, where the keeper brings back the boss
// reached; beyond, a section loops for bosses 3 and 4, which never release
// it; the rush's music is switched on the way. The fortress's fighters
// leave its hatches near the view's top and bottom edges and fly left: the
// stretches they sweep are open and drawn open.
namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int KEEPER_SHIFT = 352;
constexpr int KEEPER_STOP_VIEW_X = 313;
constexpr int RESTART_EDGE_X = 960;  // the farther of the two restart edges (928 and 960)
constexpr int KIND_KEEPER = 24;
constexpr int KIND_MUSIC_CHANGE = 22;
constexpr int COMMAND_SPEED_STOP = 16;

// The fortress stands KEEPER_SHIFT right of and 16 below the keeper's cell
// middle; a fighter leaves a hatch at (-222, -168) or (-222, 168) from it
// (block, hatch and launch offsets), flying left at up to 7.25 pixels a
// frame, which it keeps for 27 frames before it brakes by 0.1 a frame.
constexpr int FORTRESS_SHIFT_Y = 16;
constexpr int LAUNCH_X = -222, LAUNCH_Y = 168;
constexpr double FASTEST_LAUNCH = 7.25;
constexpr int FRAMES_BEFORE_BRAKING = 27;
constexpr double BRAKING = 0.1;
constexpr int FIGHTER_RADIUS = 16;

// How far the fastest fighter flies before it stands.
int FastestFighterRun() {
  double run = 0, speed = FASTEST_LAUNCH;
  for (int frame = 0; speed > 0; ++frame) {
    run += speed;
    if (frame + 1 >= FRAMES_BEFORE_BRAKING) speed = speed > BRAKING ? speed - BRAKING : 0;
  }
  return static_cast<int>(run) + 1;
}

// The first cell of a lane that is solid or drawn, as "column C, row R"; "".
std::string FirstClosedCell(const MapImage& map, const FighterLane& lane) {
  for (int row = lane.top / 32; row <= (lane.bottom - 1) / 32; ++row)
    for (int col = lane.left / 32; col <= (lane.right - 1) / 32; ++col)
      if (map.GetCode(LAYER_COLLISION, col, row) >= 1 || map.GetCode(LAYER_TERRAIN, col, row) >= 0)
        return AtCell(col, row);
  return {};
}

// A command read before column `last` (inclusive) that would stop the scroll
// or turn it away from the right; "" when there is none from column `first`.
std::string FirstBreakInScroll(const MapImage& map, int first, int last) {
  for (int col = first < 0 ? 0 : first; col <= last && col < map.width; ++col)
    for (int row = 0; row < map.height; ++row) {
      int m = map.GetCode(LAYER_MARKER, col, row);
      if (m == COMMAND_SPEED_STOP) return "a scroll stop at column " + std::to_string(col);
      if (m >= 1 && m <= 15) return "a turn of the scroll at column " + std::to_string(col);
    }
  return {};
}

}  // namespace

void FortressFighterLanes(int keeperCol, int keeperRow, FighterLane lanes[2]) {
  const int x = keeperCol * 32 + 16 + KEEPER_SHIFT + LAUNCH_X;
  const int run = FastestFighterRun();
  for (int k = 0; k < 2; ++k) {
    const int y = keeperRow * 32 + 16 + FORTRESS_SHIFT_Y + (k == 0 ? -LAUNCH_Y : LAUNCH_Y);
    lanes[k] = {x - run - FIGHTER_RADIUS, y - FIGHTER_RADIUS, x + FIGHTER_RADIUS, y + FIGHTER_RADIUS};
  }
}

std::string CheckStage7Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind != MapKind::STAGE) return {};
  int keepers = 0, keeperCol = -1, keeperRow = 0, bossGroup = 0, music = 0;
  int loopStartCol = -1, loopEndCol = -1;
  int checkpointCols[9];
  for (int& c : checkpointCols) c = -1;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e >= 1 && KindOfSpawnCode(e - 1) == KIND_KEEPER) {
        ++keepers;
        keeperCol = col;
        keeperRow = row;
      }
      if (e >= 1 && KindOfSpawnCode(e - 1) == KIND_MUSIC_CHANGE) ++music;
      const int m = map.GetCode(LAYER_MARKER, col, row);
      if (m >= 80 && m <= 88) checkpointCols[m - 80] = col;
      if (m == 89) ++bossGroup;
      if (m == 98) loopStartCol = col;
      if (m == 99) loopEndCol = col;
    }
  if (keepers != 1) return RuleFailure("rush-keeper", std::to_string(keepers) + " cells of kind 24, the rush needs exactly one");
  if (bossGroup > 1) return RuleFailure("rush-boss-group", std::to_string(bossGroup) + " boss-group markers, at most one");

  // The keeper spawns in the column right of the view; its set-up moves it on
  // and it stops the scroll once at view x 313: the left column must get there.
  const int keeperX = keeperCol * 32 + 16 + KEEPER_SHIFT;
  const int stopEdgeCol = (keeperX - 384 - KEEPER_STOP_VIEW_X) / 32 + 1;
  std::string brk = FirstBreakInScroll(map, 0, stopEdgeCol);
  if (!brk.empty()) return RuleFailure("rush-approach", brk + " before the keeper reaches view x 313");

  // A checkpoint with the keeper in its view (a restart spawns it again) from
  // which the scroll runs on unbroken past map x 960.
  bool restartable = false;
  for (int k = 1; k < 9 && !restartable; ++k) {
    const int col = checkpointCols[k];
    if (col < 0 || col * 32 >= RESTART_EDGE_X - 32) continue;
    if (keeperCol < col || keeperCol > col + VIEW_COLUMNS) continue;
    if (FirstBreakInScroll(map, col - 2, RESTART_EDGE_X / 32 + 1).empty()) restartable = true;
  }
  if (!restartable)
    return RuleFailure("rush-checkpoint", "no checkpoint after the first brings the keeper back and scrolls on past map x 960");

  FighterLane lanes[2];
  FortressFighterLanes(keeperCol, keeperRow, lanes);
  for (int k = 0; k < 2; ++k) {
    const std::string closed = FirstClosedCell(map, lanes[k]);
    if (!closed.empty())
      return RuleFailure("rush-fighter-lane", std::string("the fighters of the ") + (k == 0 ? "upper" : "lower") +
                                                  " hatch fly into terrain" + closed);
  }

  if (loopStartCol < 0 || loopEndCol <= loopStartCol)
    return RuleFailure("rush-loop", "no looping section for bosses 3 and 4");
  if (loopStartCol * 32 < RESTART_EDGE_X)
    return RuleFailure("rush-loop", "the loop starts before map x 960, inside the standstill of the rush");
  if (music < 1) return RuleFailure("rush-music", "no music switch for the rush");
  return CheckFormationsInOpenAir(map, rules, {});
}
