// A small stage-2 world for the stage's kind tests: empty pools, an empty map
// of 200 x 100 cells with the camera at its top-left (view = map - (384,
// 192)), the ship far away, sounds off, fire periods as written.
#pragma once

#include <gtest/gtest.h>

#include "core/records.h"

class Stage2World : public ::testing::Test {
 protected:
  void SetUp() override;

  // A record spawned as the map spawner spawns it (band 2 unless a code base is given).
  Enemy& Spawn(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction,
               int32_t bandCode = 64);
  // A live enemy of a kind without a handler (band 3) with one circle of radius 16.
  Enemy& AddInertEnemy(double mapX, double mapY);
  // One frame of all six enemy bands and of the enemy bullets.
  void Frame();
  void Frames(int n);
  // The ship (and so the aim target) at a map point.
  void PutShip(double mapX, double mapY);
  // Full blocks over the cells [c0, c1] x [r0, r1].
  void FillCells(int c0, int c1, int r0, int r1, int16_t code = 1);
  // A main shot in player-shot slot 0 at a map point, hitting this frame.
  void AddMainShot(double x, double y, int32_t damage);

  static int CountEnemies(int32_t kind, int16_t subtype = -99);
  static int CountBullets(int32_t kind);
  static EnemyPart* FrontPart(const Enemy& e, int slot);
  static EnemyPart* BackPart(const Enemy& e, int slot);
};
