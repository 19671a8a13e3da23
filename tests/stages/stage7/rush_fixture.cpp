/*
 * Sets up a stage 7 world with the rush state cleared, then lets a test spawn records and step
 * enemies and bullets frame by frame.
 */
#include "rush_fixture.h"

#include "core/camera.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/hud.h"
#include "core/player.h"
#include "core/spawn.h"
#include "enemies/bullets.h"
#include "support/world_reset.h"

// Tests also call this between the cases of a loop, so it must clear whatever the last case left.
void RushWorld::SetUp() {
  ResetEnemyWorld(7);
  bossGroupSize = 1;
  bossBeatenInTime = 0;
  bossRushStage = 0;
  bossGaugeValue = 0;
  bossGaugeShown = 0;
  stageLink = -1;
  stageLinkB = -1;
  scrollSpeed = 0.0;
  PutShipAt(200, 192);
  player.invulnerableFrames = 0;
}

void RushWorld::TearDown() {
  stageNumber = 0;
  difficulty = 1;
}

Enemy& RushWorld::Spawn(int32_t spawnCode, double mapX, double mapY, int16_t subtype) {
  Enemy* e = SpawnEnemy(0, spawnCode, 0, nullptr, 0, 0, subtype, mapX, mapY);
  EXPECT_NE(e, nullptr);
  return *e;
}

void RushWorld::Frame() {
  // The ship never takes a hit here: the tests look at the bosses.
  deathTimer = 0;
  // Raised only around the step, since balance look-ups take row 3 while it is set.
  autoPilot = 1;
  StepEnemiesAndBullets();
  autoPilot = 0;
}

void RushWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

int RushWorld::CountEnemies(int32_t kind) { return CountEnemiesOfKind(kind); }

// First match in pool order, or null.
Enemy* RushWorld::FindEnemy(int32_t kind) {
  for (Enemy& e : enemies)
    if (e.kind == kind) return &e;
  return nullptr;
}
