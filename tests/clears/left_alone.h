#pragma once
// A stage as a player meets it who presses nothing: the stage of a new game
// on a difficulty, from its start, with the skill levels its recorded clear
// bought (tests/data/clears/) and no button pressed on any stage frame, the
// scroll as the stage drives it. The game is played through its own
// playback of a replay that holds nothing but those levels, headless and
// undrawn, in a scratch copy of the run folder.
//
//   const LeftAloneFlight flight(5, 1, "left_alone");
//   if (!flight.skip.empty()) GTEST_SKIP() << flight.skip;
//   flight.Fly([] { KeepShipAlive(); return true; });
//
// The hook runs after every stage frame; it returns false to end the flight
// there (the playback then runs out of input and leaves the game). A flight
// ends by itself at the stage's result, at a game over, or after
// LEFT_ALONE_MAX_FRAMES stage frames.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "tools/pilot.h"

inline constexpr int LEFT_ALONE_MAX_FRAMES = 40000;

struct LeftAloneFlight {
  LeftAloneFlight(int stage, int difficulty, const std::string& scratchName);

  PilotTally Fly(const std::function<bool()>& afterStageFrame) const;

  int stage, difficulty;
  std::string skip;   // why there is nothing to fly (no recording to take the levels from, no run folder)
  std::string error;  // the recording could not be read

 private:
  std::vector<int> replay_;
  std::string runFolder_;
};

// The ship cannot be hurt on the next frame and keeps its lives: a flight
// that holds it still goes on to the stage's end. Its shield is kept just
// short of full, so that no hit is answered with the shield's burst.
void KeepShipAlive();

// A test for each stage (1-7) and difficulty (0-4), named "s5_Normal".
inline auto EveryStageAndDifficulty() { return ::testing::Combine(::testing::Range(1, 8), ::testing::Range(0, 5)); }
std::string StageAndDifficultyName(const ::testing::TestParamInfo<std::tuple<int, int>>& info);
