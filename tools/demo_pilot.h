#pragma once
// The idle demo of the title: stage 1 flown by the stage pilot (tools/pilot.h)
// through the real game (headless, in the run folder that is the working
// directory), recorded as a normal game records its input, and checked by
// playing the recording back as the title plays its demo.
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"

inline constexpr int DEMO_DIFFICULTY = 1;           // NORMAL
inline constexpr int DEMO_STAGE_FRAMES = 60 * 72;   // the recording: 72 s of stage 1
inline constexpr int DEMO_SURVIVAL_FRAMES = 60 * 60;  // the ship must live at least this long

// What a watched run of stage 1 showed.
struct DemoTally {
  int stageFrames = 0;   // stage frames seen (one replay byte each)
  int framesAlive = 0;   // stage frames before the ship's first death (all, when it never died)
  bool died = false;
  int flits = 0;         // flit jumps made
  int kills = 0;         // hittable enemy records destroyed
};

// Follows one stage frame after another: call Observe after every stage frame.
class DemoWatch {
 public:
  void Reset();
  void Observe();
  const DemoTally& Tally() const { return tally_; }

 private:
  DemoTally tally_;
  bool wasAiming_ = false;
  // Each enemy slot as the frame before left it.
  int16_t state_[ENEMY_POOL_SIZE] = {};
  int32_t kind_[ENEMY_POOL_SIZE] = {};
  bool hittable_[ENEMY_POOL_SIZE] = {};
};

struct DemoRecording {
  std::string error;          // the game could not be run
  std::vector<int> replay;    // replayBuffer as the recording left it
  DemoTally recorded;         // the pilot's run: its stage frames and whether it died
  DemoTally played;           // the recording played back as the demo
  int attempts = 0;           // runs the pilot needed (each after a death starts from an earlier point)
};

// Records the demo: the pilot flies stage 1 until DEMO_STAGE_FRAMES stage
// frames are recorded without a death (going back before a death and trying
// again another way), then the recording is played back in demo mode.
DemoRecording RecordDemo();

