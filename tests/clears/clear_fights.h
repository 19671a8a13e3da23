#pragma once
// The fights of a recorded stage clear (tests/data/clears/): its playback's
// tally, for the tests that check which bosses and mid-bosses a stage's
// recordings beat before their time limits.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tools/pilot.h"

// Plays the recording of the stage on the difficulty back in a copy of the
// run folder: -> its tally, or none (why says why) when there is no such
// recording or no run folder to play it in.
std::optional<PilotTally> PlayBackRecordedClear(int stage, int difficulty, std::string& why);

// "Easy" .. "Ultra": a difficulty test case's name.
std::string DifficultyCaseName(const ::testing::TestParamInfo<int>& info);
