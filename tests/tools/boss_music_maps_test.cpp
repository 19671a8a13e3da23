// The switch to each stage's boss track: the built maps place it ahead of
// the boss by about the fade it makes first, and a map without it, or with
// it too close to the boss, is refused.
#include <gtest/gtest.h>

#include <string>

#include "tools/fmf.h"
#include "tools/map_check.h"
#include "tools/map_check_meet.h"
#include "tools/maps.h"

namespace {

// The switch's cell, col -1 when the map has none.
void FindSwitch(const MapImage& map, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e >= 1 && KindOfSpawnCode(e - 1) == MUSIC_SWITCH_KIND) return;
    }
  col = -1;
}

TEST(BossMusicMaps, EveryStageSwitchesToItsBossTrackAheadOfTheBoss) {
  for (int stage : {1, 2, 3, 4, 6})
    for (bool hard : {false, true}) {
      SCOPED_TRACE("stage " + std::to_string(stage) + (hard ? " hard" : ""));
      const StageDescription d = DescribeStage(stage);
      MapImage map = BuildStageMap(d, hard);
      MapRules rules = RulesForStage(d);
      rules.hard = hard;
      EXPECT_EQ(CheckBossMusicAhead(map), "");
      EXPECT_EQ(CheckMap(EncodeFmf(map), rules), "");
      int col = 0, row = 0;
      FindSwitch(map, col, row);
      ASSERT_GE(col, 0);
      // Two cells ahead of the boss, where stage 1 had it: its track came in
      // five seconds after the boss.
      const MapImage close = [&] {
        MapImage m = map;
        const int toward = stage == 3 ? 0 : 6, up = stage == 3 ? 6 : 0;
        for (int layer : {LAYER_ENEMY, LAYER_MARKER}) {
          m.Set(layer, col + toward, row - up, map.Get(layer, col, row));
          m.Set(layer, col, row, FMF_EMPTY);
        }
        return m;
      }();
      EXPECT_EQ(CheckBossMusicAhead(close).rfind("boss-music:", 0), 0u) << CheckBossMusicAhead(close);
      map.Set(LAYER_ENEMY, col, row, FMF_EMPTY);
      map.Set(LAYER_MARKER, col, row, FMF_EMPTY);
      EXPECT_EQ(CheckBossMusicAhead(map).rfind("boss-music:", 0), 0u);
    }
}

}  // namespace
