// The recorded clears of the stages whose fights a player wins only with the
// flit's attacks are full clears on every difficulty: each mid-boss and boss
// met is destroyed before its time limit. A pilot that stops cutting through
// them leaves them to their time limits, and a recording made with it shows
// that here.
//   Stage 2: the hub takes only the flit's slash and round attack (the main
//   shot passes through it); the second mid-boss and the boss follow.
//   Stage 4: the mid-boss's right weak point sits behind the body's own
//   shot-spending circles, so it is cut with slashes; then the boss.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_state.h"
#include "stage_clear_playback.h"

namespace {

struct StageFights {
  int stage;
  int fights;  // mid-bosses and bosses the stage holds
};

struct FightsCase {
  StageFights stage;
  int difficulty;
};

std::vector<FightsCase> Cases() {
  std::vector<FightsCase> cases;
  for (const StageFights s : {StageFights{2, 3}, StageFights{4, 2}})
    for (int d = 0; d < DIFFICULTY_COUNT; ++d) cases.push_back({s, d});
  return cases;
}

class RecordedFights : public ::testing::TestWithParam<FightsCase> {};

TEST_P(RecordedFights, EveryFightOfTheStageIsBeatenInTime) {
  const FightsCase c = GetParam();
  const StageClearPlayback clear(c.stage.stage, c.difficulty, "stage_fights_s" + std::to_string(c.stage.stage));
  if (!clear.skip.empty()) GTEST_SKIP() << clear.skip;
  ASSERT_EQ(clear.error, "");
  const PilotTally t = clear.Play();

  EXPECT_EQ(t.fightsMet, c.stage.fights);
  EXPECT_EQ(t.fightsBeaten, c.stage.fights);
  EXPECT_EQ(t.bossBeatenInTime, 3);
}

INSTANTIATE_TEST_SUITE_P(Clears, RecordedFights, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FightsCase>& info) {
                           return "Stage" + std::to_string(info.param.stage.stage) +
                                  DifficultyParamName(::testing::TestParamInfo<int>(info.param.difficulty, info.index));
                         });

}  // namespace
