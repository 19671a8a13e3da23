/*
 * Drives the game's own start, stage and shutdown routines on the headless platform, as the whole
 * program or one frame at a time. StageInRunFolder goes through the single-stage order up to the
 * loaded stage inside a scratch copy, and its destructor undoes as much of it as was reached. Game
 * mode, stage and counters are globals, so one game runs at a time.
 */
#include "support/headless_stage.h"

#include <unistd.h>

#include <exception>

#include "support/run_folder.h"

#include "core/effects.h"
#include "core/game_main.h"
#include "core/game_flow.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/present.h"
#include "core/stage_frame.h"
#include "platform/platform.h"

int RunGameHeadless(HeadlessFrameHook hook, bool pixels) {
  UseHeadlessPlatform(0);
  SetHeadlessPixelsDrawn(pixels);
  SetHeadlessFrameHook(hook);
  const int result = GameMain();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();
  return result;
}

bool StartHeadlessLibrary() {
  UseHeadlessPlatform(0);
  return InitLibrary() == 0;
}

void BeginNewNormalGame(int16_t stage, int16_t onDifficulty) {
  RunSetUpBlock();
  InitPlayerForNewGame();
  gameMode = GAME_MODE_NORMAL;
  practiceMode = 0;
  difficulty = onDifficulty;
  stageNumber = stage;
  stageFrame = 0;
  clearCounter = 0;
  stageEndAction = END_ACTION_NONE;
}

bool LoadAndStartStage(std::string* error) {
  if (!LoadStage(error)) return false;
  StartAtCheckpoint();
  return true;
}

namespace {

// The frame loop's stage frame after the work screen was cleared.
void RunStageFrameOnTarget() {
  // The counter moves before the update, which therefore sees 1 when it stood at 0.
  stageFrame = (stageFrame + 1) % STAGE_COUNTER_WRAP;
  fadeAlpha = 0;
  SetClipRect(0, 0, WORK_SCREEN_WIDTH, PLAYFIELD_HEIGHT);
  UpdateScreenShake();
  UpdateStageFrame();
  RunClearSteps();
  DrawShakeBorders();
  DrawHud();
}

}  // namespace

void RunDrawnStageFrame() {
  SetDrawTarget(workScreen);
  ClearDrawTarget();
  RunStageFrameOnTarget();
}

void RunUndrawnStageFrame() {
  const int16_t phase = fastForwardPhase;
  // The phase is borrowed for this one frame and put back, so the caller's fast-forward cycle goes
  // on where it was.
  fastForwardPhase = 1;
  RunStageFrameOnTarget();
  fastForwardPhase = phase;
}

void StopHeadlessGame() {
  FreeStageSheets();
  FreeMapSheets();
  RunShutdownWrites();
  ShutdownLibrary();
}

StageInRunFolder::StageInRunFolder(const char* runDir, int16_t stage, int16_t onDifficulty) {
  const std::filesystem::path run(runDir);
  if (!std::filesystem::exists(run / "data")) {
    error_ = "no default data set at " + run.string();
    return;
  }
  // One copy per start: neither two benchmark runs at once nor two scenes
  // of one run share one.
  static int starts = 0;
  std::error_code ec;
  scratch_ = std::filesystem::temp_directory_path(ec) /
             ("flit_stage_run." + std::to_string(getpid()) + "." + std::to_string(++starts));
  // Process ids come round again; links left under the same name by an earlier process would make
  // the copy fail.
  std::filesystem::remove_all(scratch_, ec);
  try {
    CopyRunFolder(run.string(), scratch_.string());
  } catch (const std::exception& e) {
    error_ = e.what();
    return;
  }
  previous_ = std::filesystem::current_path(ec);
  std::filesystem::current_path(scratch_, ec);
  if (ec) {
    error_ = "cannot enter " + scratch_.string();
    return;
  }
  if (!StartHeadlessLibrary()) {
    error_ = "the library did not start";
    return;
  }
  // Kept apart from started_, so that the library is still shut down when the stage fails to load.
  libraryStarted_ = true;
  BeginNewNormalGame(stage, onDifficulty);
  started_ = LoadAndStartStage(&error_);
}

StageInRunFolder::~StageInRunFolder() {
  // The order matters: the game stops while the copy is still the working directory, so its
  // relative writes land there, and the copy is left before it is removed. An empty path means
  // that step was not reached.
  if (libraryStarted_) StopHeadlessGame();
  std::error_code ec;
  if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
  if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ec);
}
