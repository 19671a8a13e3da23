/*
 * Reads a recorded clear once at construction and replays its inputs through the pilot's playback
 * on request. The constructor stops at the first failure and leaves its reason in skip or error,
 * so Play needs both empty: otherwise the recording or the run folder is not there.
 */
#include "stage_clear_playback.h"

#include <filesystem>

#include "core/game_state.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"

namespace fs = std::filesystem;

StageClearPlayback::StageClearPlayback(int stage, int difficulty, const std::string& scratchName)
    : stage(stage), difficulty(difficulty) {
  const fs::path file = fs::path(FLIT_SOURCE_DIR) / "tests/data/clears" / ClearFileName(stage, difficulty);
  if (!fs::exists(file)) {
    skip = "no recording " + file.string();
    return;
  }
  error = DecodeClearRecording(ReadFileBytes(file.string()), &recording);
  if (!error.empty()) return;
  // The difficulty suffix, as in "stage7_fighters_2", keeps the difficulties' folders apart; a
  // failed copy gives its reason in skip, not error.
  runFolder = TryMakeRunFolderCopy(scratchName + "_" + std::to_string(difficulty), skip);
}

PilotTally StageClearPlayback::Play(const std::function<void()>& afterStageFrame) const {
  ScopedWorkingDirectory cwd(runFolder);
  PilotFlight flight;
  flight.stage = stage;
  flight.difficulty = difficulty;
  return PlayBackStage(flight, recording.replay, afterStageFrame);
}

std::string DifficultyCaseName(int difficulty) {
  std::string name = difficultyNames[difficulty];
  // Shifts every letter after the first to lower case, 'S' (83) to 's' (115); this holds only for
  // names in capitals A to Z.
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}

std::string DifficultyParamName(const ::testing::TestParamInfo<int>& info) { return DifficultyCaseName(info.param); }
