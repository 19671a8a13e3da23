// A small stage-5 world: empty pools, an empty 40 x 20 cell map with the
// camera at its top-left (view = map - (384, 192)), the ship far to the
// right, sounds off, gravity pulling down and no water.
#pragma once

#include <gtest/gtest.h>

#include "core/records.h"
#include "stages/stage5/stage5_kinds.h"

// Finished by its handler (state 0) or already freed by the dispatcher.
inline bool Ended(const Enemy& e) { return e.kind < 0 || e.state == 0; }

class Stage5World : public ::testing::Test {
 protected:
  void SetUp() override;
  // A new record of a stage-5 kind in its band, at a map point, in state 1.
  Enemy& Spawn(int32_t kind, int16_t subtype, double mapX, double mapY, int32_t angle = 0, int band = 2);
  // One dispatcher update of every enemy slot (parts run with their owners).
  void Frame();
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // A bullet of a stage-5 kind in state 1 at a view point.
  EnemyBullet& Bullet(int32_t kind, double viewX, double viewY, int16_t angle, double speed);
  void BulletFrame();
};
