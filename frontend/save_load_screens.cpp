/*
 * Runs the SAVE and LOAD screens as blocking loops that poll input, step and draw one frame, play
 * the requested sounds and present it. SAVE is a small state machine (list, overwrite question,
 * saved entry) whose state lives in a SaveScreen, while LOAD needs only a cursor, a window
 * position and a frame count. Both draw from the shared saveSlotRows cache, so BuildSaveSlotList
 * must run with the matching mode before the first frame. A row is slot r + 1 when saving and slot
 * r when loading.
 */
#include "frontend/save_load_screens.h"

#include "core/font.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/frontend_assets.h"
#include "frontend/menu_cursor.h"
#include "frontend/save_slots.h"
#include "platform/draw.h"
#include "platform/image.h"

namespace {

constexpr int SELECTION_BAR_OPACITY = 192;
constexpr int DIALOG_YES = 0;

// Stops counting at LIST_SCREEN_FRAMES_HELD, which lies above LIST_SCREEN_READY_FRAME, so once
// input is accepted it stays accepted however long the screen is open.
void HoldFrames(int& frames) {
  if (frames < LIST_SCREEN_FRAMES_HELD) ++frames;
}

// Row 0 of the saving list is slot 1, so slot 0, the automatic save, cannot be overwritten from
// here. The rebuild makes the new entry show in the frames that follow.
void SaveIntoRow(int row) {
  WriteSaveSlot(row + 1);
  BuildSaveSlotList(true);
}

void StepSaveList(SaveScreen& screen, const ListScreenImages& images) {
  screen.cursor = MoveMenuCursor(static_cast<int16_t>(screen.cursor), MANUAL_SAVE_SLOT_COUNT, 0);
  screen.firstRow = ScrollListWindow(screen.firstRow, screen.cursor, SAVE_LIST_VISIBLE_ROWS);
  DrawListBackground(images);
  DrawSaveSlotList(screen.firstRow, screen.cursor, true);
  DrawListArrows(images, 368, 54, 407);
  if (screen.frames < LIST_SCREEN_READY_FRAME || screen.closing > 0) return;
  if (IsMenuConfirm()) {
    screen.chosenRow = screen.cursor;
    if (saveSlotRows[screen.chosenRow].exists == 1) {
      screen.dialogCursor = DIALOG_YES;
      screen.phase = SAVE_PHASE_OVERWRITE;
    } else {
      SaveIntoRow(screen.chosenRow);
      screen.phase = SAVE_PHASE_SAVED;
    }
    PlayDecisionSound();
  } else if (IsListCancelPressed()) {
    // Setting the counter straight to its end value makes RunSaveScreen's loop stop after this
    // frame, whereas a finished save counts up to it from 0.
    screen.closing = SAVE_SCREEN_CLOSE_FRAMES;
    PlayCancelSound();
  }
}

void StepOverwriteDialog(SaveScreen& screen, const ListScreenImages& images) {
  screen.dialogCursor = MoveMenuCursor(static_cast<int16_t>(screen.dialogCursor), 2, 0);
  DrawListBackground(images);
  DrawSaveSlotList(screen.firstRow, -1, true);
  DrawYesNoDialog(images.dialog, "Overwrite", screen.dialogCursor);
  DrawListArrows(images, 432, 22, 375);
  // StepSaveScreen restarts frames at 0 when the phase changes, so the dialog is drawn for two
  // frames (0 and 1) before it can be answered.
  if (screen.frames < LIST_SCREEN_READY_FRAME) return;
  const bool confirm = IsMenuConfirm();
  if (confirm && screen.dialogCursor == DIALOG_YES) {
    SaveIntoRow(screen.chosenRow);
    PlayDecisionSound();
    screen.phase = SAVE_PHASE_SAVED;
  } else if (confirm || IsListCancelPressed()) {
    PlayCancelSound();
    screen.phase = SAVE_PHASE_LIST;
  }
}

// One frame of the LOAD list once it takes input -> true when the screen ends,
// cancelled = 1 when it ends without a loaded slot.
bool StepLoadList(int& cursor, int& firstRow, uint8_t& cancelled, const ListScreenImages& images) {
  firstRow = ScrollListWindow(firstRow, cursor, SAVE_LIST_VISIBLE_ROWS);
  DrawListBackground(images);
  DrawSaveSlotList(firstRow, cursor, false);
  DrawListArrows(images, 368, 54, 407);
  // The cursor is also the slot number here. Confirming an empty row does nothing and the screen
  // stays open.
  if (IsMenuConfirm() && saveSlotRows[cursor].exists == 1) {
    // The slot may have gone or been damaged since the list was built.
    if (LoadSaveSlot(cursor) == 1) {
      PlayDecisionSound();
    } else {
      cancelled = 1;
      PlayCancelSound();
    }
    return true;
  }
  if (IsListCancelPressed() || IsKeyPressed(keyReset)) {
    cancelled = 1;
    PlayCancelSound();
    return true;
  }
  return false;
}

}  // namespace

bool IsListCancelPressed() { return IsKeyPressed(KEY_ESCAPE) || IsButtonPressed(buttonFlit); }

int EndListScreenForClosedWindow() {
  leaveStageLoop = 1;
  stageNumber = 0;
  return 0;
}

void LoadListScreenImages(ListScreenImages& images, bool withDialog) {
  // Zeroed first so that dialog holds 0, not an indeterminate value, when it is not loaded;
  // FreeListScreenImages passes it on either way.
  images = ListScreenImages{};
  LoadFrontendImage("data/selectU.bmp", images.upArrow);
  LoadFrontendImage("data/selectD.bmp", images.downArrow);
  LoadFrontendImage("data/demo/demoback1.bmp", &images.background);
  if (withDialog) LoadFrontendImage("data/dialog_sav.png", &images.dialog);
}

void FreeListScreenImages(ListScreenImages& images) {
  FreeFrontendImage(images.upArrow, 2);
  FreeFrontendImage(images.downArrow, 2);
  FreeFrontendImage(&images.background, 1);
  FreeFrontendImage(&images.dialog, 1);
}

void DrawListBackground(const ListScreenImages& images) { DrawImage(0, 0, images.background, false); }

void DrawListArrows(const ListScreenImages& images, int x, int upY, int downY) {
  DrawImage(x, upY, images.upArrow[1], true);
  DrawImage(x, downY, images.downArrow[1], true);
}

// With 8 visible rows and firstRow 0, a cursor at 8 gives 1 and a jump to 59 gives 52; from there
// a cursor at 0 gives 0.
int ScrollListWindow(int firstRow, int cursor, int visibleRows) {
  if (cursor >= firstRow + visibleRows) return cursor - (visibleRows - 1);
  if (cursor < firstRow) return cursor;
  return firstRow;
}

void DrawSaveSlotList(int firstRow, int cursorRow, bool saving) {
  DrawBigText(351, 20, saving ? "SAVE" : "LOAD", 1);
  DrawBigText(604, 440, "CANCEL", 0);
  DrawSmallText(84, 86, "FILE");
  DrawSmallText(146, 86, "DATE");
  DrawSmallText(347, 86, "STAGE");
  DrawSmallText(471, 86, "LIFE");
  DrawSmallText(585, 86, "SCORE");
  for (int k = 0; k < SAVE_LIST_VISIBLE_ROWS; ++k) {
    const int r = firstRow + k;
    if (r < 0 || r >= saveSlotRowCount) break;
    const SaveSlotRow& row = saveSlotRows[r];
    const int y = 112 + 38 * k;
    if (r == cursorRow) {
      SetBlendMode(BLEND_ALPHA, SELECTION_BAR_OPACITY);
      DrawImage(78, y - 8, saveSelectGraph, true);
      SetBlendMode(BLEND_NONE, 0);
    }
    // Only the loading list contains slot 0, labelled in two lines around y. Other rows show their
    // slot number: row 0 is 1 when saving, row 1 is 1 when loading.
    if (!saving && r == 0) {
      DrawSmallText(84, y - 7, "AUTO");
      DrawSmallText(84, y + 7, "SAVE");
    } else {
      DrawSmallNumber(87, y, 1, saving ? r + 1 : r);
    }
    DrawSmallText(146, y, row.dateText);
    DrawSmallText(347, y, row.stageText);
    DrawSmallNumber(481, y, 1, row.lives);
    // An empty slot's score is -1, so it is left out, while its lives are still drawn as 0.
    if (row.exists == 1) DrawSmallNumber(585, y, 7, row.score);
  }
}

void StepSaveScreen(SaveScreen& screen, const ListScreenImages& images) {
  // Kept from before the step, because the handlers may change screen.phase and the comparison
  // below has to notice it.
  const int16_t phase = screen.phase;
  switch (phase) {
    case SAVE_PHASE_LIST:
      StepSaveList(screen, images);
      break;
    case SAVE_PHASE_OVERWRITE:
      StepOverwriteDialog(screen, images);
      break;
    default:
      // The saved phase reads no input; it shows the refreshed list without a selection bar until
      // closing reaches SAVE_SCREEN_CLOSE_FRAMES.
      DrawListBackground(images);
      DrawSaveSlotList(screen.firstRow, -1, true);
      ++screen.closing;
      break;
  }
  if (screen.phase != phase) {
    screen.frames = 0;
  } else {
    HoldFrames(screen.frames);
  }
}

// Returns 1 after a save and after a cancel alike; 0 means the window was closed.
int RunSaveScreen() {
  BuildSaveSlotList(true);
  SaveScreen screen{};
  screen.phase = SAVE_PHASE_LIST;
  ListScreenImages images{};
  LoadListScreenImages(images, true);
  int result = 1;
  while (screen.closing < SAVE_SCREEN_CLOSE_FRAMES) {
    PollInput(false, true);
    StepSaveScreen(screen, images);
    PlayRequestedSounds();
    if (EndFrame() == 0) {
      result = EndListScreenForClosedWindow();
      break;
    }
  }
  FreeListScreenImages(images);
  return result;
}

int RunLoadScreen(uint8_t& cancelled) {
  BuildSaveSlotList(false);
  ListScreenImages images{};
  LoadListScreenImages(images, false);
  cancelled = 0;
  int cursor = 0;
  int firstRow = 0;
  int frames = 0;
  int result = 1;
  for (bool done = false; !done;) {
    PollInput(false, true);
    cursor = MoveMenuCursor(static_cast<int16_t>(cursor), SAVE_SLOT_COUNT, 0);
    // StepLoadList also does the drawing, so the first two frames only move the cursor and
    // present.
    if (frames >= LIST_SCREEN_READY_FRAME) done = StepLoadList(cursor, firstRow, cancelled, images);
    PlayRequestedSounds();
    if (EndFrame() == 0) {
      // If a slot was loaded in this same frame, cancelled stays 0 even though the window closed.
      if (!done) cancelled = 1;
      result = EndListScreenForClosedWindow();
      break;
    }
    HoldFrames(frames);
  }
  FreeListScreenImages(images);
  return result;
}
