/*
 * Fixture behind the stage-3 tests: each test gets its own scratch working directory and a reset
 * world, then spawns records and steps them frame by frame. The game state lives in globals, so
 * SetUp assigns the values these tests depend on after the general reset. The maze helpers build a
 * map in memory, cell by cell, and write it to disk.
 */
#include "stage3_world.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/map.h"
#include "core/player.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/weapons.h"
#include "enemies/bullets.h"
#include "support/world_reset.h"

void Stage3World::SetUp() {
  // The new object is built before the assignment destroys an old one, so a test that restarts its
  // world midway calls TearDown first.
  cwd_ = std::make_unique<ScopedWorkingDirectory>(
      MakeScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  ResetFixtureWorld(3, 60, 30);
  stageLink = -1;
  bossPresent = 0;
  bossGroupSize = 2;
  bossGaugeShown = 0;
  bossGaugeValue = 0;
  PutShipAt(40, 200);
  player.hitRadius = 4;
  player.decoyTimer = 0;
  player.lives = 3;
  player.invulnerableFrames = 30000;  // enemy fire never ends the fixture ship
  score = 0;
}

void Stage3World::TearDown() { cwd_.reset(); }

Enemy& Stage3World::Spawn(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction,
                          int32_t bandCode) {
  Enemy* e = SpawnEnemy(0, bandCode + kind, direction, nullptr, 0, 0, subtype, mapX, mapY);
  EXPECT_NE(e, nullptr);
  return *e;
}

void Stage3World::ClearPools() {
  ResetEnemyPools();
  ResetSolidObjects();
}

void Stage3World::Frame() {
  StepEnemiesAndBullets();
}

void Stage3World::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

int Stage3World::CountEnemies(int32_t kind) { return CountEnemiesOfKind(kind); }

int Stage3World::CountBullets(int32_t kind) { return CountBulletsOfKind(kind); }

std::vector<uint8_t> Stage3World::MazeBytes(int width, int height, const std::vector<Cell>& cells) {
  std::vector<uint16_t> data(static_cast<size_t>(width) * height * 4, 0xFFFF);
  // Layers lie one after another, each row by row: in a 4 x 3 maze, layer 1, column 2, row 0 is
  // index (1 * 3 + 0) * 4 + 2 = 14.
  for (const Cell& c : cells) data[(static_cast<size_t>(c.layer) * height + c.row) * width + c.column] = c.value;
  std::vector<uint8_t> bytes = {'F', 'M', 'F', '_'};
  auto u32 = [&bytes](uint32_t v) {
    // Low byte first, whatever the host's byte order.
    for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  // Size in bytes, two per cell: 96 for a 4 x 3 maze.
  u32(static_cast<uint32_t>(data.size() * 2));
  u32(static_cast<uint32_t>(width));
  u32(static_cast<uint32_t>(height));
  bytes.insert(bytes.end(), {32, 32, 4, 16});
  for (uint16_t v : data) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}

void Stage3World::WriteMaze(const char* path, const std::vector<uint8_t>& bytes) {
  // fopen creates no folders, so the parent must exist first.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::FILE* f = std::fopen(path, "wb");
  // A failure here leaves only this function; the calling test runs on.
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

uint16_t Stage3World::RiderCell(int spawnCode) {
  // The code is stored plus one, split into sixteens and remainder: 20 becomes 21, giving 0x0105,
  // and code 0 gives 1, not 0.
  int v = spawnCode + 1;
  return static_cast<uint16_t>(((v / 16) << 8) | (v % 16));
}
