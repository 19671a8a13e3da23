/*
 * Gives the stage-2 tests a common start and the means to place records and step the game. The
 * world lives in global pools and grids, so a test that loops over cases calls SetUp again to
 * begin each one afresh. It then places enemies, blocks or the ship and runs frames.
 */
#include "stage2_world.h"

#include <cstring>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/map.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/weapons.h"
#include "enemies/kinds_rules.h"
#include "support/world_reset.h"

void Stage2World::SetUp() {
  ResetEnemyWorld(1);
  for (int r = 0; r < BALANCE_ROWS; ++r)
    for (int c = 0; c < 3; ++c) balanceTable[r][c] = 1000;
  ClearSoundRequests();
  stageNumber = 2;
  bossPresent = 0;
  bossGroupGone = bossGroupDestroyed = 0;
  bossGroupSize = 1;
  stageLink = -1;
  stageLinkB = -1;
  stageLinkValue = 0;
  bossSlowPhase = bossWallPattern = extraHammerState = -1;
  frontTilesBeforeTopBand = 0;
  scrollSpeed = 0.0;
  mapColumns = 200;
  mapRows = 100;
  for (auto& row : attributeGrid)
    for (int16_t& code : row) code = -1;
  for (auto& row : enemyGrid)
    for (int32_t& code : row) code = -1;
  for (int16_t& c : loopStartCol) c = -1;
  for (int16_t& c : loopEndCol) c = -1;
  for (double& x : checkpointX) x = -1;
  activeLoop = -1;
  PutShip(2000, 2000);
}

Enemy& Stage2World::Spawn(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction,
                          int32_t bandCode) {
  // With the default base 64, kind 24 becomes code 88; a base of 0 takes 24 off instead, so the
  // same kind gives code 0.
  int32_t code = bandCode == 0 ? kind - 24 : bandCode + kind;
  Enemy* e = SpawnEnemy(0, code, direction, nullptr, 0, 0, subtype, mapX, mapY);
  EXPECT_NE(e, nullptr);
  return *e;
}

Enemy& Stage2World::AddInertEnemy(double mapX, double mapY) {
  Enemy& e = Spawn(34, mapX, mapY, 0, 0, 112);
  // No handler sets this record up, so its state, hit points and circle are written by hand.
  e.state = 2;
  e.hitMode = 2;
  e.hp = e.maxHp = 100;
  e.removeMargin = -1;
  e.hitRadius[0] = 16;
  e.hitOffsetX[0] = e.hitOffsetY[0] = 0;
  return e;
}

void Stage2World::Frame() {
  UpdateCamera();
  StepEnemiesAndBullets();
  // Counted last, so the whole step sees the number the frame began with.
  ++stageFrame;
}

void Stage2World::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

void Stage2World::PutShip(double mapX, double mapY) {
  player.mapX = mapX;
  player.mapY = mapY;
  // Worked out once from the present camera: with the camera at 0, map (2000, 2000) gives view
  // (1616, 1808).
  player.viewX = mapX - 384 + cameraX;
  player.viewY = mapY - 192 + cameraY;
}

void Stage2World::FillCells(int c0, int c1, int r0, int r1, int16_t code) {
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) collisionGrid[r][c] = code;
}

void Stage2World::AddMainShot(double x, double y, int32_t damage) { PutTestMainShot(0, x, y, damage); }

int Stage2World::CountEnemies(int32_t kind, int16_t subtype) {
  int n = 0;
  // The default -99 matches every sub-type; the record's state is not looked at.
  for (const Enemy& e : enemies) n += e.kind == kind && (subtype == -99 || e.subtype == subtype) ? 1 : 0;
  return n;
}

int Stage2World::CountBullets(int32_t kind) { return CountBulletsOfKind(kind); }

EnemyPart* Stage2World::FrontPart(const Enemy& e, int slot) { return FrontPartAt(e, slot); }
EnemyPart* Stage2World::BackPart(const Enemy& e, int slot) { return BackPartAt(e, slot); }
