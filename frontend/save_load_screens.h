// The LOAD and SAVE screens over the save-slot list (save_slots.h), and what
// they share with the REPLAY screen: the arrow and background images and the
// scrolling of a list window. RunLoadScreen and RunSaveScreen are declared
// with the game flow's entry points in core/services.h.
#pragma once

#include <cstdint>

constexpr int SAVE_SCREEN_CLOSE_FRAMES = 64;  // the saved entry stays on screen this long
constexpr int LIST_SCREEN_READY_FRAME = 2;    // a screen or phase ignores input before this frame
constexpr int LIST_SCREEN_FRAMES_HELD = 8;

enum SaveScreenPhase : int16_t {
  SAVE_PHASE_LIST = 0,
  SAVE_PHASE_OVERWRITE = 1,  // the YES / NO dialog over an existing slot
  SAVE_PHASE_SAVED = 2,      // the new entry is shown until the screen closes
};

// The images of the save, load and replay screens (loaded on entry, freed on every exit).
struct ListScreenImages {
  int upArrow[2];    // cell 1 drawn
  int downArrow[2];  // cell 1 drawn
  int background;
  int dialog;        // SAVE only
};

void LoadListScreenImages(ListScreenImages& images, bool withDialog);
void FreeListScreenImages(ListScreenImages& images);
// The background, then (after the caller's list) the two arrows.
void DrawListBackground(const ListScreenImages& images);
void DrawListArrows(const ListScreenImages& images, int x, int upY, int downY);

// Escape or the flit button went down this frame: every list screen's cancel
// (LOAD and REPLAY take the reset key too).
bool IsListCancelPressed();

// A screen left because the window was closed ends the stage loop and the
// game: leaveStageLoop = 1, stageNumber = 0. Returns the screen's result 0.
int EndListScreenForClosedWindow();

// The first row of a window of visibleRows after a cursor move: the cursor
// is kept inside the window, which moves no further than it must.
int ScrollListWindow(int firstRow, int cursor, int visibleRows);

// The title, headings and eight rows of the list cache from firstRow; the
// selection bar on cursorRow (-1 for none).
void DrawSaveSlotList(int firstRow, int cursorRow, bool saving);

// State of one run of the SAVE screen (what its frames step through).
struct SaveScreen {
  int16_t phase;
  int cursor;
  int firstRow;
  int chosenRow;
  int dialogCursor;  // 0 YES, 1 NO
  int frames;        // frames of the phase, held at LIST_SCREEN_FRAMES_HELD
  int closing;       // counts to SAVE_SCREEN_CLOSE_FRAMES once the screen is ending
};

// One frame of the SAVE screen after the input poll: input and drawing by phase.
void StepSaveScreen(SaveScreen& screen, const ListScreenImages& images);
