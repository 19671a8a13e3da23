// The title screen: one frame loop over its pages (main, difficulty, practice
// and the configuration pages of config.h), the intro, the idle demo, and the
// hand-over of the chosen game through the game-flow globals.
#pragma once

#include <cstdint>

enum TitlePage : int16_t {
  TITLE_PAGE_MAIN = 0,
  TITLE_PAGE_DIFFICULTY = 1,
  TITLE_PAGE_PRACTICE = 2,
  TITLE_PAGE_CONFIG = 3,
  TITLE_PAGE_KEY_CONFIG = 4,
  TITLE_PAGE_SOUND = 5,
  TITLE_PAGE_DISPLAY = 6,
  TITLE_PAGE_PAD_CONFIG = 7,
  TITLE_PAGE_DATA_RESET = 8,
};

enum TitleMainItem : int16_t {
  TITLE_ITEM_NEW_GAME = 0,
  TITLE_ITEM_LOAD = 1,
  TITLE_ITEM_REPLAY = 2,
  TITLE_ITEM_CONFIG = 3,
  TITLE_ITEM_PRACTICE = 4,
  TITLE_ITEM_QUIT = 5,
};

constexpr int TITLE_IDLE_DEMO_FRAMES = 2400;
constexpr int TITLE_DIFFICULTY_RETURN = 5;  // the row after the five difficulties
constexpr int TITLE_PRACTICE_STAGE_ROW = 0;
constexpr int TITLE_PRACTICE_RETURN = 1;

struct TitleImages {
  int background;
  int picture;
  int logo;
  int logoGhost;
  int noise[4];
  int bar;
  int barSelected;
  int pageBackground;  // behind the configuration pages
  int dialog;
  int leftArrow[2];
  int rightArrow[2];
};

// State of one run of RunTitleMenu.
struct TitleMenu {
  int16_t page;
  int16_t cursor;
  int16_t pageFrames;  // frames since the page changed, held at 8
  int idleFrames;      // main-page frames without a cursor change
  int16_t introTimer;
  int16_t noiseOpacity;
  int16_t overlayOpacity;
  int16_t pictureOpacity;
  bool start;           // a game was chosen; the loop ends after this frame
  bool exit;            // the title ends with 0 after this frame
  bool escapeLatched;   // Escape still held from a cancelled LOAD or REPLAY screen
  uint8_t windowedAtEntry;  // the DISPLAY page compares against these
  int16_t resolutionAtEntry;
  int heldKey;    // first held key of the poll list this frame, 0 none
  int padButton;  // lowest pad button (logical 4..11) held this frame, 0 none
  TitleImages images;
};

// Switches page and cursor; the page runs again from its third frame.
void SetTitlePage(TitleMenu& menu, int16_t page, int16_t cursor);
// A LOAD or REPLAY screen was left without a choice. Escape cancels those
// screens and is still held when the title looks at it again: that press must
// not end the program.
void NoteScreenCancelled(TitleMenu& menu);
// Escape held ends the title, except the press that cancelled a screen, until
// it has been let go.
bool IsTitleEscapeHeld(TitleMenu& menu);
// The title's images, loaded as it opens and freed as it closes.
void LoadTitleImages(TitleImages& images);
void FreeTitleImages(TitleImages& images);
// Draws the items of the menu's page, as a frame does once the page runs.
void DrawTitlePage(const TitleMenu& menu);
// x of the menu texts: 96 on the main, difficulty and practice pages, else 32.
int TitleMenuX(const TitleMenu& menu);

// What a choice hands to the stage loop (also what the tests drive).
void ChooseMainItem(TitleMenu& menu, int16_t item);
void ChooseDifficultyItem(TitleMenu& menu, int16_t item);
void ChoosePracticeStage(TitleMenu& menu);
// A slot loaded by LOAD: its stage 1 counts as a new normal game.
void StartLoadedGame(TitleMenu& menu);
// The idle demo; the title stays when the demo replay cannot be read.
void StartIdleDemo(TitleMenu& menu);
// Stages the practice page offers for the current difficulty (1..7).
int PracticeStageCount();
