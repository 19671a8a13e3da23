// Stage 2's recorded clears are full clears: on every difficulty the pilot
// destroyed the hub, the second mid-boss and the boss before their time
// limits. The hub takes only the flit's slash and round attack (the main
// shot passes through it), so a pilot that stops cutting through it leaves
// it to its time limit, and the recording made with it shows that here.
#include <gtest/gtest.h>

#include <string>

#include "core/game_state.h"
#include "stage_clear_playback.h"

namespace {

class StageTwoClear : public ::testing::TestWithParam<int> {};

TEST_P(StageTwoClear, BeatsTheHubTheSecondMidBossAndTheBossInTime) {
  const StageClearPlayback clear(2, GetParam(), "stage2_fights");
  if (!clear.skip.empty()) GTEST_SKIP() << clear.skip;
  ASSERT_EQ(clear.error, "");
  const PilotTally t = clear.Play();

  EXPECT_EQ(t.fightsMet, 3);
  EXPECT_EQ(t.fightsBeaten, 3);
  EXPECT_EQ(t.bossBeatenInTime, 3);
}

INSTANTIATE_TEST_SUITE_P(EveryDifficulty, StageTwoClear, ::testing::Range(0, DIFFICULTY_COUNT), DifficultyParamName);

}  // namespace
