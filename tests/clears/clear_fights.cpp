/*
 * Plays a stored stage clear back in a scratch run folder for its tally, and names difficulty test
 * cases.
 */
#include "clears/clear_fights.h"

#include <filesystem>

#include "core/game_state.h"
#include "support/file_bytes.h"
#include "support/run_folder.h"
#include "tools/record_clears_file.h"

namespace fs = std::filesystem;

std::optional<PilotTally> PlayBackRecordedClear(int stage, int difficulty, std::string& why) {
  const fs::path file = fs::path(FLIT_SOURCE_DIR) / "tests/data/clears" / ClearFileName(stage, difficulty);
  if (!fs::exists(file)) {
    why = "no recording " + file.string();
    return std::nullopt;
  }
  ClearRecording recording;
  why = DecodeClearRecording(ReadFileBytes(file.string()), &recording);
  if (!why.empty()) {
    // An unreadable recording fails the running test, while a missing one only sets why and leaves
    // the choice to the caller.
    ADD_FAILURE() << file << ": " << why;
    return std::nullopt;
  }
  const std::string dir =
      TryMakeRunFolderCopy("fights_s" + std::to_string(stage) + "_" + std::to_string(difficulty), why);
  if (dir.empty()) return std::nullopt;
  // Must stay in scope until PlayBackStage returns, so the playback runs inside the copy.
  ScopedWorkingDirectory cwd(dir);
  PilotFlight flight;
  flight.stage = stage;
  flight.difficulty = difficulty;
  return PlayBackStage(flight, recording.replay, {});
}

std::string DifficultyCaseName(const ::testing::TestParamInfo<int>& info) {
  std::string name = difficultyNames[info.param];
  // Keeps the first letter and shifts the rest, EASY to Easy; this works only for capitals A to Z.
  for (size_t i = 1; i < name.size(); ++i) name[i] = static_cast<char>(name[i] - 'A' + 'a');
  return name;
}
