// Dashers and their emitters: an invisible emitter inside a wall releases a
// dasher every 96 frames; the dasher travels through the wall at half size,
// steered cell by cell by the direction codes of the map, under a flickering
// flash, and once out in the open hunts the ship in short dashes.
#include <cmath>

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/map.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage6/stage6.h"

namespace {

// Lets wall emitters release dashers and runs each dasher from its route inside the wall to its
// hunt outside. UpdateStage6Dasher picks TravelThroughWall while phase is 0 and Hunt afterwards;
// Hunt then moves between a dash, a pause after a bounce and an aiming stop, with StartDash
// opening the next dash. The counters are shared between these phases, so a change of phase has to
// reset what the next one reads. The flash watches its owner's phase and fades once it is above 0.
constexpr int16_t PHASE_IN_WALL = 0;
constexpr int16_t PHASE_DASH = 10;
constexpr int16_t PHASE_BOUNCED = 11;
constexpr int16_t PHASE_AIM = 12;
constexpr int32_t HOMING_FRAMES = 5120;
constexpr int16_t STOP_CODE = 1024;
// Neither 0 nor 1, so a dasher under a solid object flies straight on, neither steered nor let
// out.
constexpr int16_t CODE_INSIDE_OBJECT = 10;

// The cell under a map point: its shape code and direction (-1 none, 1024
// the stop code), both read only for a cell of the map.
struct Cell {
  int16_t code;
  int16_t direction;
  double cx, cy;
};

// A point off the map comes back as open: code 0 with direction -1.
Cell CellUnder(double x, double y) {
  const int32_t column = MapCellOf(x), row = MapCellOf(y);
  Cell c{0, -1, double(CELL_SIZE * column + 16), double(CELL_SIZE * row + 16)};
  if (!IsCellInMap(row, column)) return c;
  c.code = collisionGrid[row][column];
  c.direction = GetTileDirection(row, column);
  return c;
}

// The four box corners are turned by the object's angle first, so a tilted object is tested by its
// turned outline.
bool InsideSolidObject(double x, double y) {
  const int count = solidObjectCount < SOLID_OBJECT_CAPACITY ? solidObjectCount : SOLID_OBJECT_CAPACITY;
  for (int k = 0; k < count; ++k) {
    const Enemy* o = EnemyAtSlot(solidObjects[k]);
    if (o == nullptr || o->solid != 1) continue;
    const double w = o->boxHalfWidth, t = o->boxTop, b = o->boxBottom;
    const double dx[4] = {-w, w, w, -w}, dy[4] = {b, b, -t, -t};
    double qx[4], qy[4];
    for (int i = 0; i < 4; ++i) {
      qx[i] = RotateOffsetX(o->mapX, dx[i], dy[i], o->angle);
      qy[i] = RotateOffsetY(o->mapY, dx[i], dy[i], o->angle);
    }
    if (TestPointInQuad(qx[0], qy[0], qx[1], qy[1], qx[2], qy[2], qx[3], qy[3], x, y, o->angle) >= 0) return true;
  }
  return false;
}

// A true up means the coordinate grows. Starting exactly on the line is no crossing: with the line
// at 100, 98 to 102 counts but 100 to 104 does not, so a dasher just snapped to a cell centre is
// not turned there twice.
bool CrossedOutward(double before, double after, double line, bool up) {
  return up ? (before < line && after >= line) : (before > line && after <= line);
}

void SetUpDasher(Enemy& e) {
  e.drawMargin = 32;
  e.removeMargin = 48;
  SetEnemyHp(e, 720);
  SetHitCircles(e, {{19, 0, 0}});
  e.speed = 4.0;
  SetBox(e, 16, 16, 16, 16);
  e.subtype = 0;
  e.state = 2;
  e.angle = 0;
  e.phase = PHASE_IN_WALL;
  if (AttachFrontPart(0, STAGE6_PART_DASHER_FLASH, e, 0, 0, 0, nullptr, 0) < 0) return;
  e.blendMode = 2;
  e.scale = 50;
}

void TravelThroughWall(Enemy& e) {
  const double bx = e.mapX, by = e.mapY;
  const int h = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[h];
  e.velY = e.speed * sinTable[h];
  e.mapX += e.velX;
  e.mapY += e.velY;
  ViewFromMap(e);
  e.hitMode = 0;
  Cell c = CellUnder(e.mapX, e.mapY);
  if (c.code == 0 && InsideSolidObject(e.mapX, e.mapY)) c.code = CODE_INSIDE_OBJECT;
  if (c.code == 0) {
    e.hitMode = 2;
    // The line lies 8 past the centre in the direction of travel, so the trailing edge of the
    // 16-unit box is already 8 inside the open cell when the dash begins.
    if (CrossedOutward(bx, e.mapX, c.cx + 8, true) || CrossedOutward(bx, e.mapX, c.cx - 8, false) ||
        CrossedOutward(by, e.mapY, c.cy + 8, true) || CrossedOutward(by, e.mapY, c.cy - 8, false)) {
      e.auxA = 48;
      e.phase = PHASE_DASH;
    }
  } else if (c.code == 1) {
    if (c.direction == STOP_CODE) {
      e.state = 0;  // the route ends in the wall: gone without a trace
    } else if (c.direction >= 0 &&
               (CrossedOutward(bx, e.mapX, c.cx, true) || CrossedOutward(bx, e.mapX, c.cx, false) ||
                CrossedOutward(by, e.mapY, c.cy, true) || CrossedOutward(by, e.mapY, c.cy, false))) {
      e.heading = c.direction;
      e.mapX = c.cx;
      e.mapY = c.cy;
      ViewFromMap(e);
    }
  }
}

void Dash(Enemy& e, double v) {
  ++e.counterB;
  // Past this age the dasher no longer homes or bounces and keeps its heading; the smaller margin,
  // 32 instead of 48, lets it be removed sooner.
  if (e.frameCount > HOMING_FRAMES) {
    e.speed = StepToward(e.speed, 0.4, v);
    MoveAndCollide(e.boxHalfWidth, 1, e, 0);
    e.removeMargin = e.drawMargin;
    return;
  }
  e.heading = TruncateToInt(TurnAngleToward(AimAtPlayer(e.mapX, e.mapY), e.heading, 8.0));
  const int n = MoveAndCollide(e.boxHalfWidth, 0, e, 0);
  if (n >= 0) {
    e.mapX = e.prevMapX;
    e.mapY = e.prevMapY;
    ViewFromMap(e);
    e.phase = PHASE_BOUNCED;
    e.speed = 0;
    e.counterA = ReflectAngle(int16_t(TruncateToInt(e.heading)), int16_t(n));
    // counterB was raised on entry, so 1 here means the dash hit something on its very first
    // frame.
    if (e.counterB <= 1) ++e.counterC;
    if (e.counterC > 1) {
      // A second bounce on the first frame of a dash sends it back the other way.
      e.counterA = WrapAngleShort(e.counterA + 512);
      e.counterC = 0;
    }
    e.counterB = 0;
    return;
  }
  // auxB is the distance covered and auxA the length wanted. Braking starts after that length is
  // passed, so the dash ends somewhat beyond it; from a speed of 3.4 it takes 9 frames to stop.
  e.auxB += e.speed;
  if (e.auxB <= e.auxA) {
    e.speed = StepToward(e.speed, 0.4, v);
  } else {
    e.speed = StepToward(e.speed, 0.4, 0.0);
    if (e.speed == 0) {
      e.phase = PHASE_AIM;
      e.counterB = e.counterC = 0;
    }
  }
}

// counterC is not reset here, so a first-frame bounce is still remembered when the next dash
// starts.
void StartDash(Enemy& e, double length) {
  e.speed = 0.8;
  e.phase = PHASE_DASH;
  e.auxA = length;
  e.counterB = 0;
  e.auxB = 0;
}

void Hunt(Enemy& e) {
  const double v = 2.0 + 0.7 * difficulty;
  e.scale = StepToward(e.scale, 5.0, 100.0);
  e.blendParam = StepTowardShort(e.blendParam, 16, 255);
  if (e.blendParam == 255) e.blendMode = 0;
  const double viewX = e.viewX, viewY = e.viewY, mapX = e.mapX, mapY = e.mapY;
  const int h = WrapAngleShort(TruncateToInt(e.heading));
  e.velX = e.speed * cosTable[h];
  e.velY = e.speed * sinTable[h];
  if (e.phase == PHASE_DASH) {
    Dash(e, v);
  } else if (e.phase == PHASE_BOUNCED) {
    MoveAndCollide(e.boxHalfWidth, 0, e, 1);
    e.heading = TruncateToInt(TurnAngleToward(e.counterA, e.heading, 512.0));
    // The turn limit of 512 is half a circle, enough to reach any heading in one frame; the dash
    // then starts on the 16th matching frame.
    if (TruncateToInt(e.heading) == e.counterA && ++e.counterB == 16) StartDash(e, 48);
  } else {
    e.speed = StepToward(e.speed, 0.4, 0.0);
    MoveAndCollide(e.boxHalfWidth, 0, e, 1);
    e.counterA = ComputeAngle(e.mapX, e.mapY, GetTargetMapX(), GetTargetMapY());
    e.heading = TurnAngleToward(e.counterA, e.heading, 512.0);
    if (e.speed <= 0) {
      if (std::abs(SubtractAnglesShort(e.counterA, TruncateToInt(e.heading))) <= 10 && e.counterB == 0)
        e.counterB = 1;
      // The frame that sets counterB to 1 also raises it to 2, so the dash starts on the 7th
      // frame, even if the target has left the 10-unit window meanwhile. A target 300 across and
      // 400 down gives a length of 516.
      if (e.counterB > 0 && ++e.counterB == 8) {
        const double dx = GetTargetMapX() - e.mapX, dy = GetTargetMapY() - e.mapY;
        StartDash(e, std::sqrt(dx * dx + dy * dy) + 16);
      }
    }
  }
  if (e.state != 2) return;
  // Two stall counts: the dasher dies on the fifth frame in a row without movement in the view, or
  // on the 49th without movement on the map.
  e.counterD = (e.viewX == viewX && e.viewY == viewY) ? e.counterD + 1 : 0;
  e.kindWord = int16_t((e.mapX == mapX && e.mapY == mapY) ? e.kindWord + 1 : 0);
  if (e.counterD > 4 || e.kindWord > 48) e.state = 3;
}

}  // namespace

void UpdateStage6DasherEmitter(Enemy& e) {
  switch (e.state) {
    case 1:
      e.drawMargin = 0;
      e.subtype = -1;
      e.removeMargin = 16;
      e.hitMode = 0;
      e.state = 2;
      break;
    case 2:
      ViewFromMap(e);
      // Releases fall on frames 32, 128, 224 and so on.
      if (e.frameCount % 96 == 32)
        SpawnEnemy(0, STAGE6_DASHER_SPAWN_CODE, e.angle, nullptr, 0, 0, 0, e.mapX, e.mapY);
      break;
    case 3:
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6Dasher(Enemy& e) {
  switch (e.state) {
    case 1: SetUpDasher(e); break;
    case 2:
      if (e.phase == PHASE_IN_WALL) TravelThroughWall(e);
      else Hunt(e);
      if (e.frameCount % 4 == 0 && ++e.subtype > 3) e.subtype = 0;
      break;
    case 3:
      SpawnExplosionSmall(0, 1, e.mapX, e.mapY);
      e.state = 0;
      RequestSound(1, SOUND_ENEMY_DEATH2);
      break;
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6DasherFlash(EnemyPart& p) {
  switch (p.state) {
    case 1:
      p.drawMargin = 16;
      p.scale = 200;
      p.hitRadius[0] = -1;
      p.state = 2;
      break;
    case 2:
      AttachPartToOwner(p);
      if (p.frameCount % 4 == 0 && ++p.frame > 3) p.frame = 0;
      // The phases outside the wall are above 0, which starts the fade; the flash ends itself when
      // blendParam reaches 0.
      if (p.owner->phase > 0) {
        p.blendMode = 2;
        p.blendParam = StepTowardShort(p.blendParam, 16, 0);
        if (p.blendParam == 0) p.state = 0;
      }
      break;
    case 3:
      // The dasher has already ended (that is how the flash gets here): it
      // must not be sent through its death a second time.
      if (p.owner->state == 2) p.owner->state = 3;
      p.state = 4;
      break;
    case 4: p.state = 0; break;
    default: break;
  }
}
