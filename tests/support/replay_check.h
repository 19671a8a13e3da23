#pragma once
// The state of a recorded game, hashed under each replay element, and a
// playback's comparison with it: call Take after every stage frame of the
// recording and of the playback alike, at the same point of the frame, and
// judge the playback by its Verdict. Every recorded-game check (the recorded
// clears, the stage runs, the whole games, the replay tests) compares through
// this one piece, with the one state hash of state_hash.h.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a frame computed: its parts' hashes (empty when only the frame's hash
// was kept, as a recorded clear's file keeps it) and the frame's hash.
struct RecordedFrameState {
  std::vector<uint64_t> parts;
  uint32_t hash = 0;
};

struct ReplayStateCheck {
  std::map<int, RecordedFrameState> hashes;                     // recording: by replayCursor
  const std::map<int, RecordedFrameState>* expected = nullptr;  // playback: the recording's
  int comparedFrames = 0;
  std::string mismatch;  // the first difference found in playback ("" when none)
  // The frames' hashes of every frame taken, folded in order: the same game
  // gives the same digest in any process and build.
  uint64_t digest = 0;
  // The recording was paused on the way: its pause frames count the sound
  // cool-downs down and the playback has none, so a sound held back by its
  // cool-down in one may play in the other. The sounds asked for are then
  // left out of the comparison (they change nothing else); this needs the
  // recording's parts.
  bool pausedOnTheWay = false;

  // Hashes the game state under the current replayCursor, or compares it
  // with the recording's state there; `where` tells the frame in a failure.
  void Take(const std::string& where);
  // After the playback: "" when it matched the recording on every recorded
  // frame and took no frame the recording has not; else the first
  // difference, or how many of the recorded frames it compared.
  std::string Verdict() const;

  // The frames' hashes in the order of their replay elements, and back: the
  // k-th hash as the frame under replay element firstElement + k.
  std::vector<uint32_t> FrameHashes() const;
  static std::map<int, RecordedFrameState> FramesOf(int firstElement, const std::vector<uint32_t>& frameHashes);
};
