#include "tools/fmf.h"
#include "tools/map_check.h"

// The ending's own map rules:
//   ending-controller  exactly one controller cell (kind 24), inside the
//                      checkpoint-0 view and without a spawn parameter
//   ending-scroll      the scroll stops with the view's right edge at map x
//                      2624 or beyond (where the white fade starts), and the
//                      map is wide enough for that
//   ending-background  the background map holds its two 12-column pictures
namespace {

constexpr int MARKER_CHECKPOINT_0 = 80;
constexpr int COMMAND_SPEED_STOP = 16;
constexpr int VIEW_COLUMNS = 24;
constexpr int VIEW_ROWS = 12;
constexpr int WHITEOUT_MAP_X = 2624;

}  // namespace

std::string CheckStage8Map(const MapImage& map, const MapRules& rules) {
  if (rules.kind == MapKind::BACKGROUND) {
    if (map.width < 24) return RuleFailure("ending-background", "the background needs two blocks of 12 columns");
    return {};
  }
  if (rules.kind != MapKind::STAGE) return {};
  int cpCol = -1, cpRow = -1, stopCol = -1, controllers = 0;
  int ctrlCol = -1, ctrlRow = -1;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int m = map.GetCode(LAYER_MARKER, col, row);
      if (m == MARKER_CHECKPOINT_0) cpCol = col, cpRow = row;
      if (m == COMMAND_SPEED_STOP) stopCol = col;
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e == 1 || e == 33) {  // kind 24 in band 0 or 1
        ++controllers;
        ctrlCol = col, ctrlRow = row;
      }
    }
  if (controllers != 1)
    return RuleFailure("ending-controller", "the ending needs one controller cell, has " + std::to_string(controllers));
  if (cpCol < 0) return {};  // the common checkpoint-0 rule speaks for it
  if (ctrlCol < cpCol || ctrlCol >= cpCol + VIEW_COLUMNS || ctrlRow < cpRow || ctrlRow >= cpRow + VIEW_ROWS)
    return RuleFailure("ending-controller", "the controller lies outside the checkpoint-0 view");
  const int param = map.GetCode(LAYER_MARKER, ctrlCol, ctrlRow);
  if (param >= 32 && param <= 47) return RuleFailure("ending-controller", "the controller has a spawn parameter");
  if (stopCol < 0 || (stopCol + VIEW_COLUMNS) * 32 < WHITEOUT_MAP_X)
    return RuleFailure("ending-scroll", "the scroll stops before the view's right edge reaches map x 2624");
  return {};
}
