// Stage 2's map rules: the built maps keep them, and a map broken in one of
// the ways the stage's kinds cannot live with is refused, naming the rule.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map_edit.h"
#include "tools/maps.h"

namespace {

// The first cell placing an enemy of the kind (with a parameter filter).
FoundCell FindKind(const MapImage& map, int kind, const std::function<bool(int param)>& wanted = nullptr) {
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) {
      const int e = map.GetCode(LAYER_ENEMY, col, row);
      if (e < 1 || KindOfSpawnCode(e - 1) != kind) continue;
      const int m = map.GetCode(LAYER_MARKER, col, row);
      const int param = m >= 32 && m <= 47 ? m - 32 : -1;
      if (!wanted || wanted(param)) return {col, row};
    }
  return {};
}

using RulesTweak = std::function<void(MapRules&)>;

std::string Check(const MapImage& map, bool hard, const RulesTweak& tweak = nullptr) {
  MapRules rules = RulesForStage(DescribeStage(2));
  rules.hard = hard;
  if (tweak) tweak(rules);
  return CheckMap(EncodeFmf(map), rules);
}

TEST(StageTwoMapRules, BuiltMapsKeepThemAndTheHardMapHoldsMore) {
  const StageDescription d = DescribeStage(2);
  int placed[2] = {0, 0};
  for (bool hard : {false, true}) {
    SCOPED_TRACE(hard);
    const MapImage map = BuildStageMap(d, hard);
    EXPECT_EQ(Check(map, hard), "");
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) placed[hard] += map.GetCode(LAYER_ENEMY, col, row) >= 1;
  }
  EXPECT_GT(placed[1], placed[0]);
}

TEST(StageTwoMapRules, BrokenMapsNameTheirRule) {
  struct Case {
    const char* rule;
    bool hard;
    std::function<void(MapImage&)> breakIt;
    RulesTweak tweak = nullptr;  // what the description would claim of the broken map
  } cases[] = {
      {"stage2-band", false,
       [](MapImage& m) {
         const FoundCell c = FindKind(m, 25);
         m.SetCode(LAYER_ENEMY, c.col, c.row, 1 + 1);  // band 0: code 1 is kind 25
       }},
      {"stage2-kinds", false,
       [](MapImage& m) {
         for (FoundCell c = FindKind(m, 32); c.col >= 0; c = FindKind(m, 32)) m.Set(LAYER_ENEMY, c.col, c.row, FMF_EMPTY);
       }},
      {"stage2-boss", false,
       [](MapImage& m) {
         const FoundCell c = FindKind(m, 24, [](int p) { return p >= 1; });
         m.SetCode(LAYER_MARKER, c.col, c.row, 32 + 14);  // a wall block of subtype 14
       }},
      {"stage2-boss", false,
       [](MapImage& m) {
         const FoundCell c = FindKind(m, 24, [](int p) { return p >= 1; });
         m.Set(LAYER_MARKER, c.col, c.row, FMF_EMPTY);  // a second boss
       }},
      {"ceiling-floor", false,
       [](MapImage& m) {
         const FoundCell c = FindKind(m, 25);
         for (int col = c.col - 3; col <= c.col + 12; ++col)
           for (int row = c.row + 1; row < m.height; ++row) m.Set(LAYER_COLLISION, col, row, FMF_EMPTY);
       }},
      {"launcher-space", false,
       [](MapImage& m) {
         const FoundCell c = FindKind(m, 29);
         const int w = m.GetCode(LAYER_COLLISION, c.col, c.row);
         const int dRow = w == 224 + 4 ? 3 : -3;  // down or up
         m.SetCode(LAYER_COLLISION, c.col, c.row + dRow, 1);
       }},
      {"launcher-space", false,
       [](MapImage& m) {
         const FoundCell c = FindKind(m, 29);
         m.Set(LAYER_COLLISION, c.col, c.row, FMF_EMPTY);
       }},
      {"extra-hammers", false, [](MapImage& m) { m.SetCode(LAYER_COLLISION, 134, 59, 1); }},
      // A hub stop inside the view's rows is read again by the scroll down
      // the shaft: the common rule already sees the scroll stop for good.
      {"scroll-path", false,
       [](MapImage& m) {
         const FoundCell s = FindMarker(m, 16);  // the first stop is the hub's
         m.Set(LAYER_MARKER, s.col, s.row, FMF_EMPTY);
         m.SetCode(LAYER_MARKER, s.col, s.row + 6, 16);
       },
       [](MapRules& r) { r.scrollRestarts[0].row += 6; }},
      {"hub-stop", false,
       [](MapImage& m) {
         const FoundCell s = FindMarker(m, 16);
         m.Set(LAYER_MARKER, s.col, s.row, FMF_EMPTY);
         m.SetCode(LAYER_MARKER, s.col - 2, s.row, 16);  // the hub still right of view x 40
       },
       [](MapRules& r) { r.scrollRestarts[0].col -= 2; }},
      {"midboss2-stop", false,
       [](MapImage& m) {
         const FoundCell b = FindKind(m, 30);
         for (int row = b.row - 12; row < b.row; ++row)
           for (int col = b.col - 24; col <= b.col + 1; ++col)
             if (m.GetCode(LAYER_MARKER, col, row) == 16) m.Set(LAYER_MARKER, col, row, FMF_EMPTY);
       },
       [](MapRules& r) { r.scrollRestarts.pop_back(); }},
      {"midboss2-walls", true,
       [](MapImage& m) {
         for (FoundCell c = FindKind(m, 24, [](int p) { return p >= 1; }); c.col >= 0;
              c = FindKind(m, 24, [](int p) { return p >= 1; })) {
           m.Set(LAYER_ENEMY, c.col, c.row, FMF_EMPTY);
           m.Set(LAYER_MARKER, c.col, c.row, FMF_EMPTY);
         }
       }},
      {"boss-loop", false,
       [](MapImage& m) {
         const FoundCell s = FindMarker(m, 98), e = FindMarker(m, 99);
         m.SetCode(LAYER_MARKER, s.col, s.row, 99);
         m.SetCode(LAYER_MARKER, e.col, e.row, 98);  // the loop turned rightward
       }},
      {"boss-loop", false,
       [](MapImage& m) {
         const FoundCell e = FindMarker(m, 99);
         m.SetCode(LAYER_ENEMY, e.col - 4, e.row, 64 + 5 + 1);  // a hover drone in the loop
       }},
  };
  const MapImage good[2] = {BuildStageMap(DescribeStage(2), false), BuildStageMap(DescribeStage(2), true)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    MapImage map = good[c.hard];
    c.breakIt(map);
    const std::string error = Check(map, c.hard, c.tweak);
    EXPECT_EQ(error.substr(0, error.find(':')), c.rule) << error;
  }
}

// The hard map places no extra hammers, so their room is not asked for there.
TEST(StageTwoMapRules, ExtraHammerRoomOnlyOnTheEasyMap) {
  MapImage map = BuildStageMap(DescribeStage(2), true);
  map.SetCode(LAYER_COLLISION, 134, 59, 1);
  EXPECT_EQ(Check(map, true), "");
}

// The weaving pairs (kind 10) need their swing's rows open and no trap in
// their way across the view: in the first cave's cell 47, where they used
// to come, the blade of column 71 and the guillotine wall of column 65
// stand in it and the hard map's ceiling cuts HARD's wider swing; at the
// foot of the hammer shaft the easy map's extra hammer sweeps it. The flat
// stretch before the boss gives them room on both maps.
TEST(StageTwoMapRules, WeavePairsWithoutRoomToSwingAreRefused) {
  const struct {
    int at, row;
    bool hard;
    const char* hit;  // what the first member to meet something flies into, "" none
  } cases[] = {
      {47, 5, false, "a wall blade"}, {47, 5, true, "rock"}, {192, 5, false, "a hammer"},
      {192, 5, true, ""},             {394, 6, false, ""},    {394, 6, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at) + (c.hard ? " hard" : " easy"));
    const StageDescription d = WithWeavePairsAt(DescribeStage(2), c.at, c.row);
    const std::string why = Check(BuildStageMap(d, c.hard), c.hard);
    if (*c.hit == 0) {
      EXPECT_EQ(why, "");
    } else {
      EXPECT_EQ(why.rfind(std::string("weave-air: a member of the weaving pairs flies into ") + c.hit, 0), 0u) << why;
    }
  }
}

}  // namespace
