#pragma once
// A recorded stage clear as the repository keeps it (tests/data/clears/):
// the game's replay bytes of the stage from its start through its result
// screen, one hash of the game state after each stage frame of its playback,
// and what the result screen showed. The playback test plays the replay and
// compares frame for frame; tools/record_clears writes the files.
//
// File layout (integers little-endian):
//   "FLITCLR1"                                  8 bytes
//   stage u8 (1..7), difficulty u8 (0..4), 2 bytes 0
//   score i32, resultRank i16, upgradePointsEarned i16, bossBeatenInTime i16, livesLost i16
//   replay byte count u32, the replay bytes (as SaveReplayFile writes them)
//   frame count u32, one u32 hash per stage frame (FrameStateHash, state_hash.h)
#include <cstdint>
#include <string>
#include <vector>

struct ClearResult {
  int32_t score = 0;
  int16_t resultRank = 0;
  int16_t upgradePointsEarned = 0;
  int16_t bossBeatenInTime = 0;
  int16_t livesLost = 0;
  bool operator==(const ClearResult&) const = default;
};

struct ClearRecording {
  int stage = 1;
  int difficulty = 1;
  ClearResult result;
  std::vector<int> replay;         // replay elements, as the game's replay reader decodes the bytes
  std::vector<uint32_t> hashes;    // after each stage frame of the playback
};

// "s3_normal.clear" for stage 3 on NORMAL.
std::string ClearFileName(int stage, int difficulty);

// The file's bytes, and back: "" (and *into filled) when they hold a whole,
// well-formed recording, else why not.
std::string EncodeClearRecording(const ClearRecording& recording);
std::string DecodeClearRecording(const std::string& bytes, ClearRecording* into);

// What a playback of the recording computed: the state check's verdict
// against the recording's frame hashes (replay_check.h) or, when it has none
// yet, a hash after each stage frame; and the result screen's values.
struct ClearPlayback {
  std::vector<uint32_t> hashes;
  std::string stateVerdict;
  ClearResult result;
  bool resultReached = false;
  int fightsMet = 0;     // bosses and mid-bosses that came with a fight's time limit
  int fightsBeaten = 0;  // and of them those destroyed before their time limit ran out
};

// Plays the recording's replay back headless (in the run folder that is the
// working directory), drawing nothing, taking the game state after every
// stage frame (state_hash.h).
ClearPlayback PlayClearRecording(const ClearRecording& recording);

// "" when the playback matched the recording frame for frame and in its
// result, else where and how it first differs.
std::string CompareClearPlayback(const ClearRecording& recording, const ClearPlayback& playback);
