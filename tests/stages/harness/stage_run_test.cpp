// The scripted stage harness itself, on stage 1 as it stands: the run
// reaches the stage's result, tallies the kinds it met, and its recording
// plays back frame for frame.
#include <gtest/gtest.h>

#include "core/game_state.h"
#include "core/input.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"

TEST(StageRunHarness, StageOneClearsTalliesAndPlaysBack) {
  StageRunScript script;
  script.stage = 1;
  script.difficulty = 1;
  const StageRunResult r = RunScriptedStage(script);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.cleared);
  EXPECT_TRUE(r.resultReached);
  EXPECT_GT(r.stageFrames, 100);
  EXPECT_GT(r.tally.enemiesMet.count(0), 0u) << r.tally.Describe();
  EXPECT_EQ(r.mismatch, "");
  EXPECT_EQ(r.comparedFrames, r.stageFrames);
}

// A playback that computes one thing differently is caught, and named.
TEST(StageRunHarness, PlaybackThatGoesAnotherWayIsNamed) {
  StageRunScript script;
  script.stage = 1;
  script.difficulty = 0;
  script.maxStageFrames = 400;
  script.assist = [] {
    AssistStageFrame();
    if (IsReplayPlayback() && stageFrame == 200) score += 10;
  };
  const StageRunResult r = RunScriptedStage(script);
  if (!r.error.empty()) GTEST_SKIP() << r.error;
  EXPECT_TRUE(r.timedOut);
  EXPECT_NE(r.mismatch.find("score differs"), std::string::npos) << r.mismatch;
}
