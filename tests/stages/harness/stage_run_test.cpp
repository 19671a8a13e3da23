// The scripted stage harness itself, on stage 1 as it stands (the common
// help on): the run reaches the stage's result, tallies the kinds it met,
// its recording plays back frame for frame and computes the game committed
// for it.
#include <gtest/gtest.h>

#include "core/effects.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/sound.h"
#include "support/stage_assist.h"
#include "support/stage_run.h"

TEST(StageRunHarness, HelpedStageOneReachesItsResultTalliesAndPlaysBack) {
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
}

// A playback that computes one thing differently on one frame is caught,
// and the part named: the score, a sound asked for, an effect.
TEST(StageRunHarness, PlaybackThatGoesAnotherWayIsNamed) {
  struct Case {
    const char* part;
    void (*change)();
  };
  const Case cases[] = {
      {"score", [] { score += 10; }},
      {"soundsAsked", [] { RequestSound(0, 3); }},
      {"effects", [] { effects[EFFECT_POOL_SIZE - 1].mapX += 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    StageRunScript script;
    script.stage = 1;
    script.difficulty = 0;
    script.maxStageFrames = 400;
    script.assist = [&c] {
      AssistStageFrame();
      if (IsReplayPlayback() && stageFrame == 200) c.change();
    };
    const StageRunResult r = RunScriptedStage(script);
    if (!r.error.empty()) GTEST_SKIP() << r.error;
    EXPECT_TRUE(r.timedOut);
    EXPECT_EQ(r.mismatch.rfind(std::string(c.part) + " differs", 0), 0u) << r.mismatch;
  }
}
