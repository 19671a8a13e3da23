#pragma once
// The state of a recorded game, hashed under each replay element, and a
// playback's comparison with it: call Take after every stage frame of the
// recording and of the playback alike, at the same point of the frame.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct ReplayStateCheck {
  std::map<int, std::vector<uint64_t>> hashes;                     // recording: by replayCursor
  const std::map<int, std::vector<uint64_t>>* expected = nullptr;  // playback: the recording's
  int comparedFrames = 0;
  std::string mismatch;  // the first difference found in playback ("" when none)

  // Hashes the game state under the current replayCursor, or compares it
  // with the recording's state there; `where` tells the frame in a failure.
  void Take(const std::string& where);
};
