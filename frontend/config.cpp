#include "frontend/config.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/font.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/menu_cursor.h"
#include "frontend/options.h"
#include "frontend/title.h"
#include "platform/draw.h"
#include "platform/file_stream.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/text_file.h"

const int KEY_POLL_LIST[KEY_POLL_COUNT] = {
    14,  15,  28,  42,  54,  29,  157, 57,  201, 209, 207, 199, 210, 211, 12, 125, 144,
    52,  53,  70,  39,  146, 26,  27,  145, 43,  51,  183, 197, 82,  79,  80, 81,  75,
    76,  77,  71,  72,  73,  55,  78,  74,  83,  181, 156, 30,  48,  46,  32, 18,  33,
    34,  35,  23,  36,  37,  38,  50,  49,  24,  25,  16,  19,  31,  20,  22, 47,  17,
    45,  21,  44,  11,  2,   3,   4,   5,   6,   7,   8,   9,   10};

namespace {

enum ConfigItem : int16_t {
  CONFIG_ITEM_KEYS = 0,
  CONFIG_ITEM_PAD = 1,
  CONFIG_ITEM_SOUND = 2,
  CONFIG_ITEM_DISPLAY = 3,
  CONFIG_ITEM_LANGUAGE = 4,
  CONFIG_ITEM_DATA_RESET = 5,
  CONFIG_ITEM_RETURN = 6,
};

constexpr int16_t KEY_ROW_DEFAULT = 9;
constexpr int16_t KEY_ROW_RETURN = 10;
constexpr int16_t PAD_ROW_DEFAULT = 4;
constexpr int16_t PAD_ROW_RETURN = 5;
constexpr int16_t SOUND_ROW_EFFECTS = 0;
constexpr int16_t SOUND_ROW_MUSIC = 1;
constexpr int16_t SOUND_ROW_RETURN = 2;
constexpr int16_t DISPLAY_ROW_WINDOW = 0;
constexpr int16_t DISPLAY_ROW_RESOLUTION = 1;
constexpr int16_t DISPLAY_ROW_RETURN = 2;
constexpr int16_t RESET_ROW_YES = 0;

const char* const CONFIG_ITEMS[] = {"KEY CONFIG", "PAD CONFIG", "SOUND",     "DISPLAY",
                                    "LANGUAGE",   "DATA RESET", "RETURN"};
const char* const KEY_ROW_LABELS[] = {"LEFT", "RIGHT", "UP",    "DOWN",    "SHOT",  "FLIT",
                                      "SCREEN SHOT", "RESET", "PAUSE", "DEFAULT", "RETURN"};
const char* const KEY_ROW_ARROW_NOTES[] = {"            AND LEFT", "            AND RIGHT",
                                           "            AND UP", "            AND DOWN"};
const char* const PAD_ROW_LABELS[] = {"SHOT", "FLIT", "SCREEN SHOT", "PAUSE", "DEFAULT", "RETURN"};
const char* const RESOLUTION_LABELS[RESOLUTION_MODE_COUNT] = {
    "640*480(4:3)", "1024*768(4:3)", "1280*800(16:10)", "1280*720(16:9)"};
const char* const DATA_FOLDERS[] = {"Option/sav", "replay", "ScreenShots"};

uint8_t Highlight(const TitleMenu& menu, int row) { return menu.cursor == row ? 1 : 0; }

// The selected row's value blinks every 8 frames.
bool IsBlinkedOut(const TitleMenu& menu, int row) {
  return menu.cursor == row && (stageFrame / 8) % 2 == 1;
}

void BackToConfig(TitleMenu& menu) {
  SetTitlePage(menu, TITLE_PAGE_CONFIG, 0);
  PlayDecisionSound();
}

void DrawArrows(int leftX, int rightX, int y, const TitleMenu& menu) {
  DrawImage(leftX, y, menu.images.leftArrow[0], true);
  DrawImage(rightX, y, menu.images.rightArrow[0], true);
}

// One step toward a bound stops there; a volume read from a file beyond the
// bounds stays as it is until a step takes it back toward them.
void StepVolume(int16_t& volume, int step) {
  if ((step < 0 && volume > 0) || (step > 0 && volume < VOLUME_MAX)) {
    volume = static_cast<int16_t>(volume + step);
  }
}

// Left below 0 wraps to 3, right above 3 to 0; a mode read from a file
// beyond them steps from where it is (every mode above 2 is 1280 x 720).
int16_t StepResolution(int mode, int step) {
  mode += step;
  if (step < 0 && mode < 0) return RESOLUTION_MODE_COUNT - 1;
  if (step > 0 && mode >= RESOLUTION_MODE_COUNT) return 0;
  return static_cast<int16_t>(mode);
}

// One swap rule for keys and pad buttons: the row takes the value, and the
// first other row that held it takes the row's old value.
void AssignSwapping(int* const* rows, int count, int row, int value) {
  if (row < 0 || row >= count) return;
  const int old = *rows[row];
  *rows[row] = value;
  for (int other = 0; other < count; ++other) {
    if (other != row && *rows[other] == value) {
      *rows[other] = old;
      return;
    }
  }
}

// A press of any of the logical buttons 4..11 this frame starts a capture.
bool IsAssignableButtonPressed() {
  for (int button = FIRST_ASSIGNABLE_PAD_BUTTON; button <= LAST_ASSIGNABLE_PAD_BUTTON; ++button) {
    if (GetButtonHold(button) == 1) return true;
  }
  return false;
}

}  // namespace

// ---- Keys, pad and the factory settings ----

int GetFirstHeldKey() {
  for (int code : KEY_POLL_LIST) {
    if (IsKeyDown(code)) return code;
  }
  return 0;
}

int PadButtonOfFrame(int padBits) {
  for (int button = FIRST_ASSIGNABLE_PAD_BUTTON; button <= LAST_ASSIGNABLE_PAD_BUTTON; ++button) {
    if ((padBits & (1 << button)) != 0) return button;
  }
  return 0;
}

void AssignKey(int row, int key) { AssignSwapping(keySettings, KEY_SETTING_COUNT, row, key); }

void AssignPadButton(int row, int button) {
  AssignSwapping(padSettings, PAD_SETTING_COUNT, row, button);
}

void ResetKeyConfig() {
  for (int i = 0; i < KEY_SETTING_COUNT; ++i) *keySettings[i] = DEFAULT_KEYS[i];
}

void ResetPadConfig() {
  for (int i = 0; i < PAD_SETTING_COUNT; ++i) *padSettings[i] = DEFAULT_PAD_BUTTONS[i];
}

void DeleteFolderFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  char resolved[CURRENT_DIR_BUFFER_SIZE];
  ResolvePlainPath(folder.c_str(), resolved, sizeof resolved);
  std::error_code error;
  // A folder that is itself a link is left alone: the wipe stays inside the game's folders.
  if (!fs::is_directory(fs::symlink_status(resolved, error))) return;
  // What is a folder is what the game's folder search says: a link counts as
  // what it leads to, so a link to a folder stays like the folder, and a link
  // to a file or to nothing goes (the link itself, never what it leads to).
  const std::string pattern = std::string(resolved) + "/*.*";
  FoundFileInfo found{};
  const FileSearchHandle search = FindFirstPlainFile(pattern.c_str(), &found);
  if (search < 0) return;
  std::vector<std::string> files;
  do {
    if (found.isDirectory == 0) files.push_back(std::string(resolved) + "/" + found.name);
  } while (FindNextPlainFile(search, &found) == 0);
  FindClosePlainFile(search);
  // unlink never removes a folder, whatever took the name since the search.
  for (const std::string& file : files) unlink(file.c_str());
}

void ResetAllData() {
  resolutionMode = DEFAULT_RESOLUTION_MODE;
  screenshotCounter = DEFAULT_SCREENSHOT_COUNTER;
  japanese = DEFAULT_JAPANESE;
  windowed = 0;
  musicVolume = DEFAULT_VOLUME;
  soundVolume = DEFAULT_VOLUME;
  ResetPadConfig();
  ResetKeyConfig();

  const int16_t savedDifficulty = difficulty;
  const int32_t savedScore = score;
  score = 0;  // WriteHiScore stores the score: the reset writes 0
  for (int16_t d = 0; d < DIFFICULTY_COUNT; ++d) {
    difficulty = d;
    WriteHiScore();
    rankRecords[d] = 0;
    WriteRankRecord();
    startStageRecords[d] = 0;
  }
  WriteStartStages();
  difficulty = savedDifficulty;
  score = savedScore;

  for (const char* folder : DATA_FOLDERS) DeleteFolderFiles(folder);
  screenModeRestart = 1;
  titleReturnToConfig = 1;
}

void LoadPauseMenuTexts() {
  for (int item = 0; item < PAUSE_ITEM_COUNT; ++item) {
    for (auto& line : pauseMenuText[item]) line[0] = '\0';
    char path[64];
    std::snprintf(path, sizeof path,
                  japanese == 1 ? "data/txt/PauseMenu%d.txt" : "data/txt/PauseMenu%d_en.txt",
                  item + 1);
    const int file = OpenDataFile(path);
    if (file == 0) continue;
    for (auto& line : pauseMenuText[item]) {
      if (ReadDataLine(line, sizeof line, file) <= 0) {
        line[0] = '\0';
        break;
      }
    }
    CloseDataFile(file);
  }
}

// ---- CONFIG ----

void UpdateConfigPage(TitleMenu& menu) {
  menu.cursor = MoveMenuCursor(menu.cursor, CONFIG_ITEM_RETURN + 1, 0);
  if (!IsMenuConfirm()) return;
  switch (menu.cursor) {
    case CONFIG_ITEM_KEYS: SetTitlePage(menu, TITLE_PAGE_KEY_CONFIG, 0); break;
    case CONFIG_ITEM_PAD: SetTitlePage(menu, TITLE_PAGE_PAD_CONFIG, 0); break;
    case CONFIG_ITEM_SOUND: SetTitlePage(menu, TITLE_PAGE_SOUND, 0); break;
    case CONFIG_ITEM_DISPLAY:
      menu.windowedAtEntry = windowed;
      menu.resolutionAtEntry = resolutionMode;
      SetTitlePage(menu, TITLE_PAGE_DISPLAY, 0);
      break;
    case CONFIG_ITEM_LANGUAGE:
      japanese = japanese == 1 ? 0 : 1;
      LoadPauseMenuTexts();
      return;  // no sound, the cursor stays
    case CONFIG_ITEM_DATA_RESET: SetTitlePage(menu, TITLE_PAGE_DATA_RESET, 0); break;
    case CONFIG_ITEM_RETURN: SetTitlePage(menu, TITLE_PAGE_MAIN, 0); break;
    default: return;
  }
  PlayDecisionSound();
}

void DrawConfigPage(const TitleMenu& menu) {
  DrawBigText(32, 136, "CONFIG", 1);
  for (int i = 0; i <= CONFIG_ITEM_RETURN; ++i) {
    DrawBigText(32, 190 + 18 * i, CONFIG_ITEMS[i], Highlight(menu, i));
  }
  DrawBigText(32, 190 + 18 * CONFIG_ITEM_LANGUAGE,
              japanese == 1 ? "          JAPANESE" : "          ENGLISH",
              Highlight(menu, CONFIG_ITEM_LANGUAGE));
}

// ---- KEY CONFIG ----

void UpdateKeyConfigPage(TitleMenu& menu) {
  menu.cursor = MoveMenuCursor(menu.cursor, KEY_ROW_RETURN + 1, 0);
  if (IsMenuConfirm()) {
    if (menu.cursor == KEY_ROW_RETURN) {
      BackToConfig(menu);
      return;
    }
    if (menu.cursor == KEY_ROW_DEFAULT) {
      ResetKeyConfig();
      PlayDecisionSound();
    }
  }
  if (menu.heldKey > 0 && menu.cursor < KEY_SETTING_COUNT && keyHold[menu.heldKey] == 1) {
    AssignKey(menu.cursor, menu.heldKey);
  }
}

void DrawKeyConfigPage(const TitleMenu& menu) {
  DrawBigText(32, 136, "KEY CONFIG", 1);
  for (int row = 0; row <= KEY_ROW_RETURN; ++row) {
    const int y = 190 + 12 * row;
    const uint8_t highlight = Highlight(menu, row);
    DrawBigText(32, y, KEY_ROW_LABELS[row], highlight);
    if (row >= KEY_SETTING_COUNT) continue;
    if (!IsBlinkedOut(menu, row)) GetKeyName(highlight, *keySettings[row], 296, y);
    if (row < 4) DrawBigText(296, y, KEY_ROW_ARROW_NOTES[row], highlight);
  }
}

// ---- PAD CONFIG ----

void UpdatePadConfigPage(TitleMenu& menu) {
  menu.cursor = MoveMenuCursor(menu.cursor, PAD_ROW_RETURN + 1, 0);
  if (menu.padButton > 0 && menu.cursor < PAD_SETTING_COUNT && IsAssignableButtonPressed()) {
    AssignPadButton(menu.cursor, menu.padButton);
    return;  // the press was a capture, not a confirm
  }
  if (!IsMenuConfirm()) return;
  if (menu.cursor == PAD_ROW_RETURN) {
    BackToConfig(menu);
  } else if (menu.cursor == PAD_ROW_DEFAULT) {
    ResetPadConfig();
    PlayDecisionSound();
  }
}

void DrawPadConfigPage(const TitleMenu& menu) {
  DrawBigText(32, 136, "PAD CONFIG", 1);
  for (int row = 0; row <= PAD_ROW_RETURN; ++row) {
    const int y = 190 + 12 * row;
    const uint8_t highlight = Highlight(menu, row);
    DrawBigText(32, y, PAD_ROW_LABELS[row], highlight);
    if (row < PAD_SETTING_COUNT && !IsBlinkedOut(menu, row)) {
      // A button from the option file may be any int: below 0 it shows
      // nothing, as any negative number does, and is never taken below the
      // int's range.
      const int button = *padSettings[row];
      DrawBigNumber(296, y, 0, button < 0 ? -1 : button - 3, highlight);
    }
  }
}

// ---- SOUND ----

void UpdateSoundPage(TitleMenu& menu) {
  menu.cursor = MoveMenuCursor(menu.cursor, SOUND_ROW_RETURN + 1, 0);
  const int step = IsMenuLeft() ? -1 : IsMenuRight() ? 1 : 0;
  if (step != 0 && menu.cursor == SOUND_ROW_EFFECTS) {
    StepVolume(soundVolume, step);
    ApplySoundVolume(0);
  } else if (step != 0 && menu.cursor == SOUND_ROW_MUSIC) {
    StepVolume(musicVolume, step);
    ApplyMusicVolume();
  }
  if (IsMenuConfirm() && menu.cursor == SOUND_ROW_RETURN) BackToConfig(menu);
}

void DrawSoundPage(const TitleMenu& menu) {
  DrawBigText(32, 136, "SOUND", 1);
  DrawBigText(32, 190, "SE VOLUME", Highlight(menu, SOUND_ROW_EFFECTS));
  DrawBigNumber(182, 190, 9, soundVolume, Highlight(menu, SOUND_ROW_EFFECTS));
  DrawArrows(283, 355, 182, menu);
  DrawBigText(32, 208, "MUSIC VOLUME", Highlight(menu, SOUND_ROW_MUSIC));
  DrawBigNumber(182, 208, 9, musicVolume, Highlight(menu, SOUND_ROW_MUSIC));
  DrawArrows(283, 355, 200, menu);
  DrawBigText(32, 226, "RETURN", Highlight(menu, SOUND_ROW_RETURN));
}

// ---- DISPLAY ----

void UpdateDisplayPage(TitleMenu& menu) {
  if (displayMenuCursor != 0) menu.cursor = displayMenuCursor;
  displayMenuCursor = 0;
  menu.cursor = MoveMenuCursor(menu.cursor, DISPLAY_ROW_RETURN + 1, 0);
  // A held direction acts once here: each change restarts the screen.
  const bool left = GetButtonHold(buttonLeft) == 1;
  const bool right = !left && GetButtonHold(buttonRight) == 1;
  if (menu.cursor == DISPLAY_ROW_WINDOW && (left || right)) {
    windowed = windowed == 1 ? 0 : 1;
  } else if (menu.cursor == DISPLAY_ROW_RESOLUTION && (left || right)) {
    resolutionMode = StepResolution(resolutionMode, left ? -1 : 1);
  }
  if (IsMenuConfirm() && menu.cursor == DISPLAY_ROW_RETURN) BackToConfig(menu);
  if (windowed != menu.windowedAtEntry || resolutionMode != menu.resolutionAtEntry) {
    screenModeRestart = 1;
    displayMenuCursor = menu.cursor;
  }
}

void DrawDisplayPage(const TitleMenu& menu) {
  DrawBigText(32, 136, "DISPLAY", 1);
  DrawBigText(32, 190, "WINDOW MODE", Highlight(menu, DISPLAY_ROW_WINDOW));
  DrawBigText(323, 190, windowed != 0 ? "ON" : "OFF", Highlight(menu, DISPLAY_ROW_WINDOW));
  DrawBigText(32, 208, "RESOLUTION", Highlight(menu, DISPLAY_ROW_RESOLUTION));
  DrawBigText(323, 208, RESOLUTION_LABELS[ResolutionShown(resolutionMode)],
              Highlight(menu, DISPLAY_ROW_RESOLUTION));
  DrawArrows(293, 542, 182, menu);
  DrawArrows(293, 542, 200, menu);
  DrawBigText(32, 226, "RETURN", Highlight(menu, DISPLAY_ROW_RETURN));
}

// ---- DATA RESET ----

void UpdateDataResetPage(TitleMenu& menu) {
  menu.cursor = MoveMenuCursor(menu.cursor, 2, 0);  // YES, NO
  if (!IsMenuConfirm()) return;
  if (menu.cursor == RESET_ROW_YES) ResetAllData();
  BackToConfig(menu);
}

void DrawDataResetPage(const TitleMenu& menu) {
  DrawYesNoDialog(menu.images.dialog, "initialization", menu.cursor);
}
