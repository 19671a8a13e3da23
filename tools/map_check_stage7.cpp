#include <string>

#include "tools/fmf.h"
#include "tools/map_check.h"

// Stage 7's own map rules. The rush keeper (kind 24) is the whole stage: it
// must come into view on a scroll to the right that carries it, after its
// set-up moves it 352 pixels on, to view x 313, where it stops the scroll; a
// checkpoint before it must bring it back after a lost life and carry the
// view's left edge to map x 960, where the keeper brings back the boss
// reached; beyond, a section loops for bosses 3 and 4, which never release
// it; the rush's music is switched on the way.
namespace {

constexpr int VIEW_COLUMNS = 24;
constexpr int KEEPER_SHIFT = 352;
constexpr int KEEPER_STOP_VIEW_X = 313;
constexpr int RESTART_EDGE_X = 960;  // the farther of the two restart edges (928 and 960)
constexpr int KIND_KEEPER = 24;
constexpr int KIND_MUSIC_CHANGE = 22;
constexpr int COMMAND_SPEED_STOP = 16;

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

std::string CheckStage7Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind != MapKind::STAGE) return {};
  int keepers = 0, keeperCol = -1, bossGroup = 0, music = 0;
  int loopStartCol = -1, loopEndCol = -1;
  int checkpointCols[9];
  for (int& c : checkpointCols) c = -1;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e >= 1 && KindOfSpawnCode(e - 1) == KIND_KEEPER) {
        ++keepers;
        keeperCol = col;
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

  if (loopStartCol < 0 || loopEndCol <= loopStartCol)
    return RuleFailure("rush-loop", "no looping section for bosses 3 and 4");
  if (loopStartCol * 32 < RESTART_EDGE_X)
    return RuleFailure("rush-loop", "the loop starts before map x 960, inside the standstill of the rush");
  if (music < 1) return RuleFailure("rush-music", "no music switch for the rush");
  return {};
}
