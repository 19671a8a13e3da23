// The skill upgrade screen before each stage: points earned are added, spent
// on the seven skills, and the chosen levels recorded for replays.
// RunSkillUpgradeScreen is declared in core/services.h.
#pragma once

#include <cstdint>

enum SkillIndex : int {
  SKILL_MAIN_SHOT = 0,
  SKILL_FLIT_CHARGE = 1,
  SKILL_SLASH_ATTACK = 2,
  SKILL_ROUND_ATTACK = 3,  // opens at flit charge level 3
  SKILL_DECOY = 4,
  SKILL_SHIELD_CHARGE = 5,
  SKILL_MEGA_CRASH = 6,    // opens at shield charge level 1
};

constexpr int SKILL_SCREEN_FRAMES = 9600;  // the screen closes by itself after this
constexpr int SKILL_HELP_LINES_PER_SKILL = 4;  // three description lines and the unlock condition

// Points earned that a slot loaded on the title brings into its first skill
// screen (the game flow grants every game it starts 3 before that screen);
// -1 when the game was not loaded.
extern int16_t loadedPointsEarned;

// Opens the round attack and the mega crash when their preconditions hold;
// closeAgain: also close them when the preconditions do not hold.
void UpdateSkillAvailability(bool closeAgain);
// Draws the seven level rows, the cursor's row brighter, each lit in cyan by
// its purchase flash (0..255).
void DrawSkillBars(int cursor, const int16_t flash[]);
