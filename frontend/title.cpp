/*
 * Runs the title screen as a frame loop: RunTitleMenu sets up a TitleMenu, calls RunTitleFrame
 * until a game is chosen or the title is left, then frees the images and returns 1 or 0. Each
 * frame polls input, draws the intro layers, runs the current page's update and draw through a
 * table, then applies the fade. A page acts by changing menu.page, menu.start or menu.exit, which
 * the loop looks at when the frame ends. The chosen game leaves through globals such as gameMode,
 * practiceMode, stageNumber and difficulty, so these must be set before menu.start ends the loop.
 */
#include "frontend/title.h"

#include <algorithm>
#include <cstdio>

#include "core/font.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/config.h"
#include "frontend/frontend_assets.h"
#include "frontend/menu_cursor.h"
#include "frontend/skill_screen.h"
#include "frontend/slots_replays.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/input.h"

namespace {

constexpr int16_t INTRO_FRAMES = 620;
constexpr int16_t INTRO_ZOOM_END = 600;  // the zoom runs from 620 down to 600
// Also a gate: pages neither run nor draw, and the picture does not fade in, until overlayOpacity
// equals this exactly.
constexpr int16_t OVERLAY_FULL = 192;
constexpr int PAGE_FRAMES_HELD = 8;
constexpr int SOUND_SLOT_NOISE = 21;

// The order must follow TitleMainItem, because the cursor that picks the highlighted text is also
// the item passed to ChooseMainItem.
const char* const MAIN_ITEMS[] = {"NEW GAME", "LOAD", "REPLAY", "CONFIG", "PRACTICE", "QUIT"};

void DrawBlended(int x, int y, int handle, int opacity) {
  if (opacity < 255) SetBlendMode(BLEND_ALPHA, opacity);
  DrawImage(x, y, handle, true);
  SetBlendMode(BLEND_NONE, 0);
}

void DrawBlackCover(int opacity) {
  if (opacity <= 0) return;
  SetBlendMode(BLEND_ALPHA, opacity);
  DrawRect(0, 0, WORK_SCREEN_WIDTH, WORK_SCREEN_HEIGHT, COLOR_BLACK, true);
  SetBlendMode(BLEND_NONE, 0);
}

// Draws the layers behind the pages and advances their opacities, so it must run once per frame.
// The stages are chained by value: the timer reaching 600 ends the logo zoom, then the noise
// fades, the overlay rises once the noise is below 244, and the picture follows when the overlay
// is full. Without an intro the timer and noise start at 0 and the overlay full, so only the
// picture still fades in.
void DrawIntroAndPicture(TitleMenu& menu) {
  TitleImages& images = menu.images;
  if (menu.introTimer <= INTRO_ZOOM_END) DrawImage(0, 0, images.background, false);
  if (menu.introTimer < INTRO_ZOOM_END) {
    // The noise is at 255 only on the first frame after the zoom; the step below moves it off that
    // value, so the sound is requested once.
    if (menu.noiseOpacity == 255) RequestSound(1, SOUND_SLOT_NOISE);
    menu.noiseOpacity = StepTowardShort(menu.noiseOpacity, 2, 0);
  }
  // The noise goes 255, 253 and so on, passing 244 on its sixth step; the overlay then needs 24
  // steps of 8 to reach 192.
  if (menu.noiseOpacity < 244) menu.overlayOpacity = StepTowardShort(menu.overlayOpacity, 8, OVERLAY_FULL);
  if (menu.overlayOpacity == OVERLAY_FULL) {
    menu.pictureOpacity = StepTowardShort(menu.pictureOpacity, 8, 255);
  }
  DrawBlended(0, 0, images.picture, menu.pictureOpacity);

  if (menu.introTimer >= INTRO_ZOOM_END) {
    // While the screen is still fading in, the timer waits at 620 and fadeAlpha drives the zoom
    // instead. With fadeAlpha at 80, t is 10 + 20 = 30 and the scale 7.0; at timer 620 without
    // fade it is 5.0, and at 600 it is 1.0 with full opacity.
    const int t = fadeAlpha / 8 + menu.introTimer - INTRO_ZOOM_END;
    const double scale = 1.0 + 0.2 * t;
    const int opacity = static_cast<int>(255 / scale);
    if (opacity < 255) SetBlendMode(BLEND_ALPHA, opacity);
    DrawImageRotated(320, 144, scale, 0.0, images.logo, true);
    SetBlendMode(BLEND_NONE, 0);
  }
  if (menu.introTimer > INTRO_ZOOM_END) return;
  if (menu.noiseOpacity > 0) {
    SetBlendMode(BLEND_ALPHA, menu.noiseOpacity);
    // Each of the four noise images stays for two frames.
    const int cell = (stageFrame / 2) % 4;
    for (int column = 0; column < 5; ++column) {
      for (int row = 0; row < 6; ++row) DrawImage(160 * column, 80 * row, images.noise[cell], true);
    }
    SetBlendMode(BLEND_NONE, 0);
  }
  DrawImageRotated(384, 96, 1.0, 0.0, images.logo, true);
  // The jitter range shrinks with the noise: at 253, w is 15 and the offsets run from -15 to 15.
  // Below 136 the division gives 0 or less and the ghosts stop.
  const int w = (menu.noiseOpacity - 128) / 8;
  if (menu.noiseOpacity <= 0 || w <= 0) return;
  // The glitch ghosts jitter by the game's own generator, y first.
  SetBlendMode(BLEND_ALPHA, menu.noiseOpacity - 128);
  for (int copy = 0; copy < 3; ++copy) {
    // Separate statements fix the order of the two draws; inside one call's arguments the order
    // would be up to the compiler.
    const int ry = GameRand() % (2 * w + 1);
    const int rx = GameRand() % (2 * w + 1);
    DrawImageRotated(384 + rx - w, 96 + ry - w, 1.0, 0.0, images.logoGhost, true);
  }
  SetBlendMode(BLEND_NONE, 0);
}

void DrawItemBar(const TitleMenu& menu, int row, bool selected) {
  DrawImage(TitleMenuX(menu) - 54, 237 + 28 * row,
            selected ? menu.images.barSelected : menu.images.bar, true);
}

// ---- Main page ----

void UpdateMainPage(TitleMenu& menu) {
  const int16_t before = menu.cursor;
  menu.cursor = MoveMenuCursor(menu.cursor, TITLE_ITEM_QUIT + 1, 0);
  if (IsMenuConfirm()) {
    menu.idleFrames = 0;
    ChooseMainItem(menu, menu.cursor);
  }
  // A choice may already have changed the page or ended the title. Counting on could then start
  // the demo over that choice.
  if (menu.page != TITLE_PAGE_MAIN || menu.start || menu.exit) return;
  ++menu.idleFrames;
  if (menu.cursor != before) menu.idleFrames = 0;
  if (menu.idleFrames >= TITLE_IDLE_DEMO_FRAMES) StartIdleDemo(menu);
}

void DrawMainPage(const TitleMenu& menu) {
  for (int i = 0; i <= TITLE_ITEM_QUIT; ++i) {
    const bool selected = menu.cursor == i;
    DrawItemBar(menu, i, selected);
    DrawBigText(TitleMenuX(menu), 240 + 28 * i, MAIN_ITEMS[i], selected ? 1 : 0);
  }
}

// ---- Difficulty page ----

void UpdateDifficultyPage(TitleMenu& menu) {
  menu.cursor = MoveMenuCursor(menu.cursor, TITLE_DIFFICULTY_RETURN + 1, 0);
  if (IsMenuConfirm()) ChooseDifficultyItem(menu, menu.cursor);
}

void DrawDifficultyPage(const TitleMenu& menu) {
  const int x = TitleMenuX(menu);
  for (int i = 0; i < DIFFICULTY_COUNT; ++i) {
    const bool selected = menu.cursor == i;
    DrawItemBar(menu, i, selected);
    DrawBigText(x, 240 + 28 * i, difficultyNames[i], selected ? 1 : 0);
    DrawBigNumber(x + 126, 240 + 28 * i, 9, hiScores[i], selected ? 1 : 0);
    DrawRankDigits(x + 306, 237 + 28 * i, rankRecords[i]);
  }
  const bool returnSelected = menu.cursor == TITLE_DIFFICULTY_RETURN;
  DrawItemBar(menu, TITLE_DIFFICULTY_RETURN, returnSelected);
  DrawBigText(x, 240 + 28 * TITLE_DIFFICULTY_RETURN, "RETURN", returnSelected ? 1 : 0);
  DrawSmallText(x + 216, 218, "HI-SCORE");
}

// ---- Practice page ----

void UpdatePracticePage(TitleMenu& menu) {
  const int count = PracticeStageCount();
  // The stage may have been picked under a difficulty that offers more stages, so it is brought
  // into the current range before use.
  practiceStage = static_cast<int16_t>(std::clamp<int>(practiceStage, 0, count - 1));
  menu.cursor = MoveMenuCursor(menu.cursor, TITLE_PRACTICE_RETURN + 1, 0);
  if (menu.cursor == TITLE_PRACTICE_STAGE_ROW) {
    if (IsMenuLeft()) {
      // Adding count keeps the left step from going negative: with 3 stages, stage 0 goes to (0 +
      // 3 - 1) % 3 = 2.
      practiceStage = static_cast<int16_t>((practiceStage + count - 1) % count);
    } else if (IsMenuRight()) {
      practiceStage = static_cast<int16_t>((practiceStage + count + 1) % count);
    }
  }
  if (!IsMenuConfirm()) return;
  PlayDecisionSound();
  if (menu.cursor == TITLE_PRACTICE_RETURN) {
    SetTitlePage(menu, TITLE_PAGE_DIFFICULTY, difficultyCursor);
  } else {
    ChoosePracticeStage(menu);
  }
}

void DrawPracticePage(const TitleMenu& menu) {
  const int x = TitleMenuX(menu);
  const bool onStage = menu.cursor == TITLE_PRACTICE_STAGE_ROW;
  char text[32];
  std::snprintf(text, sizeof text, "STAGE     %d", practiceStage + 1);
  DrawItemBar(menu, 0, onStage);
  DrawBigText(x, 240, text, onStage ? 1 : 0);
  DrawImage(212, 233, menu.images.leftArrow[0], true);
  DrawImage(284, 233, menu.images.rightArrow[0], true);
  DrawItemBar(menu, 1, !onStage);
  DrawBigText(x, 268, "RETURN", onStage ? 0 : 1);
}

// ---- The frame loop ----

struct PageHandlers {
  void (*update)(TitleMenu&);
  void (*draw)(const TitleMenu&);
};

// Indexed by TitlePage.
const PageHandlers PAGE_HANDLERS[] = {
    {UpdateMainPage, DrawMainPage},           {UpdateDifficultyPage, DrawDifficultyPage},
    {UpdatePracticePage, DrawPracticePage},   {UpdateConfigPage, DrawConfigPage},
    {UpdateKeyConfigPage, DrawKeyConfigPage}, {UpdateSoundPage, DrawSoundPage},
    {UpdateDisplayPage, DrawDisplayPage},     {UpdatePadConfigPage, DrawPadConfigPage},
    {UpdateDataResetPage, DrawDataResetPage},
};

// Resets the whole menu, then picks the first page from two one-shot flags, which are cleared so
// that a later entry opens on the main page. If both are set, the configuration page wins.
void EnterTitle(TitleMenu& menu) {
  menu = TitleMenu{};
  menu.page = TITLE_PAGE_MAIN;
  if (screenModeRestart != 0) menu.page = TITLE_PAGE_DISPLAY;
  if (titleReturnToConfig == 1) menu.page = TITLE_PAGE_CONFIG;
  screenModeRestart = 0;
  titleReturnToConfig = 0;
  leaveStageLoop = 0;
  stageFrame = 0;
  LoadTitleImages(menu.images);
  menu.overlayOpacity = OVERLAY_FULL;
  // The intro plays only when the title opens from a fade. RunTitleMenu leaves fadeAlpha at 0, so
  // coming back without a new fade goes straight to the menu.
  if (fadeAlpha > 0) {
    menu.introTimer = INTRO_FRAMES;
    menu.noiseOpacity = 255;
    menu.overlayOpacity = 0;
  }
  loadedPointsEarned = -1;
  menu.windowedAtEntry = windowed;
  menu.resolutionAtEntry = resolutionMode;
  GameSrand(1);
  gameMode = GAME_MODE_NORMAL;
  practiceMode = 0;
  LoadMusicSet(0);
  PlayMusicTrack(0);
}

// One frame; false when the title ends.
bool RunTitleFrame(TitleMenu& menu) {
  if (fadeAlpha == 0 && menu.introTimer > 0) --menu.introTimer;
  // Kept because the update may switch pages; the drawing, the screenshot block and the page frame
  // count below all compare with it.
  const int16_t pageAtFrameStart = menu.page;
  screenshotsBlocked = 0;
  PollInput(false, menu.page != TITLE_PAGE_KEY_CONFIG);
  menu.heldKey = GetFirstHeldKey();
  menu.padButton = PadButtonOfFrame(GetPadInputBits(FIRST_PAD));

  DrawIntroAndPicture(menu);
  if (menu.page >= TITLE_PAGE_CONFIG) DrawImage(0, 0, menu.images.pageBackground, false);
  if (menu.page != TITLE_PAGE_MAIN) DrawBlackCover(menu.overlayOpacity / 2);
  if (menu.pageFrames > 1 && menu.overlayOpacity == OVERLAY_FULL) {
    PAGE_HANDLERS[menu.page].update(menu);
    // A page that was just switched to is not drawn in the same frame; its own count has to start
    // first.
    if (menu.page == pageAtFrameStart) DrawTitlePage(menu);
  }
  // No screenshot while a key or pad assignment page is up (its keys are being pressed).
  for (int16_t page : {pageAtFrameStart, menu.page}) {
    if (page == TITLE_PAGE_KEY_CONFIG || page == TITLE_PAGE_PAD_CONFIG) screenshotsBlocked = 1;
  }
  // Drawn last so that it covers the menu too, and before the step so that the first frame shows
  // the full fade.
  DrawBlackCover(fadeAlpha);
  fadeAlpha = StepTowardShort(fadeAlpha, 8, 0);

  PlayRequestedSounds();
  const bool windowOpen = EndFrame() != 0;
  if (!windowOpen || IsTitleEscapeHeld(menu) || screenModeRestart == 1) menu.exit = true;
  stageFrame = (stageFrame + 1) % STAGE_COUNTER_WRAP;
  if (menu.page != pageAtFrameStart) {
    // Counting from 0 gives a new page two frames without update, so the confirm press that opened
    // it does not act on it at once.
    menu.pageFrames = 0;
  } else if (menu.pageFrames < PAGE_FRAMES_HELD) {
    ++menu.pageFrames;
  }
  return !menu.exit && !menu.start;
}

}  // namespace

void SetTitlePage(TitleMenu& menu, int16_t page, int16_t cursor) {
  menu.page = page;
  menu.cursor = cursor;
}

// If something other than Escape cancelled the screen, nothing is latched and the next Escape
// press counts at once.
void NoteScreenCancelled(TitleMenu& menu) { menu.escapeLatched = keyHold[KEY_ESCAPE] != 0; }

// Also clears the latch on the first call that finds Escape up, so it has to be called every frame
// and not only when an answer is needed.
bool IsTitleEscapeHeld(TitleMenu& menu) {
  if (keyHold[KEY_ESCAPE] == 0) menu.escapeLatched = false;
  return keyHold[KEY_ESCAPE] != 0 && !menu.escapeLatched;
}

void LoadTitleImages(TitleImages& images) {
  LoadFrontendImage("data/titleback.bmp", &images.background);
  LoadFrontendImage("data/lum.bmp", &images.picture);
  LoadFrontendImage("data/titlelogo.png", &images.logo);
  LoadFrontendImage("data/titlelogo_b.png", &images.logoGhost);
  LoadFrontendImage("data/noise.bmp", images.noise);
  LoadFrontendImage("data/menu_bg.png", &images.bar);
  LoadFrontendImage("data/menu_bg_.png", &images.barSelected);
  LoadFrontendImage("data/demo/demoback1.bmp", &images.pageBackground);
  LoadFrontendImage("data/dialog_sav.png", &images.dialog);
  LoadFrontendImage("data/select.png", images.leftArrow);
  LoadFrontendImage("data/selectR.png", images.rightArrow);
}

// The counts must match the array sizes in TitleImages, and an image added to LoadTitleImages
// needs its line here.
void FreeTitleImages(TitleImages& images) {
  FreeFrontendImage(&images.background, 1);
  FreeFrontendImage(&images.picture, 1);
  FreeFrontendImage(&images.logo, 1);
  FreeFrontendImage(&images.logoGhost, 1);
  FreeFrontendImage(images.noise, 4);
  FreeFrontendImage(&images.bar, 1);
  FreeFrontendImage(&images.barSelected, 1);
  FreeFrontendImage(&images.pageBackground, 1);
  FreeFrontendImage(&images.dialog, 1);
  FreeFrontendImage(images.leftArrow, 2);
  FreeFrontendImage(images.rightArrow, 2);
}

// The page indexes the table directly, so it must be a valid TitlePage value.
void DrawTitlePage(const TitleMenu& menu) { PAGE_HANDLERS[menu.page].draw(menu); }

int TitleMenuX(const TitleMenu& menu) { return menu.page >= TITLE_PAGE_CONFIG ? 32 : 96; }

// The result is at least 1 even for an empty record or a difficulty out of range, which keeps the
// practice page's modulo from dividing by zero.
int PracticeStageCount() {
  const int reached =
      difficulty >= 0 && difficulty < DIFFICULTY_COUNT ? startStageRecords[difficulty] : 1;
  return std::clamp(reached, 1, PLAYING_STAGE_COUNT);
}

void ChooseMainItem(TitleMenu& menu, int16_t item) {
  uint8_t cancelled = 0;
  switch (item) {
    case TITLE_ITEM_QUIT:
      menu.exit = true;
      break;
    case TITLE_ITEM_LOAD:
      gameMode = GAME_MODE_CONTINUED;
      practiceMode = 0;
      // Both screens answer in two parts: a return of 0 ends the title, otherwise cancelled tells
      // a choice from a way back to the menu.
      if (RunLoadScreen(cancelled) == 0) {
        menu.exit = true;
      } else if (cancelled == 0) {
        StartLoadedGame(menu);
      } else {
        NoteScreenCancelled(menu);
      }
      break;
    case TITLE_ITEM_REPLAY:
      gameMode = GAME_MODE_REPLAY;
      practiceMode = 0;
      if (RunReplaySelectScreen(cancelled) == 0) {
        menu.exit = true;
      } else if (cancelled == 0) {
        stageNumber = 1;
        menu.start = true;
      } else {
        NoteScreenCancelled(menu);
      }
      break;
    case TITLE_ITEM_CONFIG:
      SetTitlePage(menu, TITLE_PAGE_CONFIG, 0);
      PlayDecisionSound();
      break;
    case TITLE_ITEM_NEW_GAME:
    case TITLE_ITEM_PRACTICE:
      // Both items lead to the same difficulty page; practiceMode is what later tells
      // ChooseDifficultyItem whether to start or to ask for a stage.
      gameMode = item == TITLE_ITEM_NEW_GAME ? GAME_MODE_NORMAL : GAME_MODE_CONTINUED;
      practiceMode = item == TITLE_ITEM_NEW_GAME ? 0 : 1;
      SetTitlePage(menu, TITLE_PAGE_DIFFICULTY, difficultyCursor);
      PlayDecisionSound();
      break;
    default:
      break;
  }
}

void ChooseDifficultyItem(TitleMenu& menu, int16_t item) {
  PlayDecisionSound();
  if (item == TITLE_DIFFICULTY_RETURN) {
    SetTitlePage(menu, TITLE_PAGE_MAIN, TITLE_ITEM_NEW_GAME);
    return;
  }
  if (item < 0 || item >= DIFFICULTY_COUNT) return;
  // Set before the practice page opens, since PracticeStageCount looks up the record of this
  // difficulty.
  difficulty = item;
  difficultyCursor = item;
  if (practiceMode == 0) {
    stageNumber = 1;
    menu.start = true;
  } else {
    SetTitlePage(menu, TITLE_PAGE_PRACTICE, TITLE_PRACTICE_STAGE_ROW);
  }
}

void ChoosePracticeStage(TitleMenu& menu) {
  const int count = PracticeStageCount();
  // Clamped again so that a call without a preceding page update also gives a valid stage.
  practiceStage = static_cast<int16_t>(std::clamp<int>(practiceStage, 0, count - 1));
  stageNumber = static_cast<int16_t>(practiceStage + 1);
  // Three points for each stage skipped: stage 1 gives 0, stage 4 gives 9.
  upgradePoints = static_cast<int16_t>(3 * stageNumber - 3);
  menu.start = true;
}

void StartLoadedGame(TitleMenu& menu) {
  // EnterTitle sets this to -1, so another value here tells that a loaded game was started.
  loadedPointsEarned = upgradePointsEarned;
  gameMode = stageNumber == 1 ? GAME_MODE_NORMAL : GAME_MODE_CONTINUED;
  practiceMode = 0;
  menu.start = true;
}

void StartIdleDemo(TitleMenu& menu) {
  // Reset before the read, so that a failed one is tried again only after another full idle wait.
  menu.idleFrames = 0;
  if (LoadDemoReplay() == 0) return;
  gameMode = GAME_MODE_DEMO;
  practiceMode = 0;
  stageNumber = 1;
  menu.start = true;
}

int RunTitleMenu() {
  TitleMenu menu;
  EnterTitle(menu);
  while (RunTitleFrame(menu)) {
  }
  FreeTitleImages(menu.images);
  fadeAlpha = 0;
  // Leaving wins over starting: when the window closes in the frame a game was chosen, both flags
  // are set and the title still returns 0.
  if (menu.exit) {
    leaveStageLoop = 1;
    stageNumber = 0;
    return 0;
  }
  return 1;
}
