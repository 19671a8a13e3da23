#include "core/player.h"

#include <cmath>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/input.h"
#include "core/records.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/view.h"
#include "core/weapons.h"

PlayerShip player;

namespace {

constexpr double SHIP_SPEED = 3.6;
constexpr double CURSOR_SPEED = 5.0;
constexpr double DIAGONAL_DIVISOR = 1.41;
constexpr double WATER_SLOWDOWN = 3.0;
constexpr double AUTO_PILOT_ACCELERATION = 0.1;
constexpr std::int32_t AFTERIMAGE_BODY_CODE = 112 + ENEMY_KIND_SHIP_AFTERIMAGE;  // band 3
constexpr std::int32_t AFTERIMAGE_ARM_CODE = 160 + ENEMY_KIND_ARM_AFTERIMAGE;   // band 4
constexpr std::int16_t AFTERIMAGE_ARM_FRAME = 8;
constexpr int SOUND_FLIT = 3;
constexpr int SOUND_SHIELD_BREAK = 6;
constexpr std::int16_t HIT_SHAKE_FRAMES = 16;

bool IsHeld(int button) { return GetButtonHold(button) > 0; }

void DeriveMapPosition() {
  player.mapX = ConvertX(CONVERT_VIEW_TO_MAP, player.viewX);
  player.mapY = ConvertY(CONVERT_VIEW_TO_MAP, player.viewY);
}

// The position this frame's move starts from.
void RememberPosition() {
  player.prevViewX = player.viewX;
  player.prevViewY = player.viewY;
  player.prevMapX = player.mapX;
  player.prevMapY = player.mapY;
}

// Direction buttons as a step of the given speed: left before right, up
// before down, diagonals divided by 1.41.
void ReadDirection(double speed, double& dx, double& dy) {
  dx = IsHeld(buttonLeft) ? -speed : (IsHeld(buttonRight) ? speed : 0.0);
  dy = IsHeld(buttonUp) ? -speed : (IsHeld(buttonDown) ? speed : 0.0);
  if (dx != 0 && dy != 0) {
    dx /= DIAGONAL_DIVISOR;
    dy /= DIAGONAL_DIVISOR;
  }
}

double ClampTo(double value, double low, double high) { return value < low ? low : (value > high ? high : value); }

// A coordinate held within [low, high]; the speed along it stops at an edge.
void KeepWithin(double& value, double& speed, double low, double high) {
  if (value <= low) {
    value = low;
    speed = 0;
  } else if (value >= high) {
    value = high;
    speed = 0;
  }
}

bool IsInWater() {
  return (waterMode > 0 && player.viewY > waterLevel) || (waterMode < 0 && player.viewY < waterLevel);
}

// The move, kept inside the view, then the crash test against solid objects
// and terrain along the move and 2 pixels to either side of it.
void MoveUnderControl() {
  PlayerShip& ship = player;
  ReadDirection(SHIP_SPEED, ship.velX, ship.velY);
  const double slow = IsInWater() ? WATER_SLOWDOWN : 1.0;
  ship.viewX += ship.velX / slow;
  ship.viewY += ship.velY / slow + ship.verticalPush;
  ship.verticalPush = 0;
  DeriveMapPosition();

  KeepWithin(ship.viewX, ship.velX, -384 + ship.marginX, 384 - ship.marginX);
  KeepWithin(ship.viewY, ship.velY, -192 + ship.marginTop, 192 - ship.marginBottom);

  // The crash test follows the move as made, before the view's edges held the
  // ship back: pushed against an edge into rock, the ship still meets it. The
  // caller derives the map position of the clamped view afterwards.
  const double x = ship.mapX, y = ship.mapY;
  const std::int16_t r = static_cast<std::int16_t>(ship.hitRadius / 4);
  bool crashed = false;
  for (double shift : {0.0, -2.0, 2.0})
    crashed = crashed || CollideWithSolidObjects(x + shift, y, ship.prevMapX + shift, ship.prevMapY, r) >= 0;
  for (double shift : {0.0, -2.0, 2.0})
    crashed = crashed || CollideWithTiles(r, x + shift, y, ship.prevMapX + shift, ship.prevMapY) >= 0;
  if (crashed) HitPlayer(1);
}

void SpawnAfterimage(std::int32_t code, double x, double y, std::int16_t subtype) {
  Enemy* image = AllocEnemy(0, code);
  if (image == nullptr) return;
  image->mapX = x;
  image->mapY = y;
  image->viewX = x + cameraX - 384;
  image->viewY = y + cameraY - 192;
  image->subtype = subtype;
  image->heading = 0;
  image->angle = 0;
  image->spawnParamA = 0;
  image->spawnParamB = 0;
  image->drawMargin = 32.0;
  image->parent = nullptr;
}

// The flight out after the boss: speeding up along the exit, leaving after-images.
void FlyOnAutoPilot() {
  PlayerShip& ship = player;
  if (exitDirection == 0) ship.velX += AUTO_PILOT_ACCELERATION;
  else if (exitDirection == 768) ship.velY -= AUTO_PILOT_ACCELERATION;
  if (stageFrame % 6 == 0 && exitDirection >= 0) {
    SpawnAfterimage(AFTERIMAGE_BODY_CODE, ship.prevMapX, ship.prevMapY, static_cast<std::int16_t>(ship.bankFrame / 5));
    SpawnAfterimage(AFTERIMAGE_ARM_CODE, ship.mapX, ship.mapY, AFTERIMAGE_ARM_FRAME);
  }
  ship.viewX += ship.velX;
  ship.viewY += ship.velY;
}

// bankFrame moved by 1 toward target; true when it stands on the target afterwards.
bool StepBank(std::int16_t target) {
  std::int16_t& b = player.bankFrame;
  if (b < target) ++b;
  else if (b > target) --b;
  return b == target;
}

bool InRange(std::int16_t v, int low, int high) { return v >= low && v <= high; }

// The sprite strips: 20..64 banks sideways (42 level), 0..19 climbs, 65..84 dives.
void UpdateBanking() {
  PlayerShip& ship = player;
  std::int16_t& b = ship.bankFrame;
  const bool left = ship.viewX < ship.prevViewX;
  const bool right = ship.viewX > ship.prevViewX;
  const bool up = ship.viewY < ship.prevViewY;
  const bool down = ship.viewY > ship.prevViewY;
  if (left || right) {
    if (InRange(b, 0, 19)) {
      if (StepBank(19)) b = 42;
    } else if (InRange(b, 65, 80)) {
      if (StepBank(65)) b = 42;
    } else {
      StepBank(left ? 20 : 64);
    }
  } else if (up) {
    if (InRange(b, 20, 64)) {
      if (StepBank(42)) b = 19;
    } else {
      StepBank(0);
      if (InRange(b, 45, 64)) b = 44;
      else if (InRange(b, 20, 39)) b = 19;
    }
  } else if (down) {
    if (InRange(b, 20, 64)) {
      if (StepBank(42)) b = 65;
    } else {
      StepBank(84);
      if (InRange(b, 45, 64)) b = 65;
      else if (InRange(b, 20, 39)) b = 40;
    }
  } else {
    if (b == 19) b = 40;
    else if (b == 65) b = 44;
    StepBank(42);
  }
}

// Skill levels come from save slots and replays; keep the ones that pick a
// weapon kind within the kinds that exist.
std::int16_t ClampSkill(std::int16_t level, std::int16_t high) {
  return level < 0 ? 0 : (level > high ? high : level);
}
constexpr std::int16_t MAX_WEAPON_SKILL = 5;

// Kind and level of a flit weapon: levels 1-3 the plain kind, 4-5 the heavy kind.
void FlitWeapon(std::int16_t skill, int plainKind, int heavyKind, std::int16_t& kind, std::int16_t& level) {
  if (skill > 3) {
    kind = static_cast<std::int16_t>(heavyKind);
    level = static_cast<std::int16_t>(skill - 3);
  } else {
    kind = static_cast<std::int16_t>(plainKind);
    level = skill;
  }
}

void SpawnInFirstFreeSlot(int first, int last, std::int16_t kind, std::int16_t level, double x, double y,
                          double originX, double originY) {
  for (int slot = first; slot <= last; ++slot) {
    if (playerShots.state[slot] != 0) continue;
    SpawnPlayerShotInSlot(static_cast<std::int16_t>(slot), kind, level, x, y, originX, originY);
    return;
  }
}

}  // namespace

void UpdateShipMovement() {
  PlayerShip& ship = player;
  RememberPosition();

  if (deathTimer == 0 && stageFrame >= 8) {
    if (autoPilot == 0) MoveUnderControl();
    else if (autoPilot == 1) FlyOnAutoPilot();
    else ship.velX = 0;
    if (ship.invulnerableFrames > 0) ship.invulnerableFrames -= 1;
  }

  DeriveMapPosition();
  ship.cursorX = ship.viewX;
  ship.cursorY = ship.viewY;

  if (deathTimer == 0) {
    if (stageFrame > 1 && autoPilot == 0 && IsButtonPressed(buttonFlit) && ship.flitGauge > FLIT_AIM_MIN)
      ship.aiming = 1;
    UpdateMainWeapon();
  }

  UpdateBanking();
  RememberPosition();
}

void UpdateFlitCursor() {
  if (autoPilot != 0) return;
  PlayerShip& ship = player;
  double dx, dy;
  ReadDirection(CURSOR_SPEED, dx, dy);
  ship.cursorX = ClampTo(ship.cursorX + dx, -384 + ship.marginX, 384 - ship.marginX);
  ship.cursorY = ClampTo(ship.cursorY + dy, -192 + ship.marginTop, 192 - ship.marginBottom);
}

void UpdateFlitAim() {
  PlayerShip& ship = player;
  UpdateFlitCursor();
  const int drain = ship.aimDrainStep + FLIT_AIM_DRAIN;
  ship.flitGauge = static_cast<std::int16_t>(ship.flitGauge > drain ? ship.flitGauge - drain : 0);
  ship.aimDrainStep = 0;
  const bool released = GetButtonHold(buttonFlit) == 0;
  if (ship.flitGauge == 0 || released || deathTimer > 0) ReleaseFlit();
}

void ReleaseFlit() {
  PlayerShip& ship = player;
  ship.aiming = 0;
  RequestSound(0, SOUND_FLIT);
  // A new decoy appears where the ship stood; one still alive glides there.
  ship.decoyTargetX = ship.viewX;
  ship.decoyTargetY = ship.viewY;
  if (ship.decoyTimer == 0) {
    ship.decoyViewX = ship.viewX;
    ship.decoyViewY = ship.viewY;
  }
  ship.viewX = ship.cursorX;
  ship.viewY = ship.cursorY;
  ship.decoyTimer = decoyDuration;
  DeriveMapPosition();

  const std::int16_t slashSkill = ClampSkill(slashLevel, MAX_WEAPON_SKILL);
  const std::int16_t roundSkill = ClampSkill(roundLevel, MAX_WEAPON_SKILL);
  std::int16_t kind, level;
  const double jump = std::sqrt((ship.mapX - ship.prevMapX) * (ship.mapX - ship.prevMapX) +
                                (ship.mapY - ship.prevMapY) * (ship.mapY - ship.prevMapY));
  if (slashSkill > 0 && jump >= MIN_SLASH_DISTANCE) {
    FlitWeapon(slashSkill, SHOT_KIND_SLASH, SHOT_KIND_HEAVY_SLASH, kind, level);
    SpawnInFirstFreeSlot(FIRST_SLASH_SLOT, LAST_SLASH_SLOT, kind, level, ship.mapX, ship.mapY, ship.prevMapX,
                         ship.prevMapY);
  }
  if (roundSkill > 0) {
    FlitWeapon(roundSkill, SHOT_KIND_ROUND, SHOT_KIND_HEAVY_ROUND, kind, level);
    SpawnInFirstFreeSlot(FIRST_ROUND_SLOT, LAST_ROUND_SLOT, kind, level, ship.mapX, ship.mapY, 1.0, 1.0);
  }
}

void HitPlayer(std::int16_t crash) {
  PlayerShip& ship = player;
  if (crash == 0 && ship.shieldGauge == SHIELD_GAUGE_FULL) {
    // A full shield takes the hit and answers with a burst.
    ship.shieldGauge = 0;
    const std::int16_t type = ClampSkill(megaCrashType, SHOT_KIND_MEGA_LAST - SHOT_KIND_MEGA_FIRST + 1);
    const std::int16_t kind = static_cast<std::int16_t>(type == 0 ? SHOT_KIND_SHIELD_BREAK : type + 8);
    SpawnPlayerShotInSlot(SHIELD_BREAK_SLOT, kind, 0, ship.mapX, ship.mapY, 1.0, 1.0);
    RequestSound(0, SOUND_SHIELD_BREAK);
    ship.invulnerableFrames = 2;
    return;
  }
  if (deathTimer > 0 || ship.invulnerableFrames > 0) return;
  ship.shieldGauge = 0;
  ship.invulnerableFrames = 0;
  shakeActive = 1;
  shakeCounter = 0;
  shakeDuration = HIT_SHAKE_FRAMES;
  // Selector 1 or 2 gives the "standard1" look whichever set is loaded.
  SpawnExplosionSmall(1, static_cast<std::int16_t>(1 + (loadedEnemySet != 0 ? 1 : 0)), ship.mapX, ship.mapY);
  GameSrand(1);
  KillPlayer();
}

void KillPlayer() {
  PlayerShip& ship = player;
  if (ship.lives > 0) ship.lives -= 1;
  missCount += 1;
  deathTimer = 1;
  stageCleared = 0;
  if (clearCounter < CLEAR_RESULT_FRAME) clearCounter = 0;
  StopMusic();
  SpawnShipExplosion(ship.mapX, ship.mapY);
}
