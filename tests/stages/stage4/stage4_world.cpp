/*
 * Prepares a stage-4 world on top of the general kind fixture and gives its tests short ways to
 * spawn a kind, place the ship and look through the bullet and part pools.
 */
#include "stage4_world.h"

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/player.h"
#include "core/spawn.h"

void Stage4World::SetUp() {
  KindWorld::SetUp();
  stageNumber = 4;
  loadedEnemySet = 1;
  player.invulnerableFrames = 30000;  // hits on the ship change nothing here
}

Enemy& Stage4World::SpawnStage4(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction,
                                int32_t bandCode) {
  return Spawn(kind, mapX, mapY, subtype, direction, 0, bandCode);
}

EnemyBullet* Stage4World::FirstBullet(int32_t kind) {
  for (EnemyBullet& b : enemyBullets)
    if (b.kind == kind) return &b;
  return nullptr;
}

int Stage4World::CountLiveParts() {
  int n = 0;
  for (const EnemyPart& p : enemyParts) n += p.kind >= 0 ? 1 : 0;
  return n;
}

void Stage4World::PutTarget(double mapX, double mapY) {
  player.mapX = mapX;
  player.mapY = mapY;
  // Map and view positions must agree: map point (400, 200) becomes view point (16, 8).
  player.viewX = mapX - 384;
  player.viewY = mapY - 192;
}
