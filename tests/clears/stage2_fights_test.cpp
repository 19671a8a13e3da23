// Stage 2's recorded clears are full clears: on every difficulty the pilot
// destroyed the hub, the second mid-boss and the boss before their time
// limits. The hub takes only the flit's slash and round attack (the main
// shot passes through it), so a pilot that stops cutting through it leaves
// it to its time limit, and the recording made with it shows that here.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clears/clear_fights.h"

namespace {

class StageTwoClear : public ::testing::TestWithParam<int> {};

TEST_P(StageTwoClear, BeatsTheHubTheSecondMidBossAndTheBossInTime) {
  std::string why;
  const std::optional<PilotTally> t = PlayBackRecordedClear(2, GetParam(), why);
  if (!t) GTEST_SKIP() << why;

  EXPECT_EQ(t->fightsMet, 3);
  EXPECT_EQ(t->fightsBeaten, 3);
  EXPECT_EQ(t->bossBeatenInTime, 3);
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, StageTwoClear, ::testing::Range(0, DIFFICULTY_COUNT), DifficultyCaseName);

}  // namespace
