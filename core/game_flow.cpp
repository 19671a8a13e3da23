#include "core/game_flow.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "core/balance.h"
#include "core/effects.h"
#include "core/font.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/input.h"
#include "core/logo.h"
#include "core/map.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/stage_frame.h"
#include "platform/platform.h"

namespace {

constexpr int16_t GAME_OVER_MUSIC_SET = 9;
constexpr int MENU_OPEN_FRAMES = 16;
constexpr int MENU_CHOICE_FRAME = 992;
constexpr int MENU_END_FRAME = 1000;

uint8_t resultSheetLoaded = 0;  // the result sheet was loaded in this frame loop

bool IsPlayingStage(int stage) { return stage >= 1 && stage <= PLAYING_STAGE_COUNT; }

// The difficulty comes from the option file or a replay: only a known one has records.
bool IsKnownDifficulty() { return difficulty >= 0 && difficulty < DIFFICULTY_COUNT; }

bool IsConfirmPressed() { return IsButtonPressed(buttonShot) || IsKeyPressed(KEY_RETURN); }

void FadeTowardClear() { fadeAlpha = static_cast<int16_t>(fadeAlpha > 8 ? fadeAlpha - 8 : 0); }

void SetFullClip() { SetClipRect(0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT); }

void FreeStageAssets() {
  if (stageSheetsLoaded == 0) return;
  FreeStageSheets();
  FreeStageSounds();
  stageSheetsLoaded = 0;
}

// The quit test of aim and pause frames (and, with the demo's shot button,
// of normal frames): leave the stage to the title, or end the program when
// the window was closed.
void QuitTest(int ok, bool quitToTitle) {
  if (!quitToTitle && ok != 0) return;
  leaveStageLoop = 1;
  stageNumber = 0;
  if (ok == 0) appRunning = 0;
}

// A screen of the pause menu reported the window closed: the program ends.
void LeaveForShutdown() {
  leaveStageLoop = 1;
  stageNumber = 0;
}

// A playback is left with the flit button, or when its data has run out.
bool IsPlaybackLeft() { return IsReplayPlayback() && (IsRawButtonHeld(false) || replayEnded == 1); }

bool IsResetKeyHeld() { return GetKeyHold(keyReset) != 0; }

void AdvanceStage() {
  leaveStageLoop = 1;
  if (practiceMode == 1) {
    stageEndAction = END_ACTION_GAME_END;
    return;
  }
  const int16_t ended = stageNumber;
  lastClearedStage = stageNumber;
  stageNumber = static_cast<int16_t>(stageNumber + 1);
  if (ended == ENDING_STAGE) {
    stageEndAction = END_ACTION_GAME_END;
    stageNumber = 0;
  }
}

void RestartFromPause() {
  paused = 0;
  shotReleaseWait = 0;
  leaveStageLoop = 1;
  stageEndAction = END_ACTION_RESTART;
}

// Skips SAVE in practice: a move onto it goes on to the item beyond.
int16_t SkipSaveInPractice(int16_t previous, int16_t cursor) {
  if (practiceMode == 0 || cursor != 2) return cursor;
  return previous < 2 ? 3 : 1;
}

// The stage loop's handling of a restart: same-stage retry, game mode and a
// fresh replay.
void HandleRestart(int16_t playedStage) {
  if (appRunning == 1 && stageNumber > 0) {
    sameStageRetry = stageNumber == playedStage ? 1 : 0;
    if (sameStageRetry == 0) lastClearedStage = 0;
  }
  stageEndAction = END_ACTION_NONE;
  gameMode = GameModeAfterRestart();
  ResetReplayBuffer();
  GameSrand(1);
}

void DrawGameEndMenu(bool isGameEnd, int cursor, int i, bool replayDone, int32_t packedRanks) {
  DrawBigText(45, 136, isGameEnd ? "GAME END" : "GAME OVER", 1);
  if (i >= MENU_OPEN_FRAMES && i < MENU_CHOICE_FRAME) {
    DrawBigText(45, 190, "SAVE REPLAY", !replayDone && cursor == 0 ? 1 : 0);
    if (isGameEnd) {
      DrawBigText(45, 226, "EXIT", cursor == 1 ? 1 : 0);
    } else {
      DrawBigText(45, 226, "CONTINUE", cursor == 1 ? 1 : 0);
      DrawBigText(45, 262, "QUIT", cursor == 2 ? 1 : 0);
    }
  }
  const bool knownDifficulty = IsKnownDifficulty();
  DrawSmallText(5, 5, "SCORE+");
  DrawSmallNumber(5, 5, 14, score);
  DrawRankDigits(45, 20, packedRanks);
  DrawSmallText(240, 5, "HI-SCORE+");
  DrawSmallNumber(240, 5, 17, knownDifficulty ? hiScores[difficulty] : 0);
  DrawRankDigits(280, 20, knownDifficulty ? rankRecords[difficulty] : 0);
}

void KeepRecords(int32_t packedRanks) {
  if (gameMode != GAME_MODE_NORMAL || !IsKnownDifficulty()) return;
  if (score > hiScores[difficulty]) WriteHiScore();
  const int32_t merged = MergeRankRecord(rankRecords[difficulty], packedRanks);
  if (merged > rankRecords[difficulty]) {
    rankRecords[difficulty] = merged;
    WriteRankRecord();
  }
}

}  // namespace

int16_t GameModeAfterRestart() {
  if (stageNumber == 1 && continueChosen == 0) return GAME_MODE_NORMAL;
  return GAME_MODE_CONTINUED;
}

namespace {

// What the set-up block still has to do, in this order. The warm-up makes
// ready what the first stage load of a process would otherwise touch for the
// first time (the map's grids, the pools, the memory its sheets decode into),
// so that it is as fast as any later load.
enum class SetUpLeft : uint8_t { NOTHING, GLOBAL_GRAPHICS_UNBEGUN, GLOBAL_GRAPHICS, COMMON_SOUNDS, WARM_UP };
SetUpLeft setUpLeft = SetUpLeft::NOTHING;

bool IsPastDeadline(int untilMs) { return untilMs >= 0 && GetMilliseconds() >= untilMs; }

// Writes each page of a block with what it holds, so that its first real use
// meets a page the system has already given.
void TouchPages(void* block, size_t size) {
  auto* bytes = static_cast<volatile unsigned char*>(block);
  for (size_t i = 0; i < size; i += 4096) bytes[i] = bytes[i];
}

// The map's grids and the pools, which every stage load fills, touched ahead
// of the first. The pools were written at the start, but the library's start
// may have forked since (a desktop bus launched on demand where none runs),
// and each page written before a fork faults again at its next write.
void TouchStageMemory() {
  TouchPages(enemies, sizeof enemies);
  TouchPages(enemyParts, sizeof enemyParts);
  TouchPages(enemyBullets, sizeof enemyBullets);
  TouchPages(enemyMissiles, sizeof enemyMissiles);
  TouchPages(effects, sizeof effects);
  TouchPages(backTileGrid, sizeof backTileGrid);
  TouchPages(terrainTileGrid, sizeof terrainTileGrid);
  TouchPages(enemyGrid, sizeof enemyGrid);
  TouchPages(collisionGrid, sizeof collisionGrid);
  TouchPages(attributeGrid, sizeof attributeGrid);
  TouchPages(spawnParamGrid, sizeof spawnParamGrid);
  TouchPages(markerGrid, sizeof markerGrid);
}

}  // namespace

void RunSetUpBlock() {
  BeginSetUpBlock();
  FinishSetUpBlock();
}

void BeginSetUpBlock() {
  ResetGameState();
  const WindowLayout layout = GetWindowLayout(resolutionMode);
  SetScreenMode(layout.width, layout.height, 32, 60);
  SetColorKey(255, 0, 255);
  SetDefaultFontSize(16);
  SetDefaultFontWeight(3);
  SetDefaultFontStyle(FONT_STYLE_ANTIALIASED);
  ReadHiScores();
  ReadRankRecords();
  ReadStartStages();
  ReadScreenshotCounter();
  ReadBalanceTable();
  for (int slot = 0; slot < SOUND_SLOT_COUNT; ++slot) {
    soundCooldowns[slot] = 0;
    soundRequests[slot] = 0;
  }
  workScreen = CreateDrawTarget(WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, false);
  screenshotScreen = CreateDrawTarget(WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, false);
  SetDrawTarget(DRAW_TARGET_BACK_BUFFER);
  setUpLeft = SetUpLeft::GLOBAL_GRAPHICS_UNBEGUN;
}

bool ContinueSetUpBlock(int untilMs) {
  if (setUpLeft == SetUpLeft::GLOBAL_GRAPHICS_UNBEGUN) {
    // Begun only now, after the first frame was shown: decoding ahead takes
    // time from a thread that shares the core with this one.
    BeginGlobalGraphicsLoad();
    setUpLeft = SetUpLeft::GLOBAL_GRAPHICS;
  }
  if (setUpLeft == SetUpLeft::GLOBAL_GRAPHICS) {
    if (!ContinueGlobalGraphicsLoad(untilMs)) return false;
    setUpLeft = SetUpLeft::COMMON_SOUNDS;
  }
  if (setUpLeft == SetUpLeft::COMMON_SOUNDS) {
    if (IsPastDeadline(untilMs)) return false;
    LoadCommonSounds();
    TouchStageMemory();
    setUpLeft = SetUpLeft::WARM_UP;
  }
  if (setUpLeft == SetUpLeft::WARM_UP) {
    if (!PrepareImageMemory(LargestStageSheetBytes(), untilMs)) return false;
    setUpLeft = SetUpLeft::NOTHING;
  }
  return true;
}

void FinishSetUpBlock() { ContinueSetUpBlock(-1); }

void BeginTitlePass() {
  fastForwardPhase = 0;
  fadeAlpha = 0;
  paused = 0;
  shotReleaseWait = 0;
  pauseCursor = 0;
  framePeriodMs = FRAME_PERIOD_MS;
  SetFullClip();
  stageEndAction = END_ACTION_NONE;

  StopMusic();
  FreeMapSheets();
  FreeStageAssets();
  InitPlayerForNewGame();
}

void BeginChosenGame() {
  GameSrand(1);
  lastClearedStage = 0;
  stageFrame = 0;
  bossBeatenInTime = 3;
  upgradePointsEarned = 3;
  replayEnded = 0;
  if (gameMode != GAME_MODE_REPLAY && gameMode != GAME_MODE_DEMO) ResetReplayBuffer();
}

void RunTitleLoop() {
  while (appRunning == 1) {
    BeginTitlePass();
    if (screenModeRestart == 0) {
      appRunning = static_cast<uint8_t>(RunLogoSplash());
      if (appRunning == 0) return;
    }
    FinishSetUpBlock();
    FreeEnemySet();
    appRunning = static_cast<uint8_t>(RunTitleMenu());
    if (appRunning == 0) return;

    BeginChosenGame();
    RunStageLoop();

    leaveStageLoop = 0;
    StopAllSounds();
    framePeriodMs = FRAME_PERIOD_MS;
  }
}

void RunStageLoop() {
  while (stageNumber > 0) {
    leaveStageLoop = 0;
    if (gameMode == GAME_MODE_NORMAL && lastClearedStage > 0 && sameStageRetry == 0 &&
        practiceMode == 0 && IsPlayingStage(stageNumber)) {
      WriteSaveSlot(0);
    }
    if (sameStageRetry == 1) goodEnding = stageStartGoodEnding;
    stageStartGoodEnding = goodEnding;

    if (IsPlayingStage(stageNumber)) {
      appRunning = static_cast<uint8_t>(RunSkillUpgradeScreen());
    }
    if (appRunning == 0 || leaveStageLoop > 0) {
      stageNumber = 0;
      return;
    }

    stageFrame = 0;
    clearCounter = 0;
    stageEndAction = END_ACTION_NONE;
    std::string error;
    if (!LoadStage(&error)) {
      std::fprintf(stderr, "brisoke_flit: cannot load stage %d: %s\n", stageNumber, error.c_str());
      stageLoadFailed = 1;
      appRunning = 0;
      stageNumber = 0;
      return;
    }
    StartAtCheckpoint();
    const int16_t playedStage = stageNumber;
    resultSheetLoaded = 0;

    if (leaveStageLoop == 0) RunFrameLoop();

    if (resultSheetLoaded == 1) {
      DeleteHandle(resultSheet);
      resultSheet = 0;
      resultSheetLoaded = 0;
    }
    fastForwardPhase = 0;
    paused = 0;
    shotReleaseWait = 0;
    framePeriodMs = FRAME_PERIOD_MS;
    SetFullClip();

    // The GAME OVER / GAME END menu may turn the end into a restart (CONTINUE).
    const bool gameEnded = stageEndAction == END_ACTION_GAME_OVER || stageEndAction == END_ACTION_GAME_END;
    if (gameEnded && appRunning == 1) {
      appRunning = static_cast<uint8_t>(RunGameEndMenu(stageEndAction == END_ACTION_GAME_END));
    }
    if (stageEndAction == END_ACTION_RESTART) HandleRestart(playedStage);

    if (sameStageRetry == 0) {
      StopMusic();
      FreeStageAssets();
    }
  }
}

void RunFrameLoop() {
  while (leaveStageLoop == 0) {
    PollInput(true, true);
    TogglePauseFromInput();
    switch (ChooseFrameKind()) {
      case FRAME_PAUSE: RunPauseFrame(); break;
      case FRAME_AIM: RunAimFrame(); break;
      case FRAME_NORMAL: RunNormalFrame(); break;
    }
    if (appRunning == 0) {
      stageNumber = 0;
      return;
    }
  }
}

void TogglePauseFromInput() {
  if (!IsPlayingStage(stageNumber) || IsReplayPlayback()) return;
  if (!IsButtonPressed(buttonPause) && !IsKeyPressed(KEY_ESCAPE)) return;
  const uint8_t wasPaused = paused;
  const uint8_t wasWaiting = shotReleaseWait;
  paused = paused == 0 ? 1 : 0;
  if (clearCounter >= CLEAR_RESULT_FRAME) {
    paused = 0;
    shotReleaseWait = 0;
  } else if (paused == 1) {
    StopAllSounds();
    pauseCursor = 0;
  }
  // The replay holds a byte for exactly the frames that update the world.
  if (paused != wasPaused || shotReleaseWait != wasWaiting) WithdrawStageInput();
  if (paused == 0) CommitStageInput();
}

FrameKind ChooseFrameKind() {
  if (paused != 0) return FRAME_PAUSE;
  if (player.aiming != 0) return FRAME_AIM;
  return FRAME_NORMAL;
}

void UpdateFastForward() {
  if (gameMode == GAME_MODE_REPLAY && IsRawButtonHeld(true)) {
    fastForwardPhase = static_cast<int16_t>((fastForwardPhase + 1) % FAST_FORWARD_PHASES);
  } else {
    fastForwardPhase = 0;
  }
}

void UpdateClearCounter() {
  if (stageCleared == 1 && deathTimer == 0) {
    clearCounter += 1;
    if (clearCounter == CLEAR_RESULT_FRAME) {
      StopAllSounds();
      resultSheet = LoadImageFile("data/result.bmp", false);
      resultSheetLoaded = 1;
    }
  } else {
    clearCounter = 0;  // a death during the clear sequence starts it again
  }
}

void RunNormalFrame() {
  FadeTowardClear();
  player.aimFrames = 0;
  player.aimDrainStep = FLIT_FIRST_AIM_DRAIN;
  stageFrame = (stageFrame + 1) % STAGE_COUNTER_WRAP;
  UpdateFastForward();
  SetClipRect(0, 0, WORK_SCREEN_WIDTH, PLAYFIELD_HEIGHT);
  if (clearCounter <= CLEAR_RESULT_FRAME) {
    UpdateScreenShake();
    UpdateStageFrame();
  }
  RunClearSteps();
  DrawShakeBorders();
  DrawHud();
  PlayRequestedSounds();
  const int ok = EndFrame();
  UpdateClearCounter();
  const bool quitToTitle = (gameMode == GAME_MODE_DEMO && IsRawButtonHeld(true)) || IsPlaybackLeft() ||
                           IsResetKeyHeld();
  QuitTest(ok, quitToTitle);
  // A quit to the title wins over a stage advance in the same frame.
  if (!quitToTitle && ok != 0 && clearCounter > RESULT_END_FRAME) AdvanceStage();
}

void RunAimFrame() {
  FadeTowardClear();
  player.aimFrames = static_cast<int16_t>(player.aimFrames + 1);
  UpdateFastForward();
  DrawFrozenScene();
  PlayRequestedSounds();
  const int ok = EndFrame();
  QuitTest(ok, IsPlaybackLeft() || IsResetKeyHeld());
  UpdateFlitAim();
}

void RunPauseFrame() {
  const int16_t previous = pauseCursor;
  pauseCursor = SkipSaveInPractice(previous, MoveMenuCursor(pauseCursor, PAUSE_ITEM_COUNT, 0));
  if (IsConfirmPressed()) {
    switch (pauseCursor) {
      case 0:  // RESUME: the frozen frame below is still drawn
        paused = 0;
        shotReleaseWait = 1;
        break;
      case 1:  // RESTART
        RestartFromPause();
        return;
      case 2:  // SAVE (never in practice)
        if (practiceMode == 0) {
          appRunning = static_cast<uint8_t>(RunSaveScreen());
          if (appRunning == 0) {
            LeaveForShutdown();
            return;
          }
        }
        break;
      case 3: {  // LOAD
        uint8_t cancelled = 1;
        appRunning = static_cast<uint8_t>(RunLoadScreen(cancelled));
        if (appRunning == 0) {
          LeaveForShutdown();
          return;
        }
        if (cancelled == 0) {
          // The loaded slot becomes the stage start, so that the restart of
          // the same stage keeps it instead of the snapshot taken earlier.
          TakeStageStartSnapshot();
          RestartFromPause();
          return;
        }
        break;
      }
      case 4:  // RETURN to the title
        paused = 0;
        shotReleaseWait = 0;
        leaveStageLoop = 1;
        stageEndAction = END_ACTION_NONE;
        stageNumber = 0;
        return;
      default: break;
    }
  }
  fastForwardPhase = 0;
  DrawFrozenScene();
  PlayRequestedSounds();
  const int ok = EndFrame();
  QuitTest(ok, IsPlaybackLeft() || IsResetKeyHeld());
}

int RunGameEndMenu(bool isGameEnd) {
  StopAllSounds();
  if (gameMode == GAME_MODE_DEMO) {
    stageNumber = 0;
    return 1;
  }
  const int32_t packedRanks = PackStageRanks();
  KeepRecords(packedRanks);
  LoadMusicSet(GAME_OVER_MUSIC_SET);
  PlayMusicTrack(0);

  bool replayDone = gameMode != GAME_MODE_NORMAL;
  const int16_t items = isGameEnd ? 2 : 3;
  int16_t cursor = replayDone ? 1 : 0;
  bool finalChoice = false;
  int ok = 1;
  for (int i = 0; i < MENU_END_FRAME;) {
    PollInput(false, true);
    int16_t first = replayDone ? 1 : 0;
    if (IsReplayPlayback()) first = isGameEnd ? 1 : 2;
    cursor = MoveMenuCursor(cursor, items, first);
    DrawGameEndMenu(isGameEnd, cursor, i, replayDone, packedRanks);
    if (i < MENU_OPEN_FRAMES || i >= MENU_CHOICE_FRAME) i += 1;
    PlayRequestedSounds();
    ok = EndFrame();
    if (IsConfirmPressed() && cursor >= 0 && i >= MENU_OPEN_FRAMES && i < MENU_CHOICE_FRAME) {
      if (cursor == 0) {
        if (!replayDone) {
          replayDone = true;
          SaveReplayFile();
          cursor = 1;
        }
      } else {
        finalChoice = true;
        i = MENU_CHOICE_FRAME;
        if (isGameEnd || cursor == 2) {
          stageNumber = 0;
        } else {
          continueChosen = 1;
          stageEndAction = END_ACTION_RESTART;
        }
      }
    }
    if (IsResetKeyHeld() || GetKeyHold(KEY_ESCAPE) != 0 || ok == 0) {
      stageNumber = 0;
      break;
    }
  }
  if (!finalChoice) stageNumber = 0;
  return ok;
}

void RunShutdownWrites() {
  DeleteHandle(workScreen);
  DeleteHandle(screenshotScreen);
  workScreen = 0;
  screenshotScreen = 0;
  FreeMapSheets();
  WriteOptions();
  WriteScreenshotCounter();
  WriteStartStages();
  FreeGlobalGraphics();
  FreeAllSounds();
}
