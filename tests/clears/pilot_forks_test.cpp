// The pilot's tries made each in a process of its own, from the stage's
// first frame, find the very way the tries made each from the program's
// start find: the same recording, the same number of tries, a rollback
// among them.
#include <gtest/gtest.h>

#include <string>

#include "support/run_folder.h"
#include "tools/pilot.h"

namespace {

TEST(StagePilot, TriesInForksFindTheWayTriesFromTheStartFind) {
  std::string why;
  const std::string dir = TryMakeRunFolderCopy("stage_pilot_forks", why);
  if (dir.empty()) GTEST_SKIP() << why;
  ScopedWorkingDirectory cwd(dir);
  // Stage 1 EASY: the pilot's first way dies in the first 5000 frames.
  PilotFlight flight;
  flight.stage = 1;
  flight.difficulty = 0;
  flight.stopAtStageFrames = 5000;
  const PilotResult fromTheStart = FlyStage(flight);
  ASSERT_EQ(fromTheStart.error, "");
  ASSERT_GE(fromTheStart.tries, 2) << "no rollback to follow";

  flight.tryInForks = true;
  const PilotResult inForks = FlyStage(flight);
  EXPECT_EQ(inForks.error, "");
  EXPECT_EQ(inForks.tries, fromTheStart.tries);
  EXPECT_EQ(inForks.replay, fromTheStart.replay);
  EXPECT_EQ(inForks.tally.stageFrames, fromTheStart.tally.stageFrames);
  EXPECT_EQ(inForks.tally.livesLost, fromTheStart.tally.livesLost);
  EXPECT_EQ(inForks.tally.score, fromTheStart.tally.score);
}

}  // namespace
