/*
 * Checks how medals are collected, fill the shield and leave the pool. The tests put the ship at
 * the centre of the view, spawn medals into the shared pool and run UpdateMedal over the used
 * slots. A live medal is in state 2 and a taken or lost one is back at 0, so medalsCollected is
 * what tells those two apart. The camera and the death timer are globals, and the tests that
 * change them put them back.
 */
#include "core/medals.h"

#include "test_player_world.h"

namespace {

class Medals : public PlayerWorld {
 protected:
  void SetUp() override {
    PlayerWorld::SetUp();
    PlaceShip(0, 0);  // map (384, 192), hit radius 8
  }
  static void UpdateAll() {
    for (int slot = 0; slot < MEDAL_POOL_SIZE; ++slot)
      if (medals[slot].state > 0) UpdateMedal(static_cast<std::int16_t>(slot));
  }
};

TEST_F(Medals, PickupDistanceAndShieldFill) {
  struct Case {
    const char* what;
    double dx;  // medal offset from the ship
    std::int16_t shield;
    bool taken;
    std::int16_t shieldAfter;
    std::int16_t flash;
  };
  // The distance must be below 22 px; 22 itself is too far. A medal adds 200 to the shield, and
  // 3100 + 200 is cut to the full 3200.
  const Case cases[] = {
      {"21.9 px: taken", 21.9, 0, true, 200, 16},
      {"exactly 22 px: not taken", 22, 0, false, 0, 0},
      {"3100: filled to exactly 3200", 0, 3100, true, 3200, 16},
      {"full shield: counted, no fill, no flash", 0, 3200, true, 3200, 0},
  };
  for (const Case& c : cases) {
    ResetAllMedals();
    medalsCollected = 0;
    gaugeFlash = 0;
    player.shieldGauge = c.shield;
    SpawnMedal(0, player.mapX + c.dx, player.mapY);
    UpdateAll();  // goes live and may be taken in the same update
    EXPECT_EQ(medalsCollected, c.taken ? 1 : 0) << c.what;
    EXPECT_EQ(medals[0].state, c.taken ? 0 : 2) << c.what;
    EXPECT_EQ(player.shieldGauge, c.shieldAfter) << c.what;
    EXPECT_EQ(gaugeFlash, c.flash) << c.what;
  }
}

TEST_F(Medals, FullPoolLosesTheMedal) {
  // Spawns one medal more than there are slots. Had it replaced an older one, its x of 100 +
  // MEDAL_POOL_SIZE would show up below.
  for (int i = 0; i < MEDAL_POOL_SIZE + 1; ++i) SpawnMedal(1, 100 + i, 100);
  for (int i = 0; i < MEDAL_POOL_SIZE; ++i) EXPECT_DOUBLE_EQ(medals[i].mapX, 100 + i);
}

TEST_F(Medals, FrozenWhileTheShipIsDead) {
  SpawnMedal(0, player.mapX, player.mapY);
  deathTimer = 3;
  cameraX = -50;  // the view moves, the medal's view position is not refreshed
  UpdateAll();
  EXPECT_EQ(medals[0].state, 2);
  EXPECT_EQ(medalsCollected, 0);
  // The view position is map x - 384 + camera x. A refresh would have moved it by -50.
  EXPECT_DOUBLE_EQ(medals[0].viewX, player.mapX - 384);
  deathTimer = 0;
  cameraX = 0;
}

TEST_F(Medals, ScrolledOutOfViewIsGoneForGood) {
  SpawnMedal(0, 600, 192);
  UpdateAll();
  ASSERT_EQ(medals[0].state, 2);
  // The camera goes to -648, so the view x is 600 - 384 - 648 = -432, which is 48 px beyond the
  // left edge at -384. One more pixel removes the medal.
  cameraX = -(600 - 384 + 384 + 48);  // medal exactly 48 px left of the view: still there
  UpdateAll();
  EXPECT_EQ(medals[0].state, 2);
  cameraX -= 1;
  UpdateAll();
  EXPECT_EQ(medals[0].state, 0);
  EXPECT_EQ(medalsCollected, 0);
  cameraX = 0;
}

}  // namespace
