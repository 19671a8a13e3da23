#include "frontend/skill_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/font.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/present.h"
#include "core/services.h"
#include "core/sound.h"
#include "frontend/frontend_assets.h"
#include "frontend/menu_cursor.h"
#include "platform/draw.h"
#include "platform/image.h"
#include "platform/text_file.h"

int16_t loadedPointsEarned = -1;

namespace {

constexpr int HELP_LINE_COUNT = SKILL_COUNT * SKILL_HELP_LINES_PER_SKILL;
constexpr int HELP_LINE_SIZE = 128;
constexpr int HELP_FILE_LINES_PER_SKILL = 5;  // the fifth is a separator
constexpr int FLASH_STEP = 8;

const char* const SKILL_LABELS[SKILL_COUNT] = {"SHOT POWER",  "Flit Recovery", "Slash Power",
                                               "Shockwave",   "Decoy Stay",    "Shield Recovery",
                                               "Omega Crash"};

struct SkillScreen {
  int cursor;
  int16_t flash[SKILL_COUNT];
  char help[HELP_LINE_COUNT][HELP_LINE_SIZE];
  int background;
};

void AppendLevelsToReplay() {
  for (int i = 0; i < SKILL_COUNT; ++i) {
    AppendReplayElement(static_cast<int8_t>(skillLevels[i] & 0xFF));
  }
}

// Playback: the recorded levels, kept within each skill's range. A recording
// that ends inside them stops the playback instead of reading past its end.
void ReadLevelsFromReplay() {
  for (int i = 0; i < SKILL_COUNT; ++i) {
    int value = 0;
    if (!ReadReplayElement(value)) {
      leaveStageLoop = 1;
      return;
    }
    skillLevels[i] = static_cast<int16_t>(std::clamp<int>(value, 0, skillMaxLevels[i]));
  }
}

void ReadHelpText(SkillScreen& screen) {
  const int file =
      OpenDataFile(japanese == 1 ? "data/txt/skill.txt" : "data/txt/skill_en.txt");
  if (file == 0) return;
  int stored = 0;
  for (int line = 0; line < SKILL_COUNT * HELP_FILE_LINES_PER_SKILL && stored < HELP_LINE_COUNT;
       ++line) {
    char scratch[HELP_LINE_SIZE];
    const bool separator = (line + 1) % HELP_FILE_LINES_PER_SKILL == 0;
    char* target = separator ? scratch : screen.help[stored];
    if (ReadDataLine(target, HELP_LINE_SIZE, file) < 0) break;
    if (!separator) ++stored;
  }
  CloseDataFile(file);
}

// A purchase of the selected skill with the shot button.
void BuyAtCursor(SkillScreen& screen) {
  const int c = screen.cursor;
  if (GetButtonHold(buttonShot) != 1 || skillAvailable[c] == 0 ||
      skillLevels[c] >= skillMaxLevels[c]) {
    return;
  }
  ++skillLevels[c];
  --upgradePoints;
  RequestSound(0, SOUND_SLOT_DECIDE);
  screen.flash[c] = 255;
  if (upgradePoints <= 0) stageFrame = SKILL_SCREEN_FRAMES;
}

void DrawSkillScreen(const SkillScreen& screen) {
  DrawImage(0, 0, screen.background, false);
  for (int i = 0; i < SKILL_COUNT; ++i) {
    DrawBigText(96, 72 + 32 * i, SKILL_LABELS[i], screen.cursor == i ? 1 : 0);
  }
  DrawSkillBars(screen.cursor, screen.flash);
  char points[32];
  std::snprintf(points, sizeof points, "UPGRADE POINT %2d", upgradePoints);
  DrawBigText(96, 24, points, 1);
  const char(*help)[HELP_LINE_SIZE] = &screen.help[screen.cursor * SKILL_HELP_LINES_PER_SKILL];
  for (int j = 0; j < 3; ++j) DrawTextAt(96, 328 + 20 * j, help[j], COLOR_WHITE);
  if (skillAvailable[screen.cursor] == 0) DrawTextAt(96, 388, help[3], COLOR_WHITE);
}

// A skill's row of level boxes: one outline per level, filled up to its level.
void DrawLevelBoxes(int skill, int y, unsigned int color) {
  for (int level = 1; level <= skillMaxLevels[skill]; ++level) {
    const int x = (level + 12) * 32;
    DrawRect(x, y, x + 28, y + 10, color, false);
    if (level <= skillLevels[skill]) DrawRect(x, y, x + 28, y + 10, color, true);
  }
}

// Runs the screen until the points are spent (and the flash has faded), the
// time is up or the window closes; 0 for a closed window.
int RunSkillScreenLoop(SkillScreen& screen) {
  while (true) {
    PollInput(false, true);
    if (stageFrame < SKILL_SCREEN_FRAMES) {
      BuyAtCursor(screen);
      if (GetButtonHold(buttonUp) == 1) screen.cursor = (screen.cursor + SKILL_COUNT - 1) % SKILL_COUNT;
      if (GetButtonHold(buttonDown) == 1) screen.cursor = (screen.cursor + 1) % SKILL_COUNT;
    }
    bool flashing = false;
    for (int16_t& flash : screen.flash) {
      flash = static_cast<int16_t>(std::max(flash - FLASH_STEP, 0));
      flashing = flashing || flash > 0;
    }
    if (stageFrame >= SKILL_SCREEN_FRAMES && !flashing) return 1;
    UpdateSkillAvailability(false);
    DrawSkillScreen(screen);
    PlayRequestedSounds();
    if (EndFrame() == 0) return 0;
    stageFrame = (stageFrame + 1) % STAGE_COUNTER_WRAP;
  }
}

}  // namespace

void UpdateSkillAvailability(bool closeAgain) {
  const bool roundOpen = skillLevels[SKILL_FLIT_CHARGE] >= 3;
  const bool megaOpen = skillLevels[SKILL_SHIELD_CHARGE] >= 1;
  if (roundOpen || closeAgain) skillAvailable[SKILL_ROUND_ATTACK] = roundOpen ? 1 : 0;
  if (megaOpen || closeAgain) skillAvailable[SKILL_MEGA_CRASH] = megaOpen ? 1 : 0;
}

void DrawSkillBars(int cursor, const int16_t flash[]) {
  for (int i = 0; i < SKILL_COUNT; ++i) {
    const int y = 78 + 32 * i;
    const bool selected = cursor == i;
    if (skillAvailable[i] == 0) {
      DrawBigText(416, y - 6, "DISABLED", selected ? 1 : 0);
      continue;
    }
    DrawLevelBoxes(i, y, selected ? GetColor(255, 128, 128) : GetColor(255, 0, 0));
    // The purchase flash: the same boxes added on in cyan.
    SetBlendMode(BLEND_ADD, flash[i]);
    DrawLevelBoxes(i, y, GetColor(128, 255, 255));
    SetBlendMode(BLEND_NONE, 0);
  }
}

int RunSkillUpgradeScreen() {
  if (musicSet != 0) StopMusic();
  if (IsReplayPlayback()) {
    // Playback only takes the recorded levels. Nothing in a playback reads
    // the points or the snapshot: it shows no skill screen, cannot pause to
    // save, saves nothing automatically, and the next game starts afresh.
    ReadLevelsFromReplay();
    return 1;
  }
  stageFrame = 0;
  if (loadedPointsEarned >= 0) {
    upgradePointsEarned = loadedPointsEarned;
    loadedPointsEarned = -1;
  }
  if (sameStageRetry == 1) {
    upgradePointsEarned = stageStartPointsEarned;
    upgradePoints = stageStartPoints;
    std::copy(std::begin(stageStartSkillLevels), std::end(stageStartSkillLevels), skillLevels);
  }
  stageStartPointsEarned = upgradePointsEarned;
  stageStartPoints = upgradePoints;
  std::copy(std::begin(skillLevels), std::end(skillLevels), stageStartSkillLevels);
  upgradePoints = static_cast<int16_t>(upgradePoints + upgradePointsEarned);
  UpdateSkillAvailability(true);
  if (upgradePoints <= 0) {
    AppendLevelsToReplay();
    return 1;
  }

  SkillScreen screen{};
  LoadFrontendImage("data/skill/bg.bmp", &screen.background);
  ReadHelpText(screen);
  const int result = RunSkillScreenLoop(screen);
  AppendLevelsToReplay();
  FreeFrontendImage(&screen.background, 1);
  StopMusic();
  return result;
}
