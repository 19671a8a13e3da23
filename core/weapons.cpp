/*
 * Runs the player's gun shots, bursts, slashes and round attacks in one shared table of slots. A
 * spawn call resets a slot and puts it in state 1; UpdatePlayerShots then calls the routine for
 * its kind, which sets it up on the first update (state 2), moves or animates it later and frees
 * it with state 0, gun shots passing through a vanish in state 3. The same loop draws, culls and
 * collides the slot after its routine. UpdateMainWeapon turns the fire button into bursts of
 * volleys, each taking a free group of five slots.
 */
#include "core/weapons.h"

#include "core/draw_world.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/input.h"
#include "core/player.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/view.h"

PlayerShots playerShots;

namespace {

constexpr std::int32_t SHOT_AGE_WRAP = 0x0FFFFFFF;
// Lies past the flash frames 0..3, so a slot that starts here is freed at once on leaving the view
// instead of playing its vanish.
constexpr std::int16_t NO_FLASH = 100;
constexpr int SOUND_SHOT = 8;
constexpr int SOUND_SLASH = 9;
constexpr int SOUND_ROUND = 10;
constexpr int SOUND_MEGA_BURST = 11;
constexpr int NO_SHOT = -1;  // a volley slot that stays free

bool IsValidSlot(int slot) { return slot >= 0 && slot < PLAYER_SHOT_COUNT; }

void PlaceAtMapPoint(int slot, double x, double y) {
  PlayerShots& s = playerShots;
  s.mapX[slot] = x;
  s.viewX[slot] = ConvertX(CONVERT_MAP_TO_VIEW, x);
  s.mapY[slot] = y;
  s.viewY[slot] = ConvertY(CONVERT_MAP_TO_VIEW, y);
}

// Weapons keep their place on the screen: the map position follows the view one.
void MapFromView(int slot) {
  playerShots.mapX[slot] = ConvertX(CONVERT_VIEW_TO_MAP, playerShots.viewX[slot]);
  playerShots.mapY[slot] = ConvertY(CONVERT_VIEW_TO_MAP, playerShots.viewY[slot]);
}

// Slash and round attack levels run 1-3 within a kind (the heavy kinds take
// skill levels 4-5 as 1-2); anything else would pick frames past the kind's
// twelve image cells.
std::int16_t ClampWeaponLevel(std::int16_t level) { return level < 1 ? 1 : (level > 3 ? 3 : level); }

bool IsLevelledKind(int kind) {
  return kind == SHOT_KIND_SLASH || kind == SHOT_KIND_ROUND || kind == SHOT_KIND_HEAVY_SLASH ||
         kind == SHOT_KIND_HEAVY_ROUND;
}

// ---- Main and side shots ----

struct GunShotStats {
  double speed;
  std::int32_t damage;
};
// Indexed by kind: 0..2 are the main shots, 3..5 the side shots. Speed is the distance moved per
// update.
constexpr GunShotStats GUN_SHOT_STATS[6] = {{13.0, 48}, {14.5, 54}, {16.0, 60},
                                            {11.0, 24}, {12.5, 27}, {14.0, 30}};

// Plays frames 8 to 11 in place, then frees the slot. Age restarts at 1 so that the timing doesn't
// depend on how long the shot flew: frame 8 lasts two updates, the others three each, and the slot
// is freed at age 12.
void UpdateShotVanish(int slot) {
  PlayerShots& s = playerShots;
  MapFromView(slot);
  if (s.vanishStarted[slot] == 0) {
    s.vanishStarted[slot] = 1;
    s.age[slot] = 1;
  }
  if (s.frame[slot] < 8) s.frame[slot] = 8;
  if (s.age[slot] % 3 == 0) s.frame[slot] += 1;
  if (s.frame[slot] > 11) s.state[slot] = 0;
}

// The set-up update doesn't move the shot, so it is drawn and tested once at its spawn point.
// Later updates move the view position and derive the map position from it, which keeps scrolling
// out of the shot's speed.
void UpdateGunShot(int slot, const double (&offsetsAlong)[3]) {
  PlayerShots& s = playerShots;
  if (s.state[slot] == 1) {
    s.state[slot] = 2;
    s.offViewMargin[slot] = 64.0;
    s.drawMargin[slot] = 16.0;
    s.spentOnHit[slot] = 1;
    s.hitsNow[slot] = 1;
    s.fullScale[slot] = 100.0;
    // UpdatePlayerShots raises the scale to fullScale once age passes 2, so the first three draws
    // of a flying shot use scale 0.
    s.scale[slot] = 0.0;
    for (int i = 0; i < 3; ++i) {
      s.hitRadius[slot][i] = 4;
      s.hitOffsetAcross[slot][i] = 0;
      s.hitOffsetAlong[slot][i] = offsetsAlong[i];
    }
    const GunShotStats& stats = GUN_SHOT_STATS[s.kind[slot]];
    s.speed[slot] = stats.speed;
    s.damage[slot] = stats.damage;
    s.velX[slot] = cosTable[s.heading[slot] & 1023] * stats.speed;
    s.velY[slot] = sinTable[s.heading[slot] & 1023] * stats.speed;
    RequestSound(0, SOUND_SHOT);
  } else if (s.state[slot] == 2) {
    s.frame[slot] = 4;
    s.viewX[slot] += s.velX[slot];
    s.viewY[slot] += s.velY[slot];
    MapFromView(slot);
  } else if (s.state[slot] == 3) {
    UpdateShotVanish(slot);
  }
}

// ---- Bursts: the shield break (kind 6) and the mega crashes (kinds 9-13) ----

struct BurstShape {
  std::int32_t finalFrame;  // F: the slot is freed on reaching it
  std::int32_t damageBase;  // a
  std::int32_t radiusBase;  // b
  double startScale;        // times originX
  double targetScale;       // times originX
  int sound;                // on set-up, -1 none
};
constexpr BurstShape SHIELD_BREAK_BURST = {4, 32, 48, 50.0, 100.0, -1};
constexpr BurstShape MEGA_BURSTS[5] = {
    {8, 32, 64, 25.0, 250.0, SOUND_MEGA_BURST},  {8, 40, 96, 25.0, 250.0, SOUND_MEGA_BURST},
    {8, 48, 128, 25.0, 250.0, SOUND_MEGA_BURST}, {8, 56, 160, 25.0, 250.0, SOUND_MEGA_BURST},
    {8, 64, 192, 25.0, 250.0, SOUND_MEGA_BURST}};

// originX is the size factor given at spawn. A burst is never used up by a hit and has no view
// culling; it ends only when its frame reaches finalFrame. The set-up update does no damage, and
// its radius is still 0 from the reset.
void UpdateBurst(int slot, const BurstShape& shape) {
  PlayerShots& s = playerShots;
  if (s.state[slot] == 1) {
    s.damage[slot] = 0;
    s.offViewMargin[slot] = -1.0;
    s.state[slot] = 2;
    s.age[slot] = 0;
    s.scale[slot] = shape.startScale * s.originX[slot];
    s.spentOnHit[slot] = 0;
    s.hitsNow[slot] = 1;
    s.blendMode[slot] = 1;
    s.blendParam[slot] = 192;
    s.frame[slot] = 0;
    s.drawMargin[slot] = 96.0;
    // Bursts reuse level as the frame step, +1 or -1, and width as a counter for the swing.
    s.level[slot] = 1;
    s.width[slot] = 0;
    s.hitDelay[slot] = 0;
    const double target = shape.targetScale * s.originX[slot];
    // originY now holds the growth per update and auxA the final scale, so whatever origin y the
    // spawn passed is lost here. With originX 1 a large burst grows from 25 to 250 in steps of 25.
    s.originY[slot] = target / 10;
    s.auxA[slot] = target;
    s.flashFrame[slot] = NO_FLASH;
    s.angle[slot] = static_cast<std::int16_t>(GameRand() % 1024);
    if (shape.sound >= 0) RequestSound(0, shape.sound);
  } else if (s.state[slot] == 2) {
    if (s.age[slot] % 3 == 0) s.frame[slot] += s.level[slot];
    // The large bursts swing between frames 3 and 5 until they have turned back 8 times.
    if (shape.finalFrame == 8) {
      // width rises on every update spent on frame 5, three per visit. It reaches 8 during the
      // third visit, so the fourth visit keeps the step at +1 and the burst runs on through 6 and
      // 7 to frame 8.
      if (s.frame[slot] == 5 && s.width[slot] < 8) {
        s.level[slot] = -1;
        s.width[slot] += 1;
      }
      if (s.frame[slot] == 3) s.level[slot] = 1;
    }
    if (s.frame[slot] == shape.finalFrame) {
      s.state[slot] = 0;
      return;
    }
    // Taken before the scale grows, so the circle is one step smaller than the burst drawn in this
    // update.
    s.hitRadius[slot][0] = static_cast<std::int16_t>(shape.radiusBase * s.scale[slot] / 100);
    s.hitOffsetAlong[slot][0] = 0;
    s.hitOffsetAcross[slot][0] = 0;
    s.scale[slot] = StepToward(s.scale[slot], s.originY[slot], s.auxA[slot]);
    // Damage lands on odd ages only and fades as the frames advance: the shield break deals 32,
    // 24, 16 and 8 on frames 0 to 3.
    s.damage[slot] = s.age[slot] % 2 == 0
                         ? 0
                         : shape.damageBase * (shape.finalFrame - s.frame[slot]) / shape.finalFrame;
  }
}

// A burst rides on the ship.
void PutOnShip(int slot) {
  playerShots.viewX[slot] = player.viewX;
  playerShots.viewY[slot] = player.viewY;
  MapFromView(slot);
}

// The set-up slashes and round attacks share: drawn additively at full
// strength from the first cell of their level, damaging only when their own
// update says so.
void StartFlitAttack(int slot, std::int16_t level) {
  PlayerShots& s = playerShots;
  s.state[slot] = 2;
  s.spentOnHit[slot] = 0;
  s.hitsNow[slot] = 0;
  s.blendMode[slot] = 1;
  s.blendParam[slot] = 255;
  // Each level owns four cells: level 2 starts at 4 and its routine frees the slot on reaching 8.
  // A level below 1 would start on a negative frame.
  s.frame[slot] = 4 * level - 4;
  s.flashFrame[slot] = NO_FLASH;
}

// ---- Slashes (kinds 7 and 14) ----

void UpdateSlashOfKind(int slot, bool heavy) {
  PlayerShots& s = playerShots;
  const std::int16_t level = s.level[slot];
  if (s.state[slot] == 1) {
    StartFlitAttack(slot, level);
    if (heavy) {
      // A heavy slash above level 2 keeps the 0 damage of the reset.
      s.damage[slot] = level == 1 ? 770 : (level == 2 ? 960 : s.damage[slot]);
    } else {
      s.damage[slot] = level == 1 ? 320 : (level == 2 ? 450 : 600);
    }
    s.width[slot] = SlashWidth(level, heavy);
    s.hitDelay[slot] = 0;
    s.hitRadius[slot][0] = static_cast<std::int16_t>(s.width[slot] / 2);
    // The origin is kept in view coordinates, because originX and originY are map positions that
    // must be rebuilt from it as the camera moves. Both ends of the blade then stay together on
    // the screen.
    s.auxA[slot] = ConvertX(CONVERT_MAP_TO_VIEW, s.originX[slot]);
    s.auxB[slot] = ConvertY(CONVERT_MAP_TO_VIEW, s.originY[slot]);
    s.scale[slot] = 100.0;
    s.angle[slot] = ComputeAngle(s.originX[slot], s.originY[slot], s.mapX[slot], s.mapY[slot]);
    RequestSound(0, SOUND_SLASH);
  } else if (s.state[slot] == 2) {
    if (s.age[slot] % 4 == 0) {
      s.frame[slot] += 1;
      if (s.frame[slot] == 4 * level) s.state[slot] = 0;
    }
    // Damage in the first active update only.
    if (s.hitsNow[slot] != 0 || s.hitDelay[slot] != 0) {
      s.hitsNow[slot] = 0;
    } else {
      s.hitsNow[slot] = 1;
      s.hitDelay[slot] = 1;
    }
    MapFromView(slot);
    s.originX[slot] = ConvertX(CONVERT_VIEW_TO_MAP, s.auxA[slot]);
    s.originY[slot] = ConvertY(CONVERT_VIEW_TO_MAP, s.auxB[slot]);
  }
}

// ---- Round attacks (kinds 8 and 15) ----

struct RoundShape {
  std::int16_t radius;
  double scale;
  std::int32_t damage;
};
constexpr RoundShape ROUND_SHAPES[3] = {{70, 100.0, 120}, {81, 120.0, 150}, {91, 140.0, 180}};
constexpr RoundShape HEAVY_ROUND_SHAPES[2] = {{102, 160.0, 210}, {112, 180.0, 240}};

void UpdateRoundOfKind(int slot, bool heavy) {
  PlayerShots& s = playerShots;
  const std::int16_t level = s.level[slot];
  if (s.state[slot] == 1) {
    StartFlitAttack(slot, level);
    s.hitOffsetAlong[slot][0] = 0;
    s.hitOffsetAcross[slot][0] = 0;
    // A heavy round attack above its two levels keeps the reset values: no circle, no damage.
    const RoundShape* shape = nullptr;
    if (!heavy) shape = &ROUND_SHAPES[level <= 1 ? 0 : (level == 2 ? 1 : 2)];
    else if (level == 1 || level == 2) shape = &HEAVY_ROUND_SHAPES[level - 1];
    if (shape != nullptr) {
      s.hitRadius[slot][0] = shape->radius;
      s.scale[slot] = shape->scale;
      s.damage[slot] = shape->damage;
    }
    RequestSound(0, SOUND_ROUND);
  } else if (s.state[slot] == 2) {
    const std::int32_t before = s.frame[slot];
    if (s.age[slot] % 3 == 0) s.frame[slot] += 1;
    if (s.frame[slot] == 4 * level) {
      s.state[slot] = 0;
      return;
    }
    // The blast lands once, as the animation passes into its third frame.
    s.hitsNow[slot] = before == 4 * level - 3 && s.frame[slot] == 4 * level - 2 ? 1 : 0;
    MapFromView(slot);
  }
}

void RunKindRoutine(int slot) {
  switch (playerShots.kind[slot]) {
    case 0: case 1: case 2: UpdateMainShot(static_cast<std::int16_t>(slot)); break;
    case 3: case 4: case 5: UpdateSideShot(static_cast<std::int16_t>(slot)); break;
    case SHOT_KIND_SHIELD_BREAK: UpdateShieldBreakBurst(static_cast<std::int16_t>(slot)); break;
    case SHOT_KIND_SLASH: UpdateSlash(static_cast<std::int16_t>(slot)); break;
    case SHOT_KIND_ROUND: UpdateRoundAttack(static_cast<std::int16_t>(slot)); break;
    case 9: case 10: case 11: case 12: case 13: UpdateMegaBurst(static_cast<std::int16_t>(slot)); break;
    case SHOT_KIND_HEAVY_SLASH: UpdateHeavySlash(static_cast<std::int16_t>(slot)); break;
    case SHOT_KIND_HEAVY_ROUND: UpdateHeavyRoundAttack(static_cast<std::int16_t>(slot)); break;
    default: break;
  }
}

// Kinds of one volley by shot level: the group's main shot and its inner (B)
// and outer (A) side pairs.
struct VolleyKinds {
  int main, pairB, pairA;
};
// Side pairs grow one at a time: pair B climbs through kinds 3 to 5 at levels 3 to 5, then pair A
// does the same at 6 to 8. Levels outside 2..8 fire a lone shot of kind 1.
VolleyKinds VolleyKindsForLevel(std::int16_t level) {
  switch (level) {
    case 2: return {2, NO_SHOT, NO_SHOT};
    case 3: return {2, 3, NO_SHOT};
    case 4: return {2, 4, NO_SHOT};
    case 5: return {2, 5, NO_SHOT};
    case 6: return {2, 5, 3};
    case 7: return {2, 5, 4};
    case 8: return {2, 5, 5};
    default: return {1, NO_SHOT, NO_SHOT};
  }
}

// A group is five slots in a row: 0 and 1 hold pair A, 2 and 3 pair B, 4 the main shot. It is
// taken only when all five are free, even if the volley has no side shots.
bool IsGroupFree(int group) {
  for (int i = 0; i < 5; ++i)
    if (playerShots.state[5 * group + i] != 0) return false;
  return true;
}

// A pair of side shots fanned out to either side of the ship's axis.
void SpawnSidePair(double x, double y, int heading, int kind, int firstSlot) {
  SpawnWeaponShot(x, y, 0, static_cast<std::int16_t>(heading), static_cast<std::int16_t>(kind),
                  static_cast<std::int16_t>(firstSlot));
  SpawnWeaponShot(x, y, 0, static_cast<std::int16_t>(-heading), static_cast<std::int16_t>(kind),
                  static_cast<std::int16_t>(firstSlot + 1));
}

bool IsLiveSlash(int slot) {
  if (!IsValidSlot(slot)) return false;
  const int kind = playerShots.kind[slot];
  return (kind == SHOT_KIND_SLASH || kind == SHOT_KIND_HEAVY_SLASH) && playerShots.state[slot] == 2;
}

}  // namespace

// The defaults are not all zero: scale is 100, and spentOnHit and hitsNow are 1, so an attack that
// should outlive a hit or hold back its damage must clear them in its set-up.
void ResetPlayerShot(std::int16_t slot) {
  if (!IsValidSlot(slot)) return;
  PlayerShots& s = playerShots;
  s.state[slot] = 0;
  s.kind[slot] = 0;
  s.viewX[slot] = s.viewY[slot] = 0;
  s.mapX[slot] = s.mapY[slot] = 0;
  s.heading[slot] = 0;
  s.angle[slot] = 0;
  s.damage[slot] = 0;
  s.speed[slot] = 0;
  s.velX[slot] = s.velY[slot] = 0;
  for (int i = 0; i < PLAYER_SHOT_HIT_CIRCLES; ++i) {
    s.hitRadius[slot][i] = 0;
    s.hitOffsetAlong[slot][i] = 0;
    s.hitOffsetAcross[slot][i] = 0;
  }
  s.offViewMargin[slot] = 0;
  s.drawMargin[slot] = 0;
  s.age[slot] = 0;
  s.frame[slot] = 0;
  s.blendMode[slot] = 0;
  s.blendParam[slot] = 0;
  s.scale[slot] = 100.0;
  s.fullScale[slot] = 0;
  s.level[slot] = 0;
  s.width[slot] = 0;
  s.hitDelay[slot] = 0;
  s.originX[slot] = s.originY[slot] = 0;
  s.auxA[slot] = s.auxB[slot] = 0;
  s.spentOnHit[slot] = 1;
  s.hitsNow[slot] = 1;
  s.flashOffsetX[slot] = s.flashOffsetY[slot] = 0;
  s.flashAngle[slot] = 0;
  s.flashFrame[slot] = 0;
  s.vanishStarted[slot] = 0;
}

void ResetAllPlayerShots() {
  for (int slot = 0; slot < PLAYER_SHOT_COUNT; ++slot) ResetPlayerShot(static_cast<std::int16_t>(slot));
}

// Overwrites whatever the slot holds, so the caller must pick a free one. extra goes to originX,
// which a burst reads as its size factor.
void SpawnWeaponShot(double x, double y, double extra, std::int16_t heading, std::int16_t kind,
                     std::int16_t slot) {
  if (kind < 0 || kind >= SHOT_KIND_COUNT || !IsValidSlot(slot)) return;
  ResetPlayerShot(slot);
  PlayerShots& s = playerShots;
  s.state[slot] = 1;
  s.kind[slot] = kind;
  PlaceAtMapPoint(slot, x, y);
  s.heading[slot] = s.angle[slot] = static_cast<std::int16_t>(heading & 1023);
  s.frame[slot] = 4;
  s.flashFrame[slot] = NO_FLASH;
  s.originX[slot] = extra;
}

void SpawnMainShot(std::int16_t kind, std::int16_t slot, std::int16_t muzzleX, std::int16_t muzzleY) {
  if (kind < 0 || kind >= SHOT_KIND_COUNT || !IsValidSlot(slot)) return;
  const std::int16_t heading = static_cast<std::int16_t>(player.shotAngle & 1023);
  SpawnWeaponShot(player.mapX + muzzleX, player.mapY + muzzleY, 0, heading, kind, slot);
  PlayerShots& s = playerShots;
  // Must follow the spawn, which resets the slot and marks it as having no flash.
  s.flashOffsetX[slot] = muzzleX;
  s.flashOffsetY[slot] = muzzleY;
  s.flashAngle[slot] = heading;
  s.flashFrame[slot] = 0;
}

// Unlike SpawnWeaponShot it leaves a slot in use alone. The origin is a map position for slashes,
// whereas bursts take originX as their size factor.
void SpawnPlayerShotInSlot(std::int16_t slot, std::int16_t kind, std::int16_t level, double x, double y,
                           double originX, double originY) {
  if (!IsValidSlot(slot) || kind < 0 || kind >= SHOT_KIND_COUNT) return;
  if (playerShots.state[slot] != 0) return;
  ResetPlayerShot(slot);
  PlayerShots& s = playerShots;
  s.state[slot] = 1;
  s.kind[slot] = kind;
  PlaceAtMapPoint(slot, x, y);
  s.level[slot] = IsLevelledKind(kind) ? ClampWeaponLevel(level) : level;
  s.originX[slot] = originX;
  s.originY[slot] = originY;
}

// A press starts a burst of four volleys, one every 4 updates, which runs to its end even if the
// button is released. volley is 0 when idle and 1..4 for the next volley due; burstDone holds back
// the next burst.
void UpdateMainWeapon() {
  PlayerShip& ship = player;
  if (autoPilot != 0 || deathTimer != 0) {
    ship.fireRequest = 0;
    return;
  }
  if (ship.volleyCooldown > 0) ship.volleyCooldown -= 1;
  if (stageFrame < 4) return;
  if (ship.fireRequest > 0) ship.fireRequest -= 1;

  const int hold = GetButtonHold(buttonShot);  // the shot key's too, whatever button the pad has
  if (shotReleaseWait == 1) {
    // After the pause menu the button must be let go once before it fires.
    if (hold == 0) shotReleaseWait = 0;
  } else if (hold > 0) {
    // The request outlives the button by a few updates. The cooldown also restarts while idle, so
    // a short tap may have to wait for it and would otherwise be lost.
    ship.fireRequest = 8;
  }

  if (ship.volleyCooldown > 0) return;
  // After a full burst the next one waits until at most two main shots are still flying. The
  // cooldown stays at 0 during the wait, so this is checked again on each update.
  if (ship.burstDone == 1) {
    int flying = 0;
    for (int g = 0; g < MAIN_SHOT_GROUPS; ++g)
      if (playerShots.state[5 * g + 4] == 2) ++flying;
    if (flying > 2) return;
    ship.burstDone = 0;
    ship.volley = 0;
  }
  ship.volleyCooldown = 4;
  if (ship.fireRequest > 0 && ship.volley == 0) {
    ship.volley = 1;
  } else if (ship.volley <= 0 || ship.volley > 4) {
    return;
  }

  int group = -1;
  for (int g = 0; g < MAIN_SHOT_GROUPS && group < 0; ++g)
    if (IsGroupFree(g)) group = g;
  // With no free group the volley isn't lost: its number is kept and it is tried again after the
  // cooldown.
  if (group < 0) return;

  ship.burstDone = ship.volley >= 4 ? 1 : 0;
  ship.volley += 1;
  // Already raised, so v runs 2..5 over a burst: pair B leaves at 30, 45, 60 and 75 units to
  // either side, pair A at 60, 90, 120 and 150.
  const int v = ship.volley;
  const VolleyKinds kinds = VolleyKindsForLevel(mainShotLevel);
  const double x = ship.mapX + ship.muzzleX;
  const double y = ship.mapY + ship.muzzleY;
  const int first = 5 * group;
  // Side headings are absolute: the pairs fan out further with each volley of the burst.
  if (kinds.pairA != NO_SHOT) SpawnSidePair(x, y, 30 * v, kinds.pairA, first);
  if (kinds.pairB != NO_SHOT) SpawnSidePair(x, y, 15 * v, kinds.pairB, first + 2);
  // The main shot must sit in the group's last slot, since the wait between bursts counts flying
  // shots there.
  SpawnMainShot(static_cast<std::int16_t>(kinds.main), static_cast<std::int16_t>(first + 4), ship.muzzleX,
                ship.muzzleY);
  ship.recoil = 3.0;
}

void UpdateMainShot(std::int16_t slot) {
  static constexpr double OFFSETS[3] = {-9.0, -3.0, 3.0};
  UpdateGunShot(slot, OFFSETS);
}

void UpdateSideShot(std::int16_t slot) {
  static constexpr double OFFSETS[3] = {-4.0, -2.0, 2.0};
  UpdateGunShot(slot, OFFSETS);
}

void UpdateShieldBreakBurst(std::int16_t slot) {
  UpdateBurst(slot, SHIELD_BREAK_BURST);
  PutOnShip(slot);
}

void UpdateMegaBurst(std::int16_t slot) {
  // RunKindRoutine sends only kinds 9 to 13 here, one for each of the five table rows.
  UpdateBurst(slot, MEGA_BURSTS[playerShots.kind[slot] - SHOT_KIND_MEGA_FIRST]);
  PutOnShip(slot);
}

// Level 1 gives 16 and level 3 gives 34; heavy levels 1 and 2 give 43 and 52.
std::int16_t SlashWidth(std::int16_t level, bool heavy) {
  return static_cast<std::int16_t>(9 * level + (heavy ? 34 : 7));
}

void UpdateSlash(std::int16_t slot) { UpdateSlashOfKind(slot, false); }
void UpdateHeavySlash(std::int16_t slot) { UpdateSlashOfKind(slot, true); }
void UpdateRoundAttack(std::int16_t slot) { UpdateRoundOfKind(slot, false); }
void UpdateHeavyRoundAttack(std::int16_t slot) { UpdateRoundOfKind(slot, true); }

// The order within a slot matters: the old position is saved before the routine moves it, and
// drawing comes before the collision tests, so a shot that hits is still drawn at the point of
// impact and starts its vanish on the next update.
void UpdatePlayerShots() {
  PlayerShots& s = playerShots;
  for (int slot = 0; slot < PLAYER_SHOT_COUNT; ++slot) {
    if (s.state[slot] == 0) continue;
    const double prevX = s.mapX[slot];
    const double prevY = s.mapY[slot];
    RunKindRoutine(slot);
    // A slot its routine has just freed stands on a frame past its cells: nothing to draw.
    if (s.state[slot] != 0) DrawPlayerShot(static_cast<std::int16_t>(slot));
    s.age[slot] = (s.age[slot] + 1) % SHOT_AGE_WRAP;

    // Only shots used up by a hit are culled; bursts, slashes and round attacks end by their
    // animation. The y margin of -1 takes the x margin.
    if (s.spentOnHit[slot] == 1 && IsOffView(s.mapX[slot], s.mapY[slot], s.offViewMargin[slot], -1)) {
      // A shot leaving the view while its muzzle flash still shows plays its vanish.
      s.state[slot] = 3;
      if (s.flashFrame[slot] >= 4) {
        s.state[slot] = 0;
        continue;
      }
    }

    // Outside its striking updates an attack counts as 0 damage. Shots used up by a hit are tested
    // even then, because solid objects must still stop them.
    const std::int32_t damage = s.hitsNow[slot] == 1 ? s.damage[slot] : 0;
    if (s.state[slot] == 2 && (damage > 0 || s.spentOnHit[slot] == 1)) {
      std::int16_t objectSlot = -1;
      std::int16_t hit;
      if (IsSlashSlot(slot)) {
        // A slash is tested as the line from its origin to its map point, not as a path travelled
        // since the last update.
        hit = HitSolidObjectsWithShot(1, 4, damage, static_cast<std::int16_t>(slot), objectSlot, s.originX[slot],
                                      s.originY[slot], s.mapX[slot], s.mapY[slot]);
      } else {
        // Testing the whole path from the previous position keeps a fast shot from jumping over a
        // thin object. Only the first hit circle is used here.
        hit = HitSolidObjectsWithShot(0, s.hitRadius[slot][0], damage, static_cast<std::int16_t>(slot), objectSlot,
                                      s.mapX[slot], s.mapY[slot], prevX, prevY);
      }
      if (s.spentOnHit[slot] == 1) {
        // The results are surface angles, so 0 is a hit and only -1 a miss. Tiles are tested only
        // if no object was hit, and they stop only gun shots.
        if (hit >= 0 || CollideWithTiles(4, s.mapX[slot], s.mapY[slot], prevX, prevY) >= 0) s.state[slot] = 3;
      }
    }

    // Passing the full scale as both step and target lets the shot reach full size in one go.
    if (s.fullScale[slot] > 0 && s.age[slot] > 2)
      s.scale[slot] = StepToward(s.scale[slot], s.fullScale[slot], s.fullScale[slot]);
    // Age was raised above, so a flash that starts at 0 reaches 4, its end, after eight updates.
    if (s.age[slot] % 2 == 0) s.flashFrame[slot] += 1;
  }
}

// Level 1 gives the same effect for both slash kinds; above it the heavy slash has its own. A slot
// that isn't a slash in state 2 gives -1.
int GetSlashHitEffectKind(std::int16_t slot) {
  if (!IsLiveSlash(slot)) return -1;
  if (playerShots.level[slot] == 1) return 21;
  return playerShots.kind[slot] == SHOT_KIND_HEAVY_SLASH ? 9 : 25;
}

int GetSlashHitEffectAngle(std::int16_t slot) {
  if (!IsLiveSlash(slot)) return -1;
  // Scatters the effect up to 120 units to either side of the slash angle; the mask folds results
  // below 0 or above 1023.
  return (playerShots.angle[slot] + GameRand() % 241 - 120) & 1023;
}

int GetSlashHitEffectSpeed(std::int16_t slot) {
  if (!IsLiveSlash(slot)) return -1;
  const int kind = playerShots.kind[slot];
  const int level = playerShots.level[slot];
  // Only the top level of each kind, 3 for the normal slash and 2 for the heavy one, throws its
  // effect outwards.
  return (kind == SHOT_KIND_SLASH && level == 3) || (kind == SHOT_KIND_HEAVY_SLASH && level == 2) ? 6 : 0;
}

void SpawnSlashHitSpark(std::int16_t slot, double x, double y) {
  const int kind = GetSlashHitEffectKind(slot);
  // Must come first: the angle and speed helpers also return -1 for such a slot, and those values
  // would otherwise reach SpawnEffect.
  if (kind < 0) return;
  const int rotation = GetSlashHitEffectAngle(slot);
  const int speed = GetSlashHitEffectSpeed(slot);
  SpawnEffect(static_cast<std::int16_t>(kind), static_cast<std::int16_t>(rotation), 0, 1, x, y, speed, 1.0);
}
