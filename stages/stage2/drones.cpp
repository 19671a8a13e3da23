// Drone launchers and homing drones: an invisible launcher sends a drone out
// every 64 frames; the drone flies out, brakes, opens its four blades and
// homes on the ship while it spins, until terrain or the ship's weapons end it.
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/services.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

constexpr int32_t DRONE_SPAWN_CODE = 92;  // band 2, kind 28
constexpr int32_t LAUNCH_PERIOD = 64;
constexpr int16_t FRAME_BLADE = 0;
constexpr int16_t FRAME_GLOW = 1;
constexpr int16_t FULLY_OPEN = 3;
constexpr int16_t SPIN_TILE = 1024;  // direction of the attribute code 64

enum DronePhase : int16_t { FLYING_OUT = 0, BRAKING = 1, HOMING = 2 };

// Offset and angle of a blade while folded, and the angle it takes relative to the drone once its
// offset has closed to the centre.
struct BladeStart {
  double x, y;
  int32_t angle;
  double gatheredAngle;
};
// The index is the blade's front slot, which RunBlade uses to look its row up again. The gathered
// angles lie 256 apart, a quarter of the 1024-unit circle.
constexpr BladeStart BLADES[4] = {{-5, -8, 320, 128}, {-5, -8, 320, 384}, {5, -8, 192, 640}, {5, -8, 192, 896}};

void SetUpDrone(Enemy& e) {
  SetEnemyHp(e, 44);
  e.drawMargin = 16.0;
  e.removeMargin = 36.0;
  SetHitCircles(e, {{14, 0, 0}});
  SetBox(e, 14, 14, 14, 14);
  AttachBackPart(0, STAGE2_PART_DRONE, e, 0, 0, 0, nullptr, FRAME_GLOW);
  for (int i = 0; i < 4; ++i)
    AttachFrontPart(int16_t(i), STAGE2_PART_DRONE, e, BLADES[i].x, BLADES[i].y, BLADES[i].angle, nullptr,
                    FRAME_BLADE);
  // State 0 here means that a part could not be attached; going on would set state 2 and revive an
  // incomplete drone.
  if (e.state == 0) return;
  e.speed = 3.2;
  e.subtype = 0;
  e.state = 2;
  e.angle = 0;
}

bool OnSpinTile(const Enemy& e) {
  // Negative positions are refused before the division, because truncation would turn -0.5 into
  // row or column 0 and read a tile the drone is not on.
  if (!(e.mapX >= 0.0 && e.mapY >= 0.0)) return false;
  return GetTileDirection(TruncateToInt(e.mapY) / CELL_SIZE, TruncateToInt(e.mapX) / CELL_SIZE) == SPIN_TILE;
}

// Moves first and then steps the phase, so a speed or heading chosen below takes effect on the
// next frame. The subtype counts how far the blades are open, and counterB is the spin added to
// the angle each frame.
void RunDrone(Enemy& e) {
  const int16_t d = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = cosTable[d] * e.speed;
  e.velY = sinTable[d] * e.speed;
  // Out of the launcher it flies on the map; homing, it chases on the screen.
  MoveAndCollide(e.boxHalfWidth, 1, e, e.phase == HOMING ? 0 : 1);
  // The collision step can change the state; a drone that has ended must not go on steering.
  if (e.state != 2) return;
  switch (e.phase) {
    case FLYING_OUT:
      if (OnSpinTile(e)) e.counterB = 48;
      // 48 frames at 3.2 carry it about 154 units out before it brakes, which then takes four
      // frames.
      if (++e.counterA > 47) e.phase = BRAKING;
      break;
    case BRAKING:
      e.speed = StepToward(e.speed, 0.8, 0.0);
      if (e.speed == 0.0) {
        e.phase = HOMING;
        e.heading = AimAtPlayer(e.mapX, e.mapY);
        e.counterA = 0;
        // Sets how far the heading may turn per frame while homing.
        e.auxA = 1.6;
      }
      break;
    default:
      // Full opening comes at count 9, after three steps of three frames. From the next frame the
      // drone gains 0.4 a frame, reaching 4.8 in 12 frames, while the spin goes to 64, one turn in
      // 16 frames.
      if (e.subtype == FULLY_OPEN) {
        e.counterB = StepTowardInt(e.counterB, 4, 64);
        e.speed = StepToward(e.speed, 0.4, 4.8);
      }
      e.heading = TurnAngleToward(AimAtPlayer(e.mapX, e.mapY), e.heading, e.auxA);
      ++e.counterA;
      if (e.counterA % 3 == 0 && e.subtype < FULLY_OPEN) ++e.subtype;
      // From count 128 the turning rate fades by 0.01 a frame, so after about 160 more frames it
      // is zero and the drone flies straight on.
      if (e.counterA >= 128) e.auxA = StepToward(e.auxA, 0.01, 0.0);
      break;
  }
  e.angle = WrapAngleShort(e.angle + e.counterB);
}

void RunGlow(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 16.0;
    part.blendMode = 1;
    part.blendParam = 255;
    part.state = 2;
    return;
  }
  if (!PartRuns(part)) return;
  AttachPartToOwner(part);
  if (part.owner->subtype != 0) {
    part.state = 0;  // the drone opens: the glow ends
    return;
  }
  // Alternates frames 1 and 2. It must not reach 0, because UpdateStage2DronePart would then run
  // the glow as a blade.
  if (part.frameCount % 3 == 0 && ++part.frame >= 3) part.frame = 1;
}

// workAngle is the blade's angle relative to the drone; the drone's own spin is added only for the
// final angle, so folding and spinning do not disturb each other.
void RunBlade(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 32.0;
    part.workAngle = TruncateToShort(part.angle);
    part.state = 2;
    return;
  }
  if (!PartRuns(part)) return;
  AttachPartToOwner(part);
  const Enemy& drone = *part.owner;
  // The slot is checked because it indexes the four-row table. Blade 0 turns from 320 to 128 in
  // six frames, while its offset of 8 takes ten frames to close.
  if (drone.subtype == FULLY_OPEN && part.listSlot >= 0 && part.listSlot < 4) {
    part.workAngle = TruncateToShort(TurnAngleToward(BLADES[part.listSlot].gatheredAngle, part.workAngle, 32));
    part.offsetX = StepToward(part.offsetX, 0.8, 0.0);
    part.offsetY = StepToward(part.offsetY, 0.8, 0.0);
  }
  part.angle = WrapAngle(double(drone.angle) + part.workAngle);
}

}  // namespace

void UpdateStage2DroneLauncher(Enemy& enemy) {
  if (enemy.state == 1) {
    enemy.drawMargin = 0.0;
    enemy.removeMargin = 48.0;
    enemy.subtype = -1;
    enemy.hitMode = 0;
    enemy.state = 2;
    return;
  }
  if (enemy.state != 2) {
    enemy.state = 0;
    return;
  }
  ViewFromMap(enemy);
  // A phase above zero is a request to launch, served just below in the same update. Clearing
  // fireCount there starts the next wait.
  if (enemy.fireCount == LAUNCH_PERIOD && enemy.phase == 0) enemy.phase = 1;
  if (enemy.phase > 0) {
    enemy.fireCount = 0;
    SpawnEnemy(0, DRONE_SPAWN_CODE, enemy.angle, nullptr, 0, 0, 0, enemy.mapX, enemy.mapY);
    enemy.phase = 0;
  }
}

// State 3 ends with an explosion and state 5 without one.
void UpdateStage2HomingDrone(Enemy& enemy) {
  if (enemy.state == 1) SetUpDrone(enemy);
  else if (enemy.state == 2) RunDrone(enemy);
  else if (enemy.state == 3) {
    SpawnExplosionSmaller(1, 1, enemy.mapX, enemy.mapY);
    enemy.state = 0;
  } else if (enemy.state == 5) {
    enemy.state = 0;
  }
}

void UpdateStage2DronePart(EnemyPart& part) {
  if (part.frame == FRAME_BLADE) RunBlade(part);
  else RunGlow(part);
}
