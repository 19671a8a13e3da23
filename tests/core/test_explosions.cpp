/*
 * Fires explosion bursts into emptied pools and checks what they leave behind: effects in one
 * pool, flying chunks among the enemy bullets, a sound request and a number of random draws. The
 * selector passed to a burst changes its effect kinds and its sound, and the sign of gravity can
 * turn its chunks. Nothing is updated after a spawn, so the records are examined just as the burst
 * wrote them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/records.h"
#include "core/sound.h"
#include "support/generator_steps.h"
#include "support/world_reset.h"

namespace {

int LiveEffects() {
  int n = 0;
  for (const Effect& e : effects) n += e.state != 0;
  return n;
}

std::vector<int> ChunkSlots() {
  std::vector<int> slots;
  for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
    // Chunks have no pool of their own: they are enemy bullets of kind 15 and take up bullet
    // slots.
    if (enemyBullets[i].kind == 15) slots.push_back(i);
  }
  return slots;
}

class ExplosionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    ResetAllEffects();
    ResetEnemyBulletPool();
    // Requests are taken only for slots that hold a sound (a failed load counts).
    FillSoundSlots(-1);
    cameraX = cameraY = 0;
    gravity = 0.24;
    stageCleared = 0;
    loadedEnemySet = 0;
    GameSrand(4321);
  }
  void TearDown() override {
    loadedEnemySet = -1;
    ClearSoundSlots();
  }

  // Kinds of the live effects in spawn order (slowing ones + 100).
  std::vector<int> EffectKinds() {
    std::vector<int> kinds;
    // Walks by slot, which matches spawn order only for a burst made into a freshly reset pool;
    // once slots have been freed, a newer effect could sit before an older one.
    for (const Effect& e : effects) {
      if (e.state != 0) kinds.push_back(e.kind + (e.slowing ? 100 : 0));
    }
    return kinds;
  }
};

TEST_F(ExplosionTest, EachBurstSpawnsAndDrawsItsCounts) {
  using Burst = std::function<void()>;
  struct Case {
    const char* name;
    Burst burst;
    int effects, chunks, draws;
  };
  const double x = 400, y = 200;
  // The numbers are live effects, chunks and draws. Each debris piece costs 6 draws: Huge goes
  // from 11 to 21 effects and from 45 to 105 draws, Smaller from 4 to 7 and from 15 to 33.
  const Case cases[] = {
      {"Huge", [&] { SpawnExplosionHuge(0, 1, x, y); }, 11, 5, 45},
      {"Huge debris", [&] { SpawnExplosionHuge(1, 1, x, y); }, 21, 5, 105},
      {"LargeBigFlash", [&] { SpawnExplosionLargeBigFlash(0, 1, x, y); }, 10, 4, 41},
      {"LargeBigFlash debris", [&] { SpawnExplosionLargeBigFlash(1, 1, x, y); }, 18, 4, 89},
      {"Large", [&] { SpawnExplosionLarge(0, 1, x, y); }, 10, 4, 41},
      {"Large debris", [&] { SpawnExplosionLarge(1, 1, x, y); }, 18, 4, 89},
      {"Medium", [&] { SpawnExplosionMedium(0, 1, x, y); }, 10, 3, 40},
      {"Medium debris", [&] { SpawnExplosionMedium(1, 1, x, y); }, 17, 3, 82},
      {"SmallDebris", [&] { SpawnExplosionSmallDebris(x, y); }, 11, 2, 53},
      {"Small", [&] { SpawnExplosionSmall(0, 1, x, y); }, 6, 2, 23},
      {"Small debris", [&] { SpawnExplosionSmall(1, 1, x, y); }, 10, 2, 47},
      {"Smaller", [&] { SpawnExplosionSmaller(0, 1, x, y); }, 4, 2, 15},
      {"Smaller debris", [&] { SpawnExplosionSmaller(1, 1, x, y); }, 7, 2, 33},
      {"Tiny", [&] { SpawnExplosionTiny(1, x, y); }, 5, 0, 17},
      {"TinyCurrentSet", [&] { SpawnExplosionTinyCurrentSet(x, y); }, 3, 0, 9},
  };
  for (const Case& c : cases) {
    ResetAllEffects();
    ResetEnemyBulletPool();
    uint32_t before = randomState;
    c.burst();
    EXPECT_EQ(LiveEffects(), c.effects) << c.name;
    EXPECT_EQ(static_cast<int>(ChunkSlots().size()), c.chunks) << c.name;
    EXPECT_EQ(GeneratorDrawsBetween(before, randomState), c.draws) << c.name;

    // Full pools spawn nothing but draw just as much.
    for (Effect& e : effects) e.state = 1;
    for (EnemyBullet& b : enemyBullets) b.kind = 0;
    before = randomState;
    c.burst();
    EXPECT_EQ(GeneratorDrawsBetween(before, randomState), c.draws) << c.name << " with full pools";
  }
}

TEST_F(ExplosionTest, OtherSetSelectorPicksTheStandard2LookAndSound) {
  SpawnExplosionMedium(1, 2, 400, 200);
  std::vector<int> kinds = EffectKinds();
  // Nine ring effects, one flash and seven debris pieces make 17. A value of 127 is kind 27 with
  // slowing set, while the flash, 17, does not slow.
  ASSERT_EQ(kinds.size(), 17u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(kinds[i], 127) << i;  // both rings
  EXPECT_EQ(kinds[9], 17);                                     // flash
  for (int i = 10; i < 17; ++i) {
    EXPECT_TRUE(kinds[i] == 114 || kinds[i] == 115) << kinds[i];
  }
  EXPECT_EQ(soundRequests[36], 1);
  EXPECT_EQ(soundRequests[20], 0);
}

TEST_F(ExplosionTest, NeutralSelectorMixesStandard2RingsWithStandard1FlashDebrisAndSound) {
  SpawnExplosionLarge(1, 0, 400, 200);
  std::vector<int> kinds = EffectKinds();
  ASSERT_EQ(kinds.size(), 18u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds[i], 127);
  for (int i = 6; i < 9; ++i) EXPECT_EQ(kinds[i], 117);
  EXPECT_EQ(kinds[9], 1);
  for (int i = 10; i < 18; ++i) EXPECT_TRUE(kinds[i] >= 105 && kinds[i] <= 107) << kinds[i];
  EXPECT_EQ(soundRequests[19], 1);
  // The chunks carry the neutral look in their removal margin.
  for (int slot : ChunkSlots()) EXPECT_EQ(enemyBullets[slot].removeMargin, 1002.0);
}

TEST_F(ExplosionTest, ReversedGravityTurnsChunksDownExceptForTheBigFlash) {
  gravity = -0.24;
  SpawnExplosionLarge(0, 1, 400, 200);
  // Angles between 0 and 512 point down the screen, those above 512 up. An empty list would pass
  // this loop, but the burst table already fixes four chunks for this burst.
  for (int slot : ChunkSlots()) {
    EXPECT_LT(enemyBullets[slot].angle, 512) << "downward";
    EXPECT_GT(enemyBullets[slot].angle, 0);
  }
  // Removes the downward chunks of the first burst, which would otherwise be listed again and fail
  // the upward check.
  ResetEnemyBulletPool();
  SpawnExplosionLargeBigFlash(0, 1, 400, 200);
  for (int slot : ChunkSlots()) EXPECT_GT(enemyBullets[slot].angle, 512) << "upward";
}

TEST_F(ExplosionTest, ChunksFallBackToTheLowBulletSlotsFromTheLowest) {
  // Kind 3 makes the upper slots taken without ChunkSlots counting them, so the five chunks of a
  // huge burst must land in slots 0 to 4.
  for (int i = ENEMY_BULLET_LOW_END; i < ENEMY_BULLET_POOL_SIZE; ++i) enemyBullets[i].kind = 3;
  SpawnExplosionHuge(0, 1, 400, 200);
  EXPECT_EQ(ChunkSlots(), (std::vector<int>{0, 1, 2, 3, 4}));
  const EnemyBullet& chunk = enemyBullets[0];
  EXPECT_EQ(chunk.state, 1);
  EXPECT_DOUBLE_EQ(chunk.speed, 9.8);
  EXPECT_EQ(chunk.removeMargin, 1000.0);
}

}  // namespace
