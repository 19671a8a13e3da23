// Wall blocks: 64x64 solid blocks in the passages (and sent in by the boss)
// that only the enemy named by stageLink can smash, most of them with a
// facing piece that follows them.
#include <initializer_list>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/solid_objects.h"
#include "stages/stage2/stage2_kinds.h"
#include "stages/stage2/stage2_walls.h"

namespace {

constexpr int32_t FACING_PIECE_SPAWN_CODE = 184;  // band 4, kind 24
constexpr double OFF_VIEW_MARGIN = 96.0;

bool HasFacingPiece(int16_t subtype) { return subtype != 5 && subtype != 6 && subtype != 11 && subtype != 12; }

void SetUpBlock(Enemy& e) {
  e.velX = e.velY = 0;
  e.hp = -1;
  e.drawMargin = 32.0;
  e.state = 2;
  e.removeMargin = -1.0;
  SetBox(e, 32, 32, 32, 32);
  MakeEnemySolid(e);
  if (e.state == 0) return;
  e.viewX += scrollDirection == 512 ? -16 : 16;
  e.viewY += 16;
  MapFromView(e);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.angle = e.subtype <= 6 ? 0 : 256;
  if (HasFacingPiece(e.subtype))
    SpawnEnemy(0, FACING_PIECE_SPAWN_CODE, e.angle, &e, 0, 0, WALL_FACING_PIECE, 0.0, 0.0);
}

// The smashing enemy's circles and its parts' touch the block's circle. Its
// state is held at 2 for the test, which counts only active records.
bool TouchedBySmasher(const Enemy& e) {
  if (stageLink < 0 || stageLink >= ENEMY_POOL_SIZE) return false;
  Enemy& smasher = enemies[stageLink];
  if (smasher.kind < 0) return false;
  const int16_t state = smasher.state;
  if (smasher.state > 2) smasher.state = 2;
  int part = -1;
  double x = 0, y = 0;
  int16_t radius = 0;
  const bool hit = TestCircleHitsEnemy(1, e.boxHalfWidth, part, 0, x, y, radius, e.mapX, e.mapY, smasher) >= -1;
  smasher.state = state;
  return hit;
}

void RunBlock(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (TouchedBySmasher(e)) e.state = 3;
  ViewFromMap(e);
  if (IsOffView(e.mapX, e.mapY, OFF_VIEW_MARGIN, -1.0)) e.state = 5;
}

// Dust and four bouncing fragments, in one frame.
void CrumbleBlock(Enemy& e) {
  const double x = e.mapX, y = e.mapY;
  for (int k = 0; k < 3; ++k) {
    const double speed = (RandomBelow(5) + 5) / 5.0;
    const double py = y - 16 + RandomBelow(33);
    const double px = x - 32 + RandomBelow(65);
    const int16_t direction = WrapAngleShort(1088 - RandomBelow(192));
    const int16_t rotation = int16_t(RandomBelow(1024));
    SpawnEffect(EFFECT_WALL_DUST, rotation, direction, 0, px, py, speed, 1.0);
  }
  for (double side : {-32.0, 32.0}) SpawnEffect(EFFECT_WALL_DUST, int16_t(RandomBelow(1024)), 0, 0, x + side, y, 0.0, 1.0);
  for (int16_t n = 0; n < 4; ++n) {
    const int16_t direction = WrapAngleShort(1088 - RandomBelow(192));
    const double speed = (RandomBelow(5) + 5) / 5.0;
    const double py = y - 16 + RandomBelow(33);
    const double px = x - 32 + RandomBelow(65);
    const int16_t rotation = int16_t(RandomBelow(1024));
    const int16_t slot = SpawnEffect(EFFECT_WALL_DEBRIS, rotation, direction, 0, px, py, speed, 1.0);
    if (slot >= 0) effects[slot].frame = n;  // four different fragments
  }
  RequestStageSound(SOUND_WALL_COLLAPSE);
  e.state = 5;
}

void RunFacingPiece(Enemy& e) {
  if (e.state == 1) {
    e.drawMargin = 64.0;
    e.state = 2;
    e.removeMargin = -1.0;
    e.hp = -1;
    e.solid = 1;  // terrain without an entry in the solid-object table
    FollowParentEnemy(e);
    return;
  }
  if (e.state >= 3) {
    e.state = 0;
    return;
  }
  FollowParentEnemy(e);
  if (e.parent == nullptr || e.parent->state > 2) e.state = 3;
}

}  // namespace

void UpdateStage2WallBlock(Enemy& enemy) {
  if (enemy.subtype == WALL_FACING_PIECE) {
    RunFacingPiece(enemy);
    return;
  }
  switch (enemy.state) {
    case 1: SetUpBlock(enemy); break;
    case 2: RunBlock(enemy); break;
    case 3: CrumbleBlock(enemy); break;
    default: enemy.state = 0; break;
  }
}
