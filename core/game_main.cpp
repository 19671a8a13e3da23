#include "core/game_main.h"

#include <cstdio>
#include <filesystem>

#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/records.h"
#include "core/services.h"
#include "platform/platform.h"

namespace {

// The game reads its images, sounds and texts from "data/" (or its packed
// form "data.dxa") under the folder it is started in. The data folder is
// there when a search of it finds anything ("." at least), through the same
// stream table as the file reads: a data archive that opens, else the plain
// folder (names matched ignoring case either way). An archive that cannot be
// opened does not count, as the file reads pass it by too.
bool HasDataFolder() {
  FoundFileInfo found;
  const FileSearchHandle search = streamFunctions.beginFileSearch("data/*", &found);
  if (search < 0) return false;
  streamFunctions.endFileSearch(search);
  return true;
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
