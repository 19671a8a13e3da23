// Hanging ceilings: slabs on a chain that drop onto the ship when it passes
// under them, crash onto the floor and climb back; a chain link shot while
// the slab moves cuts it loose for good. Also the placement relay that adds
// a gun turret on NORMAL and above.
#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "enemies/solid_objects.h"
#include "platform/sound.h"
#include "stages/stage2/stage2_kinds.h"

namespace {

// Slot 0 holds the top link, 32 above the slab, and slots 1 to 11 hold plain links from -64 to
// -384.
constexpr int CHAIN_LINKS = 12;
constexpr int16_t FRAME_LINK = 0;
constexpr int16_t FRAME_TOP_LINK = 1;
constexpr int16_t FRAME_ONE_PIECE = 2;
constexpr int16_t FRAME_LEFT_PIECE = 3;
constexpr int16_t FRAME_MIDDLE_PIECE = 4;
constexpr int16_t FRAME_RIGHT_PIECE = 5;
constexpr int32_t GUN_TURRET_SPAWN_CODE = 64 + ENEMY_KIND_GUN_TURRET;  // band 2

// The order of the values matters: chain links test phase < CUT_LOOSE to tell a slab still on its
// chain from one that has fallen or is falling for good.
enum CeilingPhase : int16_t { HANGING = 0, DROPPING = 1, RESTING = 2, CUT_LOOSE = 99, LYING = 100 };

constexpr int32_t REST_FRAMES = 64;
constexpr double CLIMB_SPEED = 1.6;
constexpr double FALL_GRAVITY = 0.1;
constexpr double HARD_LANDING_SPEED = 2.0;

double DropSpeed() { return difficulty == 0 ? 2.4 : difficulty == 1 ? 3.2 : 4.0; }

// The spawned subtype is the slab's width in 64-unit pieces. It is read into n first, because the
// field is then reused as the body's own frame.
void SetUpCeiling(Enemy& e) {
  const int16_t n = e.subtype < 1 ? int16_t(1) : e.subtype;
  e.velX = e.velY = 0;
  // Running state is set before the parts are attached, since a failed attachment shows up as
  // state 0 in the check further down; setting it later would hide the failure.
  e.state = 2;
  e.drawMargin = 48.0;
  e.hp = -1;
  SetBox(e, int16_t(32 * n), 16, 26, int16_t(32 * n));
  e.removeMargin = 32.0 * n + 16;
  // An even width has no piece at its centre, so the body gets frame -1 and the attached pieces
  // make up the whole slab.
  e.subtype = n == 1 ? FRAME_ONE_PIECE : n % 2 == 1 ? FRAME_MIDDLE_PIECE : int16_t(-1);
  for (int i = 0; i < n; ++i) {
    // Pieces are centred on the body: n = 3 gives -64, 0 and 64, while n = 2 gives -32 and 32.
    const double x = n % 2 == 1 ? 64.0 * i - 64.0 * (n / 2) : 64.0 * i - 64.0 * (n / 2) + 32;
    if (x == 0.0) continue;  // the body itself is the middle piece
    const int16_t frame = i == 0 ? FRAME_LEFT_PIECE : i == n - 1 ? FRAME_RIGHT_PIECE : FRAME_MIDDLE_PIECE;
    AttachFrontPart(int16_t(i), STAGE2_PART_CEILING_CHAIN, e, x, 0.0, 0, nullptr, frame);
  }
  AttachBackPart(0, STAGE2_PART_CEILING_CHAIN, e, 0.0, -32.0, 0, nullptr, FRAME_TOP_LINK);
  for (int slot = 1; slot < CHAIN_LINKS; ++slot)
    AttachBackPart(int16_t(slot), STAGE2_PART_CEILING_CHAIN, e, 0.0, -64.0 - 32.0 * (slot - 1), 0, nullptr, FRAME_LINK);
  if (e.state == 0) return;  // a part could not be made
  e.viewX += 32.0 * n - 16;
  MapFromView(e);
  e.auxA = e.mapX;
  // The height kept here is the one the slab climbs back to after each drop.
  e.auxB = e.mapY;
  MakeEnemySolid(e);
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  e.angle = 0;
}

// The collision tile under the slab's bottom edge in its left, middle and
// right columns: true (and the slab set on it) when one holds terrain.
bool LandOnFloor(Enemy& e) {
  const int32_t row = TruncateToInt(e.mapY + e.boxBottom) / CELL_SIZE;
  // The outer samples lie 16 inside the edges, so a half-width of 96 tests x - 80, x and x + 80. A
  // wall that the slab's edge merely brushes does not stop it.
  const double xs[3] = {e.mapX - e.boxHalfWidth + 16, e.mapX, e.mapX + e.boxHalfWidth - 16};
  for (double x : xs) {
    const int32_t column = TruncateToInt(x) / CELL_SIZE;
    if (column >= mapColumns) continue;
    if (GetTerrainTile(row, column) != 0) {
      // Puts the bottom edge exactly on the top of the tile row, undoing however far the last step
      // sank into it.
      e.mapY = double(row) * CELL_SIZE - e.boxBottom;
      return true;
    }
  }
  return false;
}

void CrashOntoFloor() {
  StartScreenShake(4);
  const int handle = soundHandles[SOUND_CEILING_DROP];
  // The falling sound is cut off before the landing sound is requested, so the two do not overlap.
  if (soundVolume != 0 && IsSoundPlaying(handle) == 1) StopSoundHandle(handle);
  RequestStageSound(SOUND_CEILING_LAND);
}

void RunCeiling(Enemy& e) {
  // The position is saved before the switch moves the slab, so previous and current differ by
  // exactly this frame's movement.
  e.platformPrevX = e.mapX;
  e.platformPrevY = e.mapY;
  switch (e.phase) {
    case HANGING: {
      const double x = GetTargetMapX();
      // Only the horizontal distance counts, edges included; the height of the target plays no
      // part.
      if (x >= e.mapX - e.boxHalfWidth && x <= e.mapX + e.boxHalfWidth) {
        e.phase = DROPPING;
        e.velY = DropSpeed();
        RequestStageSound(SOUND_CEILING_DROP);
      }
      break;
    }
    // The drop runs at the constant speed chosen when it was triggered; only a slab cut loose
    // accelerates.
    case DROPPING:
      e.mapY += e.velY;
      if (LandOnFloor(e)) {
        e.phase = RESTING;
        e.counterA = 0;
        CrashOntoFloor();
        e.velY = 0;
      }
      break;
    case RESTING:
      ++e.counterA;
      // The phase stays RESTING during the climb. Movement starts on the 65th frame, and a climb
      // of 160 then takes about 100 frames. The slab can trigger again only at its exact starting
      // height.
      if (e.counterA > REST_FRAMES) {
        e.velY = -CLIMB_SPEED;
        e.mapY = StepToward(e.mapY, CLIMB_SPEED, e.auxB);
        if (e.mapY == e.auxB) e.phase = HANGING;
      }
      break;
    case CUT_LOOSE:
      // A slab cut while climbing still carries -1.6, which is cleared so that it falls at once.
      // One cut during a drop keeps its downward speed.
      if (e.velY < 0) e.velY = 0;
      e.velY += FALL_GRAVITY;
      e.mapY += e.velY;
      if (LandOnFloor(e)) {
        e.phase = LYING;
        // From rest it takes about 20 frames of gravity to reach 2.0, so a short fall ends without
        // shake or sound.
        if (e.velY >= HARD_LANDING_SPEED) CrashOntoFloor();
      }
      break;
    default:
      break;
  }
  ViewFromMap(e);
}

void RunChainLink(EnemyPart& part) {
  Enemy& slab = *part.owner;
  if (part.state == 1) {
    static const HitCircle LINK_CIRCLES[] = {{7, 0, -8}, {7, 0, 0}, {7, 0, 8}};
    SetPartCircles(part, LINK_CIRCLES);
    part.hp = part.maxHp = 1;
    part.score = 0;
    part.hitMode = 0;
    part.takesDamage = 1;
    part.drawMargin = 48.0;
    part.state = 2;
    return;
  }
  if (part.state == 2) {
    AttachPartToOwner(part);
    // Links can be hit in every phase but HANGING, the rest on the floor included. Once one link
    // has cut the slab loose, the others see the new phase here and break on their next update.
    if (slab.phase < CUT_LOOSE) part.hitMode = slab.phase != HANGING ? 2 : 0;
    else part.state = 3;
    return;
  }
  if (part.state == 3) {
    // The test keeps a link that breaks late from putting a slab already LYING back into its fall.
    if (slab.phase < CUT_LOOSE) slab.phase = CUT_LOOSE;
    SpawnEffect(EFFECT_CHAIN_LINK, int16_t(RandomBelow(1024)), 0, 0, part.mapX, part.mapY, 0.0, 1.0);
    part.state = 0;
  }
}

}  // namespace

void UpdateStage2HangingCeiling(Enemy& enemy) {
  if (enemy.state == 1) SetUpCeiling(enemy);
  else if (enemy.state == 2) RunCeiling(enemy);
  else if (enemy.state == 3 || enemy.state == 5) enemy.state = 0;
}

void UpdateStage2CeilingChain(EnemyPart& part) {
  if (part.frame == FRAME_LINK || part.frame == FRAME_TOP_LINK) {
    RunChainLink(part);
    return;
  }
  if (part.state == 1) {
    part.drawMargin = 48.0;
    part.state = 2;
    return;
  }
  FollowOwnerOrEnd(part);
}

// Works once: it passes its angle, position and two spawn parameters on to the turret, then
// removes itself in the same update, whether or not anything was spawned.
void UpdateStage2ExtraEnemySpawner(Enemy& enemy) {
  if (difficulty >= 1)
    SpawnEnemy(0, GUN_TURRET_SPAWN_CODE, enemy.angle, nullptr, enemy.spawnParamA, enemy.spawnParamB, 0,
               enemy.mapX, enemy.mapY);
  enemy.state = 0;
}
