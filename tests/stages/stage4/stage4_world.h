// Stage 4's kinds in the enemy framework's test world: stage 4 with the
// second enemy set loaded, and helpers to reach a kind's parts.
#pragma once

#include "core/records.h"
#include "enemies/kinds_fixture.h"

class Stage4World : public KindWorld {
 protected:
  void SetUp() override;
  // The record of a stage-4 kind spawned by code (kind + band base) at a map point.
  Enemy& SpawnStage4(int32_t kind, double mapX, double mapY, int16_t subtype, int32_t direction,
                     int32_t bandCode = 112);
  // The first live bullet of a kind, or none.
  static EnemyBullet* FirstBullet(int32_t kind);
  static int CountLiveParts();
  // The aim target at a map point (the view follows the camera at the origin).
  static void PutTarget(double mapX, double mapY);
};
