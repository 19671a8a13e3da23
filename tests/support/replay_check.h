#pragma once
// The state of a recorded game, hashed under each replay element, and a
// playback's comparison with it: call Take after every stage frame of the
// recording and of the playback alike, at the same point of the frame, and
// judge the playback by its Verdict. Every recorded-game check (the stage
// runs, the whole games, the replay tests) compares through this one piece.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ReplayStateCheck {
  std::map<int, std::vector<uint64_t>> hashes;                     // recording: by replayCursor
  const std::map<int, std::vector<uint64_t>>* expected = nullptr;  // playback: the recording's
  int comparedFrames = 0;
  std::string mismatch;  // the first difference found in playback ("" when none)
  // HashFrameValues of every frame taken, folded in order: the same game
  // gives the same digest in any process and build (see state_hash.h).
  uint64_t digest = 0;
  int framesTaken = 0;
  // The recording was paused on the way: its pause frames count the sound
  // cool-downs down and the playback has none, so a sound held back by its
  // cool-down in one may play in the other. The sounds asked for are then
  // left out of the comparison (they change nothing else).
  bool pausedOnTheWay = false;

  // Hashes the game state under the current replayCursor, or compares it
  // with the recording's state there; `where` tells the frame in a failure.
  void Take(const std::string& where);
  // After the playback: "" when it matched the recording on every recorded
  // frame and took no frame the recording has not; else the first
  // difference, or how many of the recorded frames it compared.
  std::string Verdict() const;
};
