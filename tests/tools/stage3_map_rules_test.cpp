// Stage 3's own map rules: the built stage maps and mazes keep them, and a
// broken map or maze is refused with the rule it breaks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map_edit.h"
#include "tools/maps.h"

namespace {

// The first cell of the enemy layer holding the spawn code.
bool FindCode(const MapImage& map, int code, int& col, int& row) {
  for (row = 0; row < map.height; ++row)
    for (col = 0; col < map.width; ++col)
      if (map.GetCode(LAYER_ENEMY, col, row) == code + 1) return true;
  return false;
}

std::vector<BuiltMap> Stage3Mazes() { return BuildStage3Mazes(); }

TEST(Stage3MapRules, BuiltMapsAndMazesKeepThem) {
  StageDescription d = DescribeStage(3);
  for (bool hard : {false, true}) {
    MapRules rules = RulesForStage(d);
    rules.hard = hard;
    EXPECT_EQ(CheckMap(EncodeFmf(BuildStageMap(d, hard)), rules), "") << hard;
  }
  for (const BuiltMap& m : Stage3Mazes()) EXPECT_EQ(CheckMap(m.bytes, m.rules), "") << m.path;
}

TEST(Stage3MapRules, TheHardMapHoldsMore) {
  StageDescription d = DescribeStage(3);
  auto count = [&](bool hard) {
    MapImage map = BuildStageMap(d, hard);
    int n = 0;
    for (int row = 0; row < map.height; ++row)
      for (int col = 0; col < map.width; ++col) n += map.GetCode(LAYER_ENEMY, col, row) >= 1 ? 1 : 0;
    return n;
  };
  EXPECT_GT(count(true), count(false));
}

TEST(Stage3MapRules, BrokenStageMapsAreRefusedNamingTheRule) {
  StageDescription d = DescribeStage(3);
  struct Case {
    const char* rule;
    std::function<void(MapImage&)> breakIt;
  };
  const Case cases[] = {
      {"stage3-band",
       [](MapImage& m) {
         int c, r;
         ASSERT_TRUE(FindCode(m, 64 + 24, c, r));
         m.SetCode(LAYER_ENEMY, c, r, 0 + 1);  // the wheel in band 0
       }},
      {"maze-hubs",
       [](MapImage& m) {
         for (int row = 0; row < m.height; ++row)
           for (int col = 0; col < m.width; ++col)
             if (m.GetCode(LAYER_ENEMY, col, row) == 64 + 25 + 1) m.SetCode(LAYER_MARKER, col, row, 32);  // both first mazes
       }},
      {"maze-room",
       [](MapImage& m) {
         int c, r;
         ASSERT_TRUE(FindCode(m, 64 + 25, c, r));
         m.SetCode(LAYER_COLLISION, c + 4, r + 2, 1);  // rock beside the hub's centre
       }},
      {"ring-room",
       [](MapImage& m) {
         int c, r;
         ASSERT_TRUE(FindCode(m, 64 + 30, c, r));
         m.SetCode(LAYER_COLLISION, c + 6, r + 3, 1);
       }},
      {"boss-wheel",
       [](MapImage& m) {
         int c, r;
         ASSERT_TRUE(FindCode(m, 64 + 24, c, r));
         m.SetCode(LAYER_ENEMY, c + 2, r, 64 + 24 + 1);
       }},
  };
  for (const Case& c : cases) {
    MapImage map = BuildStageMap(d, false);
    c.breakIt(map);
    MapRules rules = RulesForStage(d);
    std::string message = CheckMap(EncodeFmf(map), rules);
    EXPECT_EQ(message.substr(0, message.find(':')), c.rule) << message;
  }
}

// The weaving pairs need their whole swing open all the way across the view:
// on the hard map four rows either way of their row, on the easy map the
// swings of EASY and of NORMAL both.
TEST(Stage3MapRules, WeavePairsWithoutRoomToSwingAreRefused) {
  struct Case {
    int at, row;
    bool hard;
    const char* rule;
  };
  const Case cases[] = {
      {50, 3, false, "weave-air"},  // near the ceiling, into the first ring
      {62, 5, false, ""},           // past the ring: NORMAL's swing has room
      {50, 3, true, "weave-air"},
      {63, 5, true, "weave-air"},  // past the ring: HARD's swing meets the cave's rock
      {152, 5, true, ""},           // the top of the shaft up
      {154, 7, true, "weave-air"},  // the lower swing meets the rock below the pairs, the upper has room
      {10, 4, false, "weave-air"},  // NORMAL's swing meets the rock, EASY's shorter one has room
  };
  for (const Case& c : cases) {
    const StageDescription d = WithWeavePairsAt(DescribeStage(3), c.at, c.row);
    MapRules rules = RulesForStage(d);
    rules.hard = c.hard;
    const std::string message = CheckMap(EncodeFmf(BuildStageMap(d, c.hard)), rules);
    EXPECT_EQ(message.substr(0, message.find(':')), c.rule) << c.at << (c.hard ? " hard: " : ": ") << message;
  }
}

TEST(Stage3MapRules, BrokenMazesAreRefusedNamingTheRule) {
  MapRules rules;
  rules.kind = MapKind::MAZE;
  rules.stage = 3;
  auto maze = [](int size) {
    MapImage m;
    m.Reset(size, size, 4);
    return m;
  };
  struct Case {
    const char* rule;
    std::function<MapImage()> make;
  };
  const Case cases[] = {
      {"maze-band",
       [&] {
         MapImage m = maze(8);
         m.SetCode(1, 0, 0, 36 + 1);  // a brick (kind 28) in band 1
         return m;
       }},
      {"maze-fits",
       [&] {
         MapImage m = maze(14);
         m.SetCode(1, 0, 0, 112 + 28 + 1);  // a brick in the corner of a maze too large to turn
         return m;
       }},
      {"maze-fits",
       [&] {
         MapImage m = maze(8);
         m.SetCode(1, 3, 0, 112 + 26 + 1);  // a block sliding 160 pixels out of the maze
         m.SetCode(3, 3, 0, 32 + 6);
         return m;
       }},
      {"maze-midboss",
       [&] {
         MapImage m = maze(8);
         m.SetCode(1, 3, 3, 160 + 27 + 1);
         m.SetCode(1, 4, 4, 160 + 27 + 1);
         return m;
       }},
  };
  for (const Case& c : cases) {
    std::string message = CheckMap(EncodeFmf(c.make()), rules);
    EXPECT_EQ(message.substr(0, message.find(':')), c.rule) << message;
  }
}

}  // namespace
