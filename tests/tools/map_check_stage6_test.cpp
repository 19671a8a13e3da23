// Stage 6's map rules: the default maps keep them, and a map broken in one
// place is refused with the rule's name.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map_edit.h"
#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/maps.h"

namespace {

// The first cell holding an enemy of the kind.
bool FindKind(const MapImage& map, int kind, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col) {
      int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e >= 1 && KindOfSpawnCode(e - 1) == kind) return true;
    }
  return false;
}

TEST(MapCheckStage6, DefaultMapsKeepTheRulesAndTheHardOneHoldsMore) {
  const StageDescription d = DescribeStage(6);
  const MapRules rules = RulesForStage(d);
  int counts[2] = {0, 0};
  for (bool hard : {false, true}) {
    const MapImage map = BuildStageMap(d, hard);
    EXPECT_EQ(CheckStage6Map(map, rules), "");
    EXPECT_EQ(CheckMap(EncodeFmf(map), rules), "");
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) counts[hard] += map.GetCode(LAYER_ENEMY, col, row) >= 1 ? 1 : 0;
  }
  EXPECT_GT(counts[1], counts[0]);
}

// The airship shows in its arena: it is placed in band 1, drawn over the
// background layers and the wall panels (band 0 is drawn behind them), and
// the final view has no ceiling past its first two columns, so that the core
// hanging just inside the view's top is neither hidden by rock nor shielded
// from the shots.
TEST(MapCheckStage6, TheAirshipShowsInItsArena) {
  const StageDescription d = DescribeStage(6);
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard ? "hard map" : "easy map");
    const MapImage map = BuildStageMap(d, hard);
    int col = 0, row = 0;
    ASSERT_TRUE(FindKind(map, 24, col, row));
    const int code = map.GetCode(LAYER_ENEMY, col, row) - 1;
    EXPECT_GE(code, 32);  // band 1 holds the stage kinds at codes 32..42
    EXPECT_LE(code, 42);
    int left = 0, top = 0;
    ViewTopLeftAt(d, PathCells(d), left, top);
    int rock = 0;
    for (int r = top; r < top + 4; ++r)
      for (int c = left + 2; c < left + 24; ++c) rock += map.GetCode(LAYER_COLLISION, c, r) >= 1 ? 1 : 0;
    EXPECT_EQ(rock, 0);
  }
}

// Made just right of the last stretch's first regenerating wall, the braking
// weave pairs fly into it on every difficulty.
TEST(MapCheckStage6, WeavePairsFlyingIntoAWallAreRefused) {
  const StageDescription d = WithWeavePairsAt(DescribeStage(6), 150, 6);
  MapRules rules = RulesForStage(d);
  for (bool hard : {false, true}) {
    rules.hard = hard;
    const std::string why = CheckStage6Map(BuildStageMap(d, hard), rules);
    EXPECT_EQ(why.rfind("weave-air: a member of the weaving pairs flies into a regenerating wall", 0), 0u) << why;
  }
}

// The looping formation where it used to be made, in the long cave at cell
// (61, 8): its loop meets the floor and its way out the pipes.
TEST(MapCheckStage6, ALoopingFormationInTheLongCaveIsRefused) {
  const StageDescription d = DescribeStage(6);
  MapRules rules = RulesForStage(d);
  for (bool hard : {false, true}) {
    rules.hard = hard;
    MapImage map = BuildStageMap(d, hard);
    MoveEnemyCell(map, {126, 7}, {61, 8});
    const std::string why = CheckStage6Map(map, rules);
    EXPECT_EQ(why.rfind("formation-air", 0), 0u) << why;
  }
}

TEST(MapCheckStage6, RefusesBrokenMapsNamingTheRule) {
  struct Case {
    const char* rule;
    int kind;  // the kind whose first cell the break is made at
    std::function<void(MapImage&, int, int)> breakIt;
  } cases[] = {
      {"stage6-airship", 24, [](MapImage& m, int c, int r) { m.SetCode(LAYER_MARKER, c, r, 32 + 4); }},
      {"stage6-airship", 24, [](MapImage& m, int c, int r) { m.SetCode(LAYER_ENEMY, c, r + 1, 1); }},
      {"stage6-walls", 25, [](MapImage& m, int c, int r) { m.SetCode(LAYER_MARKER, c, r, 32 + 7); }},
      {"stage6-bouncer", 27, [](MapImage& m, int c, int r) { m.SetCode(LAYER_COLLISION, c, r, 0); }},
      {"stage6-holes", 29, [](MapImage& m, int c, int r) { m.Set(LAYER_MARKER, c, r, FMF_EMPTY); }},
      {"stage6-holes", 29, [](MapImage& m, int c, int r) { m.SetCode(LAYER_COLLISION, c, r, 224 + 4); }},
      {"stage6-midboss", 30,
       [](MapImage& m, int c, int r) {
         for (int k = r - 14; k <= r + 14; ++k)
           if (m.GetCode(LAYER_MARKER, c - 24, k) == 16) m.Set(LAYER_MARKER, c - 24, k, FMF_EMPTY);
       }},
      // the scroll would stay stopped: nothing sets it going again
      {"stage6-midboss", 30, [](MapImage& m, int c, int r) { m.Set(LAYER_ENEMY, c, r, FMF_EMPTY); }},
      {"stage6-pipes", 32, [](MapImage& m, int c, int r) { m.SetCode(LAYER_MARKER, c, r, 32 + 2); }},
      {"stage6-pipes", 32, [](MapImage& m, int c, int r) { m.SetCode(LAYER_COLLISION, c, r, 224 + 8); }},
      {"stage6-dashers", 33, [](MapImage& m, int c, int r) { m.SetCode(LAYER_COLLISION, c, r, 1); }},
      {"stage6-dashers", 33, [](MapImage& m, int c, int r) { m.SetCode(LAYER_COLLISION, c, r, 128 + 12); }},  // up and out of the map
      {"stage6-wall-guns", 34, [](MapImage& m, int c, int r) { m.SetCode(LAYER_COLLISION, c, r, 0); }},
  };
  const StageDescription d = DescribeStage(6);
  const MapRules rules = RulesForStage(d);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    MapImage map = BuildStageMap(d, false);
    int col = 0, row = 0;
    ASSERT_TRUE(FindKind(map, c.kind, col, row));
    c.breakIt(map, col, row);
    const std::string why = CheckStage6Map(map, rules);
    EXPECT_EQ(why.rfind(std::string(c.rule) + ":", 0), 0u) << why;
  }
}

}  // namespace
