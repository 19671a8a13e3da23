// The wall of fire that chases the ship through the ending: it creeps in,
// then lets the scroll's loop go, speeds up and starts the white fade.
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "enemies/part_routines.h"
#include "stages/ending/ending.h"

namespace {

constexpr double WALL_SCALE = 1200.0;
constexpr double FIRE_PART_SCALE = 100.0 / 12.0;  // its own size under the wall's scale
constexpr double WALL_CLOSE_VIEW_X = -584.0;
constexpr int BURST_KINDS[4] = {6, 5, 6, 5};  // effects of kinds 0..3 in the white-fade burst

void StartWall(Enemy& wall) {
  wall.drawMargin = 192.0;
  wall.removeMargin = -1.0;
  AttachFrontPart(0, STAGE8_PART_FIRE, wall, 16.0, 0.0, 0, nullptr, 0);
  wall.speed = 0.0;
  wall.state = 2;
  wall.scale = WALL_SCALE;
  wall.velX = 0.2;
  wall.subtype = 0;
  wall.angle = 0;
  wall.counterA = wall.counterB = wall.counterC = wall.counterD = 0;
  wall.phase = 0;
  wall.hitMode = 0;
  wall.hp = 1;
  PlaceInView(wall, -704.0, 0.0);
  wall.historyA[0] = 16 + GameRand() % 16;
  wall.historyA[1] = 12 + GameRand() % 12;
  wall.historyA[2] = 8 + GameRand() % 8;
}

// One of the three sound timers: its sound when the period is over, then a new period.
void TickSoundTimer(int32_t& counter, int32_t& period, int32_t base, int slot) {
  counter += 1;
  if (counter != period) return;
  period = base + GameRand() % base;
  counter = 0;
  RequestSound(1, slot);
}

}  // namespace

void UpdateStage8FireWall(Enemy& wall) {
  if (wall.state == 1) {
    StartWall(wall);
    return;
  }
  if (wall.state >= 3) {
    wall.state = 0;
    return;
  }
  if (wall.state != 2) return;
  if (backgroundVariant == 1) wall.state = 0;  // the white fade is complete
  wall.velY = 0;
  PlaceInView(wall, wall.viewX + wall.velX, wall.viewY);
  shakeActive = 1;
  shakeCounter = 0;
  shakeDuration = 16;
  if (wall.viewX > WALL_CLOSE_VIEW_X) {
    wall.velX += 0.05;
    loopReleased[0] = 1;
    if (wall.phase == 0 && 768 - cameraX >= ENDING_WHITEOUT_MAP_X) {
      SpawnEndingObject(ENDING_CODE_WHITEOUT, 2, 0.0, 0.0);
      wall.phase = 1;
      for (int16_t kind = 0; kind < 4; ++kind)
        for (int n = 0; n < BURST_KINDS[kind]; ++n) SpawnFlame(wall, kind, 0, true);
    }
  }
  TickSoundTimer(wall.counterA, wall.historyA[0], 24, 18);
  TickSoundTimer(wall.counterB, wall.historyA[1], 18, 19);
  TickSoundTimer(wall.counterC, wall.historyA[2], 12, 20);
  if (wall.frameCount % 4 == 0) SpawnFlame(wall, 0, 1, false);
  if (wall.frameCount % 2 == 0) SpawnFlame(wall, 1, 0, false);
  SpawnFlame(wall, 2, 1, false);
  SpawnFlame(wall, 3, 0, false);
}

void UpdateStage8Fire(EnemyPart& part) {
  if (part.state == 1) {
    part.drawMargin = 128.0;
    part.state = 2;
    part.scale = FIRE_PART_SCALE;
  }
  if (part.state == 2) AttachPartToOwner(part);
  else if (part.state == 3) part.state = 0;
}
