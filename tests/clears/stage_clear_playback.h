#pragma once
// What a test that looks into one stage's recorded clears needs: the
// recording of a stage and difficulty from tests/data/clears/, a scratch
// copy of the run folder to play it in, and the difficulty's name for a
// test parameter.
//
//   const StageClearPlayback clear(7, GetParam(), "stage7_fighters");
//   if (!clear.skip.empty()) GTEST_SKIP() << clear.skip;
//   ASSERT_EQ(clear.error, "");
//   const PilotTally t = clear.Play();
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/pilot.h"
#include "tools/record_clears_file.h"

struct StageClearPlayback {
  StageClearPlayback(int stage, int difficulty, const std::string& scratchName);

  // Plays the recording back in the scratch run folder, drawing nothing;
  // afterStageFrame (may be empty) is called after every stage frame.
  PilotTally Play(const std::function<void()>& afterStageFrame = {}) const;

  int stage, difficulty;
  ClearRecording recording;
  std::string runFolder;
  std::string skip;   // why there is nothing to play (no recording, no run folder)
  std::string error;  // why the recording could not be read
};

// "Easy" .. "Ultra" for a difficulty parameter.
std::string DifficultyParamName(const ::testing::TestParamInfo<int>& info);
std::string DifficultyCaseName(int difficulty);
