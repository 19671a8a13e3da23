/*
 * Places parts relative to their owner or parent part, turns them and times their shots. The
 * attach routines all reach PlaceAt, which works in view coordinates, derives the map position and
 * then applies recoil. The swing and roll routines attach first and then advance workAngle, from
 * which a swing computes the part's angle. A full turn is 1024 units. UpdateEnemyPart gives a
 * handler a non-null owner and steps frameCount, fireCount and fireCooldown only after it returns.
 */
#include "enemies/part_routines.h"

#include "core/balance.h"
#include "core/game_math.h"
#include "core/view.h"

void MapFromView(EnemyPart& part) {
  part.mapX = ConvertX(CONVERT_VIEW_TO_MAP, part.viewX);
  part.mapY = ConvertY(CONVERT_VIEW_TO_MAP, part.viewY);
}

void ViewFromMap(EnemyPart& part) {
  part.viewX = ConvertX(CONVERT_MAP_TO_VIEW, part.mapX);
  part.viewY = ConvertY(CONVERT_MAP_TO_VIEW, part.mapY);
}

namespace {

// Truncates before wrapping, so 511.9 reads entry 511; the wrap keeps negative or overlarge angles
// inside the tables.
int AngleIndex(double angle) { return WrapAngleShort(int32_t(angle)); }

// Places the part at base + offset (x mirrored by mirror) scaled and turned by angle.
void PlaceAt(EnemyPart& part, double baseX, double baseY, double angle, double mirror, double scale) {
  // While this is 0, TestPlayerWeaponHits skips the part and PlaceOnParentPart hangs nothing on
  // it.
  part.placed = 1;
  // Mirroring and scaling come before the turn: offsetX 20 at scale 0.5 with mirror -1 gives dx
  // -10, which is then rotated.
  double dx = mirror * part.offsetX * scale;
  double dy = part.offsetY * scale;
  part.viewX = RotateOffsetX(baseX, dx, dy, angle);
  part.viewY = RotateOffsetY(baseY, dx, dy, angle);
  MapFromView(part);
  ApplyPartRecoil(part);
}

void PlaceOnOwner(EnemyPart& part, bool mirrored) {
  const Enemy& owner = *part.owner;
  double mirror = mirrored && FacesRight(owner.facing) ? -1.0 : 1.0;
  PlaceAt(part, owner.viewX, owner.viewY, owner.angle, mirror, owner.scale / 100.0);
}

void PlaceOnParentPart(EnemyPart& part, bool mirrored) {
  const EnemyPart* parent = part.parentPart;
  // Without a usable parent the part keeps its last position.
  if (parent == nullptr || parent->state < 2 || parent->placed == 0) return;
  double mirror = mirrored && FacesRight(parent->facing) ? -1.0 : 1.0;
  PlaceAt(part, parent->viewX, parent->viewY, parent->angle, mirror, part.owner->scale / 100.0);
}

// The triangle wave of a swing: low at workAngle 0, high at 512, low again at 1024.
double SwingAngle(int16_t low, int16_t high, int16_t workAngle) {
  double k = double(high - low) / 512.0;
  int w = workAngle <= 512 ? workAngle : 1024 - workAngle;
  // With low 100 and high 200, workAngle 256 and 768 both fold to w 256 and give 150.
  return low + int32_t(k * w);
}

// Shared by the unmirrored walk swing (driven by velX) and the climb (velY).
void SwingUnmirrored(int16_t low, EnemyPart& part, int16_t radius, Enemy& owner, int16_t high, double speed) {
  if (part.state >= 2) {
    if (part.parentPart != nullptr) AttachPartToParentPartUnmirrored(part);
    else AttachPartToOwnerUnmirrored(part);
  }
  if (part.state != 2) return;
  // A part on a parent does not advance workAngle here; it swings by the value it already holds.
  if (part.parentPart == nullptr) SpinAngleBySpeed(radius, speed, part.workAngle);
  part.angle = SwingAngle(low, high, part.workAngle);
  part.yOffset = owner.footY;
}

}  // namespace

void AttachPartToOwner(EnemyPart& part) { PlaceOnOwner(part, true); }

void AttachPartToOwnerUnmirrored(EnemyPart& part) { PlaceOnOwner(part, false); }

void AttachPartToOwnerSmoothed(EnemyPart& part) {
  if (part.frameCount <= 1) {
    AttachPartToOwner(part);
    return;
  }
  double oldX = part.viewX, oldY = part.viewY;
  AttachPartToOwner(part);
  // A place 80 units away brings the part 10 closer, and the map position derived by the attach
  // must then be derived again.
  part.viewX = oldX + (part.viewX - oldX) * 0.125;
  part.viewY = oldY + (part.viewY - oldY) * 0.125;
  MapFromView(part);
  ApplyPartRecoil(part);
}

void AttachPartToParentPart(EnemyPart& part) { PlaceOnParentPart(part, true); }

void AttachPartToParentPartUnmirrored(EnemyPart& part) { PlaceOnParentPart(part, false); }

void ApplyPartRecoil(EnemyPart& part) {
  int a = AngleIndex(part.aimAngle);
  part.viewX -= part.recoil * cosTable[a];
  part.viewY -= part.recoil * sinTable[a];
  MapFromView(part);
}

void ShiftPartByRecoil(EnemyPart& part) {
  int a = AngleIndex(part.aimAngle);
  part.mapX -= part.recoil * cosTable[a];
  part.mapY -= part.recoil * sinTable[a];
}

void ApplyPartDisplayOffset(int flag, double extraX, EnemyPart& part) {
  const Enemy& owner = *part.owner;
  // Facing 0 or 1 adds half a turn, which flips the sign of the horizontal shift.
  int e = WrapAngleShort(owner.angleOffset + 256 + (part.facing <= 1 ? 512 : 0));
  int a = AngleIndex(part.aimAngle);
  double base = flag == 1 ? owner.footY : owner.yOffset;
  double across = extraX * sinTable[e];
  part.mapX += extraX * cosTable[e] - part.recoil * cosTable[a];
  // The absolute value moves mapY the same way for both facings.
  part.mapY += base - 2.0 * (across < 0 ? -across : across) - part.recoil * sinTable[a];
}

int CheckPartFireTiming(int32_t period, int32_t column, EnemyPart& part, int32_t phase, int halfway) {
  if (period <= 0 || part.owner == nullptr) return 0;
  int32_t p = ScaleCountByDifficulty(column, period, halfway);
  int32_t q = phase == 0 ? 0 : ScaleCountByDifficulty(column, phase, halfway);
  // A remainder never reaches p, so a phase equal to the whole period moves to its last frame: p
  // 30 and q 30 wait for remainder 29.
  if (p == q) q = p - 1;
  if (part.fireCount % p != q || part.fireCooldown > 0 || part.owner->facing % 3 != 0) return 0;
  // While UpdateEnemyPart holds fireCount at 0, phase 0 would match on every update; the cooldown
  // still spaces the shots.
  part.fireCooldown = int16_t(p - 1);
  return 1;
}

void MirrorPartAngles(EnemyPart& part) {
  bool right = FacesRight(part.owner->facing);
  // Facing right an angle pointing left is mirrored, facing left one pointing right.
  auto pointsAway = [right](double a) { return right ? (a > 256 && a < 768) : (a < 256 || a > 768); };
  // Facing right, 400 becomes 112, while 600 gives -88 and needs the wrap.
  if (pointsAway(part.aimAngle)) part.aimAngle = WrapAngle(512 - part.aimAngle);
  if (pointsAway(part.angle)) part.angle = WrapAngle(512 - part.angle);
}

int SnapAngleToHorizontal(int16_t& angle, int16_t reference) {
  int16_t p = angle, b = reference;
  if (b < 512 && p >= 512 && p < 768) {
    angle = 512;
    return 1;
  }
  if (b > 512 && p > 256 && p <= 512) {
    angle = 512;
    return 1;
  }
  // From exactly 0 a leg may leave to either side, so the checks around 0 below are skipped.
  if (b == 0) return 0;
  if (b > 896 && p >= 0 && p < 256) {
    angle = 0;
    return 1;
  }
  if (b < 128 && (p == 0 || p > 768)) {
    angle = 0;
    return 1;
  }
  return 0;
}

void AttachAndRollPart(EnemyPart& part, Enemy& owner, int16_t radius) {
  // Set-up falls through, so the part is also placed and rolled in this call.
  if (part.state == 1) {
    part.state = 2;
    part.score = 0;
    part.frameCount = 0;
    part.phase = 0;
    part.counterA = 0;
    part.counterB = 0;
  }
  if (part.state >= 2) AttachPartToOwner(part);
  if (part.state == 2 && owner.airborne == 0) SpinAngleBySpeed(radius, owner.velX, part.workAngle);
}

void SwingPartWithWalk(int16_t low, EnemyPart& part, int16_t radius, Enemy& owner, int16_t high) {
  if (part.state >= 2) {
    if (part.parentPart != nullptr) AttachPartToParentPart(part);
    else AttachPartToOwner(part);
  }
  if (part.state != 2 && part.state != 3) return;
  if (part.parentPart == nullptr) {
    if (owner.airborne != 0) {
      // Both rest angles fold to the middle of the swing, but lie half a cycle apart.
      double rest = part.brightness == 255 ? 768.0 : 256.0;  // front-list or back-list leg
      part.workAngle = int16_t(TurnAngleToward(rest, part.workAngle, 8.0));
    } else {
      SpinAngleBySpeed(radius, owner.velX, part.workAngle);
    }
  }
  part.angle = SwingAngle(low, high, part.workAngle);
  part.yOffset = owner.footY;
}

void SwingPartWithWalkUnmirrored(int16_t low, EnemyPart& part, int16_t radius, Enemy& owner, int16_t high) {
  SwingUnmirrored(low, part, radius, owner, high, owner.velX);
}

void SwingPartWithClimb(int16_t low, EnemyPart& part, int16_t radius, Enemy& owner, int16_t high) {
  SwingUnmirrored(low, part, radius, owner, high, owner.velY);
}

void SwingPartAroundPivot(EnemyPart& part, int16_t radius, int16_t target) {
  if (part.frameCount <= 1) {
    part.auxA = part.mapX;
    part.auxB = part.mapY;
    // A negative phase turns one unit every -phase frames, a positive one turns phase units per
    // frame. Rising every fifth frame, it goes from -4 to 1 at frame 20, so the swing speeds up.
    part.phase = -4;
    int a = AngleIndex(part.angle);
    part.auxC = cosTable[a];
    part.auxD = sinTable[a];
  }
  if (part.phase < 0) {
    if (part.frameCount % (-part.phase) == 0) part.angle = TurnAngleToward(target, part.angle, 1.0);
  } else {
    part.angle = TurnAngleToward(target, part.angle, part.phase);
  }
  if (part.frameCount % 5 == 0) {
    ++part.phase;
    // Phase 0 would mean a turn speed of 0 and stall the swing for five frames.
    if (part.phase == 0) part.phase = 1;
  }
  int a = AngleIndex(part.angle);
  double drop = part.auxD - sinTable[a];
  // At the starting angle both differences are 0, so the swing begins at the anchor without a
  // jump.
  part.mapX = part.auxA - (cosTable[a] - part.auxC) * radius;
  part.mapY = part.auxB + (drop < 0 ? -drop : drop) * radius;
}
