#include "stage5_world.h"

#include <cstring>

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

void Stage5World::SetUp() {
  BuildTrigTables();
  ResetEnemyPools();
  ResetSolidObjects();
  ResetAllPlayerShots();
  ResetAllEffects();
  GameSrand(1);
  ResetBalanceTable();
  soundVolume = 0;
  stageNumber = 5;
  loadedEnemySet = 1;
  difficulty = 1;
  deathTimer = 0;
  autoPilot = 0;
  stageCleared = 0;
  stageFrame = 1000;
  bossFinished = 0;
  bossPresent = 0;
  bossGroupGone = 0;
  bossGroupDestroyed = 0;
  bossGroupSize = 0;
  bossGaugeShown = 0;
  bossGaugeValue = 0;
  stageLink = -1;
  stageLinkValue = 0;
  gravity = static_cast<double>(0.24f);
  waterMode = 0;
  waterLevel = -224;
  screenLocked = 0;
  cameraX = 0;
  cameraY = 0;
  scrollDirection = 0;
  scrollSpeed = 1.0;
  shakeActive = 0;
  mapColumns = 40;
  mapRows = 20;
  std::memset(collisionGrid, 0, sizeof collisionGrid);
  player.mapX = 700;
  player.mapY = 192;
  player.viewX = player.mapX - 384;
  player.viewY = player.mapY - 192;
  player.decoyTimer = 0;
  player.verticalPush = 0;
}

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

EnemyBullet& Stage5World::Bullet(int32_t kind, double viewX, double viewY, int16_t angle, double speed) {
  EnemyBullet* b = SpawnEnemyBullet(kind, 1, 1, 1, 0, viewX + 384, viewY + 192, speed, angle, -1);
  EXPECT_NE(b, nullptr);
  return *b;
}

void Stage5World::BulletFrame() { UpdateEnemyBullets(0, ENEMY_BULLET_POOL_SIZE); }
