#include "core/game_main.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/services.h"
#include "platform/platform.h"

namespace {

// The game reads its images, sounds and texts from "data/" (or its packed
// form "data.dxa") under the folder it is started in.
// The data folder, plain or packed, matched ignoring case as the file reads are.
bool HasDataFolder() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if ((name == "data" && entry.is_directory(ec)) || (name == "data.dxa" && entry.is_regular_file(ec))) {
      return true;
    }
  }
  return false;
}

void ReadOptionsAndWindowMode() {
  ReadOptions();
  ChangeWindowMode(windowed != 0);
  SetLogFileEnabled(false);
}

}  // namespace

int GameMain() {
  // Every pool starts with all its records free, before anything can look at them.
  ResetEnemyPools();
  if (!HasDataFolder()) {
    std::error_code ec;
    std::fprintf(stderr,
                 "brisoke_flit: the data folder \"data\" was not found in %s; start the game in its run folder\n",
                 std::filesystem::current_path(ec).string().c_str());
    return 1;
  }
  appRunning = 1;
  stageLoadFailed = 0;
  screenModeRestart = 0;
  displayMenuCursor = 0;
  titleReturnToConfig = 0;
  ReadOptionsAndWindowMode();
  if (InitLibrary() == -1) {
    std::fprintf(stderr, "brisoke_flit: cannot open the game window: %s\n", GetPlatformError());
    return 1;
  }
  SetWindowTitle("BRISOKE_FLIT");
  while (true) {
    // The title loop's logo shows while the rest of the set-up runs.
    BeginSetUpBlock();
    if (appRunning == 1) RunTitleLoop();
    RunShutdownWrites();
    if (screenModeRestart != 1 || stageLoadFailed) break;
    // A new screen mode: everything global is loaded again, the library stays up.
    screenModeRestart = 2;
    appRunning = 1;
    ReadOptionsAndWindowMode();
  }
  ShutdownLibrary();
  // A stage that could not be loaded ends the program as a failure, so that
  // whoever started it can tell it from a quit.
  return stageLoadFailed ? 1 : 0;
}
