#pragma once
// A whole game as the repository keeps it (tests/data/games/): the replay
// file the game's own SAVE REPLAY wrote, and beside it the state the recorded
// game computed, "<name>.states":
//
//   "FLITGST1"                                  8 bytes
//   frame count u32 (little-endian)
//   one u64 per stage frame: the running state digest after it
//   (ReplayStateCheck::digest, the same in any process and build)
//
// tools/record_games writes both; the journey test plays the replay from the
// title's REPLAY screen and compares frame for frame.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/replay_check.h"

std::string EncodeGameStates(const std::vector<uint64_t>& digests);
// "" (and *into filled) when the bytes hold a whole states file, else why not.
std::string DecodeGameStates(const std::string& bytes, std::vector<uint64_t>* into);

// What a run of the whole program showed of the game in it.
struct GamePlayback {
  ReplayStateCheck state;        // taken after every stage frame
  std::vector<uint64_t> digests;  // state.digest after each stage frame
  std::vector<int> stagesEntered;  // in the order their first frame ran
  int cursorAtClose = 0;
  bool ranOut = false;           // the playback asked for more elements than the file holds
  bool gameEndMenuSeen = false;
  bool titleAgain = false;
  std::string stuck;
};

// Plays the first file of replay/ from the title's REPLAY screen, headless
// in the run folder that is the working directory, on to the GAME END menu
// and the title; afterStageFrame (may be empty) runs after every stage frame,
// after the state was taken. expected: the recording's in-process state
// (ReplayStateCheck::hashes), or nullptr.
GamePlayback PlayFromReplayScreen(const std::function<void()>& afterStageFrame,
                                  const ReplayStateCheck* expected = nullptr);

// "" when the playback's digests are the recorded ones frame for frame, else
// the first frame that differs (or how the counts differ).
std::string CompareGameStates(const std::vector<uint64_t>& recorded, const GamePlayback& played);
