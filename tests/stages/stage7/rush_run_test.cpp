// The boss rush played headless on each difficulty with a scripted pilot
// (the ship kept alive and the rush hurried on the test side, stage_assist.h):
// every boss of that difficulty's order comes into play and the stage ends in
// its result; the recording plays back frame for frame.
#include <gtest/gtest.h>

#include <vector>

#include "stages/stage7/stage7.h"
#include "support/stage_run.h"

namespace {

struct RushCase {
  int difficulty;
  std::vector<int> bosses;  // enemy kinds of the rush's order
};

void RunRush(const RushCase& c) {
  StageRunScript script;
  script.stage = 7;
  script.difficulty = c.difficulty;
  script.maxStageFrames = 20000;
  StageRunResult r = RunScriptedStage(script);
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.timedOut) << r.tally.Describe();
  EXPECT_TRUE(r.resultReached) << r.tally.Describe();
  for (int kind : c.bosses) EXPECT_GT(r.tally.enemiesMet[kind], 0) << "boss kind " << kind << "\n" << r.tally.Describe();
  EXPECT_EQ(r.mismatch, "");
  EXPECT_GT(r.comparedFrames, 0);
}

}  // namespace

TEST(Stage7Rush, EasyMeetsBoss1AndBoss3) { RunRush({0, {KIND_BOSS1, KIND_BOSS3}}); }
TEST(Stage7Rush, NormalMeetsBoss2FormN) { RunRush({1, {KIND_BOSS1, KIND_BOSS2_N, KIND_BOSS3}}); }
TEST(Stage7Rush, HardMeetsBoss2FormsNAndH) { RunRush({2, {KIND_BOSS1, KIND_BOSS2_N, KIND_BOSS2_H, KIND_BOSS3}}); }
TEST(Stage7Rush, InsaneEndsWithBoss4) {
  RunRush({3, {KIND_BOSS1, KIND_BOSS2_N, KIND_BOSS2_H, KIND_BOSS3, KIND_BOSS4}});
}
TEST(Stage7Rush, UltraMeetsAllSixBosses) {
  RunRush({4, {KIND_BOSS1, KIND_BOSS2_N, KIND_BOSS2_H, KIND_BOSS2_U, KIND_BOSS3, KIND_BOSS4}});
}
