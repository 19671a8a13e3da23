#include "left_alone.h"

#include <filesystem>

#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "support/file_bytes.h"
#include "stage_clear_playback.h"
#include "support/run_folder.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

LeftAloneFlight::LeftAloneFlight(int stage, int difficulty, const std::string& scratchName)
    : stage(stage), difficulty(difficulty) {
  const fs::path file = fs::path(FLIT_SOURCE_DIR) / "tests/data/clears" / ClearFileName(stage, difficulty);
  if (!fs::exists(file)) {
    skip = "no recording " + file.string() + " to take the skill levels from";
    return;
  }
  ClearRecording recording;
  error = DecodeClearRecording(ReadFileBytes(file.string()), &recording);
  if (!error.empty()) return;
  // The replay's first elements: the difficulty and the skill levels; stage
  // frame n's byte follows as element SKILL_COUNT + n.
  constexpr size_t HEADER = 1 + SKILL_COUNT;
  if (recording.replay.size() < HEADER) {
    error = "the recording holds no skill levels";
    return;
  }
  replay_.assign(recording.replay.begin(), recording.replay.begin() + HEADER);
  replay_.resize(HEADER + LEFT_ALONE_MAX_FRAMES, 0);
  runFolder_ = TryMakeRunFolderCopy(scratchName + "_s" + std::to_string(stage) + "_" + std::to_string(difficulty),
                                    skip);
}

PilotTally LeftAloneFlight::Fly(const std::function<bool()>& afterStageFrame) const {
  ScopedWorkingDirectory cwd(runFolder_);
  PilotFlight flight;
  flight.stage = stage;
  flight.difficulty = difficulty;
  flight.maxStageFrames = LEFT_ALONE_MAX_FRAMES + 1000;
  bool going = true;
  return PlayBackStage(flight, replay_, [&] {
    if (!going) return;
    going = afterStageFrame();
    // Out of input from here: the playback leaves the game.
    if (!going) replayCursor = static_cast<int>(replayBuffer.size());
  });
}

void KeepShipAlive() {
  player.invulnerableFrames = 2;
  // A full shield would answer a hit with its burst, a shot of the ship's.
  if (player.shieldGauge >= SHIELD_GAUGE_FULL) player.shieldGauge = SHIELD_GAUGE_FULL - 1;
  if (player.lives < 1) player.lives = 1;
}

std::string StageAndDifficultyName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
  return "s" + std::to_string(std::get<0>(info.param)) + "_" + DifficultyCaseName(std::get<1>(info.param));
}
