/*
 * Gives stage-5 tests a known starting world, then lets them place single enemies or bullets and
 * step each pool by hand; enemies and bullets advance through separate calls.
 */
#include "stage5_world.h"


#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"
#include "support/world_reset.h"

// The gravity literal is a float widened to double, so it differs slightly from a double 0.24.
void Stage5World::SetUp() {
  ResetFixtureWorld(5, 40, 20);
  loadedEnemySet = 1;
  bossPresent = 0;
  bossGaugeShown = 0;
  bossGaugeValue = 0;
  stageLink = -1;
  stageLinkValue = 0;
  gravity = static_cast<double>(0.24f);
  waterLevel = -224;
  shakeActive = 0;
  PutShipAt(700, 192);
  player.decoyTimer = 0;
  player.verticalPush = 0;
}

// Band must be 0 to 5; kind 27 in the default band 2 gives code 27 + 64 = 91.
Enemy& Stage5World::Spawn(int32_t kind, int16_t subtype, double mapX, double mapY, int32_t angle, int band) {
  static const int32_t KIND_OFFSET[6] = {-24, 8, 64, 112, 160, 208};
  const int32_t code = kind + KIND_OFFSET[band];
  Enemy* e = SpawnEnemy(0, code, angle, nullptr, 0, 0, subtype, mapX, mapY);
  EXPECT_NE(e, nullptr);
  return *e;
}

void Stage5World::Frame() {
  for (int16_t slot = 0; slot < ENEMY_POOL_SIZE; ++slot) UpdateEnemy(enemies[slot], slot);
}

// Adding (384, 192) turns view into map coordinates, which holds only while the camera stays at
// the top-left.
EnemyBullet& Stage5World::Bullet(int32_t kind, double viewX, double viewY, int16_t angle, double speed) {
  EnemyBullet* b = SpawnEnemyBullet(kind, 1, 1, 1, 0, viewX + 384, viewY + 192, speed, angle, -1);
  EXPECT_NE(b, nullptr);
  return *b;
}

void Stage5World::BulletFrame() { UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE); }
