#pragma once
#include <cstdint>

// The player's weapons: one table of 101 slots kept as parallel arrays.
//   0-59   main weapon, 12 groups of five (slot 5g + 4 the main shot, the others side shots)
//   60     shield-break burst
//   61-80  slash attacks along a flit
//   81-100 round attacks at the end of a flit
// Hits on enemies, parts, missiles and bullets are tested by the targets'
// own updates; the shot loop only tests solid objects and terrain.

constexpr int PLAYER_SHOT_COUNT = 101;
constexpr int MAIN_SHOT_GROUPS = 12;
constexpr int SHIELD_BREAK_SLOT = 60;
constexpr int FIRST_SLASH_SLOT = 61;
constexpr int LAST_SLASH_SLOT = 80;
constexpr int FIRST_ROUND_SLOT = 81;
constexpr int LAST_ROUND_SLOT = 100;
constexpr int PLAYER_SHOT_HIT_CIRCLES = 8;

// Shot kinds.
constexpr int SHOT_KIND_MAIN = 0;          // 0-2 main shots
constexpr int SHOT_KIND_SIDE = 3;          // 3-5 side shots
constexpr int SHOT_KIND_SHIELD_BREAK = 6;
constexpr int SHOT_KIND_SLASH = 7;         // slash levels 1-3
constexpr int SHOT_KIND_ROUND = 8;         // round attack levels 1-3
constexpr int SHOT_KIND_MEGA_FIRST = 9;    // 9-13: mega crash types 1-5 (kind = type + 8)
constexpr int SHOT_KIND_MEGA_LAST = 13;
constexpr int SHOT_KIND_HEAVY_SLASH = 14;  // slash levels 4-5
constexpr int SHOT_KIND_HEAVY_ROUND = 15;  // round attack levels 4-5
constexpr int SHOT_KIND_COUNT = 16;

struct PlayerShots {
  std::int32_t state[PLAYER_SHOT_COUNT];    // 0 free, 1 new, 2 active, 3 vanishing
  std::int32_t kind[PLAYER_SHOT_COUNT];
  double viewX[PLAYER_SHOT_COUNT], viewY[PLAYER_SHOT_COUNT];
  double mapX[PLAYER_SHOT_COUNT], mapY[PLAYER_SHOT_COUNT];  // a slash: its head
  std::int16_t heading[PLAYER_SHOT_COUNT];  // direction of travel
  std::int16_t angle[PLAYER_SHOT_COUNT];    // rotation of sprite and hit-circle offsets
  std::int32_t damage[PLAYER_SHOT_COUNT];
  double speed[PLAYER_SHOT_COUNT];
  double velX[PLAYER_SHOT_COUNT], velY[PLAYER_SHOT_COUNT];
  std::int16_t hitRadius[PLAYER_SHOT_COUNT][PLAYER_SHOT_HIT_CIRCLES];  // 0 ends the list
  double hitOffsetAlong[PLAYER_SHOT_COUNT][PLAYER_SHOT_HIT_CIRCLES];
  std::int16_t hitOffsetAcross[PLAYER_SHOT_COUNT][PLAYER_SHOT_HIT_CIRCLES];
  double offViewMargin[PLAYER_SHOT_COUNT];  // negative: never removed for leaving the view
  double drawMargin[PLAYER_SHOT_COUNT];
  std::int32_t age[PLAYER_SHOT_COUNT];      // mod 0x0FFFFFFF
  std::int32_t frame[PLAYER_SHOT_COUNT];    // among the kind's 12 cells
  std::int16_t blendMode[PLAYER_SHOT_COUNT];
  std::int16_t blendParam[PLAYER_SHOT_COUNT];
  double scale[PLAYER_SHOT_COUNT];          // percent; a burst's hit circle grows with it
  double fullScale[PLAYER_SHOT_COUNT];      // > 0: scale from the fourth update, muzzle flash scale
  std::int16_t level[PLAYER_SHOT_COUNT];    // slash/round: weapon level; bursts: frame step
  std::int16_t width[PLAYER_SHOT_COUNT];    // slash: drawn band width; bursts: step reversals
  std::int16_t hitDelay[PLAYER_SHOT_COUNT]; // slash: 1 after its one damaging update
  double originX[PLAYER_SHOT_COUNT], originY[PLAYER_SHOT_COUNT];  // slash: tail; bursts: size, growth
  double auxA[PLAYER_SHOT_COUNT], auxB[PLAYER_SHOT_COUNT];        // slash: tail view pos; bursts: target scale
  std::uint8_t spentOnHit[PLAYER_SHOT_COUNT];   // 1: ends on its first hit and off view
  std::uint8_t hitsNow[PLAYER_SHOT_COUNT];      // 1: deals damage this frame
  double flashOffsetX[PLAYER_SHOT_COUNT], flashOffsetY[PLAYER_SHOT_COUNT];
  std::int16_t flashAngle[PLAYER_SHOT_COUNT];
  std::int16_t flashFrame[PLAYER_SHOT_COUNT];   // drawn while below 4; 100 = none
  std::uint8_t vanishStarted[PLAYER_SHOT_COUNT];
};

extern PlayerShots playerShots;

void ResetAllPlayerShots();
void ResetPlayerShot(std::int16_t slot);
// The main weapon for one frame (called by the ship movement).
void UpdateMainWeapon();
// Starts a slot without testing whether it is free.
void SpawnWeaponShot(double x, double y, double extra, std::int16_t heading, std::int16_t kind,
                     std::int16_t slot);
// Starts a group's main shot at the muzzle, with its muzzle flash.
void SpawnMainShot(std::int16_t kind, std::int16_t slot, std::int16_t muzzleX, std::int16_t muzzleY);
// Starts a slot only when it is free.
void SpawnPlayerShotInSlot(std::int16_t slot, std::int16_t kind, std::int16_t level, double x, double y,
                           double originX, double originY);
// The per-frame pass over all slots: kind routine, drawing, solid objects and terrain.
void UpdatePlayerShots();

// Slots 61-80 hold the slashes, which hit along the segment from tail to head.
inline bool IsSlashSlot(int slot) { return slot >= FIRST_SLASH_SLOT && slot <= LAST_SLASH_SLOT; }

// The spark a slash hit leaves: -1 for a slot that is not a live slash.
int GetSlashHitEffectKind(std::int16_t slot);
int GetSlashHitEffectAngle(std::int16_t slot);
int GetSlashHitEffectSpeed(std::int16_t slot);
// That spark at (x, y); nothing for a slot that is not a live slash.
void SpawnSlashHitSpark(std::int16_t slot, double x, double y);

// Kind routines: one update of a slot of that kind.
void UpdateMainShot(std::int16_t slot);
void UpdateSideShot(std::int16_t slot);
void UpdateShieldBreakBurst(std::int16_t slot);
void UpdateSlash(std::int16_t slot);
// The width of a slash's band at its level (1-3), plain or heavy.
std::int16_t SlashWidth(std::int16_t level, bool heavy);
void UpdateRoundAttack(std::int16_t slot);
void UpdateMegaBurst(std::int16_t slot);
void UpdateHeavySlash(std::int16_t slot);
void UpdateHeavyRoundAttack(std::int16_t slot);
