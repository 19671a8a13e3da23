// Stage 4's recorded clears beat both of its fights before their time
// limits on every difficulty: the mid-boss (both weak points broken; the
// right one sits behind the body's own shot-spending circles, so the pilot
// cuts it with slashes) and the boss. A recording whose mid-boss leaves at
// its time limit counts the fight as met but not beaten.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clears/clear_fights.h"

namespace {

class StageFourClear : public ::testing::TestWithParam<int> {};

TEST_P(StageFourClear, BeatsTheMidBossAndTheBossInTime) {
  std::string why;
  const std::optional<PilotTally> t = PlayBackRecordedClear(4, GetParam(), why);
  if (!t) GTEST_SKIP() << why;

  EXPECT_EQ(t->fightsMet, 2);
  EXPECT_EQ(t->fightsBeaten, 2);
  EXPECT_EQ(t->bossBeatenInTime, 3);
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, StageFourClear, ::testing::Range(0, DIFFICULTY_COUNT), DifficultyCaseName);

}  // namespace
