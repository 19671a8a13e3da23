#pragma once
// What a whole game shows of its ending, noted after every ending frame, and
// what each ending must show: the returning boss comes back in both; the
// escort's main shots destroy it, or without the escort its fatal shot blows
// the ship away, and the staff roll runs to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/game_state.h"
#include "core/records.h"

constexpr int ENDING_KIND_ESCORT = 25;
constexpr int ENDING_KIND_RETURNING_BOSS = 26;
constexpr int ENDING_KIND_MAIN_SHOT = 27;
constexpr int ENDING_BULLET_FATAL_SHOT = 16;
constexpr int MAIN_SHOT_HITS_ON_THE_BOSS = 8;

struct EndingSeen {
  int goodEndingInEnding = -1;  // goodEnding on the ending's first frame
  std::set<int> kindsMet;       // the ending's enemy kinds seen in play
  std::set<int> bulletsMet;     // and its bullet kinds
  int mostLinks = 0;            // the most main-shot hits on the returning boss
  int mostRollLines = 0;        // staff roll lines up at once
  bool rollPassed = false;      // every line scrolled off and the ending cleared

  // After a frame of the ending.
  void Note() {
    if (goodEndingInEnding < 0) goodEndingInEnding = goodEnding;
    for (const Enemy& e : enemies)
      if (e.state == 2) kindsMet.insert(e.kind);
    for (const EnemyBullet& b : enemyBullets)
      if (b.kind >= 0 && b.state == 2) bulletsMet.insert(b.kind);
    mostLinks = std::max<int>(mostLinks, stageLink);
    mostRollLines = std::max<int>(mostRollLines, staffRollLines);
    if (mostRollLines > 0 && staffRollLines == 0 && stageCleared == 1) rollPassed = true;
  }
};

inline void ExpectTheEnding(const EndingSeen& seen, bool escortFreed) {
  EXPECT_EQ(seen.goodEndingInEnding, escortFreed ? 1 : 0);
  const auto met = [&](int kind) { return seen.kindsMet.count(kind) > 0; };
  EXPECT_TRUE(met(ENDING_KIND_RETURNING_BOSS)) << "the returning boss";
  EXPECT_EQ(met(ENDING_KIND_ESCORT), escortFreed) << "the escort ship";
  EXPECT_EQ(met(ENDING_KIND_MAIN_SHOT), escortFreed) << "the escort's main shot";
  EXPECT_EQ(seen.bulletsMet.count(ENDING_BULLET_FATAL_SHOT) > 0, !escortFreed) << "the fatal shot";
  if (escortFreed) {
    EXPECT_EQ(seen.mostLinks, MAIN_SHOT_HITS_ON_THE_BOSS) << "main-shot hits on the boss";
  }
  EXPECT_GT(seen.mostRollLines, 0) << "no staff roll";
  EXPECT_TRUE(seen.rollPassed) << "the staff roll did not run to its end";
}
