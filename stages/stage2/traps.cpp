// The mechanical traps: hammers swinging between straight down and straight
// up, blades hidden in the walls that shoot out when the ship comes within
// their reach, and guillotine walls that slam across a passage. None of them
// can be destroyed.
#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/services.h"
#include "core/spawn.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

// ---- Hammers ----

constexpr int16_t FRAME_HANDLE = 0;
constexpr int16_t FRAME_HEAD = 1;
constexpr int32_t EXTRA_HAMMER_SPAWN_CODE = 235;  // last band, kind 27
constexpr int32_t END_REST_FRAMES = 128;
constexpr int16_t END_SHAKE_FRAMES = 32;

// The two hammers the first hammer places on EASY and NORMAL.
struct ExtraHammer {
  double x, y;
  int16_t subtype;
};
constexpr ExtraHammer EXTRA_HAMMERS[2] = {{4432, 1904, 1}, {4272, 2416, 0}};

double SwingStep() { return difficulty == 0 ? 3.0 : difficulty == 1 ? 2.0 : 4.0; }

void SetUpHammer(Enemy& e) {
  e.velX = e.velY = 0;
  // counterA keeps the spawn subtype as the swing side, because subtype itself is overwritten
  // next.
  e.counterA = e.subtype;
  e.subtype = -1;
  e.drawMargin = 448.0;
  e.removeMargin = -1.0;
  e.state = 2;
  e.hp = -1;
  MakeEnemySolid(e);
  e.hitMode = 0;
  e.viewX += e.counterA == 0 ? -16 : 16;
  e.viewY += 16;
  MapFromView(e);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.angle = TruncateToShort(e.heading);
  AttachFrontPart(0, STAGE2_PART_HAMMER, e, 80, 0, e.angle, nullptr, FRAME_HANDLE);
  AttachFrontPart(1, STAGE2_PART_HAMMER, e, 256, 0, e.angle, nullptr, FRAME_HEAD);
  if (difficulty <= 1 && extraHammerState < 0) {
    // Set before spawning: the two extra hammers run this same set-up, and without the mark they
    // would spawn more in turn.
    extraHammerState = 1;
    for (const ExtraHammer& h : EXTRA_HAMMERS)
      SpawnEnemy(0, EXTRA_HAMMER_SPAWN_CODE, e.angle, nullptr, 0, 0, h.subtype, h.x, h.y);
  }
}

// Swings toward an end point; the nudge off the opposite end decides the side
// (counterA 0 through angle 0, else through 512). True on arriving.
bool SwingToward(Enemy& e, double from, double to) {
  // Half a turn lies between the ends, so neither way is shorter. From 256 with counterA 0,
  // starting at 255 leaves 511 units through 0 against 513 through 512, which settles the side.
  if (e.heading == from) {
    const bool throughZero = e.counterA == 0;
    e.heading = from == 256 ? (throughZero ? 255 : 257) : (throughZero ? 769 : 767);
  }
  e.heading = TurnAngleToward(to, e.heading, SwingStep());
  return e.heading == to;
}

// phase holds the direction of the next swing, 0 for 256 to 768 and 1 for the way back. It flips
// on arrival, and the new swing waits until counterB has counted the rest down.
void RunHammer(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (e.counterB > 0) {
    --e.counterB;
  } else if (SwingToward(e, e.phase == 0 ? 256 : 768, e.phase == 0 ? 768 : 256)) {
    e.phase = e.phase == 0 ? 1 : 0;
    e.counterB = END_REST_FRAMES;
    StartScreenShake(END_SHAKE_FRAMES);
    RequestStageSound(SOUND_HAMMER);
  }
  e.angle = TruncateToShort(e.heading);
  ViewFromMap(e);
  if (scrollSpeed == 0.0 && (e.angle == 256 || e.angle == 768)) e.state = 5;  // gone when the scroll stops
  // Above view height 0 the remove margin changes from the -1 of set-up to 1.5 * 448 = 672, and it
  // keeps that value afterwards.
  if (e.viewY < 0) e.removeMargin = 1.5 * e.drawMargin;
}

// ---- Wall blades ----

const HitCircle SHORT_BLADE[] = {{12, -35, 0}, {13, -19, 0}, {14, 2, 0}, {14, 23, 0}, {5, 41, 0}};
// Along the blade the circles reach from -70 - 25 = -95 to 83 + 11 = 94, which fits the draw
// margin of 96; the short blade fits its 48 in the same way.
const HitCircle LONG_BLADE[] = {{25, -70, 0}, {26, -38, 0}, {27, 3, 0}, {29, 47, 0}, {11, 83, 0}};
constexpr double CREEP_SPEED = 0.7;
constexpr int32_t BLADE_SOUND_FRAME = 48;
constexpr int32_t EASY_PAUSE_END = 80;

double BladeSpeed() { return difficulty == 0 ? 3.2 : difficulty == 1 ? 4.8 : 6.4; }

// The view position moved by (distance, 0) turned by angle (map follows).
void MoveAlong(Enemy& e, double distance, double angle) {
  e.viewX = RotateOffsetX(e.viewX, distance, 0, angle);
  e.viewY = RotateOffsetY(e.viewY, distance, 0, angle);
  MapFromView(e);
}

// auxA and auxB keep the place of the fully extended blade; the blade itself is then drawn back
// against its angle, 96 units for a short one and 192 for a long one.
void SetUpBlade(Enemy& e) {
  e.velX = e.velY = 0;
  e.state = 2;
  e.hp = -1;
  const bool isShort = e.subtype == 0;
  if (isShort) {
    SetHitCircles(e, SHORT_BLADE);
    e.drawMargin = 48.0;
    e.auxA = e.mapX;
    e.auxB = e.mapY;
    MoveAlong(e, 96, e.angle + 512);
  } else {
    SetHitCircles(e, LONG_BLADE);
    e.drawMargin = 96.0;
    e.viewX += 16;
    e.viewY += 16;
    MapFromView(e);
    e.auxA = e.mapX;
    e.auxB = e.mapY;
    if (e.angle % 256 != 0) {  // a slanted blade
      const double along = 320.0 / 7;
      MoveAlong(e, along, e.angle);
      e.auxA = RotateOffsetX(e.auxA, along, 0, e.angle);
      e.auxB = RotateOffsetY(e.auxB, along, 0, e.angle);
    }
    MoveAlong(e, 192, e.angle + 512);
  }
  // The margin is larger than the draw-back distance: 128 against 96 for a short blade, 224
  // against 192 for a long one.
  e.removeMargin = (e.drawMargin + 16) * 2;
  e.auxC = e.auxD = 0;
  MakeEnemySolid(e);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
}

// The aim target within reach of a circle of the blade as it stands extended.
bool TargetInReach(const Enemy& e) {
  const double tx = GetTargetMapX(), ty = GetTargetMapY();
  for (int i = 0; i < ENEMY_HIT_CIRCLES && e.hitRadius[i] >= 1; ++i) {
    const double cx = RotateOffsetX(e.auxA, e.hitOffsetX[i], e.hitOffsetY[i], e.angle);
    const double cy = RotateOffsetY(e.auxB, e.hitOffsetX[i], e.hitOffsetY[i], e.angle);
    const double reach = e.hitRadius[i] + player.hitRadius;
    if ((tx - cx) * (tx - cx) + (ty - cy) * (ty - cy) < reach * reach) return true;
  }
  return false;
}

// StepToward gets its direction from the goal, so these are step sizes without sign. Sharing the
// speed by cosine and sine keeps the path straight: at angle 128 and speed 6.4 both axes get about
// 4.5.
void SetBladeSpeed(Enemy& e, double speed) {
  const int16_t a = WrapAngleShort(e.angle);
  e.auxC = std::fabs(cosTable[a]) * speed;
  e.auxD = std::fabs(sinTable[a]) * speed;
}

void RunBlade(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (e.phase == 0 && TargetInReach(e)) {
    e.phase = 1;
    e.counterA = 0;
    SetBladeSpeed(e, CREEP_SPEED);
  }
  // Not an else: the count starts in the frame that finds the target. The blade creeps for 48
  // frames, 48 * 0.7 = 33.6 units, then shoots out on frame 49, or on EASY on frame 80 after
  // standing still from 49 to 79.
  if (e.phase == 1) {
    ++e.counterA;
    if (e.counterA == BLADE_SOUND_FRAME) RequestStageSound(SOUND_WALL_BLADE);
    if (e.counterA > BLADE_SOUND_FRAME) {
      if (difficulty == 0 && e.counterA < EASY_PAUSE_END) {
        SetBladeSpeed(e, 0);  // EASY: a pause before it shoots out
      } else {
        SetBladeSpeed(e, BladeSpeed());
        e.phase = 2;
      }
    }
  }
  // Until the blade is triggered both steps are 0, which holds it hidden; once out it stays
  // extended, since phase 2 has no way back.
  e.mapX = StepToward(e.mapX, e.auxC, e.auxA);
  e.mapY = StepToward(e.mapY, e.auxD, e.auxB);
  ViewFromMap(e);
}

// ---- Guillotine walls ----

constexpr double GUILLOTINE_TRAVEL = 256;
constexpr int32_t HOME_WAIT = 72;
constexpr int32_t STRIKE_WAIT = 40;
constexpr double RETURN_SPEED = 1.2;

void SetUpGuillotine(Enemy& e) {
  e.velX = e.velY = 0;
  e.state = 2;
  e.hp = -1;
  e.drawMargin = 128.0;
  e.removeMargin = 144.0;
  SetBox(e, 48, 128, 128, 48);
  e.viewX += 32;
  e.viewY += 16;
  MapFromView(e);
  // The strike place must be stored before the wall shifts 256 units to its home place, which goes
  // into auxA; stored after the shift, both would be equal and the wall would not travel.
  e.auxB = e.mapY;
  e.heading = e.angle;
  int32_t bladeAngle;
  if (e.angle == 256) {  // strikes downward from above its spawn point
    e.angle = 0;
    bladeAngle = 48;
    e.viewY -= GUILLOTINE_TRAVEL;
  } else {
    e.angle = 512;
    bladeAngle = 560;
    e.viewY += GUILLOTINE_TRAVEL;
  }
  MapFromView(e);
  e.auxA = e.mapY;
  MakeEnemySolid(e);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  AttachFrontPart(0, STAGE2_PART_GUILLOTINE, e, 8, 128, bladeAngle, nullptr, 0);
}

// velY serves as a step size here, not as a signed speed. The 256 units take 64 frames at 4.0 or
// 40 at 6.4 on the strike, and about 214 at 1.2 on the return.
void RunGuillotine(Enemy& e) {
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (e.phase == 0) {
    e.mapY = StepToward(e.mapY, e.velY, e.auxA);
    // While the wall is still moving, && skips the increment, so the wait is counted at home
    // alone; the strike starts on the 73rd frame there.
    if (e.mapY == e.auxA && ++e.counterA > HOME_WAIT) {
      e.phase = 1;
      e.velY = difficulty <= 1 ? 4.0 : 6.4;
      e.counterA = 0;
      RequestStageSound(SOUND_GUILLOTINE);
    }
  } else {
    e.mapY = StepToward(e.mapY, e.velY, e.auxB);
    if (e.mapY == e.auxB && ++e.counterA > STRIKE_WAIT) {
      e.velY = RETURN_SPEED;
      e.phase = 0;
      e.counterA = 0;
    }
  }
  ViewFromMap(e);
}

}  // namespace

void UpdateStage2Hammer(Enemy& enemy) {
  if (enemy.state == 1) SetUpHammer(enemy);
  else if (enemy.state == 2) RunHammer(enemy);
  else if (enemy.state == 3 || enemy.state == 5) enemy.state = 0;
}

void UpdateStage2HammerPart(EnemyPart& part) {
  if (part.state == 1) {
    part.hp = -1;
    part.hitMode = 2;
    if (part.frame == FRAME_HEAD) {
      part.drawMargin = 320.0;
      part.boxHalfWidth = 96;
      part.boxTop = part.boxBottom = 256;
    } else {
      part.drawMargin = 96.0;
      part.boxHalfWidth = 80;
      part.boxTop = part.boxBottom = 32;
    }
    part.angle = part.owner->angle;
    part.state = 2;
    return;
  }
  FollowOwnerOrEnd(part);
  // FollowOwnerOrEnd may just have ended the part, so the state is tested again before the angle
  // is copied.
  if (part.state == 2) part.angle = part.owner->angle;
}

void UpdateStage2WallBlade(Enemy& enemy) {
  if (enemy.state == 1) SetUpBlade(enemy);
  else if (enemy.state == 2) RunBlade(enemy);
  else if (enemy.state == 3 || enemy.state == 5) enemy.state = 0;
}

void UpdateStage2GuillotineWall(Enemy& enemy) {
  if (enemy.state == 1) SetUpGuillotine(enemy);
  else if (enemy.state == 2) RunGuillotine(enemy);
  else if (enemy.state == 3 || enemy.state == 5) enemy.state = 0;
}

void UpdateStage2GuillotinePart(EnemyPart& part) {
  if (part.state == 1) {
    part.hp = -1;
    part.frame = 0;
    part.boxHalfWidth = 56;
    part.boxTop = part.boxBottom = 32;
    part.hitMode = 2;
    part.drawMargin = 64.0;
    part.state = 2;
    return;
  }
  FollowOwnerOrEnd(part);
}
