// Every part that fires a beam, driven through its own handler to the frames
// it fires on: each beam (or charge glow, or aim line) is made where and as
// fast as that part makes it, at the part (its y plus its offset) or at the
// fixed map point (40, 0), its speed never scaled by the difficulty.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/balance.h"
#include "core/game_state.h"
#include "core/spawn.h"
#include "enemies/bullets.h"
#include "enemies/enemy_dispatch.h"
#include "enemy_fixture.h"
#include "part_beams.h"
#include "stages/stage1/stage1_kinds.h"
#include "stages/stage3/stage3.h"
#include "stages/stage4/stage4.h"
#include "stages/stage5/stage5_kinds.h"
#include "stages/stage6/stage6.h"
#include "support/world_reset.h"

namespace {

constexpr int16_t BIPED_LASER_PART = 5;
constexpr int16_t HEAVY_BIPED_CANNON_PART = 18;

struct SeenBeam {
  int32_t kind;
  double mapX, mapY, speed, baseSpeed;
  double partX, partY;  // the part's position in the frame it made the beam
};

class PartBeams : public ::testing::Test {};

TEST_F(PartBeams, EachFiringPartMakesItsBeamsWhereAndAsFastAsItsRuleSays) {
  difficulty = 2;  // a scaled speed would differ here (the phases below are HARD's)
  const auto phase = ArmAtPhase;
  std::vector<FiringPart> parts = {
      {"biped walker's laser, standard1 (aim line)", 1, 0, BIPED_LASER_PART, 0, phase(StretchPeriodOnEasy(140)),
       {{BULLET_KIND_LASER, false, 0.0}, {BULLET_KIND_LASER, false, 0.0}}},
      {"heavy biped walker's cannon, standard2 (glow)", 1, 1, HEAVY_BIPED_CANNON_PART, 0,
       phase(StretchPeriodOnEasy(140)), {{BULLET_KIND_LASER_GLOW, false, 0.0}, {BULLET_KIND_LASER, false, 0.0}}},
      {"stage 1 mid-boss laser cannon", 1, 0, STAGE1_PART_MIDBOSS, 8,
       [](Enemy& owner, EnemyPart&) {
         owner.counterA = 1;  // the body orders its laser
         owner.phase = 1;
       },
       {{BULLET_KIND_LASER, false, 15.0}, {BULLET_KIND_LASER, false, 15.0}}},
      {"stage 3 mid-boss cannon", 3, 0, STAGE3_PART_MIDBOSS, 0, phase(StretchPeriodOnEasy(140)),
       {{BULLET_KIND_LASER, true, 15.0}, {BULLET_KIND_LASER, true, 15.0}}},
      {"stage 4 mid-boss laser", 4, 1, STAGE4_PART_MIDBOSS_BODY, 15,
       [](Enemy&, EnemyPart& part) {
         part.phase = 140;
         part.mapX = 333;  // it rides on a parent piece, here none: put apart from its owner
         part.mapY = 222;
       },
       {{BULLET_KIND_LASER_GLOW, false, 0.0}, {BULLET_KIND_LASER, false, 15.0}}},
      {"stage 5 boss cannon", 5, 1, STAGE5_PART_BOSS_BODY, 8, phase(200),
       {{BULLET_KIND_LASER_GLOW, true, 0.0}, {BULLET_KIND_LASER, true, 15.0}}},
      {"stage 6 bouncer's laser cannon", 6, 1, STAGE6_PART_BOUNCER, 2, phase(55),
       {{BULLET_KIND_LASER_GLOW, false, 0.0}, {BULLET_KIND_LASER, false, 0.0}}},
  };
  for (FiringPart& c : Stage7FiringParts()) parts.push_back(std::move(c));
  for (const FiringPart& c : parts) {
    SCOPED_TRACE(c.what);
    ResetEnemyWorld(c.stage);
    loadedEnemySet = c.enemySet;
    difficulty = 2;
    Enemy& owner = PutEnemyAt(enemies[200], INERT_ENEMY_KIND, 400, 200);
    owner.removeMargin = -1;
    const int32_t index = AttachFrontPart(0, c.partKind, owner, 24, 16, 512, nullptr, c.subtype);
    ASSERT_GE(index, 0);
    EnemyPart& part = enemyParts[index];
    UpdateEnemy(owner, 200);  // set-up
    ASSERT_EQ(part.state, 2);
    c.arm(owner, part);

    std::vector<SeenBeam> seen;
    std::vector<bool> known(ENEMY_BULLET_POOL_SIZE, false);
    for (int frame = 0; frame < 400 && seen.size() < c.beams.size(); ++frame) {
      UpdateEnemy(owner, 200);
      for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
        const EnemyBullet& b = enemyBullets[i];
        if (known[i] || b.kind < 0 || b.owner != &part) continue;
        known[i] = true;
        seen.push_back({b.kind, b.mapX, b.mapY, b.speed, b.baseSpeed, part.mapX, part.mapY + part.yOffset});
      }
    }
    ASSERT_EQ(seen.size(), c.beams.size());
    for (size_t k = 0; k < seen.size(); ++k) {
      SCOPED_TRACE(k);
      const MadeBeam& want = c.beams[k];
      const SeenBeam& got = seen[k];
      EXPECT_EQ(got.kind, want.kind);
      EXPECT_DOUBLE_EQ(got.mapX, want.fixed ? 40.0 : got.partX);
      EXPECT_DOUBLE_EQ(got.mapY, want.fixed ? 0.0 : got.partY);
      EXPECT_DOUBLE_EQ(got.speed, want.speed);
      EXPECT_DOUBLE_EQ(got.baseSpeed, want.speed);
    }
  }
}

}  // namespace

std::function<void(Enemy&, EnemyPart&)> ArmAtPhase(int32_t value) {
  return [value](Enemy&, EnemyPart& part) { part.phase = int16_t(value); };
}
