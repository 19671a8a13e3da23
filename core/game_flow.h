// The game flow: the set-up block, the title loop, the stage loop, the frame
// loop with its normal, flit-aim and pause frames, the GAME OVER / GAME END
// menu and the shutdown writes. GameMain (game_main.h) runs them in order.
#pragma once

#include <cstdint>

enum FrameKind : int { FRAME_NORMAL = 0, FRAME_AIM = 1, FRAME_PAUSE = 2 };

// Loads everything global and makes the two work screens.
void RunSetUpBlock();
// The same set-up in two halves, so that the logo shows early: the begin reads
// the files of records and settings and makes the work screens; what is left
// (the global graphics, the common sounds and the warm-up of the first stage
// load) runs in the time the logo's frames leave, each continue until the
// clock reaches untilMs (a negative untilMs: to the end) -> true once all is
// done. The finish does what is left at once.
void BeginSetUpBlock();
bool ContinueSetUpBlock(int untilMs);
void FinishSetUpBlock();
// Title-loop passes (logo, title menu, stage loop) while appRunning is 1.
void RunTitleLoop();
// Frees what the set-up loaded and writes the option and record files.
void RunShutdownWrites();

// A title-loop pass before the logo: frame and pause state back to rest,
// the last game's stage freed, a new game's player and skills.
void BeginTitlePass();
// After the title chose a game (gameMode, difficulty, stageNumber set): the
// generator reseeded, the game's counters, a fresh replay unless one is
// played back.
void BeginChosenGame();
// One pass per stage started, while stageNumber > 0.
void RunStageLoop();
// One pass per frame until leaveStageLoop is set.
void RunFrameLoop();
// Opens or closes the pause menu on the pause button or ESC (never in
// playback, never once the result sequence has begun).
void TogglePauseFromInput();
// The kind of this frame (after the pause toggle).
FrameKind ChooseFrameKind();
void RunNormalFrame();
void RunAimFrame();
void RunPauseFrame();
// Replay fast-forward: the phase steps 0..7 while the shot button is held.
void UpdateFastForward();
// Counts the frames of a stage clear while the ship lives.
void UpdateClearCounter();
// Game mode after a RESTART, a LOAD or CONTINUE: a restart or load of stage 1
// without CONTINUE is a fresh normal game (a practice game's too), anything
// else a continued one.
int16_t GameModeAfterRestart();

// The GAME OVER (false) or GAME END (true) menu; 0 when the window was closed.
int RunGameEndMenu(bool isGameEnd);
