// Stage 1's opening ride: the ship rides in on a drill car while the scroll
// stands still; the car brakes, tips, and its seat throws the ship off, and
// the scroll starts. The same kind gives the parked car of a later
// checkpoint and the boulders the moving car smashes.
#include <initializer_list>
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "platform/sound.h"
#include "stages/stage1/stage1_kinds.h"

namespace {

constexpr double RIDE_SPEED = 7.2;
constexpr double RIDE_START_VIEW_X = -1152.0;  // 768 pixels left of the view's left edge
constexpr double BRAKE_VIEW_X = -160.0;
constexpr double SMASH_REACH = 320.0;  // the drill smashes what lies this far ahead of the car
constexpr int16_t PART_SEAT = 0;
constexpr int16_t PART_DRILL = 1;
constexpr int16_t PART_TRACK = 5;
constexpr int16_t BOULDER_SPAWN_CODE = 240;  // kind 32 in the last band
constexpr int16_t SOUND_WALL_COLLAPSE = 14;
constexpr double SHIP_RELEASE_VIEW_Y = -32.0;

enum RidePhase : int16_t { DRIVING_IN, BRAKING, ROCKING_BACK, SETTLING, RELEASED };

bool IsBoulder(const Enemy& e) { return e.kind == STAGE1_ENEMY_DRILL_CAR && e.subtype >= STAGE1_BOULDER; }

// The drill loop of slot 50: on while a boulder stands.
void KeepDrillRunning() {
  const int handle = soundHandles[STAGE1_SOUND_DRILL];
  if (soundVolume == 0 || handle == 0 || handle == -1) return;
  if (IsSoundPlaying(handle) == 0) PlaySoundHandle(handle, PLAY_LOOP, true);
}

void StopDrill() {
  const int handle = soundHandles[STAGE1_SOUND_DRILL];
  if (handle != 0 && handle != -1 && IsSoundPlaying(handle) == 1) StopSoundHandle(handle);
}

// A boulder that leaves without being smashed stops the loop when it was the last one standing.
void StopDrillUnlessABoulderStands(const Enemy& leaving) {
  for (const Enemy& e : enemies)
    if (&e != &leaving && IsBoulder(e) && e.state == 2) return;
  StopDrill();
}

// ---- The cars ----

void SetUpCar(Enemy& e) {
  e.drawMargin = 192.0;
  e.removeMargin = -1.0;
  e.maxHp = -1;
  e.hp = -1;
  e.hitMode = 0;
  const int16_t frames[3] = {PART_SEAT, PART_DRILL, PART_TRACK};
  const double offsets[3][2] = {{48, -40}, {288, 16}, {0, 0}};
  for (int16_t i = 0; i < 3; ++i)
    if (AttachBackPart(i, STAGE1_PART_DRILL_CAR, e, offsets[i][0], offsets[i][1], 0, nullptr, frames[i]) < 0) {
      e.state = 0;  // no car without its parts; nothing else changes
      return;
    }
  e.speed = RIDE_SPEED;
  e.state = 2;
  e.heading = 0.0;
  e.angle = 0;
  e.auxA = 0.0;
  if (e.subtype == STAGE1_PARKED_CAR) {
    if (checkpointIndex == 0) {
      e.state = 0;
      checkpointIndex = 1;
      return;
    }
    e.viewX -= 137;
    MapFromView(e);
  } else {
    e.viewX = RIDE_START_VIEW_X;
    MapFromView(e);
    stageLink = e.slot;
    scrollSpeed = 0.0;
  }
  e.mapY -= 64;
  ViewFromMap(e);
}

void RideCar(Enemy& e) {
  e.velX = cosTable[WrapAngleShort(TruncateToInt(e.heading))] * e.speed;
  e.mapX += e.velX;
  ViewFromMap(e);
  switch (e.phase) {
    case DRIVING_IN:
      StartScreenShake(16);
      if (e.viewX >= BRAKE_VIEW_X) e.phase = BRAKING;
      break;
    case BRAKING:
      e.speed = StepToward(e.speed, 0.2, 0.0);
      if (e.speed == 0.0) {
        e.phase = ROCKING_BACK;
        stageLink = -1;
        e.removeMargin = 416.0;
      }
      if (e.speed < 4.8) e.auxA = TurnAngleToward(8, e.auxA, 0.5);
      break;
    case ROCKING_BACK:
      e.auxA = TurnAngleToward(1020, e.auxA, 1.0);
      if (e.auxA == 1020) e.phase = SETTLING;
      break;
    case SETTLING: e.auxA = TurnAngleToward(0, e.auxA, 0.5); break;
    default:
      e.auxA = TurnAngleToward(0, e.auxA, 0.5);
      scrollSpeed = StepToward(scrollSpeed, 0.05, 1.0);
      break;
  }
  e.angle = TruncateToShort(e.auxA);
}

// ---- The boulders ----

void SetUpBoulder(Enemy& e) {
  e.velX = 0.0;
  e.velY = 0.0;
  e.state = 2;
  e.drawMargin = 32.0;
  e.maxHp = -1;
  e.hp = -1;
  e.removeMargin = 48.0;
  SetBox(e, 32, 32, 32, 32);
  MakeEnemySolid(e);
  e.viewX += 16;
  e.mapX = ConvertX(CONVERT_VIEW_TO_MAP, e.viewX);
  e.angle = 0;
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (e.subtype < STAGE1_BOULDER_ROW) return;
  for (int i = 1; i <= 4; ++i) {
    Enemy* b = AllocEnemy(0, BOULDER_SPAWN_CODE);
    if (b == nullptr) continue;
    b->mapX = e.mapX - 32 - 64 * i;
    b->mapY = e.mapY;
    b->subtype = int16_t(e.subtype - 2);
    b->drawMargin = 32.0;
    b->angle = 0;
    b->heading = 0;
    b->spawnParamA = 0;
    b->spawnParamB = 0;
    b->parent = nullptr;
    ViewFromMap(*b);
  }
}

int16_t SpreadDirection() {
  int32_t d = 1088 - GameRand() % 192;
  return int16_t(d >= 1024 ? d - 1024 : d);
}

// One flying piece: direction, speed, y, x, rotation drawn in this order.
void SpawnPiece(int16_t kind, int16_t layer, double x, int xSpan, double y, int ySpan, double speedScale,
                bool divide) {
  const int16_t direction = SpreadDirection();
  const double base = GameRand() % 5 + 5;
  const double speed = divide ? base / speedScale : base * speedScale;
  const double py = y + GameRand() % ySpan;
  const double px = x + GameRand() % xSpan;
  SpawnEffect(kind, int16_t(GameRand() % 1024), direction, layer, px, py, speed, 1.0);
}

void SmashBoulder(Enemy& e) {
  const double x = e.mapX, y = e.mapY;
  for (int i = 0; i < 3; ++i) SpawnPiece(12, 1, x - 32, 65, y - 16, 33, 5.0, true);
  SpawnPiece(11, 1, x - 32, 65, y - 16, 33, 5.0, true);
  SpawnEffect(10, int16_t(GameRand() % 1024), 0, 0, x - 32, y, 0.0, 1.0);
  SpawnEffect(10, int16_t(GameRand() % 1024), 0, 0, x + 32, y, 0.0, 1.0);
  for (int round = 0; round < 2; ++round) {
    if (e.subtype < STAGE1_BOULDER_ROW) {
      for (const int16_t kind : {23, 24, 23, 24}) SpawnPiece(kind, 0, x - 32, 65, y - 40, 80, 5.0, true);
    } else {
      SpawnPiece(23, 0, x - 32, 65, y - 40, 80, 1.0, false);
      SpawnPiece(24, 0, x - 32, 65, y - 40, 80, 0.8, true);
      SpawnPiece(23, 0, x - 32, 65, y - 40, 80, 0.4, true);
      SpawnPiece(24, 0, x - 32, 65, y - 40, 80, 0.6, true);
      SpawnPiece(11, 0, x - 32, 65, y - 32, 64, 0.6, true);
      SpawnPiece(11, 0, x - 32, 65, y - 32, 64, 2.0, false);
      SpawnPiece(11, 0, x - 32, 65, y - 32, 64, 0.4, true);
    }
  }
  // A boulder that brings a row stops the drill; so does the last one standing.
  if (e.subtype >= STAGE1_BOULDER_ROW) StopDrill();
  else StopDrillUnlessABoulderStands(e);
  RequestSound(1, SOUND_WALL_COLLAPSE);
  e.state = 0;
}

void StandBoulder(Enemy& e) {
  KeepDrillRunning();
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  if (stageLink >= 0 && stageLink < ENEMY_POOL_SIZE && enemies[stageLink].mapX + SMASH_REACH > e.mapX) {
    e.state = 3;
    return;
  }
  ViewFromMap(e);
  if (IsOffView(e.mapX, e.mapY, 48, -1)) {
    e.state = 0;
    StopDrillUnlessABoulderStands(e);
  }
}

// ---- Car parts ----

void RunSeat(EnemyPart& part, Enemy& car) {
  if (car.subtype != STAGE1_RIDE_CAR) return;
  part.angle = car.angle;
  if (car.phase <= ROCKING_BACK) {
    player.viewX = car.viewX + 24;
    player.viewY = car.viewY;
    player.mapX = ConvertX(CONVERT_VIEW_TO_MAP, player.viewX);
    player.mapY = ConvertY(CONVERT_VIEW_TO_MAP, player.viewY);
  } else if (part.phase == 0) {
    part.offsetX = StepToward(part.offsetX, 1.6, -48.0);
    if (part.offsetX == -48.0) {
      part.phase = 1;
      player.velX = 0.9;
      player.velY = -1.8;
    }
  } else if (part.phase == 1) {
    if (++part.counterA > 60) {
      part.phase = 2;
      car.phase = RELEASED;
    }
  } else {
    part.offsetX = StepToward(part.offsetX, 1.6, 48.0);
  }
  if (player.viewY <= SHIP_RELEASE_VIEW_Y) {
    autoPilot = 0;
    playerDrawnBehind = 0;
  }
}

void RunDrill(EnemyPart& part, const Enemy& car) {
  part.angle = car.angle;
  part.counterA += part.counterB;
  if (part.counterA >= 256) part.counterA -= 255;
  part.frame = part.counterA / 64 + PART_DRILL;
  if (car.velX == 0.0 && part.counterB > 0) --part.counterB;
}

void RunTrack(EnemyPart& part, const Enemy& car) {
  part.counterA += part.counterB;
  if (part.counterA >= 256) part.counterA -= 255;
  if (part.counterA < 0) part.counterA += 255;
  part.counterB = TruncateToInt(car.velX * 8);
  part.frame = part.counterA / 64 + PART_TRACK;
}

}  // namespace

void UpdateStage1DrillCarAndBoulders(Enemy& e) {
  const bool boulder = e.subtype >= STAGE1_BOULDER;
  switch (e.state) {
    case 1:
      if (boulder) SetUpBoulder(e);
      else SetUpCar(e);
      break;
    case 2:
      if (boulder) StandBoulder(e);
      else if (e.subtype == STAGE1_RIDE_CAR) RideCar(e);
      else {
        e.removeMargin = 416.0;
        ViewFromMap(e);
      }
      break;
    case 3:
      if (boulder) SmashBoulder(e);
      else e.state = 0;
      break;
    default: break;
  }
}

void UpdateStage1DrillCarPart(EnemyPart& part) {
  Enemy& car = *part.owner;
  // The frame animates: which part this is shows in the range it stays in.
  const bool seat = part.frame == PART_SEAT;
  const bool drill = part.frame >= PART_DRILL && part.frame < PART_TRACK;
  if (part.state == 3) {
    part.state = 0;
    return;
  }
  if (part.state == 1) {
    part.state = 2;
    part.counterA = 0;
    part.counterB = seat || !drill ? 0 : 32;
    part.drawMargin = seat ? 48.0 : drill ? 96.0 : 192.0;
    if (seat && car.subtype == STAGE1_RIDE_CAR) {
      autoPilot = 1;
      playerDrawnBehind = 1;
    }
    // The drill's set-up frame is its set-up alone: it spins from the next
    // frame, with the car under way, and keeps its rate of 32 until the car stops.
    if (drill) return;
  }
  if (part.state != 2) return;
  AttachPartToOwner(part);
  if (car.subtype != STAGE1_RIDE_CAR) return;  // the parked car's parts only follow it
  if (seat) RunSeat(part, car);
  else if (drill) RunDrill(part, car);
  else RunTrack(part, car);
}
