/*
 * Fills the global pools with hand-built records, so that a test can run the real update functions
 * on exactly the state it needs. SetUp resets the world first; enemies come next, since a part is
 * attached to an enemy and takes its position. Shots are written straight into the player's shot
 * slots.
 */
#include "enemy_fixture.h"

#include <cstring>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/player.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"
#include "support/world_reset.h"

void EnemyWorld::SetUp() { ResetEnemyWorld(1); }

Enemy& EnemyWorld::AddEnemy(int16_t slot, double x, double y, int16_t state) {
  Enemy& e = PutEnemyAt(enemies[slot], INERT_ENEMY_KIND, x, y, state);
  e.slot = slot;
  e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, x);
  e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, y);
  e.hp = 100;
  e.maxHp = 100;
  e.score = 2000;
  // A negative margin keeps a record that lies off the view from being removed.
  e.removeMargin = -1;
  e.hitRadius[0] = 16;
  // A band's end is exclusive and only grows here: slot 200 in a band ending at 200 or lower moves
  // that end to 201, so that a band pass reaches the record.
  for (int band = 0; band < ENEMY_BAND_COUNT; ++band)
    if (slot >= ENEMY_BAND_START[band] && slot < ENEMY_BAND_START[band + 1] && EnemyBandEnd(band) <= slot)
      EnemyBandEnd(band) = int16_t(slot + 1);
  return e;
}

EnemyPart& EnemyWorld::AddPart(Enemy& owner, int16_t listSlot, bool back, int16_t state) {
  int32_t index = back ? AttachBackPart(listSlot, INERT_PART_KIND, owner, 0, 0, 0, nullptr, 0)
                       : AttachFrontPart(listSlot, INERT_PART_KIND, owner, 0, 0, 0, nullptr, 0);
  EXPECT_GE(index, 0);
  EnemyPart& p = enemyParts[index];
  p.state = state;
  p.mapX = owner.mapX;
  p.mapY = owner.mapY;
  p.viewX = owner.viewX;
  p.viewY = owner.viewY;
  p.placed = 1;
  return p;
}

void EnemyWorld::AddMainShot(int slot, double x, double y, int32_t damage, uint8_t spentOnHit) {
  PutTestMainShot(slot, x, y, damage, spentOnHit);
}

// The slot is filled as a main shot at the far end, then turned into a slash whose origin is the
// near end. It is not spent on a hit, so one slash can touch several records.
void EnemyWorld::AddSlash(int slot, double fromX, double fromY, double toX, double toY, int32_t damage) {
  AddMainShot(slot, toX, toY, damage, 0);
  playerShots.kind[slot] = SHOT_KIND_SLASH;
  playerShots.level[slot] = 1;
  playerShots.originX[slot] = fromX;
  playerShots.originY[slot] = fromY;
  playerShots.hitRadius[slot][0] = 8;
}

void EnemyWorld::FillCells(int c0, int c1, int r0, int r1, int16_t code) {
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) collisionGrid[r][c] = code;
}
