// A small world for the enemy framework's tests: empty pools, an empty map of
// 40 x 20 cells with the camera at its top-left, the ship far away, sounds off.
#pragma once

#include <gtest/gtest.h>

#include "core/records.h"

class EnemyWorld : public ::testing::Test {
 protected:
  void SetUp() override;

  // A live enemy of a kind without a handler at a map point.
  Enemy& AddEnemy(int16_t slot, double x, double y, int16_t state = 2);
  // A live part of a kind without a handler in the owner's front or back list.
  EnemyPart& AddPart(Enemy& owner, int16_t listSlot, bool back, int16_t state = 2);
  // Player-shot slot 0 (a main shot) or a slash slot at a map point.
  void AddMainShot(int slot, double x, double y, int32_t damage, uint8_t spentOnHit = 1);
  void AddSlash(int slot, double fromX, double fromY, double toX, double toY, int32_t damage);
  // Full blocks over the cells [c0, c1] x [r0, r1].
  void FillCells(int c0, int c1, int r0, int r1, int16_t code = 1);
};

// Enemy and part kinds with no handler in "standard1": the fixtures drive them by hand.
constexpr int32_t INERT_ENEMY_KIND = 18;
constexpr int32_t INERT_PART_KIND = 8;
