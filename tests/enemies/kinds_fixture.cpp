/*
 * Builds on the enemy fixture to run spawned records through whole frames and count what they
 * leave in the pools. Tests spawn a record, step frames until a state or a count is reached, then
 * read the global pools.
 */
#include "kinds_fixture.h"

#include "core/balance.h"
#include "core/effects.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hit_test.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/spawn.h"
#include "enemies/bullets.h"
#include "enemies/enemy_dispatch.h"
#include "support/world_reset.h"

// The base reset has to run first, or it could undo the values set after it.
void KindWorld::SetUp() {
  EnemyWorld::SetUp();
  ResetAllMedals();
  for (auto& row : attributeGrid)
    for (int16_t& code : row) code = -1;
  // Fire periods as written, on every difficulty.
  for (int r = 0; r < BALANCE_ROWS; ++r)
    for (int c = 0; c < 3; ++c) balanceTable[r][c] = 1000;
  skillLevelTotal = 12;
  bossPresent = 0;
}

// The spawn code is the band code plus the kind: kind 22 with the default 64 gives 86.
Enemy& KindWorld::Spawn(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction,
                        int32_t spawnParamB, int32_t bandCode) {
  Enemy* e = SpawnEnemy(0, bandCode + kind, direction, nullptr, 0, spawnParamB, subtype, mapX, mapY);
  EXPECT_NE(e, nullptr);
  return *e;
}

// Enemies go before bullets, so a bullet fired in this frame is already updated in it. Each band's
// end is read just before its pass.
void KindWorld::Frame() {
  for (int band = 2; band < ENEMY_BAND_COUNT; ++band)
    UpdateEnemyBand(player.mapX, player.mapY, ENEMY_BAND_START[band], EnemyBandEnd(band));
  UpdateEnemyBullets(0, ENEMY_BULLET_LOW_END);
  UpdateEnemyBullets(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE);
}

void KindWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

// The state is checked only after a frame has run, so a record already in that state still costs
// one frame and gives 1, not 0.
int KindWorld::FramesUntilState(const Enemy& e, int16_t state, int limit) {
  for (int i = 1; i <= limit; ++i) {
    Frame();
    if (e.state == state) return i;
  }
  return -1;
}

int KindWorld::CountBullets(int32_t kind) {
  int n = 0;
  // A free slot has a negative kind and is left out even when a negative argument asks for every
  // kind.
  for (const EnemyBullet& b : enemyBullets) n += b.kind >= 0 && (kind < 0 || b.kind == kind) ? 1 : 0;
  return n;
}

int KindWorld::CountEffects() {
  int n = 0;
  for (const Effect& fx : effects) n += fx.state != 0 ? 1 : 0;
  return n;
}

int KindWorld::CountMedals(int16_t kind) {
  int n = 0;
  for (const Medal& m : medals) n += m.state != 0 && (kind < 0 || m.kind == kind) ? 1 : 0;
  return n;
}

int KindWorld::CountEnemies(int32_t kind) { return CountEnemiesOfKind(kind); }

// The damage equals the hit points left, so 100 hit points take a hit of 100.
void KindWorld::Kill(Enemy& e) { DamageEnemy(e.hp, e); }
