// Drone launchers and drones (the launch rhythm, the spin cell, terrain,
// homing on the screen) and the wall blocks (facing pieces, who smashes them,
// the debris, the offset by the scroll direction).
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/player.h"
#include "stage2_world.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

class DronesAndWalls : public Stage2World {};

TEST_F(DronesAndWalls, LauncherSendsADroneEverySixtyFourFrames) {
  Spawn(STAGE2_ENEMY_DRONE_LAUNCHER, 400, 300, 0, 0);
  std::vector<int> launches;
  for (int frame = 1; frame <= 200; ++frame) {
    int before = CountEnemies(STAGE2_ENEMY_DRONE);
    Frame();
    if (CountEnemies(STAGE2_ENEMY_DRONE) > before) launches.push_back(frame);
  }
  EXPECT_EQ(launches, (std::vector<int>{65, 129, 193}));  // 64 frames after the set-up frame
}

TEST_F(DronesAndWalls, DroneFliesOutBrakesOpensAndHomes) {
  PutShip(500, 300);
  autoPilot = 1;  // no contact with the ship
  Enemy& drone = Spawn(STAGE2_ENEMY_DRONE, 300, 300, 0, 0);
  Frame();
  EXPECT_EQ(drone.hp, 44);
  EXPECT_EQ(drone.score, 1200);
  Frames(48);
  EXPECT_EQ(drone.phase, 1);
  EXPECT_NEAR(drone.mapX, 300 + 3.2 * 48, 1e-9);
  int braking = 0;  // by 0.8 from 3.2: four steps and the rounding's remainder
  while (drone.phase == 1 && braking < 10) Frame(), ++braking;
  EXPECT_LE(braking, 5);
  EXPECT_EQ(drone.phase, 2);
  EXPECT_EQ(drone.auxA, 1.6);
  EXPECT_EQ(BackPart(drone, 0)->state, 2);  // the glow shows while closed
  Frames(9);
  EXPECT_EQ(drone.subtype, 3);
  EXPECT_NE(BackPart(drone, 0)->state, 2);
  // Homing moves on the screen: a scroll does not carry it.
  const double mapX = drone.mapX;
  scrollSpeed = 4.0;
  Frame();
  EXPECT_GT(std::abs(drone.mapX - mapX), 3.0);  // carried on the map by the scroll
  scrollSpeed = 0.0;
  Frames(128 + 160);
  EXPECT_DOUBLE_EQ(drone.auxA, 0.0);  // it no longer steers
}

TEST_F(DronesAndWalls, DroneExplodesOnTerrainAndSpinsOnCodeSixtyFour) {
  FillCells(14, 15, 0, 20);
  attributeGrid[9][11] = 64;
  Enemy& drone = Spawn(STAGE2_ENEMY_DRONE, 320, 300, 0, 0);
  Frame();
  int spinFrame = -1, frames = 0;
  while (drone.state == 2 && frames < 48) {
    Frame();
    ++frames;
    if (spinFrame < 0 && drone.counterB == 48) spinFrame = frames;
  }
  EXPECT_GT(spinFrame, 0);
  EXPECT_NE(drone.state, 2);  // stopped by the wall at column 14 on its way out
  EXPECT_LT(drone.mapX, 14 * 32);
}

TEST_F(DronesAndWalls, FacingPiecesByBlockSubtype) {
  for (int16_t subtype = 1; subtype <= 12; ++subtype) {
    SCOPED_TRACE(subtype);
    SetUp();
    Enemy& block = Spawn(STAGE2_ENEMY_BOSS, 400, 300, subtype, 0, 208);
    Frame();
    Frame();
    bool facing = subtype != 5 && subtype != 6 && subtype != 11 && subtype != 12;
    EXPECT_EQ(CountEnemies(STAGE2_ENEMY_BOSS, 13), facing ? 1 : 0);
    EXPECT_EQ(block.angle, subtype <= 6 ? 0 : 256);
    EXPECT_EQ(block.solid, 1);
  }
}

TEST_F(DronesAndWalls, BlockSitsBesideItsCellByTheScrollDirection) {
  for (int16_t direction : {0, 512, 256}) {
    SCOPED_TRACE(direction);
    SetUp();
    scrollDirection = direction;
    Enemy& block = Spawn(STAGE2_ENEMY_BOSS, 400, 300, 5, 0, 208);
    Frame();
    EXPECT_DOUBLE_EQ(block.mapX, direction == 512 ? 384 : 416);
    EXPECT_DOUBLE_EQ(block.mapY, 316);
  }
}

TEST_F(DronesAndWalls, OnlyTheLinkedEnemySmashesBlocks) {
  for (bool linked : {false, true}) {
    SCOPED_TRACE(linked);
    SetUp();
    Enemy& block = Spawn(STAGE2_ENEMY_BOSS, 400, 300, 1, 0, 208);
    Frame();
    // An enemy without a handler touching the block with its circle.
    Enemy& smasher = AddInertEnemy(416 + 40, 316);
    stageLink = linked ? smasher.slot : int16_t(-1);
    Frames(4);
    EXPECT_EQ(block.state == 2, !linked);
    EXPECT_EQ(CountEnemies(STAGE2_ENEMY_BOSS, 13), linked ? 0 : 1);
  }
}

TEST_F(DronesAndWalls, SmashedBlockThrowsFourDifferentFragments) {
  Enemy& block = Spawn(STAGE2_ENEMY_BOSS, 400, 300, 5, 0, 208);
  Frame();
  block.state = 3;
  Frame();
  std::vector<int16_t> fragments, dust;
  for (const Effect& fx : effects) {
    if (fx.state == 0) continue;
    if (fx.kind == 32) fragments.push_back(fx.frame);
    if (fx.kind == 31) dust.push_back(fx.frame);
  }
  EXPECT_EQ(dust.size(), 5u);
  ASSERT_EQ(fragments.size(), 4u);
  std::sort(fragments.begin(), fragments.end());
  EXPECT_EQ(fragments, (std::vector<int16_t>{0, 1, 2, 3}));
  EXPECT_EQ(block.state, 5);
}

// The crumble's random draws come in a fixed order: for the dust, speed, y,
// x, direction, rotation; for the fragments, direction, speed, y, x, rotation.
TEST_F(DronesAndWalls, CrumbleDrawsInItsOrder) {
  Enemy& block = Spawn(STAGE2_ENEMY_BOSS, 400, 300, 5, 0, 208);
  Frame();
  const double x = block.mapX, y = block.mapY;
  block.state = 3;
  GameSrand(7);
  Frame();
  GameSrand(7);
  struct Want {
    double x, y, speed;
    int16_t direction, rotation;
  };
  std::vector<Want> want;
  for (int k = 0; k < 3; ++k) {
    Want w{};
    w.speed = (GameRand() % 5 + 5) / 5.0;
    w.y = y - 16 + GameRand() % 33;
    w.x = x - 32 + GameRand() % 65;
    w.direction = int16_t((1088 - GameRand() % 192) % 1024);
    w.rotation = int16_t(GameRand() % 1024);
    want.push_back(w);
  }
  for (double side : {-32.0, 32.0}) want.push_back({x + side, y, 0.0, 0, int16_t(GameRand() % 1024)});
  for (int k = 0; k < 4; ++k) {
    Want w{};
    w.direction = int16_t((1088 - GameRand() % 192) % 1024);
    w.speed = (GameRand() % 5 + 5) / 5.0;
    w.y = y - 16 + GameRand() % 33;
    w.x = x - 32 + GameRand() % 65;
    w.rotation = int16_t(GameRand() % 1024);
    want.push_back(w);
  }
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    const Effect& fx = effects[i];
    EXPECT_EQ(fx.kind, i < 5 ? 31 : 32);
    EXPECT_DOUBLE_EQ(fx.mapX, want[i].x);
    EXPECT_DOUBLE_EQ(fx.mapY, want[i].y);
    EXPECT_DOUBLE_EQ(fx.speed, want[i].speed);
    EXPECT_EQ(fx.direction, want[i].direction);
    EXPECT_EQ(fx.rotation, want[i].rotation);
  }
}

}  // namespace
