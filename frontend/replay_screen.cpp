/*
 * Runs the replay list in its own frame loop until a file is loaded, the player cancels or the
 * window closes. Each pass polls input, steps and draws the screen, plays the sounds requested
 * meanwhile and ends the frame. The outcome gathers in the ReplayScreen, whose cancelled flag
 * reaches the caller only after the loop.
 */
#include "frontend/replay_screen.h"

#include "core/font.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/menu_cursor.h"
#include "frontend/save_load_screens.h"

namespace {

void CancelReplayScreen(ReplayScreen& screen) {
  screen.cancelled = 1;
  screen.done = true;
  PlayCancelSound();
}

// A file the loader refuses (gone since the listing, empty, damaged or out of
// range) ends the screen as cancelled, as an empty list does.
void ChooseReplay(ReplayScreen& screen) {
  if (screen.count > 0 && LoadReplayFile(replayNames[screen.cursor]) == 1) {
    PlayDecisionSound();
    screen.done = true;
  } else {
    CancelReplayScreen(screen);
  }
}

}  // namespace

void DrawReplayList(int cursor, int firstRow, int count) {
  DrawSmallText(335, 20, "REPLAY");
  if (count <= 0) {
    DrawSmallText(90, 26, "NOTHING");
    return;
  }
  for (int k = 0; k < REPLAY_LIST_VISIBLE_ROWS; ++k) {
    const int row = firstRow + k;
    const int y = 96 + 21 * k;
    // Drawn before the range test below, so it needs no file name in the row.
    if (row == cursor) DrawSmallText(76, y, ">");
    if (row < 0 || row >= count || row >= REPLAY_NAME_LIMIT) continue;
    DrawSmallNumber(90, y, 3, row + 1);
    DrawSmallText(185, y, replayNames[row]);
  }
}

void StepReplayScreen(ReplayScreen& screen, const ListScreenImages& images) {
  screen.cursor = MoveMenuCursor(static_cast<int16_t>(screen.cursor), static_cast<int16_t>(screen.count), 0);
  // The cursor already moves in earlier frames, but drawing, choosing and cancelling wait for this
  // count.
  if (screen.frames >= LIST_SCREEN_READY_FRAME) {
    screen.firstRow = ScrollListWindow(screen.firstRow, screen.cursor, REPLAY_LIST_VISIBLE_ROWS);
    DrawListBackground(images);
    DrawReplayList(screen.cursor, screen.firstRow, screen.count);
    DrawListArrows(images, 368, 54, 407);
    if (IsMenuConfirm()) {
      ChooseReplay(screen);
    } else if (IsListCancelPressed() || IsKeyPressed(keyReset)) {
      CancelReplayScreen(screen);
    }
  }
  // Stops counting at the limit, so a screen left open cannot overflow it.
  if (screen.frames < LIST_SCREEN_FRAMES_HELD) ++screen.frames;
}

uint8_t RunReplaySelectScreen(uint8_t& cancelled) {
  ReplayScreen screen{};
  screen.count = ListReplayFiles();
  ListScreenImages images{};
  LoadListScreenImages(images, false);
  uint8_t result = 1;
  while (!screen.done) {
    PollInput(false, true);
    StepReplayScreen(screen, images);
    PlayRequestedSounds();
    if (EndFrame() == 0) {
      // A choice or cancel made in this same frame keeps its own outcome; otherwise closing the
      // window counts as cancelled.
      if (!screen.done) screen.cancelled = 1;
      result = static_cast<uint8_t>(EndListScreenForClosedWindow());
      break;
    }
  }
  FreeListScreenImages(images);
  cancelled = screen.cancelled;
  return result;
}
