/*
 * Plays one stage from set-up to shutdown without passing through the title screen.
 * PlayHeadlessStage drives the run and installs a per-frame hook; the other functions suit such a
 * hook, sharing one HeadlessStageWatch that holds the counts and the closing state.
 */
#include "core/headless_stage_run.h"

#include "core/game_flow.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/services.h"
#include "core/sound.h"
#include "platform/platform.h"

namespace {

constexpr int SKILL_SCREEN_PRESS_PERIOD = 10;

bool InStageFrames(const HeadlessStageWatch& watch) {
  return stageNumber == watch.stage && stageSheetsLoaded == 1 && paused == 0 && leaveStageLoop == 0;
}

}  // namespace

bool PlayHeadlessStage(const HeadlessStageStart& start, HeadlessFrameHook hook) {
  appRunning = 1;
  screenModeRestart = 0;
  ReadOptions();
  if (start.afterOptions) start.afterOptions();
  if (start.window) {
    UseWindowPlatform();
  } else {
    UseHeadlessPlatform(0);
  }
  if (!start.pixels) SetHeadlessPixelsDrawn(false);
  SetHeadlessFrameHook(hook);
  if (InitLibrary() == -1) {
    // Removed on this early exit too, so the hook never outlives the call.
    SetHeadlessFrameHook(nullptr);
    return false;
  }
  RunSetUpBlock();
  BeginTitlePass();
  FreeEnemySet();

  // What the title hands over for a new game on this stage (or its playback).
  gameMode = start.playback != nullptr ? start.playbackMode : GAME_MODE_NORMAL;
  practiceMode = 0;
  difficulty = start.difficulty;
  stageNumber = start.stage;
  // Three points per stage already passed: stage 1 gives 0, stage 4 gives 9.
  upgradePoints = static_cast<int16_t>(3 * start.stage - 3);
  BeginChosenGame();
  if (start.playback != nullptr) {
    replayBuffer = *start.playback;
    replayCursor = 1;
  }
  if (start.beforeStage) start.beforeStage();
  RunStageLoop();
  leaveStageLoop = 0;
  StopAllSounds();
  if (start.shutdownWrites) RunShutdownWrites();
  ShutdownLibrary();
  SetHeadlessFrameHook(nullptr);
  ClearHeadlessKeyStates();
  return true;
}

void CloseHeadlessStage(HeadlessStageWatch& watch) {
  // A repeated call must not restart the one-frame countdown.
  if (watch.closing) return;
  watch.closing = true;
  SetHeadlessCloseAfterFrames(1);
}

// Returns false only while the run is outside stage play and not closing, when the caller may
// press keys.
bool FollowHeadlessStage(HeadlessStageWatch& watch, int frame, void (*afterStageFrame)()) {
  if (watch.recording) ClearHeadlessKeyStates();
  if (watch.closing) return true;
  if (frame >= watch.frameLimit || watch.stageFrames >= watch.maxStageFrames) {
    watch.timedOut = true;
    CloseHeadlessStage(watch);
    return true;
  }
  if (!InStageFrames(watch)) return false;
  watch.started = true;
  // An unmoved cursor means no new stage frame, so nothing is counted twice.
  if (replayCursor != watch.lastCursor) {
    watch.lastCursor = replayCursor;
    watch.stageFrames += 1;
    afterStageFrame();
  }
  return true;
}

// Call after FollowHeadlessStage, whose key clearing would otherwise erase the press; it also
// releases the key between frames 0, 10 and 20.
void PressThroughSkillScreen(const HeadlessStageWatch& watch, int frame) {
  if (watch.recording && frame % SKILL_SCREEN_PRESS_PERIOD == 0) SetHeadlessKeyState(keyShot, true);
}
