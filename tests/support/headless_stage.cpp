#include "support/headless_stage.h"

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

int RunGameHeadless(HeadlessFrameHook hook) {
  UseHeadlessPlatform(0);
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

void RunDrawnStageFrame() {
  SetDrawTarget(workScreen);
  ClearDrawTarget();
  stageFrame = (stageFrame + 1) % STAGE_COUNTER_WRAP;
  fadeAlpha = 0;
  SetClipRect(0, 0, WORK_SCREEN_WIDTH, PLAYFIELD_HEIGHT);
  UpdateScreenShake();
  UpdateStageFrame();
  DrawShakeBorders();
  DrawHud();
}

void StopHeadlessGame() {
  FreeStageSheets();
  FreeMapSheets();
  RunShutdownWrites();
  ShutdownLibrary();
}

bool StartStageInRunFolder(const char* runDir, int16_t stage, int16_t onDifficulty,
                           std::filesystem::path* previous, std::string* error) {
  const std::filesystem::path run(runDir);
  if (!std::filesystem::exists(run / "data")) {
    *error = "no default data set at " + run.string();
    return false;
  }
  *previous = std::filesystem::current_path();
  std::filesystem::current_path(run);
  if (!StartHeadlessLibrary()) {
    *error = "the library did not start";
    return false;
  }
  BeginNewNormalGame(stage, onDifficulty);
  return LoadAndStartStage(error);
}
