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

// The rule on a small map of a boss alone with one switch: it takes a
// switch to the boss track 6 to 12 cells ahead of the boss along the
// approach (left of it, or below it for a climb), and no other.
TEST(BossMusicMaps, TakesOnlyASwitchToTheBossTrack6To12CellsAhead) {
  constexpr int BOSS_COL = 40, BOSS_ROW = 10, BOSS_CODE = 0, SWITCH_CODE = 64 + MUSIC_SWITCH_KIND;
  const struct {
    int left, below;  // the switch's cell from the boss's
    int track;
    bool taken;
  } cases[] = {
      {6, 0, 1, true},    {12, 0, 1, true},   {9, 3, 1, true},     {5, 0, 1, false},
      {13, 0, 1, false},  {30, 0, 1, false},  {0, 6, 1, true},     {0, 12, 1, true},
      {0, 13, 1, false},  {0, 19, 1, false},  {-8, 0, 1, false},   {8, 0, 2, false},
  };
  for (const auto& c : cases) {
    MapImage map;
    map.Reset(60, 30, 5);
    map.SetCode(LAYER_ENEMY, BOSS_COL, BOSS_ROW, BOSS_CODE + 1);
    map.SetCode(LAYER_ENEMY, BOSS_COL - c.left, BOSS_ROW + c.below, SWITCH_CODE + 1);
    map.SetCode(LAYER_MARKER, BOSS_COL - c.left, BOSS_ROW + c.below, 32 + c.track);
    const std::string error = CheckBossMusicAhead(map);
    EXPECT_EQ(error.empty(), c.taken) << "switch " << c.left << " left, " << c.below << " below, track " << c.track
                                      << ": " << error;
  }
}

}  // namespace
