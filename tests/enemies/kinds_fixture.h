// The common kinds in the fixture world: records spawned as the map spawner
// and the leaders spawn them, whole frames of the enemy bands and bullets,
// and counts of what a kind leaves behind. Fire periods are not scaled by
// the difficulty here (balance factor 1000 in the count columns).
#pragma once

#include <gtest/gtest.h>

#include "core/records.h"
#include "enemy_fixture.h"

class KindWorld : public EnemyWorld {
 protected:
  void SetUp() override;

  // A record of a common kind in band 2 (or the band of the code given).
  Enemy& Spawn(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction,
               int32_t spawnParamB = 0, int32_t bandCode = 64);
  // One frame of enemy bands 2..5 and of the enemy bullets.
  void Frame();
  void Frames(int n);
  // Frames until the record is in state, at most limit; the frames it took or -1.
  int FramesUntilState(const Enemy& e, int16_t state, int limit);

  static int CountBullets(int32_t kind = -1);
  static int CountEffects();
  static int CountMedals(int16_t kind = -1);
  // Live records of a kind (any state but free).
  static int CountEnemies(int32_t kind);
  // Destroys the record by the player's weapons (score and all).
  static void Kill(Enemy& e);
};
