/*
 * Puts the game's global state into a known start for tests, then places single records in it and
 * steps or inspects them. ResetEnemyWorld builds on ResetFixtureWorld, and both empty the pools,
 * so ships, enemies, parts and shots are to be placed after the reset and before
 * StepEnemiesAndBullets. Everything here works on shared globals, so what one test leaves behind
 * lasts until something resets it.
 */
#include "support/world_reset.h"

#include <cstring>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/player.h"
#include "core/terrain.h"
#include "core/weapons.h"
#include "core/records.h"
#include "core/services.h"
#include "core/sound.h"

void ResetBalanceTable() { std::memcpy(balanceTable, BALANCE_DEFAULTS, sizeof balanceTable); }

void ClearSoundRequests() {
  std::memset(soundRequests, 0, sizeof soundRequests);
  std::memset(soundCooldowns, 0, sizeof soundCooldowns);
}

void FillSoundSlots(int handle) {
  soundVolume = 100;
  for (int& h : soundHandles) h = handle;
  ClearSoundRequests();
}

// Only the handles change; the volume stays at the 100 that FillSoundSlots set until a fixture
// reset puts it back to 0.
void ClearSoundSlots() {
  for (int& h : soundHandles) h = 0;
}

void ResetFixtureWorld(int16_t stage, int16_t columns, int16_t rows) {
  BuildTrigTables();
  ResetEnemyPools();
  ResetSolidObjects();
  ResetAllPlayerShots();
  ResetAllEffects();
  // A fixed seed makes the game's random numbers repeat from one test to the next.
  GameSrand(1);
  ResetBalanceTable();
  soundVolume = 0;
  stageNumber = stage;
  loadedEnemySet = 0;
  difficulty = 1;
  deathTimer = 0;
  autoPilot = 0;
  stageCleared = 0;
  stageFrame = 1000;
  bossFinished = 0;
  bossGroupGone = 0;
  bossGroupDestroyed = 0;
  bossGroupSize = 0;
  upgradePointsEarned = 0;
  gravity = 0.24;
  waterMode = 0;
  waterLevel = 0;
  screenLocked = 0;
  cameraX = 0;
  cameraY = 0;
  scrollDirection = 0;
  scrollSpeed = 1.0;
  shakeX = shakeY = 0;
  mapColumns = columns;
  mapRows = rows;
  // The whole grid is cleared, not just columns x rows, so no cell of an earlier, larger map
  // survives.
  std::memset(collisionGrid, 0, sizeof collisionGrid);
}

void ResetEnemyWorld(int16_t stage) {
  ResetFixtureWorld(stage, 40, 20);
  PutShipAt(700, 40);
  player.hitRadius = 4;
  player.decoyTimer = 0;
  player.shieldGauge = 0;
  player.lives = 3;
  score = 0;
}

// The offset is fixed and cameraX and cameraY are not read, so the view point fits only a camera
// at (0, 0). The ship at (700, 40) gets the view point (316, -152).
void PutShipAt(double mapX, double mapY) {
  player.mapX = mapX;
  player.mapY = mapY;
  player.viewX = player.mapX - 384;
  player.viewY = player.mapY - 192;
}

Enemy& PutEnemyAt(Enemy& e, int32_t kind, double x, double y, int16_t state) {
  // The slot is found by address; a record outside the pool matches nothing here and gets no slot
  // from this loop.
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i)
    if (&enemies[i] == &e) e.slot = static_cast<int16_t>(i);  // as its allocation writes it
  ResetEnemy(e);
  e.kind = kind;
  e.state = state;
  e.mapX = x;
  e.mapY = y;
  return e;
}

// Links both ways: the part points at its owner, and the owner's list holds the part's index.
// Parts the owner listed before drop out of the list but are not reset themselves.
EnemyPart& PutOnlyFrontPart(Enemy& owner, int index, int32_t kind, double x, double y) {
  EnemyPart& p = enemyParts[index];
  ResetEnemyPart(p);
  p.kind = kind;
  p.state = 2;
  p.placed = 1;
  p.owner = &owner;
  p.mapX = x;
  p.mapY = y;
  owner.frontParts[0] = static_cast<int16_t>(index);
  owner.frontPartCount = 1;
  return p;
}

int CountEnemiesOfKind(int32_t kind) {
  int n = 0;
  for (const Enemy& e : enemies) n += e.kind == kind ? 1 : 0;
  return n;
}

int CountBulletsOfKind(int32_t kind) {
  int n = 0;
  for (const EnemyBullet& b : enemyBullets) n += b.kind == kind ? 1 : 0;
  return n;
}

// Writes only the fields below; any others of the slot keep what the last reset or shot left
// there.
void PutTestMainShot(int slot, double x, double y, int32_t damage, uint8_t spentOnHit) {
  playerShots.state[slot] = 2;
  playerShots.kind[slot] = SHOT_KIND_MAIN;
  playerShots.mapX[slot] = x;
  playerShots.mapY[slot] = y;
  playerShots.angle[slot] = 0;
  playerShots.damage[slot] = damage;
  playerShots.hitRadius[slot][0] = 4;
  playerShots.hitRadius[slot][1] = 0;
  playerShots.hitOffsetAlong[slot][0] = 0;
  playerShots.hitOffsetAcross[slot][0] = 0;
  playerShots.spentOnHit[slot] = spentOnHit;
  playerShots.hitsNow[slot] = 1;
}

void StepEnemiesAndBullets() {
  for (int band = 0; band < ENEMY_BAND_COUNT; ++band)
    UpdateEnemyBand(player.mapX, player.mapY, ENEMY_BAND_START[band], EnemyBandEnd(band));
  // The two ranges meet at ENEMY_BULLET_LOW_END, so no bullet is updated twice in a step.
  UpdateEnemyBullets(0, ENEMY_BULLET_LOW_END);
  UpdateEnemyBullets(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE);
}

DeathFlashSeen LookAtDeathFlash() {
  constexpr int16_t DEATH_FLASH_KIND = 4;
  for (int16_t slot = 0; slot < EFFECT_POOL_SIZE; ++slot) {
    Effect& e = effects[slot];
    if (e.state == 0 || e.kind != DEATH_FLASH_KIND) continue;
    // Run before the tint is read, because a flash in state 1 has not yet taken its colour. This
    // advances the effect itself, so looking changes the world.
    if (e.state == 1) effectBehaviours[DEATH_FLASH_KIND](slot);
    // Only the first live flash in slot order is reported; later ones are not looked at.
    return {true, slot >= EFFECT_TOP_LAYER_FIRST, e.tintR == 255 && e.tintG == 0 && e.tintB == 0};
  }
  return {false, false, false};
}
