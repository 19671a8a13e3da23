// The escort ship of the good ending: it flies in, its eight main shots
// destroy the returning boss, and it speeds away; after the white fade a
// second one only flies across.
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/spawn.h"
#include "enemies/part_routines.h"
#include "stages/ending/ending.h"

namespace {

// Flies the escort ship through the view, fires its volley at the boss and runs the ship's jet and
// the shots. Ship, shots and boss share two values: the boss publishes its view x in
// stageLinkValue, and each shot that reaches it adds one to stageLink, which the boss checks. The
// ship clears that count in its own set-up, before its first shot. Once backgroundVariant is no
// longer 0, the same routine just accelerates the ship and fires nothing.
constexpr int32_t MAIN_SHOTS = 8;

}  // namespace

void UpdateStage8EscortShip(Enemy& ship) {
  if (ship.state == 1) {
    ship.drawMargin = 128.0;
    ship.removeMargin = -1.0;
    const int32_t jet = AttachBackPart(0, STAGE8_PART_ESCORT_JET, ship, -110.0, -5.0, 512, nullptr, 0);
    if (jet >= 0) enemyParts[jet].brightness = 192;
    ship.speed = 0.0;
    ship.subtype = 0;
    ship.velX = 1.6;
    ship.velY = 0.0;
    ship.angle = 0;
    ship.state = 2;
    PlaceInView(ship, -512.0, backgroundVariant == 0 ? 88.0 : 96.0);
    stageLink = 0;
    return;
  }
  if (ship.state >= 3) {
    ship.state = 0;
    return;
  }
  if (ship.state != 2) return;
  PlaceInView(ship, ship.viewX + ship.velX, ship.viewY + ship.velY);
  if (backgroundVariant != 0) {
    ship.velX += 0.03;
    return;
  }
  // Shots leave at frame counts 40, 48 and so on up to 96, which makes eight.
  if (ship.frameCount > 32 && ship.frameCount % 8 == 0 && ship.counterA < MAIN_SHOTS) {
    SpawnEndingObject(ENDING_CODE_MAIN_SHOT, 0, ship.mapX + 83, ship.mapY - 5);
    ship.counterA += 1;  // a shot that found no slot counts too
  }
  // counterB already counts in the frame of the last shot, so the ship starts to speed up on the
  // 97th count.
  if (ship.counterA == MAIN_SHOTS && ++ship.counterB > 96) ship.velX += 0.06;
}

void UpdateStage8EscortJet(EnemyPart& jet) {
  if (jet.state == 1) {
    jet.drawMargin = 128.0;
    jet.state = 2;
    jet.blendMode = 1;
    jet.blendParam = 255;
    jet.scale = 125.0;
    jet.counterA = 1;
    jet.counterB = 4;
  }
  if (jet.state == 3) {
    jet.state = 0;
    return;
  }
  if (jet.state != 2) return;
  AttachPartToOwner(jet);
  // Two frames per cell, looping from counterA to counterB, here 1 to 4.
  if (jet.frameCount % 2 == 0 && ++jet.frame > jet.counterB) jet.frame = jet.counterA;
  if (jet.owner == nullptr || jet.owner->state != 2) jet.state = 0;
}

void UpdateStage8MainShot(Enemy& shot) {
  if (shot.state == 1) {
    shot.drawMargin = 48.0;
    shot.removeMargin = 256.0;
    shot.subtype = 0;
    shot.speed = 0.0;
    shot.angle = 0;
    shot.velX = 9.6;
    shot.velY = 0.0;
    shot.state = 2;
    return;
  }
  if (shot.state == 3) {
    SpawnEffect(3, static_cast<int16_t>(GameRand() % 1024), 0, 0, shot.mapX, shot.mapY, 0.0, 1.0);
    shot.state = 0;
    return;
  }
  if (shot.state != 2) return;
  PlaceInView(shot, shot.viewX + shot.velX, shot.viewY + shot.velY);
  if (shot.frameCount % 2 == 0 && shot.subtype < 4) shot.subtype += 1;
  // The hit is judged on view x alone, 16 pixels short of the boss's published position.
  if (shot.viewX >= stageLinkValue - 16) {
    shot.state = 3;
    stageLink += 1;
  }
}
