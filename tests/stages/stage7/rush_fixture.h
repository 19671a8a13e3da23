// The stage-7 kinds in a small world: the pools empty, stage 7 with the
// first enemy set, the camera at the map's top-left, whole frames of every
// enemy band and of the bullets.
#pragma once

#include <gtest/gtest.h>

#include "core/records.h"

class RushWorld : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A record spawned as the rush spawns its bosses (band by the code).
  static Enemy& Spawn(int32_t spawnCode, double mapX, double mapY, int16_t subtype = 0);
  static void Frame();
  static void Frames(int n);
  static int CountEnemies(int32_t kind);
  static Enemy* FindEnemy(int32_t kind);
};
