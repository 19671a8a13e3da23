// Stage 1's own map rules: the default maps keep them, and each broken map
// is refused with the rule it breaks named.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map_edit.h"
#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"
#include "tools/maps.h"

namespace {

int KindOf(int code) {
  return code < 32 ? code + 24 : code < 64 ? code - 8 : code < 112 ? code - 64 : code < 160 ? code - 112
                                                                   : code < 208 ? code - 160 : code - 208;
}

// The first cell holding an enemy of the kind (and the spawn parameter, -1 any).
bool Find(const MapImage& map, int kind, int param, int& col, int& row) {
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c) {
      const int e = map.GetCode(LAYER_ENEMY, c, r);
      if (e < 1 || KindOf(e - 1) != kind) continue;
      const int m = map.GetCode(LAYER_MARKER, c, r);
      const int p = m >= 32 && m <= 47 ? m - 32 : 0;
      if (param >= 0 && p != param) continue;
      col = c, row = r;
      return true;
    }
  return false;
}

std::string Check(const MapImage& map, const MapRules& rules) { return CheckMap(EncodeFmf(map), rules); }

int CountStageKinds(const MapImage& map) {
  int n = 0;
  for (int r = 0; r < map.height; ++r)
    for (int c = 0; c < map.width; ++c) {
      const int e = map.GetCode(LAYER_ENEMY, c, r);
      n += e >= 1 && KindOf(e - 1) >= 24 ? 1 : 0;
    }
  return n;
}

TEST(StageOneMapRules, DefaultMapsKeepThemAndTheHardOneHoldsMore) {
  const StageDescription d = DescribeStage(1);
  MapRules rules = RulesForStage(d);
  const MapImage easy = BuildStageMap(d, false);
  const MapImage hard = BuildStageMap(d, true);
  EXPECT_EQ(Check(easy, rules), "");
  rules.hard = true;
  EXPECT_EQ(Check(hard, rules), "");
  EXPECT_GT(CountStageKinds(hard), CountStageKinds(easy));
  for (int kind = 24; kind <= 32; ++kind) {
    int col, row;
    EXPECT_TRUE(Find(easy, kind, -1, col, row)) << "kind " << kind << " is not placed";
  }
}

TEST(StageOneMapRules, BrokenMapsNameTheirRule) {
  struct Case {
    const char* rule;
    std::function<void(MapImage&, MapRules&)> breakIt;
  };
  int col = 0, row = 0;
  const Case cases[] = {
      {"ride-car:", [&](MapImage& m, MapRules&) {
         ASSERT_TRUE(Find(m, 32, 0, col, row));
         m.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
         m.Set(LAYER_MARKER, col, row, FMF_EMPTY);
       }},
      {"boulders:", [&](MapImage& m, MapRules&) {
         ASSERT_TRUE(Find(m, 32, 4, col, row));
         MoveEnemyCell(m, {col, row}, {col + 4, row});  // out of the car's reach
       }},
      {"parked-car:", [&](MapImage& m, MapRules&) {
         ASSERT_TRUE(Find(m, 32, 1, col, row));
         MoveEnemyCell(m, {col, row}, {col + 30, row});
       }},
      {"container-rail:", [&](MapImage& m, MapRules&) {
         // Every rail cell gone: the dispenser's containers meet none.
         for (int r = 0; r < m.height; ++r)
           for (int c = 0; c < m.width; ++c) {
             const int code = m.GetCode(LAYER_COLLISION, c, r);
             if ((code >= 224 && code <= 240) && m.GetCode(LAYER_ENEMY, c, r) < 1) m.Set(LAYER_COLLISION, c, r, FMF_EMPTY);
           }
       }},
      {"falling-ceiling:", [&](MapImage& m, MapRules&) {
         ASSERT_TRUE(Find(m, 26, 0, col, row));
         MoveEnemyCell(m, {col, row}, {col, row + 8});
       }},
      {"slab-room:", [&](MapImage& m, MapRules&) {
         ASSERT_TRUE(Find(m, 31, 1, col, row));
         m.SetCode(LAYER_COLLISION, col + 1, row + 2, 1);
       }},
      {"midboss-scroll:", [&](MapImage& m, MapRules&) {
         ASSERT_TRUE(Find(m, 30, -1, col, row));
         m.SetCode(LAYER_MARKER, col + 3, 0, 16);  // off the camera's reading edge: only this rule sees it
       }},
      {"boss-arena:", [&](MapImage& m, MapRules& rules) {
         for (int r = 0; r < m.height; ++r)
           for (int c = 0; c < m.width; ++c) {
             const int mk = m.GetCode(LAYER_MARKER, c, r);
             if (mk >= 98 && mk <= 101) m.Set(LAYER_MARKER, c, r, FMF_EMPTY);
           }
         rules.loops = 0;
       }},
      {"stage-bands:", [&](MapImage& m, MapRules&) {
         ASSERT_TRUE(Find(m, 24, -1, col, row));
         m.SetCode(LAYER_ENEMY, col, row, 0 + 1);  // the boss in band 0
       }},
  };
  const StageDescription d = DescribeStage(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    MapImage map = BuildStageMap(d, false);
    MapRules rules = RulesForStage(d);
    c.breakIt(map, rules);
    const std::string why = Check(map, rules);
    EXPECT_EQ(why.rfind(c.rule, 0), 0u) << why;
  }
}

// The places stage 1's flyers had before they were moved are refused: the
// weaving pairs of the first cave and of the mid-boss's stretch swing into
// the hard map's rock, the big weaving flyers stand beside the ship a
// restart at the mid-boss's checkpoint makes (they also pass a wall slab's
// reach there), and the hard map's tile-guided flyer beside the one a
// restart at the approach makes.
TEST(StageOneMapRules, FlyersWhereTheyMeetRockOrARestartedShipAreRefused) {
  using Rule = std::string (*)(const MapImage&, const MapRules&);
  const Rule all = [](const MapImage& m, const MapRules& r) { return Check(m, r); };
  const Rule restart = [](const MapImage& m, const MapRules& r) { return CheckRestartViewFlyers(m, r); };
  struct Case {
    int kind, at;
    EnemyPlacement was;
    bool hard;
    Rule rule;
    const char* refusal;
  };
  const Case cases[] = {
      {10, 44, InAir(10, 44, 2, 5), true, all, "weave-air: a member of the weaving pairs flies into rock at column 71, row 8"},
      {10, 297, InAir(10, 236, 3, 4), true, all, "weave-air: a member of the weaving pairs flies into rock at column 227, row 43"},
      {12, 170, InAir(12, 200, 3, 5), false, all, "formation-air: a member of the big weaving flyers flies into a wall slab"},
      {12, 170, InAir(12, 200, 3, 5), false, restart, "restart-flyers: a restart at checkpoint 4 makes a flyer (kind 12) beside the ship at column 191, row 44"},
      {12, 170, InAir(12, 200, 3, 5), true, restart, "restart-flyers: a restart at checkpoint 4 makes a flyer (kind 12)"},
      {11, 276, InAir(11, 286, -1, 6), true, all, "restart-flyers: a restart at checkpoint 5 makes a flyer (kind 11) beside the ship at column 241, row 15"},
  };
  for (const Case& c : cases) {
    const StageDescription d = WithPlacementReplaced(DescribeStage(1), c.kind, c.at, c.was);
    MapRules rules = RulesForStage(d);
    rules.hard = c.hard;
    const std::string why = c.rule(BuildStageMap(d, c.hard), rules);
    SCOPED_TRACE("kind " + std::to_string(c.kind) + " at " + std::to_string(c.was.at) + (c.hard ? " hard" : " easy"));
    EXPECT_EQ(why.rfind(c.refusal, 0), 0u) << why;
  }
}

}  // namespace
