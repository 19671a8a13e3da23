// Regenerating walls: an invisible anchor placed in the map, the wall frames
// it carries, and the blocks on each frame, which crumble at a single hit,
// stay away for a while and grow back.
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "stages/stage6/stage6.h"

namespace {

// Drives a wall through three levels, each with its own update routine and a state number in which
// 1 sets up and 2 runs. The anchor looks up its sub-type in a table and spawns one or two frame
// enemies, passing each a layout number. The frame turns the layout into up to four block parts
// and then follows its parent. Each block runs its own cycle: standing in state 2, crumbling in 3,
// gone in 4, then back to 2. In that cycle pictures 0 to 3 mean a standing block and 4 to 7 a
// broken one.
struct FrameSpawn {
  double x, y;
  int32_t direction;
  int16_t layout;
};

struct AnchorWalls {
  int count;
  FrameSpawn frames[2];
};

// By anchor sub-type 0..6.
const AnchorWalls ANCHOR_WALLS[7] = {
    {2, {{16, 16, 0, 1}, {80, 16, 256, 1}}}, {1, {{16, 16, 0, 1}}}, {1, {{16, 16, 256, 1}}},
    {1, {{16, 16, 0, 2}}},                    {1, {{16, 16, 0, 3}}}, {1, {{16, 16, 0, 4}}},
    {1, {{16, 16, 0, 5}}},
};

struct BlockPlace {
  int16_t x, y;
};

// The four places: two staggered rows of two blocks.
constexpr BlockPlace PLACES[4] = {{-24, -16}, {8, -16}, {-8, 16}, {24, 16}};
// By layout 1..5: which places hold a block.
constexpr bool LAYOUT_PLACES[5][4] = {
    {true, true, true, true},  {true, true, true, false}, {true, true, false, true},
    {true, false, true, true}, {false, true, true, true},
};

constexpr BlockPlace SCATTER[8] = {{3, 0}, {5, -3}, {-2, 5}, {3, -1}, {0, 2}, {2, -4}, {-1, 5}, {3, -4}};

void SetUpAnchor(Enemy& e) {
  e.velX = e.velY = 0;
  e.state = 2;
  e.hp = e.maxHp = -1;
  // The shift must come before ViewFromMap, which derives the view position from the map position.
  e.mapX += 32;
  e.mapY += 32;
  ViewFromMap(e);
  e.drawMargin = 160;
  e.removeMargin = -1;
  MakeEnemySolid(e);
  e.hitMode = 0;
  e.auxA = 1.0;
  // A sub-type outside 0 to 6 spawns no frames, but the anchor itself still goes on to run.
  if (e.subtype >= 0 && e.subtype < 7) {
    const AnchorWalls& walls = ANCHOR_WALLS[e.subtype];
    for (int i = 0; i < walls.count; ++i) {
      const FrameSpawn& f = walls.frames[i];
      SpawnEnemy(0, STAGE6_WALL_FRAME_SPAWN_CODE, f.direction, &e, 0, 0, f.layout, f.x, f.y);
    }
    // Only sub-type 0 carries two frames, so it keeps the wide margin of 160; the single walls
    // make do with 96.
    if (e.subtype != 0) {
      e.drawMargin = 96;
      e.removeMargin = -1;
    }
  }
  e.subtype = -1;
  e.angle = 0;
}

void SetUpWallFrame(Enemy& e) {
  e.drawMargin = 0;
  // The layout has to be kept in counterA because subtype is overwritten with -1 at the end of the
  // set-up.
  e.counterA = e.subtype;
  e.removeMargin = -1;
  e.state = 2;
  e.hp = e.maxHp = -1;
  MakeEnemySolid(e);
  e.hitMode = 0;
  e.specialHitCircles = 1;
  if (e.counterA >= 1 && e.counterA <= 5) {
    int listSlot = 0;
    for (int place = 0; place < 4; ++place) {
      if (!LAYOUT_PLACES[e.counterA - 1][place]) continue;
      // The slot counts blocks, not places. Layout 3 skips place 2, so places 0, 1 and 3 get slots
      // 0, 1 and 2, and these slots later choose each block's scatter and first picture.
      if (AttachFrontPart(int16_t(listSlot++), STAGE6_PART_WALL_BLOCK, e, PLACES[place].x, PLACES[place].y, 0,
                          nullptr, 0) < 0) {
        e.state = 0;
        return;
      }
    }
  }
  FollowParentEnemy(e);
  e.subtype = -1;
}

void SetUpBlock(EnemyPart& p) {
  p.state = 2;
  p.drawMargin = 16;
  p.hp = p.maxHp = 1;
  p.hitRadius[0] = 16;
  p.hitOffsetX[0] = 0;
  p.hitOffsetY[0] = 0;
  p.hitRadius[1] = -1;
  p.scale = 100;
  p.hitMode = 0;
  // Neighbouring slots start on different pictures. counterB must start equal to frame, since the
  // update copies it into frame while the block stands.
  p.frame = p.counterB = p.listSlot % 4;
  p.counterC = 0;
  ScatterStage6WallBlock(p);
}

// The body of the enemy in stageLink breaks the blocks it touches.
bool TouchedByLinkedBody(const EnemyPart& p) {
  Enemy* body = EnemyAtSlot(stageLink);
  if (stageLink < 0 || body == nullptr || body->kind < 0) return false;
  const int16_t saved = body->state;
  // The test sees a state of at most 2 and the real one is put back right after it, so a body in a
  // later state is tested as if it were in state 2.
  if (body->state > 2) body->state = 2;
  int part = -1;
  double x = 0, y = 0;
  int16_t r = 0;
  const int hit = TestCircleHitsEnemy(0, int16_t(2 * p.hitRadius[0]), part, 0, x, y, r, p.mapX, p.mapY, *body);
  body->state = saved;
  // A result of -1 counts as a touch too; only lower values are a miss.
  return hit >= -1;
}

}  // namespace

// The double remainder also maps a negative slot into 0 to 7, for example -1 to 7. The shift is
// added to the offset, so a second call would move the block again.
void ScatterStage6WallBlock(EnemyPart& p) {
  const BlockPlace& s = SCATTER[((p.listSlot % 8) + 8) % 8];
  p.offsetX += s.x;
  p.offsetY += s.y;
}

void UpdateStage6WallAnchor(Enemy& e) {
  switch (e.state) {
    case 1: SetUpAnchor(e); break;
    case 2:
      e.platformPrevX = e.mapX;
      e.platformPrevY = e.mapY;
      ViewFromMap(e);
      // The vertical margin is 32 smaller than the horizontal one: 128 for the double wall and 64
      // for the others. Leaving the view leads through state 5 to 0 on the next update.
      if (IsOffViewX(e.mapX, e.drawMargin) || IsOffViewY(e.mapY, e.drawMargin - 32)) e.state = 5;
      break;
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6RegeneratingWall(Enemy& e) {
  switch (e.state) {
    case 1: SetUpWallFrame(e); break;
    case 2:
      // The old position must be saved before the frame follows its parent, or the platform's
      // movement for this update would be lost.
      e.platformPrevX = e.mapX;
      e.platformPrevY = e.mapY;
      FollowParentEnemy(e);
      break;
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6RegeneratingWallBlock(EnemyPart& p) {
  if (p.state == 1) {
    SetUpBlock(p);
    return;
  }
  if (p.state == 2) {
    if (p.frame > 3) {
      // Growing back: not hittable until it stands again.
      if (++p.counterC % 5 == 0) --p.frame;
      p.hitMode = 0;
    } else {
      p.hitMode = 2;
    }
  } else if (p.state == 3) {
    // The picture is below 4 only on the first update of a break from standing, so the sound plays
    // once. The count then reaches picture 7 on the sixth update.
    if (p.frame < 4) {
      RequestSound(0, SOUND_WALL);
      p.frame = 4;
      p.counterC = 0;
    }
    p.hitMode = 0;
    if (++p.counterC % 2 == 0 && p.frame < 7) ++p.frame;
    if (p.frame >= 7) {
      p.state = 4;
      p.counterA = 0;
    }
  } else if (p.state == 4) {
    p.hitMode = 0;
    // The wait shrinks by 32 updates per difficulty level: the block returns on update 257 at
    // difficulty 0 and on update 193 at difficulty 2.
    if (++p.counterA > (8 - difficulty) * 32) {
      p.state = 2;
      p.hp = p.maxHp = 1;
      p.score = 0;
      p.counterC = 0;
    }
  }
  if (p.state >= 2 && p.state <= 4) AttachPartToOwner(p);
  // The idle count keeps running while the block is broken, but reaches the picture only once that
  // is below 4 again.
  if (p.frameCount % 6 == 0 && ++p.counterB > 3) p.counterB = 0;
  if (p.frame < 4) p.frame = p.counterB;
  // This is tested in the waiting state as well. A broken block that is touched goes through state
  // 3 again, which resets counterA, so a body resting on the spot keeps the block from growing
  // back.
  if (TouchedByLinkedBody(p)) p.state = 3;
}
