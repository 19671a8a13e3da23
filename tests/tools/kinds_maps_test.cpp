// The common kinds in the default stage maps: stage 1 places every kind of
// the first enemy set, stage 4 every kind of the second, each in a band the
// player's weapons reach and with a parameter its kind can take; the map
// checker refuses a formation placed without a member count.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "map_edit.h"
#include "tools/maps.h"

namespace {

struct Placed {
  std::set<int> kinds;
  bool allHittable = true;  // bands 2..5: spawn codes 64 and up
};

Placed PlacedCommonKinds(const MapImage& map) {
  Placed p;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      int code = map.GetCode(LAYER_ENEMY, col, row) - 1;
      if (code < 0) continue;
      int kind = code < 112 ? code - 64 : code < 160 ? code - 112 : code < 208 ? code - 160 : code - 208;
      if (code < 64 || kind > 23) continue;  // a stage kind
      p.kinds.insert(kind);
      if (code < 64) p.allHittable = false;
    }
  return p;
}

TEST(KindMaps, EveryCommonKindOfTheSetIsPlaced) {
  struct Case {
    const char* what;
    StageDescription stage;
    std::set<int> kinds;
  } cases[] = {
      {"stage 1, standard1", DescribeStage1(), {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 22, 23}},
      {"stage 4, standard2", DescribeStage(4), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 22, 23}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (bool hard : {false, true}) {
      MapImage map = BuildStageMap(c.stage, hard);
      EXPECT_EQ(CheckMap(EncodeFmf(map), RulesForStage(c.stage)), "");
      Placed placed = PlacedCommonKinds(map);
      EXPECT_TRUE(placed.allHittable);
      for (int kind : c.kinds) EXPECT_TRUE(placed.kinds.count(kind)) << "kind " << kind << (hard ? " (hard)" : "");
    }
  }
}

// A one-enemy stage: a straight run right with the enemy halfway.
StageDescription OneEnemy(int kind, int param, int enemySet) {
  StageDescription d;
  d.stage = 9;
  d.seed = 5;
  d.path = {{SCROLL_RIGHT, 40, 18, true}, {SCROLL_RIGHT, 30, 18, false}};
  d.enemies = {{kind, 2, 12, Place::AIR, param, 5, false}};
  d.bossGroup = 1;
  d.boundPoints = 0;
  d.rowBoundPoints = false;
  d.enemySet = enemySet;
  d.backgroundWrap = 12;
  d.backgroundVariants = 2;
  return d;
}

TEST(KindMaps, FormationWithoutMemberCountIsRefused) {
  struct Case {
    const char* what;
    int kind, param, enemySet;
    bool good;
  } cases[] = {
      {"weave pairs of 2", 10, 2, 0, true},        {"weave, parameter 0", 10, 0, 0, false},
      {"weave, no parameter", 10, -1, 1, false},   {"big weave, parameter 0", 12, 0, 0, false},
      {"gunships, parameter 0", 12, 0, 1, true},   {"zigzag alone, parameter 0", 0, 0, 0, true},
      {"hexapod on the ceiling", 4, 7, 1, true},   {"hexapod, frame 9", 4, 9, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StageDescription d = OneEnemy(c.kind, c.param, c.enemySet);
    MapImage map = BuildStageMap(d, false);
    ASSERT_EQ(PlacedCommonKinds(map).kinds.count(c.kind), 1u);
    std::string result = CheckMap(EncodeFmf(map), RulesForStage(d));
    if (c.good) EXPECT_EQ(result, "");
    else EXPECT_EQ(result.rfind("enemy-param: ", 0), 0u) << result;
  }
}

}  // namespace
