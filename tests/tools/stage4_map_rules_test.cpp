// The stage-4 maps as the data set builds them keep stage 4's rules, and a
// map that breaks one is refused naming it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "map_edit.h"
#include "tools/maps.h"

namespace {

// The first cell whose enemy code is one of the kind's codes in bands 0..5.
FoundCell FindKind(const MapImage& map, int kind) {
  const int codes[] = {kind - 24, kind + 8, 64 + kind, 112 + kind, 160 + kind, 208 + kind};
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col)
      for (int code : codes)
        if (code >= 0 && map.GetCode(LAYER_ENEMY, col, row) == code + 1) return {col, row};
  return {};
}

int CountKind(const MapImage& map) {
  int n = 0;
  for (int row = 0; row < map.height; ++row)
    for (int col = 0; col < map.width; ++col) n += map.GetCode(LAYER_ENEMY, col, row) >= 1;
  return n;
}

std::string Check(const MapImage& map, bool hard) {
  MapRules rules = RulesForStage(DescribeStage(4));
  rules.hard = hard;
  return CheckMap(EncodeFmf(map), rules);
}

TEST(Stage4MapRules, TheBuiltMapsKeepThemAndTheHardOneHoldsMore) {
  MapImage easy = BuildStageMap(DescribeStage(4), false);
  MapImage hard = BuildStageMap(DescribeStage(4), true);
  EXPECT_EQ(Check(easy, false), "");
  EXPECT_EQ(Check(hard, true), "");
  EXPECT_GT(CountKind(hard), CountKind(easy));
}

// The hard map's braking weave pairs of the second cave: in row 7 HARD's
// swing meets the ceiling of row 5 as they are made, in row 8 it passes.
TEST(Stage4MapRules, WeavePairsUnderTheCeilingAreRefused) {
  for (int row : {4, 5}) {
    SCOPED_TRACE(row);
    const std::string why = Check(BuildStageMap(WithWeavePairsAt(DescribeStage(4), 220, row), true), true);
    EXPECT_EQ(why.rfind("weave-air: a member of the weaving pairs flies into rock", 0), row == 4 ? 0u : std::string::npos)
        << why;
  }
}

// The hard map's looping formation of four where it used to be made, at
// cell (33, 91): its loop meets the floor of row 96.
TEST(Stage4MapRules, ALoopIntoTheFloorIsRefused) {
  MapImage hard = BuildStageMap(DescribeStage(4), true);
  MoveEnemyCell(hard, {42, 90}, {33, 91});
  const std::string why = Check(hard, true);
  EXPECT_EQ(why.rfind("formation-air", 0), 0u) << why;
}

TEST(Stage4MapRules, ABrokenMapIsRefusedNamingTheRule) {
  struct Case {
    const char* rule;
    std::function<void(MapImage&)> breakIt;
  } cases[] = {
      {"stage4-boss",  // the boss by a band-0 code
       [](MapImage& m) {
         FoundCell b = FindKind(m, 24);
         m.SetCode(LAYER_ENEMY, b.col, b.row, 0 + 1);
       }},
      {"boss-group",  // a second boss-group marker (the common rule counts them)
       [](MapImage& m) {
         FoundCell b = FindMarker(m, 89);
         m.SetCode(LAYER_MARKER, b.col, b.row + 1, 89);
       }},
      {"stage4-boss-loop",  // the boss inside the cells loop 1 spawns again
       [](MapImage& m) {
         FoundCell b = FindKind(m, 24);
         FoundCell start = FindMarker(m, 100);
         MoveEnemyCell(m, b, {start.col + 30, b.row});
       }},
      {"stage4-boss-music",  // the music switch after the boss
       [](MapImage& m) {
         FoundCell music = FindKind(m, 22);
         while (m.GetCode(LAYER_MARKER, music.col, music.row) != 33) {
           m.Set(LAYER_ENEMY, music.col, music.row, FMF_EMPTY);
           music = FindKind(m, 22);
         }
         m.Set(LAYER_ENEMY, music.col, music.row, FMF_EMPTY);
         m.Set(LAYER_MARKER, music.col, music.row, FMF_EMPTY);
       }},
      {"stage4-midboss",  // the boss-group marker on the mid-boss instead of the arena
       [](MapImage& m) {
         FoundCell arena = FindMarker(m, 89);
         m.Set(LAYER_MARKER, arena.col, arena.row, FMF_EMPTY);
         FoundCell c = FindKind(m, 29);
         m.SetCode(LAYER_MARKER, c.col, c.row, 89);
       }},
      {"stage4-midboss",  // the mid-boss inside its loop's re-spawned rows
       [](MapImage& m) {
         FoundCell c = FindKind(m, 29);
         MoveEnemyCell(m, c, {c.col, c.row - 6});
       }},
      {"stage4-mount",  // an egg pod without its mounting direction
       [](MapImage& m) {
         FoundCell c = FindKind(m, 25);
         m.Set(LAYER_COLLISION, c.col, c.row, FMF_EMPTY);
       }},
      {"stage4-mount",  // a burst pod floating in the air
       [](MapImage& m) {
         FoundCell c = FindKind(m, 27);
         int code = m.GetCode(LAYER_COLLISION, c.col, c.row);
         MoveEnemyCell(m, c, {c.col, c.row + (code == 224 + 12 ? -4 : 4)});
         m.SetCode(LAYER_COLLISION, c.col, c.row + (code == 224 + 12 ? -4 : 4), code);
         m.Set(LAYER_COLLISION, c.col, c.row, FMF_EMPTY);
       }},
      {"stage4-burst-pod",  // a burst pod of a size that does not exist
       [](MapImage& m) {
         FoundCell c = FindKind(m, 27);
         m.SetCode(LAYER_MARKER, c.col, c.row, 32 + 6);
       }},
      {"stage4-arm",  // an arm mounted on a wall
       [](MapImage& m) {
         FoundCell c = FindKind(m, 28);
         m.SetCode(LAYER_COLLISION, c.col, c.row, 224);
         m.SetCode(LAYER_COLLISION, c.col - 1, c.row, 1);
       }},
      {"stage4-flyer",  // a homing flyer in band 0
       [](MapImage& m) {
         FoundCell c = FindKind(m, 30);
         m.SetCode(LAYER_ENEMY, c.col, c.row, 30 - 24 + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    MapImage map = BuildStageMap(DescribeStage(4), false);
    c.breakIt(map);
    const std::string failure = Check(map, false);
    EXPECT_EQ(failure.substr(0, failure.find(':')), c.rule) << failure;
  }
}

}  // namespace
