#pragma once
#include <cstdint>

// The player ship: one global record moved once per normal frame, the flit
// aim and jump, the shield and the ship's death.

constexpr std::int16_t SHIELD_GAUGE_FULL = 3200;
constexpr std::int16_t FLIT_GAUGE_FULL = 6400;
constexpr std::int16_t FLIT_AIM_MIN = 640;          // aiming needs more than this in the gauge
constexpr std::int16_t FLIT_FIRST_AIM_DRAIN = 640;  // aimDrainStep after a normal frame
constexpr std::int16_t FLIT_AIM_DRAIN = 20;         // drained on every aim frame on top of aimDrainStep
constexpr double MIN_SLASH_DISTANCE = 96.0;         // shorter flits leave no slash

struct PlayerShip {
  double prevViewX = 0, prevViewY = 0;  // view position at the start of this frame's move
  double prevMapX = 0, prevMapY = 0;    // map position at the start of this frame's move
  double viewX = 0, viewY = 0;          // view position (the primary one)
  double mapX = 0, mapY = 0;            // view + (384, 192) - camera
  double velX = 0, velY = 0;
  double verticalPush = 0;              // extra vertical move for one frame (gravity zones)
  std::int16_t hitRadius = 8;
  std::int16_t hitOffsetX = 0, hitOffsetY = 0;
  std::int16_t marginX = 8;             // -384 + marginX <= viewX <= 384 - marginX
  std::int16_t marginTop = 4;
  std::int16_t marginBottom = 4;
  std::int16_t shotAngle = 0;           // base angle of the main weapon
  std::int16_t aimFrames = 0;
  std::int16_t invulnerableFrames = 0;
  std::int16_t lives = 3;
  std::int16_t bankFrame = 24;          // 0..84, sprite = bankFrame / 5
  double recoil = 0;
  std::uint8_t burstDone = 0;           // main weapon: the fourth volley is out
  std::int16_t volley = 0;              // main weapon: 0 idle, 1 requested, 2-5 volley just fired
  std::int16_t volleyCooldown = 0;
  std::int16_t fireRequest = 0;         // 8-frame hold of a shot press
  std::int16_t shieldGauge = 0;         // full at SHIELD_GAUGE_FULL
  std::int16_t flitGauge = FLIT_GAUGE_FULL;
  double cursorX = 0, cursorY = 0;      // flit cursor, view coordinates
  std::uint8_t aiming = 0;              // 1: the game runs flit-aim frames
  std::int16_t aimDrainStep = FLIT_FIRST_AIM_DRAIN;
  std::int16_t decoyTimer = 0;          // enemies aim at the decoy while non-zero
  double decoyTargetX = 0, decoyTargetY = 0;
  double decoyViewX = 0, decoyViewY = 0;
  double decoyMapX = 0, decoyMapY = 0;
  std::int16_t muzzleX = 12, muzzleY = 0;
};

extern PlayerShip player;

// One normal frame of the ship: movement, crash test, cursor reset, flit
// start, main weapon, banking.
void UpdateShipMovement();
// One flit-aim frame's cursor movement.
void UpdateFlitCursor();
// The work of one flit-aim frame after the frozen scene is drawn: cursor,
// gauge drain, and the jump when the button is released, the gauge is empty
// or the ship has died.
void UpdateFlitAim();
// The jump itself: decoy, ship placed at the cursor, slash and round attack.
void ReleaseFlit();
// crash 1: collision with terrain, which no shield absorbs.
void HitPlayer(std::int16_t crash);
void KillPlayer();
