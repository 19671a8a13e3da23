// Stage 1's terrain machines: containers riding the rails laid out in the
// map with a hatch as their weak point, the invisible dispensers that send
// them, the twelve-segment ceiling that falls onto the passage, the wall
// slabs that fetch new turrets once theirs are shot, and the plain block.
#include <initializer_list>
#include "core/balance.h"
#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_dispatch.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "stages/stage1/stage1_kinds.h"

namespace {

// Each machine runs on its state field: 1 sets it up, 2 runs it, and 3 leads on to 0. A dispenser
// spawns containers, a container carries its hatch as back part 0 and ends when that is gone, and
// the ceiling and the slab spawn children that name them as parent. The solid machines that move
// first copy their map position into platformPrevX and platformPrevY, so the pair holds where the
// frame began. While running, they work in map position, and ViewFromMap derives the view position
// from it afterwards.
constexpr double CONTAINER_SPEED = 1.6;
constexpr double CONTAINER_STOPPED = 1024.0;  // the heading of a container that has stopped for good
constexpr int32_t CONTAINER_SPAWN_CODE = 89;  // kind 25 in the band of slots 169-268
constexpr int32_t SEGMENT_SPAWN_CODE = 234;   // kind 26 in the last band
constexpr int32_t TURRET_SPAWN_CODE = 64 + ENEMY_KIND_GUN_TURRET;    // common gun turret
constexpr int32_t HATCH_SPAWN_CODE = 64 + ENEMY_KIND_LAUNCHER_HATCH;  // common launcher hatch
constexpr int16_t RAIL_TURN_FIRST = 48;       // attribute codes 48-63 turn a container
constexpr int16_t RAIL_TURN_LAST = 63;
constexpr int16_t RAIL_STOP = 64;             // and 64 stops it (and a walker)
constexpr double CEILING_LANDING_Y = 288.0;
constexpr double SLAB_FETCH_DISTANCE = 96.0;
constexpr int CELL = 32;

// ---- Containers ----

const HitCircle CONTAINER_CIRCLES[] = {{28, -4, -21}, {28, -4, 21}, {10, 23, -31}, {10, 23, 31}, {32, -16, 0}};

void SetUpContainer(Enemy& e) {
  // Until the wait returns 1 nothing below runs, so the subtype it reads must stay untouched
  // before this call; it is cleared further down.
  if (WaitAtViewEdge(e.subtype, 48, e, 48) != 1) return;
  e.drawMargin = 48.0;
  e.hp = -1;
  e.maxHp = -1;
  e.removeMargin = 144.0;
  SetHitCircles(e, CONTAINER_CIRCLES);
  e.speed = CONTAINER_SPEED;
  // The spawn angle is the travel direction and has to be saved before angle is overwritten. The
  // sprite then points half a turn away from it: heading 0 gives angle 512.
  e.heading = e.angle;
  e.subtype = 0;
  e.state = 2;
  e.angle = WrapAngleShort(TruncateToInt(e.heading) + 512);
  MakeEnemySolid(e);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  // On failure the state is already 2, so RideContainer runs next and ends the container if
  // BackPartAt gives it null.
  if (AttachBackPart(0, STAGE1_PART_CONTAINER_HATCH, e, 32, 0, 0, nullptr, 0) < 0) return;
  e.specialHitCircles = 1;
}

// The new direction a rail cell gives, or -1 for none.
int32_t RailDirection(int16_t code) {
  // 1024 lies just outside the 0-1023 circle, so it equals no axis heading: FollowRail falls to
  // its default case from then on and RideContainer leaves the velocity at zero.
  if (code == RAIL_STOP) return int32_t(CONTAINER_STOPPED);
  // Sixteen codes share the circle in steps of 64: code 52 gives 256 (down) and code 56 gives 512
  // (left) before snapping.
  if (code >= RAIL_TURN_FIRST && code <= RAIL_TURN_LAST) return SnapToSlopeAngle((code - RAIL_TURN_FIRST) * 64);
  return -1;
}

// A container on an axis heading turns at the centre of a rail cell; one on
// any other heading never turns.
void FollowRail(Enemy& e) {
  const int32_t turn = RailDirection(Stage1AttributeAt(e.mapX, e.mapY));
  const int32_t heading = TruncateToInt(e.heading);
  if (turn < 0 || turn == heading) return;
  // Integer division finds the cell's left edge, and 16 more is its centre: mapX 100.5 gives 100 /
  // 32 * 32 + 16 = 112.
  const double cx = TruncateToInt(e.mapX) / CELL * CELL + 16;
  const double cy = TruncateToInt(e.mapY) / CELL * CELL + 16;
  bool reached = false;
  // At 1.6 pixels a frame the centre is usually passed rather than hit, so the test is a
  // comparison whose side depends on the direction of travel.
  switch (heading) {
    case 0: reached = e.mapX >= cx; break;
    case 256: reached = e.mapY >= cy; break;
    case 512: reached = e.mapX <= cx; break;
    case 768: reached = e.mapY <= cy; break;
    default: return;
  }
  if (!reached) return;
  // Only the axis of travel is pulled back to the centre. This drops the overshoot, which would
  // otherwise shift the next leg off the middle of its rail.
  if (heading == 0 || heading == 512) e.mapX = cx;
  else e.mapY = cy;
  e.heading = turn;
}

void RideContainer(Enemy& e) {
  // A destroyed hatch dooms the container, which still makes this frame's move.
  const EnemyPart* hatch = BackPartAt(e, 0);
  if (hatch == nullptr || hatch->state > 2) e.state = 3;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.velX = 0.0;
  e.velY = 0.0;
  if (e.heading != CONTAINER_STOPPED) {
    const int16_t h = WrapAngleShort(TruncateToInt(e.heading));
    e.velX = cosTable[h] * e.speed;
    e.velY = sinTable[h] * e.speed;
  }
  const int16_t sprite = WrapAngleShort(TruncateToInt(e.heading) + 512);
  // A quarter turn of 256 at 8 a frame takes 32 frames. FollowRail still runs meanwhile, but the
  // cell's direction now equals the heading, so it does nothing.
  if (e.angle != sprite) {
    e.velX = 0.0;  // it halts while it turns
    e.velY = 0.0;
    e.angle = TruncateToShort(TurnAngleToward(sprite, e.angle, 8));
  }
  e.mapX += e.velX;
  e.mapY += e.velY;
  FollowRail(e);
  ViewFromMap(e);
}

// ---- Dispenser ----

void SetUpDispenser(Enemy& e) {
  e.drawMargin = 0.0;
  e.state = 2;
  e.removeMargin = 48.0;
  // The subtype chooses the interval: above 0 it is a fixed 256, otherwise it shortens with
  // difficulty. It is kept in counterA because subtype is then set to -1.
  e.counterA = e.subtype;
  e.subtype = -1;
  e.hitMode = 0;
  if (e.counterA > 0) e.counterB = 256;
  else e.counterB = difficulty == 0 ? 192 : difficulty == 1 ? 160 : 128;
}

void RunDispenser(Enemy& e) {
  ViewFromMap(e);
  // The comparison is an exact match, so fireCount must not step over counterB. It restarts from 0
  // with each container sent.
  if (e.fireCount == e.counterB && e.phase == 0) e.phase = 1;
  if (e.phase <= 0) return;
  e.fireCount = 0;
  double dx = -32, dy = 0;  // 32 pixels behind it
  if (e.angle == 256) dx = 0, dy = -32;
  else if (e.angle == 512) dx = 32, dy = 0;
  else if (e.angle == 768) dx = 0, dy = 32;
  SpawnEnemy(0, CONTAINER_SPAWN_CODE, e.angle, nullptr, 0, 0, 0, e.mapX + dx, e.mapY + dy);
  e.phase = 0;
}

// ---- Falling ceiling ----

void SpawnRider(Enemy& ceiling, int32_t code, double x, double y) {
  SpawnEnemy(0, code, 768, &ceiling, 0, 0, 1, x, y);
}

void SetUpCeiling(Enemy& e) {
  e.velX = 0.0;
  e.velY = 0.0;
  e.viewX += 16;
  e.viewY += 16;
  MapFromView(e);
  // UpdateStage1FallingCeiling tells the two roles apart by subtype > 0. The ceiling must
  // therefore not be positive, while its segments get 1 for the first, 2 for the middle ten and 3
  // for the last.
  e.subtype = -1;
  for (int i = 0; i < 12; ++i)
    SpawnEnemy(0, SEGMENT_SPAWN_CODE, 0, &e, 0, 0, int16_t(i == 0 ? 1 : i == 11 ? 3 : 2), 64.0 * i, 0.0);
  if (difficulty >= 2) {
    SpawnRider(e, TURRET_SPAWN_CODE, 128, -64);
    SpawnRider(e, TURRET_SPAWN_CODE, 256, -64);
  }
  for (const double x : {384.0, 512.0, 640.0}) SpawnRider(e, TURRET_SPAWN_CODE, x, -64);
  for (const double x : {416.0, 544.0}) SpawnRider(e, HATCH_SPAWN_CODE, x, -64);
  e.drawMargin = 384.0;
  e.removeMargin = -1.0;
  e.hitMode = 0;
  e.hp = -1;
  MakeEnemySolid(e);
  e.angle = 0;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  // A state changed by one of the calls above is kept; only a ceiling still in set-up goes on to
  // run.
  if (e.state == 1) e.state = 2;
}

void RunCeiling(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (IsOffView(e.mapX, e.mapY, e.drawMargin * 2, -1)) e.state = 5;
  if (e.phase == 0) {
    // The speed is applied before it grows, so the first frame of the fall moves nothing, the next
    // 0.02, then 0.04; 100 frames cover 99 pixels. The fall starts once viewX has come down to
    // -384.
    e.mapY += e.velY;
    if (e.viewX <= -384) e.velY += 0.02;
    if (e.mapY >= CEILING_LANDING_Y) {
      e.mapY = CEILING_LANDING_Y;
      // Leaving phase 0 stops the fall and makes the shake and sound happen once.
      e.phase = 1;
      StartScreenShake(16);
      RequestSound(1, STAGE1_SOUND_CEILING_LANDING);
    }
  }
  ViewFromMap(e);
}

void SetUpSegment(Enemy& e) {
  e.hp = -1;
  SetBox(e, 32, 32, 32, 32);
  MakeEnemySolid(e);
  e.drawMargin = 32.0;
  e.removeMargin = -1.0;
  e.hitMode = 2;
  // The segment takes its place from the parent before platformPrevX and platformPrevY are filled,
  // so its first frame shows no false movement.
  FollowParentEnemy(e);
  e.angle = 0;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (e.state == 1) e.state = 2;
}

// ---- Wall slab ----

void SpawnSlabTurrets(Enemy& e) {
  const bool below = e.subtype == 1;  // turrets on top, fetching downward
  for (const double x : {-64.0, -16.0, 32.0})
    SpawnEnemy(0, TURRET_SPAWN_CODE, below ? 768 : 256, &e, 0, 0, 1, x, below ? -48.0 : 16.0);
}

void SetUpSlab(Enemy& e) {
  e.state = 2;
  e.hp = -1;
  SetBox(e, 64, 16, 16, 64);
  MakeEnemySolid(e);
  e.mapX += 48;
  ViewFromMap(e);
  e.hitMode = 2;
  e.drawMargin = 64.0;
  e.removeMargin = -1.0;
  e.auxA = e.mapY;
  // auxA is the home height and auxB the fetching height. From mapY 200, subtype 1 fetches at 296
  // and the others at 104.
  e.auxB = e.subtype == 1 ? e.auxA + SLAB_FETCH_DISTANCE : e.auxA - SLAB_FETCH_DISTANCE;
  SpawnSlabTurrets(e);
  e.angle = 0;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.counterA = 0;
  e.counterB = 0;
}

void RunSlab(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  // Three is the number of turrets SpawnSlabTurrets makes. While counterB runs the slab stays
  // where it is, even if it was still on its way home.
  if (e.counterA == 3) {
    ++e.counterB;
    if (e.counterB >= ScaleCountByDifficulty(1, difficulty <= 1 ? 180 : 120, 0)) {
      e.mapY = StepToward(e.mapY, 2.0, e.auxB);
      // The 96 pixels take 48 frames at 2 a frame. Clearing counterA here is what sends the slab
      // home, through the other branch, with its new turrets.
      if (e.mapY == e.auxB) {
        SpawnSlabTurrets(e);
        e.counterA = 0;
        e.counterB = 0;
      }
    }
  } else {
    e.mapY = StepToward(e.mapY, 2.0, e.auxA);
  }
  if (IsOffView(e.mapX, e.mapY, 128, -1)) e.state = 5;
  ViewFromMap(e);
}

}  // namespace

// GetAttributeCode takes the row first, so the y cell is passed ahead of the x cell.
int16_t Stage1AttributeAt(double mapX, double mapY) { return GetAttributeCode(MapCellOf(mapY), MapCellOf(mapX)); }

void UpdateStage1Container(Enemy& e) {
  switch (e.state) {
    case 1: SetUpContainer(e); break;
    case 2: RideContainer(e); break;
    case 3:
      SpawnExplosionMedium(1, 1, e.mapX, e.mapY);
      e.state = 0;
      break;
    default: break;
  }
}

void UpdateStage1ContainerHatch(EnemyPart& part) {
  switch (part.state) {
    case 1:
      part.hp = 1;
      part.maxHp = 1;
      SetPartScoreFromHp(part, 1, 1);
      part.hitMode = 2;
      part.takesDamage = 1;
      part.drawMargin = 32.0;
      part.hitRadius[0] = 13, part.hitOffsetX[0] = -2, part.hitOffsetY[0] = -12;
      part.hitRadius[1] = 13, part.hitOffsetX[1] = -2, part.hitOffsetY[1] = 12;
      part.hitRadius[2] = 14, part.hitOffsetX[2] = 1, part.hitOffsetY[2] = 0;
      part.hitRadius[3] = -1;
      part.angle = part.owner->angle;
      part.state = 2;
      break;
    case 2:
      AttachPartToOwner(part);
      part.angle = part.owner->angle;
      break;
    // States 3 and 4 both count as destroyed in RideContainer, which tests for a state above 2.
    case 3: part.state = 4; break;
    case 4: part.state = 0; break;
    default: break;
  }
}

void UpdateStage1ContainerSpawner(Enemy& e) {
  // Set-up leaves state 2, so the dispenser also runs in the same call.
  if (e.state == 1) SetUpDispenser(e);
  if (e.state == 2) RunDispenser(e);
  else if (e.state >= 3) e.state = 0;
}

void UpdateStage1FallingCeiling(Enemy& e) {
  const bool segment = e.subtype > 0;
  switch (e.state) {
    case 1:
      if (segment) SetUpSegment(e);
      else SetUpCeiling(e);
      break;
    case 2:
      if (segment) {
        e.platformPrevX = e.mapX;
        e.platformPrevY = e.mapY;
        FollowParentEnemy(e);
        ViewFromMap(e);
      } else {
        RunCeiling(e);
      }
      break;
    case 3:
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage1RiderWall(Enemy& e) {
  switch (e.state) {
    case 1: SetUpSlab(e); break;
    case 2: RunSlab(e); break;
    case 3:
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage1StaticBlock(Enemy& e) {
  switch (e.state) {
    case 1:
      SetBox(e, 32, 32, 32, 32);
      e.hp = -1;
      e.hitMode = 0;
      e.angle = 0;
      e.drawMargin = 80.0;
      e.removeMargin = 88.0;
      MakeEnemySolid(e);
      if (e.state == 1) e.state = 2;
      break;
    case 2: ViewFromMap(e); break;
    case 3:
    case 5: e.state = 0; break;
    default: break;
  }
}
