// Stage 5's map rules: the default maps hold them, and a map broken in one
// way is refused by the rule that names what is wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map_edit.h"
#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/maps.h"

namespace {

MapRules Stage5Rules(bool hard) {
  MapRules rules = RulesForStage(DescribeStage(5));
  rules.hard = hard;
  return rules;
}

// The first cell whose enemy code is code (+1 stored), or false.
bool FindCode(const MapImage& map, int code, int param, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col) {
      if (map.GetCode(LAYER_ENEMY, col, row) != code + 1) continue;
      int m = map.GetCode(LAYER_MARKER, col, row);
      if (param < 0 || m == 32 + param) return true;
    }
  return false;
}

// Moves the first cell of code to another column (same row).
void MoveCode(MapImage& map, int code, int param, int toCol) {
  int col, row;
  ASSERT_TRUE(FindCode(map, code, param, col, row)) << code;
  uint16_t marker = map.Get(LAYER_MARKER, col, row);
  map.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
  map.Set(LAYER_MARKER, col, row, FMF_EMPTY);
  map.SetCode(LAYER_ENEMY, toCol, row, code + 1);
  map.Set(LAYER_MARKER, toCol, row, marker);
}

TEST(Stage5MapRules, DefaultMapsHoldAndTheHardOneHoldsMore) {
  const StageDescription d = DescribeStage(5);
  int counts[2] = {0, 0};
  for (bool hard : {false, true}) {
    MapImage map = BuildStageMap(d, hard);
    EXPECT_EQ(CheckStage5Map(map, Stage5Rules(hard)), "") << (hard ? "map_h" : "map_e");
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) counts[hard] += map.GetCode(LAYER_ENEMY, col, row) >= 1;
  }
  EXPECT_GT(counts[1], counts[0]);
}

TEST(Stage5MapRules, BrokenMapsNameTheirRule) {
  struct Case {
    const char* rule;
    std::function<void(MapImage&)> breakIt;
  } cases[] = {
      {"maze-zone", [](MapImage& m) { MoveCode(m, 208 + 25, 2, 60); }},
      {"maze-zone", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 208 + 25, 2, col, row));
         m.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
       }},
      {"water-section", [](MapImage& m) { MoveCode(m, 208 + 27, 0, 280); }},
      {"water-section", [](MapImage& m) { MoveCode(m, 112 + 33, -1, 300); }},
      {"boss-band", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 24, -1, col, row));
         m.SetCode(LAYER_ENEMY, col, row, 0 + 1);  // band 0
       }},
      {"pulse-flyer-band", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 64 + 32, -1, col, row));
         m.SetCode(LAYER_ENEMY, col, row, 32 + 8 + 1);  // band 1
       }},
      {"wall-hatch-facing", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 34, -1, col, row));
         m.SetCode(LAYER_COLLISION, col, row, 224 + 2);  // 128
       }},
      {"midboss-after-maze", [](MapImage& m) {
         // The mid-boss four columns nearer the maze, where it used to be.
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 28, -1, col, row));
         MoveCode(m, 112 + 28, -1, col - 4);
       }},
      {"checkpoint-reset", [](MapImage& m) {
         // Every gravity and water object after column 250 taken away.
         for (int row = 0; row < m.height; ++row)
           for (int col = 250; col < m.width; ++col) {
             int v = m.GetCode(LAYER_ENEMY, col, row);
             if (v == 208 + 26 + 1 || v == 208 + 27 + 1) m.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
           }
       }},
      // The pod in the lower half, where the first switch has turned
      // gravity away (as it was): it would launch only at the next turn.
      {"pod-launch", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 26, 1, col, row));
         MoveEnemyCell(m, {col, row}, {col, row + 6});
       }},
      // The pod nine columns earlier: the turn comes too late for the view.
      {"pod-launch", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 26, 1, col, row));
         MoveEnemyCell(m, {col, row}, {col - 9, row});
       }},
      // The flooded section's generators in the lower half (as they were):
      // gravity pulls away from the ceiling water.
      {"waterfall-gravity", [](MapImage& m) {
         for (int row = m.height - 1; row >= 0; --row)
           for (int col = 170; col < 280; ++col)
             if (m.GetCode(LAYER_ENEMY, col, row) == 208 + 26 + 1) MoveEnemyCell(m, {col, row}, {col, row + 5});
       }},
      // The floor under the first waterfall closed again.
      {"waterfall-shaft", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 208 + 27, 1, col, row));
         m.SetCode(LAYER_COLLISION, col + 2, row + 5, 1);
       }},
      // The next segment's sloped ceiling where the carrier shuttles (as it
      // was, from column 280).
      {"carrier-path", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 112 + 33, -1, col, row));
         m.SetCode(LAYER_COLLISION, 280, row - 3, 1);
       }},
      {"boss-music", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 64 + 22, 1, col, row));
         m.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
       }},
      // The switch as far before the boss as the fade is long and more:
      // the boss's theme would start well before the boss.
      {"boss-music", [](MapImage& m) {
         int col, row;
         ASSERT_TRUE(FindCode(m, 64 + 22, 1, col, row));
         MoveCode(m, 64 + 22, 1, col - 8);
       }},
  };
  const StageDescription d = DescribeStage(5);
  for (const Case& c : cases) {
    MapImage map = BuildStageMap(d, false);
    c.breakIt(map);
    const std::string error = CheckStage5Map(map, Stage5Rules(false));
    EXPECT_EQ(error.substr(0, error.find(':')), c.rule) << error;
  }
}

}  // namespace
