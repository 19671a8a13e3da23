/*
 * Supplies the steps enemy handlers are built from: turning, fire timing, waiting at the view
 * edge, falling, walking, aiming and steering missiles. A record holds its place twice, in map and
 * in view coordinates, and the movers change one and derive the other, so a caller that alters one
 * itself must keep the pair in step. Facing runs 0 to 3 or, in facing6, 0 to 5, with the ends as
 * settled sides; firing and walking wait for those. WalkOnTerrain keeps ground angle, slope speed
 * and wall contact in the record, and both its next call and SetWalkDirection build on them.
 */
#include "enemies/enemy_routines.h"

#include <cmath>

#include "core/balance.h"
#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/hit_test.h"
#include "core/player.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"

namespace {

void ViewFromMap(Enemy& e) {
  e.viewX = ConvertX(CONVERT_MAP_TO_VIEW, e.mapX);
  e.viewY = ConvertY(CONVERT_MAP_TO_VIEW, e.mapY);
}

void MapFromView(Enemy& e) {
  e.mapX = ConvertX(CONVERT_VIEW_TO_MAP, e.viewX);
  e.mapY = ConvertY(CONVERT_VIEW_TO_MAP, e.viewY);
}

int16_t StepFacing(int16_t value, int16_t target) {
  if (value < target) return int16_t(value + 1);
  if (value > target) return int16_t(value - 1);
  return value;
}

// Maps 0 to 0, 1 and 2 to 1, 3 and 4 to 2, and 5 to 3. Only the settled ends give a multiple of 3,
// so the facing % 3 tests also work for six-step sprites.
int16_t FacingFromSixSteps(int16_t facing6) {
  if (facing6 <= 0) return 0;
  if (facing6 <= 2) return 1;
  if (facing6 <= 4) return 2;
  return 3;
}

// The clamp of WaitAtViewEdge: a record beyond an edge is put just outside it.
void ClampView(Enemy& e, double marginX, double marginY) {
  // The view spans 384 to each side of its centre and 192 up and down. With marginX 16 a record at
  // viewX 500 is put at 400, while one inside the edges stays put. A negative margin leaves that
  // axis alone.
  if (marginX >= 0) {
    if (e.viewX < -384.0) e.viewX = -384.0 - marginX;
    else if (e.viewX > 384.0) e.viewX = 384.0 + marginX;
  }
  if (marginY >= 0) {
    if (e.viewY < -192.0) e.viewY = -192.0 - marginY;
    else if (e.viewY > 192.0) e.viewY = 192.0 + marginY;
  }
  MapFromView(e);
}

int16_t TerrainContact(double x, double y, double prevX, double prevY, int16_t radius) {
  // Solid objects take precedence; the tiles are asked only when no object is touched. A negative
  // result means no contact.
  int16_t a = CollideWithSolidObjects(x, y, prevX, prevY, radius);
  return a >= 0 ? a : CollideWithTiles(radius, x, y, prevX, prevY);
}

// A parent in a higher slot is updated later in the band loop: it is placed
// first, and so on up the chain. Each step up goes to a higher slot, so the
// chain ends within the pool even where the parent links form a loop.
int16_t FollowParent(Enemy& e) {
  Enemy* parent = e.parent;
  if (parent == nullptr) return 0;
  if (e.slot < parent->slot) FollowParent(*parent);
  // For a child, velX and velY are not a speed but its offset from the parent, turned by the
  // parent's angle. Without a parent nothing moves and the result is 0.
  e.mapX = RotateOffsetX(parent->mapX, e.velX, e.velY, parent->angle);
  e.mapY = RotateOffsetY(parent->mapY, e.velX, e.velY, parent->angle);
  ViewFromMap(e);
  e.angle = WrapAngleShort(parent->angle + e.angleOffset);
  return e.angle;
}

// Floor (or ceiling) height under x at the walker's foot height.
double SurfaceY(bool ceiling, double x, double y, int16_t footY) {
  if (ceiling) return FindCeilingY(x, y, footY);
  int16_t angle = 0;
  return FindFloorY(angle, x, y, footY);
}

}  // namespace

void FaceAimTarget(Enemy& e) {
  // A direction already set to 1 or -1 is kept, even if the target is on the other side.
  if (e.walkDir != 1 && e.walkDir != -1) e.walkDir = GetTargetMapX() < e.mapX ? -1 : 1;
  bool left = e.walkDir == -1;
  e.facing = left ? 0 : 3;
  e.facing6 = left ? 0 : 5;
}

void EaseFacingToTarget(int decoyFlag, Enemy& e) {
  // A negative facingTarget means none has been chosen yet.
  if (e.facingTarget < 0) e.facingTarget = e.facing;
  // While the player is dead the target stays as it was; a turn under way goes on.
  if (deathTimer == 0) {
    double targetX = decoyFlag == 1 && player.decoyTimer != 0 ? player.decoyMapX : player.mapX;
    // A new side is chosen only from a settled one, so a turn runs to its end even if the target
    // crosses over again meanwhile.
    if (e.facing == 3 && targetX < e.mapX) e.facingTarget = 0;
    else if (e.facing == 0 && targetX > e.mapX) e.facingTarget = 3;
  }
  // One step on every third frameCount, so a full turn takes three steps, or 7 to 9 frames.
  if (e.frameCount % 3 == 0) e.facing = StepFacing(e.facing, e.facingTarget);
}

void EaseFacingToTargetSlow(Enemy& e) {
  if (e.facingTarget < 0) e.facingTarget = e.facing6;
  double targetX = GetTargetMapX();
  // As in the four-step turn, a new side is taken only at 0 or 5. Five steps, one every five
  // frames, make a turn of 21 to 25 frames.
  if (e.facing6 == 5 && targetX < e.mapX) e.facingTarget = 0;
  else if (e.facing6 == 0 && targetX > e.mapX) e.facingTarget = 5;
  if (e.frameCount % 5 == 0) e.facing6 = StepFacing(e.facing6, e.facingTarget);
  e.facing = FacingFromSixSteps(e.facing6);
}

void UpdateWalkerFacing(Enemy& e, int decoyFlag, int turnFlag) {
  if (turnFlag == 1) EaseFacingToTarget(decoyFlag, e);
  else if (e.facing % 3 != 0 && e.frameCount % 3 == 0) e.facing = e.facing == 2 ? 3 : 0;
  e.subtype = e.facing;
}

void UpdateBipedFacing(Enemy& e, int turnFlag) {
  if (turnFlag == 1) {
    EaseFacingToTargetSlow(e);
  } else if (e.facing6 != 0 && e.facing6 != 5 && e.frameCount % 5 == 0) {
    // Steps 3 and 4 go on up to 5, while 1 and 2 go back to 0.
    e.facing6 = int16_t(e.facing6 > 2 ? e.facing6 + 1 : e.facing6 - 1);
    e.facing = FacingFromSixSteps(e.facing6);
  }
  e.subtype = e.facing6;
}

void ResetWalkFrames(Enemy& e) {
  int16_t frame = e.facing > 1 ? 5 : 0;
  e.subtype = frame;
  e.facing6 = frame;
}

int CheckEnemyFireTiming(int32_t period, Enemy& e, int32_t column, int32_t phase) {
  if (period <= 0) return 0;
  int32_t p = ScaleCountByDifficulty(column, period, 0);
  int32_t q = phase == 0 ? 0 : ScaleCountByDifficulty(column, phase, 0);
  // A phase at or past the period could never match the remainder, so it is pulled back. With p 60
  // and q 70 it becomes 59, and the enemy fires at counts 59, 119 and so on.
  if (q >= p) q = p - 1;
  // A count that falls in the middle of a turn is lost, not put off: the next chance comes a full
  // period later.
  if (e.fireCount % p != q || e.fireCooldown > 0 || e.facing % 3 != 0) return 0;
  // The dispatcher takes 1 off per pass, so the cooldown is used up just before the next regular
  // shot and only stops earlier ones, for instance after the fire count was reset.
  e.fireCooldown = int16_t(p - 1);
  return 1;
}

void MoveEnemyToBand4(Enemy& e) {
  Enemy* copy = SpawnEnemy(0, e.kind + 160, e.angle, nullptr, e.spawnParamA, e.spawnParamB, e.subtype, e.mapX,
                           e.mapY);
  if (copy == nullptr) {
    e.state = 3;  // band 4 is full
    return;
  }
  // The copy is taken before the original is ended, so it does not start from a finished record.
  // After this call the handler should leave the original alone, as it is freed on its next pass.
  CopyEnemy(*copy, e);
  e.state = 0;
}

int WaitAtViewEdge(double distance, double marginX, Enemy& e, double marginY) {
  ViewFromMap(e);
  // The distance counts in fifteenths of the way across the view. For a scroll to the right, 0
  // puts the line at viewX 400, 7.5 at 0 and 15 at -400.
  double m = distance / 15.0;
  int dir = WrapAngleShort(scrollDirection);
  double sx = cosTable[dir] * scrollSpeed;
  double sy = sinTable[dir] * scrollSpeed;
  bool inside = false;
  if (marginX >= 0) {
    double edge = 400.0 - 800.0 * m;
    // The line is crossed from the side the scroll brings things in from. With scrollSpeed 0
    // neither axis can trigger and the result is 0.
    if ((sx > 0 && e.viewX <= edge) || (sx < 0 && e.viewX >= -edge)) inside = true;
  }
  if (marginY >= 0) {
    double edge = 208.0 - 416.0 * m;
    if ((sy > 0 && e.viewY <= edge) || (sy < 0 && e.viewY >= -edge)) inside = true;
  }
  if (!inside) return 0;
  ClampView(e, marginX, marginY);
  return 1;
}

void ClampToViewEdge(Enemy& e, double marginX, double marginY) {
  ViewFromMap(e);
  ClampView(e, marginX, marginY);
}

void AlignMountedEnemy(int flag, Enemy& e) {
  ViewFromMap(e);
  // A child gets its place from its parent, so only its view position is renewed.
  if (e.parent != nullptr) return;
  bool plain = flag != 1;
  double acrossY = plain ? (e.viewY < -192.0 ? -16.0 : 16.0) : 0.0;  // the free axis of a wall mount
  double acrossX = plain ? (e.viewX < -384.0 ? -16.0 : 16.0) : 0.0;
  // The angle picks the axis that moves by a fixed 16; flag 1 drops the shift along the other one.
  // Each call shifts again, so this belongs in the set-up and not in each frame.
  switch (e.angle) {
    case 0: e.viewX -= 16.0; e.viewY += acrossY; break;
    case 256: e.viewX += acrossX; e.viewY -= 16.0; break;
    case 512: e.viewX += 16.0; e.viewY += acrossY; break;
    default: e.viewX += acrossX; e.viewY += 16.0; break;
  }
  MapFromView(e);
}

int FreeEnemyIfAllOffView(Enemy& e) {
  double margin = e.drawMargin > 0 ? e.drawMargin : 0.0;
  if (!IsOffViewCentred(e.viewX, e.viewY, margin, -1.0)) return 0;
  const int16_t* lists[2] = {e.backParts, e.frontParts};
  const int16_t counts[2] = {e.backPartCount, e.frontPartCount};
  for (int l = 0; l < 2; ++l) {
    for (int i = 0; i < counts[l] && i < ENEMY_PART_LIST_SIZE; ++i) {
      int16_t index = lists[l][i];
      if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
      const EnemyPart& p = enemyParts[index];
      // Only visible parts keep the enemy: invisible ones may stay on view.
      if (p.owner == nullptr || p.state == 0 || p.frame < 0 || p.blendParam <= 0) continue;
      double partMargin = p.drawMargin > 0 ? p.drawMargin : 0.0;
      if (!IsOffViewCentred(p.viewX, p.viewY, partMargin, -1.0)) return 0;
    }
  }
  // Frees nothing itself: state 0 leaves the record and its parts to the dispatcher's next pass.
  e.state = 0;
  return 1;
}

double GetWalkGoalX(int16_t margin, double enemyMapX, double distance) {
  double t = GetTargetMapX();
  // The view's left and right edges in map coordinates.
  double left = -cameraX, right = 768.0 - cameraX;
  double reach = std::fabs(distance);
  // The goal lies on the enemy's side of the target, at the wanted distance but at least margin
  // inside the view edge. With cameraX 0, target 600, enemy 700, distance 300 and margin 32, the
  // edge allows 136, so the goal is 736.
  if (t < enemyMapX) return t + std::fmin(reach, std::fabs(t - right) - margin);
  return t - std::fmin(reach, std::fabs(t - left) - margin);
}

int16_t SetWalkDirection(double goalX, Enemy& e) {
  e.walkDir = goalX < e.mapX ? -1 : 1;
  // The side that was last blocked is not tried again: the walker stands until its goal lies the
  // other way, which clears the memory.
  if (e.walkDir == e.blockedDir) e.walkDir = 0;
  else e.blockedDir = 0;
  // At a wall it must step away first. With wallSide 1, blockedDir 1 and a goal to the right,
  // walkDir goes from 1 to 0 and then to -1; once clear of the wall it stands at 0 rather than
  // running into it again.
  if ((e.wallSide == -1 && e.walkDir <= 0) || (e.wallSide == 1 && e.walkDir >= 0))
    e.walkDir = int16_t(-e.wallSide);
  return e.wallSide;
}

int FallWithTerrain(Enemy& e) {
  e.yOffset = 0;
  e.footY = 0;
  e.angle = int16_t(TurnAngleToward(0.0, e.angle, 8.0));
  double newX = e.mapX, newY = e.mapY + e.velY;
  int16_t pushSide = 0, blockedSide = 0, surfaceAngle = 0;
  uint8_t squeezed = 0, carried = 0;
  int16_t onObject = CollideBoxWithSolidObjects(newX, e.airborne, pushSide, squeezed, e.standingOn, carried,
                                                e.boxTop, e.boxBottom, e.mapX, e.mapY, newY);
  // The tile test goes on from the position the object test left, so the two must stay in this
  // order.
  int16_t onTiles =
      MoveBoxOnTerrain(newX, newY, 0, e.speed, surfaceAngle, blockedSide, 0, e.boxTop, e.boxBottom, e.mapX, e.mapY);
  e.mapX = newX;
  e.mapY = newY;
  // Falls at half gravity and with its sign, so under reversed gravity the enemy goes up. It is
  // added before the landing check, which then clears it.
  e.velY += gravity / 2.0;
  if (onObject > 0 || onTiles > 0) {
    e.airborne = 0;
    e.velY = 0.0;
  } else {
    e.airborne = 1;
  }
  ViewFromMap(e);
  // Only the tile contact is returned; a landing on a solid object shows in airborne alone.
  return onTiles;
}

int ProbeTerrainAhead(Enemy& e, int16_t radius) {
  double x = ConvertX(CONVERT_VIEW_TO_MAP, e.viewX + e.velX);
  double y = ConvertY(CONVERT_VIEW_TO_MAP, e.viewY + e.velY);
  return TerrainContact(x, y, e.mapX, e.mapY, radius);
}

int MoveAndCollide(int16_t radius, int destroyFlag, Enemy& e, int mapSpace) {
  double oldMapX = e.mapX, oldMapY = e.mapY, oldViewX = e.viewX, oldViewY = e.viewY;
  if (mapSpace == 1) {
    e.mapX += e.velX;
    e.mapY += e.velY;
    ViewFromMap(e);
  } else {
    e.viewX += e.velX;
    e.viewY += e.velY;
    MapFromView(e);
  }
  if (radius < 0) return -1;  // bit 15 set: no terrain test
  int16_t a = TerrainContact(e.mapX, e.mapY, oldMapX, oldMapY, radius);
  if (a < 0) return -1;
  // On contact both positions go back to where they were, so the enemy stays clear of the obstacle
  // and may try another way on the next call.
  e.mapX = oldMapX;
  e.mapY = oldMapY;
  e.viewX = oldViewX;
  e.viewY = oldViewY;
  if (destroyFlag == 1) e.state = 3;
  return a;
}

void WalkOnTerrain(Enemy& e, int16_t turnStep, int16_t surface, double topSpeed) {
  const bool ceiling = surface == 1;
  if (e.airborne == 0 && e.facing % 3 != 0) topSpeed = 0.0;  // no drive while turning on the ground
  const int16_t drive = e.walkDir;
  // Turns towards the ground angle the last call found; a step of 0 leaves both angles alone.
  if (turnStep > 0) {
    e.angle = int16_t(TurnAngleToward(e.groundAngle, e.angle, turnStep));
    e.angleOffset = int16_t(TurnAngleToward(e.groundAngle, e.angleOffset, turnStep));
  }
  double targetVelX = drive * std::fabs(topSpeed);
  bool reverses = (targetVelX > 0 && e.velX < 0) || (targetVelX < 0 && e.velX > 0);
  // Speed changes by 0.5 per call. In the air a drive against the current motion is ignored, so at
  // velX 3 a walkDir of -1 changes nothing until it lands.
  if (!(e.airborne != 0 && reverses)) e.velX = StepToward(e.velX, 0.5, targetVelX);

  // Here speed is a factor left by the last call's terrain test, not a velocity.
  double newX = e.mapX + e.speed * e.velX;
  double newY = e.mapY + e.velY;
  e.wasAirborne = e.airborne;
  e.wallSide = 0;

  // A drop of a tile or more, or a full tile at head height, is a wall.
  const double h = e.probeHalfWidth > 1 ? e.probeHalfWidth : 1;
  // For a ceiling walker the head points down, so the other end of the box is used.
  const double headY = newY + e.footY + (ceiling ? e.boxBottom : -e.boxTop);
  for (int side = -1; side <= 1; side += 2) {
    bool moving = side < 0 ? newX < e.mapX : newX > e.mapX;
    if (!moving) continue;
    double here = SurfaceY(ceiling, e.mapX + side * h, e.mapY, e.footY);
    double there = SurfaceY(ceiling, newX + side * h, newY, e.footY);
    // Positive when the surface falls away from the walker; for a ceiling that means a smaller y.
    // Floor at 320 here and 352 ahead gives 32, so the walker treats the ledge as a wall and does
    // not step off.
    double drop = ceiling ? here - there : there - here;
    if (drop >= 32.0 || IsSolidTileAt(newX + side * h, headY)) {
      e.wallSide = int16_t(side);
      if (side < 0) e.wallLeft = 1;
      else e.wallRight = 1;
      // Only the sideways step is dropped; the vertical one still goes through the tests below.
      newX = e.mapX;
    }
  }

  int16_t objectContact = 0, pushSide = 0;
  uint8_t squeezed = 0, carried = 0;
  // The object result is kept apart, because newY is replaced by the tile result before the two
  // are compared. Ceiling walkers skip solid objects.
  double objectY = newY;
  if (!ceiling) {
    objectContact = CollideBoxWithSolidObjects(newX, e.airborne, pushSide, squeezed, e.standingOn, carried,
                                               e.boxTop, e.boxBottom, e.mapX, e.mapY, newY);
    objectY = newY;
  }

  // Starts the factor afresh at 1, or at 0 for a walker at rest, before the tile test may change
  // it for the slope.
  e.speed = e.velX != 0 ? 1.0 : (drive != 0 ? 1.0 : 0.0);
  e.groundAngle = 0;
  // The plain box test: its lowest side probe stays 16 pixels above the feet,
  // so the floor a walker stands on never counts as a wall. A walker moving
  // away from its surface is airborne for it: the surface under it neither
  // holds it back nor turns or slows it.
  int16_t tileSide = 0;
  const bool leaving = ceiling ? e.velY > 0 : e.velY < 0;
  double tileY = newY, tileSpeed = e.speed;
  int16_t tileAngle = e.groundAngle;
  int16_t tileContact = MoveBoxOnTerrain(newX, tileY, 0, tileSpeed, tileAngle, tileSide, ceiling ? 1 : 0,
                                         e.boxTop, e.boxBottom, e.mapX, e.mapY);
  if (leaving) {
    tileContact = 0;
  } else {
    newY = tileY;
    e.speed = tileSpeed;
    e.groundAngle = tileAngle;
  }

  // Crushed means squeezed by an object, or pushed by tiles and an object from opposite sides.
  bool crushed = squeezed != 0 || (tileContact > 0 && objectContact < 0) || (tileContact < 0 && objectContact > 0) ||
                 (tileSide > 0 && pushSide < 0) || (tileSide < 0 && pushSide > 0);
  if (crushed) {
    // One more than maxHp outweighs any hp up to the maximum. The return comes before the new
    // position is written.
    DamageEnemy(e.maxHp + 1, e);
    return;
  }

  // The sign of tileSide is the direction of the push: negative pushes left, so it stops motion to
  // the right.
  if (tileSide < 0 && e.velX > 0) e.velX = 0;
  if (tileSide > 0 && e.velX < 0) e.velX = 0;
  if (tileContact > 0 || objectContact > 0) {
    if (tileContact > 0 && objectContact > 0)  // standing on both: the higher surface wins
      newY = ceiling ? std::fmax(newY, objectY) : std::fmin(newY, objectY);
    e.velY = 0;
    e.airborne = 0;
  } else {
    // A negative contact is a bump on the side away from the feet; it ends a rise, but the walker
    // stays airborne.
    if ((tileContact < 0 || objectContact < 0) && e.velY < 0) e.velY = 0;
    e.airborne = 1;
  }

  const double oldX = e.mapX;
  e.prevWalkDir = e.walkDir;
  e.endedAirborne = 0;
  if (tileSide != 0 || e.wallSide != 0) {
    // A wall found by the probes turns the walker round. If only the tile test was blocked,
    // wallSide is 0, and so is the new walkDir: the walker stops.
    int16_t back = int16_t(-e.wallSide);
    bool changed = e.walkDir != back;
    e.blockedDir = e.wallSide;
    e.walkDir = back;
    e.prevWalkDir = back;
    if (changed) e.velX = 0;
  } else {
    e.mapX = newX;
  }
  e.mapY = newY;

  // The sign of gravity does not matter here: floor walkers are pulled down and ceiling walkers
  // up. Since it is added after a landing too, the next call presses the walker against its
  // surface and finds the contact again.
  e.velY += ceiling ? -std::fabs(gravity) : std::fabs(gravity);
  // Without progress the speed is cleared, so the walker does not store up speed against an
  // obstacle.
  if (e.mapX == oldX) e.velX = 0;
  if (e.airborne != 0) e.endedAirborne = 1;
  ViewFromMap(e);
}

int16_t AimTurretSprite(Enemy& e) {
  int16_t a = ComputeAngle(e.mapX, e.mapY, GetTargetMapX(), GetTargetMapY());
  double goal = ClampAngleToArc(e.angle, -255, 255, a);
  e.auxA = TurnAngleToward(goal, e.auxA, 8.0);
  // Aimed straight out from the mount the frame is 256 / 36 = 7, the middle one; the arc's ends at
  // -255 and 255 give 0 and 14.
  int frame = WrapAngleShort(int32_t(e.auxA) - e.angle + 256) / 36;
  e.subtype = int16_t(frame < 0 ? 0 : (frame > 14 ? 14 : frame));
  // This is the direct angle to the target, which may lie outside the arc or ahead of the turning
  // barrel.
  return a;
}

int16_t AimPartAtTarget(EnemyPart& p) {
  int16_t a = ComputeAngle(p.mapX, p.mapY, GetTargetMapX(), GetTargetMapY());
  int16_t base = p.owner != nullptr ? p.owner->angle : 0;
  // The part can turn up to 255 to either side of its owner's angle, 8 per call; without an owner
  // the arc is centred on 0.
  double goal = ClampAngleToArc(base, -255, 255, a);
  p.angle = TurnAngleToward(goal, p.angle, 8.0);
  p.aimAngle = p.angle;
  return a;
}

int16_t FollowParentEnemy(Enemy& e) { return FollowParent(e); }

void SteerMissileToTarget(double step, EnemyMissile& m) {
  // While the player is dead the missile stops turning but flies on in its last direction.
  if (deathTimer == 0) {
    int16_t a = ComputeAngle(m.mapX, m.mapY, GetTargetMapX(), GetTargetMapY());
    m.direction = TurnAngleToward(a, m.direction, step);
  }
  int d = WrapAngleShort(int32_t(m.direction));
  m.velX = cosTable[d] * m.speed;
  m.velY = sinTable[d] * m.speed;
  m.viewX += m.velX;
  m.viewY += m.velY;
  m.mapX = ConvertX(CONVERT_VIEW_TO_MAP, m.viewX);
  m.mapY = ConvertY(CONVERT_VIEW_TO_MAP, m.viewY);
}

int TestMissileTerrainHit(double prevX, double prevY, EnemyMissile& m) {
  if (m.state != 1 && m.state != 2) return 0;
  return TerrainContact(m.mapX, m.mapY, prevX, prevY, 0);
}
