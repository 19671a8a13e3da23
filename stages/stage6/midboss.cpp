// The mid-boss: a mechanical snake of a head and 23 segments that crawls over
// the screen on a grid of 96-pixel steps and quarter turns, chosen by the
// quadrant it is in and the ship's position. Its body breaks the walls it
// touches (the blocks find it through stageLink); only the open head can be hurt.
#include <cmath>
#include <initializer_list>

#include "core/camera.h"
#include "core/effects.h"
#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/guns.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/boss_pattern.h"
#include "stages/stage6/stage6.h"

namespace {

constexpr int32_t MIDBOSS_HP = 7000;
constexpr int32_t MIDBOSS_SCORE = 16600;
// Pixels per frame: a 96-pixel step takes about 30 frames and a 288-pixel run about 90.
constexpr double MIDBOSS_SPEED = 3.2;
constexpr int32_t FRAME_SIDE_GUN = 1;
constexpr int32_t FRAME_TAIL = 5;
constexpr int32_t FRAME_TAIL_GUN = 6;
constexpr int16_t PHASE_ENTER = -1;
constexpr int16_t PHASE_RIGHT = 10, PHASE_DOWN = 11, PHASE_LEFT = 12, PHASE_UP = 13;
constexpr double STEP = 96.0;

// Segments from the head back: list slot and frame, each the parent of the next.
struct Segment {
  int16_t listSlot;
  int16_t frame;
};
// The order is the chain itself: SetUpMidBoss hangs each entry on the one before it, whatever its
// list slot. The tail gun comes last because it is mounted on the tail instead of following a
// history.
constexpr Segment SEGMENTS[23] = {{0, 0},  {11, 1}, {1, 0},  {12, 1}, {2, 0},  {13, 1}, {3, 0},  {14, 1},
                                  {4, 0},  {15, 1}, {5, 0},  {16, 1}, {6, 0},  {17, 1}, {7, 0},  {18, 1},
                                  {8, 0},  {19, 1}, {9, 0},  {20, 1}, {10, 0}, {22, 5}, {21, 6}};

// Quarter turns 0..7: pivot and grid-point shift from the turn's start, end heading, next phase.
struct QuarterTurn {
  int16_t pivotX, pivotY, shiftX, shiftY, endHeading, next;
};
// Angles have 1024 units: 0 right, 256 down, 512 left, 768 up. Entries 0..3 turn clockwise on
// screen and 4..7 the other way, which StepPhase relies on for the sign of its 248. Entry 0, begun
// at (-288, -64) going up, circles (-192, -64) and ends at (-192, -160) going right.
constexpr QuarterTurn QUARTER_TURNS[8] = {
    {96, 0, 96, -96, 0, PHASE_RIGHT},   {0, 96, 96, 96, 256, PHASE_DOWN},   {-96, 0, -96, 96, 512, PHASE_LEFT},
    {0, -96, -96, -96, 768, PHASE_UP},  {96, 0, 96, 96, 0, PHASE_RIGHT},    {0, 96, -96, 96, 256, PHASE_DOWN},
    {-96, 0, -96, -96, 512, PHASE_LEFT}, {0, -96, 96, -96, 768, PHASE_UP},
};

// Unit steps of the straight runs 10..13.
constexpr int16_t RUN_DX[4] = {1, 0, -1, 0};
constexpr int16_t RUN_DY[4] = {0, 1, 0, -1};

// Skipped set-up, failed attachment, departure and death all come through here; otherwise
// stageLink would go on naming a slot the mid-boss has left.
void EndMidBossLink() {
  stageLink = -1;
  scrollSpeed = 1.0;
}

void SetUpMidBoss(Enemy& e) {
  // Difficulty 0 has no mid-boss, so the scroll is released at once.
  if (difficulty == 0) {
    EndMidBossLink();
    e.state = 0;
    return;
  }
  e.drawMargin = 48;
  e.removeMargin = -1;
  e.state = 2;
  e.viewX = -288;
  e.viewY = 240;
  // The view position must be set first, since the map position is derived from it and FillHistory
  // below copies the result.
  MapFromView(e);
  SetHitCircles(e, {{30, 0, 0}});
  SetBox(e, 16, 16, 16, 16);
  e.maxHp = MIDBOSS_HP;
  e.score = MIDBOSS_SCORE;
  stageLink = e.slot;
  // The head starts closed with hp -1. RunMidBoss raises it to maxHp once the head is open, and
  // the guns stay silent until then because they test head.hp > 0.
  e.hp = -1;
  e.hitMode = 2;
  e.timeLimit = BOSS_TIME_LIMIT;
  e.speed = MIDBOSS_SPEED;
  // platformPrevX and platformPrevY hold the next grid point in view coordinates. The first one is
  // 304 pixels above the start, about 95 frames of climbing.
  e.platformPrevX = -288;
  e.platformPrevY = -64;
  e.phase = PHASE_ENTER;
  e.auxA = e.auxB = -1;
  e.counterA = e.counterB = e.counterC = e.counterD = 0;
  e.heading = 768;
  e.angle = 768;
  e.subtype = 0;
  FillHistory(e.historyA, e.historyB, e.mapX, e.mapY);
  EnemyPart* leader = nullptr;
  for (const Segment& s : SEGMENTS) {
    const double offsetX = s.frame == FRAME_TAIL_GUN ? -23 : 0;
    const int32_t index = AttachBackPart(s.listSlot, STAGE6_PART_MIDBOSS_SEGMENT, e, offsetX, 0, 0, leader, s.frame);
    if (index < 0) {
      // No mid-boss: nothing may keep breaking walls or holding the scroll for it.
      EndMidBossLink();
      return;
    }
    leader = &enemyParts[index];
  }
}

// Drops the overshoot of the last frame so that errors do not add up from move to move. The map
// position is remade too, as the next ViewFromMap would otherwise undo the correction.
void SnapToGrid(Enemy& e) {
  e.viewX = e.platformPrevX;
  e.viewY = e.platformPrevY;
  MapFromView(e);
}

// Moves the goal on from the last grid point, so the head must have been snapped to that point
// first. The phase must be 10..13.
void StartRun(Enemy& e, int16_t phase, double length) {
  e.phase = phase;
  e.platformPrevX += RUN_DX[phase - PHASE_RIGHT] * length;
  e.platformPrevY += RUN_DY[phase - PHASE_RIGHT] * length;
}

// Zero in counterA makes StepPhase fix the pivot and end point from the head's position on its
// next call.
void StartTurn(Enemy& e, int16_t phase) {
  e.phase = phase;
  e.counterA = 0;
}

// The next move at a grid point (view coordinates: the screen's centre is (0, 0)).
void ChooseMove(Enemy& e) {
  const double x = e.viewX, y = e.viewY;
  // counterC counts finished runs, so c repeats in a cycle of ten: 0..4 favours the ship's side,
  // 5..9 favours long runs and turns away from it.
  const int32_t c = e.counterC % 10;
  const double dx = GetTargetViewX() - x, dy = GetTargetViewY() - y;
  const bool along = std::fabs(dy) < std::fabs(dx);
  const bool towardLeft = GetTargetViewX() <= x;
  switch (e.phase) {
    case PHASE_RIGHT:
      // Short of the centre the head may run on. From (-96, -160) with the ship at (100, -100), dx
      // is 196 and dy 60, so it runs 288 pixels to x 192. Otherwise it turns down from the upper
      // half and up from the lower.
      if (x < 0 && y != 0) {
        if (c > 4 || (dx > 96 && along)) StartRun(e, PHASE_RIGHT, 288);
        else StartTurn(e, y < 0 ? 1 : 7);
      } else {
        StartTurn(e, x > 0 && y < 0 ? 1 : 7);
      }
      break;
    case PHASE_LEFT:
      if (x > 0 && y != 0) {
        if (c > 4 || (dx < -96 && along)) StartRun(e, PHASE_LEFT, 288);
        else StartTurn(e, y < 0 ? 5 : 3);
      } else {
        StartTurn(e, x < 0 && y < 0 ? 5 : 3);
      }
      break;
    case PHASE_DOWN:
      if (x < -128) StartTurn(e, 4);
      else if (x > 128) StartTurn(e, 2);
      else StartTurn(e, (towardLeft == (c <= 4)) ? 2 : 4);
      break;
    default:
      if (x < -128) StartTurn(e, 0);
      else if (x > 128) StartTurn(e, 6);
      else StartTurn(e, (towardLeft == (c <= 4)) ? 6 : 0);
      break;
  }
}

bool ReachedGrid(const Enemy& e) {
  switch (e.phase) {
    case PHASE_RIGHT: return e.viewX >= e.platformPrevX;
    case PHASE_DOWN: return e.viewY >= e.platformPrevY;
    case PHASE_LEFT: return e.viewX <= e.platformPrevX;
    default: return e.viewY <= e.platformPrevY;
  }
}

void StepPhase(Enemy& e) {
  if (e.phase == PHASE_ENTER) {
    if (e.viewY <= e.platformPrevY) {
      SnapToGrid(e);
      e.phase = 0;
      e.counterA = 0;
    }
  } else if (e.phase >= 0 && e.phase <= 7) {
    const QuarterTurn& t = QUARTER_TURNS[e.phase];
    if (e.counterA == 0) {
      e.auxA = e.viewX + t.pivotX;
      e.auxB = e.viewY + t.pivotY;
      e.platformPrevX = e.viewX + t.shiftX;
      e.platformPrevY = e.viewY + t.shiftY;
    }
    ++e.counterA;
    const double before = e.heading;
    // A heading 256 from the pivot direction would be the exact tangent, and straight steps along
    // it would drift outward; 248 leans inward to hold the circle. At the start of turn 0 the
    // pivot lies at angle 0, giving 776, just past straight up.
    e.heading = WrapAngle(ComputeAngle(e.viewX, e.viewY, e.auxA, e.auxB) + (e.phase <= 3 ? -248 : 248));
    if (IsAngleCrossed(t.endHeading, before, e.heading) == 1) {
      e.heading = t.endHeading;
      SnapToGrid(e);
      StartRun(e, t.next, STEP);
    }
  } else if (ReachedGrid(e)) {
    const int16_t running = e.phase;
    SnapToGrid(e);
    ++e.counterC;
    ChooseMove(e);
    // counterB is 1 from the time-out until the next grid point, where it becomes 2. The move just
    // chosen is then thrown away, and the goal is reset because ChooseMove may already have moved
    // it.
    if (e.counterB > 0 && ++e.counterB == 2) {
      // Time is up: straight on in the direction it was running, off the screen.
      e.phase = running;
      e.platformPrevX = e.viewX;
      e.platformPrevY = e.viewY;
      StartRun(e, running, 3840);
    }
  }
}

void RunMidBoss(Enemy& e) {
  if (e.timeLimit > 0 && --e.timeLimit == 0 && e.counterB == 0) e.counterB = 1;
  // The head opens one step every third frame. hp is filled only on the step that reaches 3, so
  // later damage is kept; after the time-out it closes again with hp back at -1.
  if (e.counterB == 0 && e.phase >= 0 && e.subtype < 3) {
    if (e.frameCount % 3 == 0 && ++e.subtype == 3) e.hp = e.maxHp;
  } else if (e.counterB >= 1 && e.subtype > 0) {
    e.hp = -1;
    if (e.frameCount % 3 == 0) --e.subtype;
  }
  // Tested only on the final run, so a body still climbing into view is not freed here.
  if (e.counterB >= 2 && FreeEnemyIfAllOffView(e) == 1) {
    EndMidBossLink();
    return;
  }
  StepPhase(e);
  // The heading keeps its fraction while the angle is cut to a whole unit for the sine and cosine
  // tables.
  e.angle = int16_t(TruncateToInt(e.heading));
  const int a = WrapAngleShort(e.angle);
  e.velX = MIDBOSS_SPEED * cosTable[a];
  e.velY = MIDBOSS_SPEED * sinTable[a];
  e.mapX += e.velX;
  e.mapY += e.velY;
  ViewFromMap(e);
  PushHistory(e.historyA, e.historyB, e.mapX, e.mapY);
  AddBossGauge(e.hp, e.maxHp);
}

// The head's death runs once, however its parts end: counterD marks it done.
void FinishMidBoss(Enemy& e) {
  SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
  if (e.counterD == 0) {
    e.counterD = 1;
    SpawnBossDeathBurst(e.mapX, e.mapY, MIDBOSS_DEATH_POINTS, RED_FLASH);
    EndMidBossLink();
  }
  e.state = 0;
}

void FollowLeader(EnemyPart& p, const Enemy& head) {
  // Entry 8 is the leader's place eight steps back, 25.6 pixels at speed 3.2.
  FollowLeaderHistory(p, head, 8, 4);
  if (head.speed > 0) PushHistory(p.historyA, p.historyB, p.mapX, p.mapY);
}

void FireSideGuns(EnemyPart& p, const Enemy& head) {
  if (difficulty >= 2 && head.hp > 0 && CheckPartFireTiming(8, 1, p, 4, 0) == 1) {
    p.frame = 2;
    p.counterA = 0;
    for (int side : {-1, 1}) {
      const double x = RotateOffsetX(p.mapX, 0, 48 * side, p.angle);
      const double y = RotateOffsetY(p.mapY, 0, 48 * side, p.angle);
      FirePartShot(STAGE6_BULLET_TRAIL, 1.7, x, y, WrapAngle(p.angle + 256 * side));
    }
  }
  // The firing frames 2, 3 and 4 last three calls each, then the frame returns to 1. This runs
  // even if the head closes meanwhile.
  if (p.frame >= 2 && p.frame <= 4 && ++p.counterA % 3 == 0 && ++p.frame > 4) p.frame = FRAME_SIDE_GUN;
}

void RunTailGun(EnemyPart& p, const Enemy& head) {
  AttachPartToParentPart(p);
  // Half a turn from the tail's angle, so the gun points backward along the body.
  if (p.parentPart != nullptr) p.angle = WrapAngle(p.parentPart->angle + 512);
  p.aimAngle = p.angle;
  if (head.hp > 0 && CheckPartFireTiming(8, 2, p, 4, 0) == 1) {
    FirePartShot(STAGE6_BULLET_LONG_SHOT, 2.4, RotateOffsetX(p.mapX, 28, 0, p.aimAngle),
                 RotateOffsetY(p.mapY, 28, 0, p.aimAngle), p.aimAngle);
    p.recoil = 8;
  }
}

}  // namespace

void UpdateStage6MidBoss(Enemy& e) {
  switch (e.state) {
    case 1: SetUpMidBoss(e); break;
    case 2: RunMidBoss(e); break;
    case 3:
      SpawnExplosionHuge(1, 1, e.mapX, e.mapY);
      e.state = 5;
      break;
    case 5: FinishMidBoss(e); break;
    default: break;
  }
}

void UpdateStage6MidBossSegment(EnemyPart& p) {
  Enemy& head = *p.owner;
  switch (p.state) {
    case 1:
      p.state = 2;
      p.drawMargin = 32;
      p.hitRadius[0] = p.frame == FRAME_TAIL_GUN ? -1 : 25;
      p.hitOffsetX[0] = 0;
      p.hitOffsetY[0] = 0;
      p.hitRadius[1] = -1;
      p.hp = p.maxHp = -1;
      p.hitMode = p.frame == FRAME_TAIL_GUN ? 0 : 2;
      p.mapX = head.mapX;
      p.mapY = head.mapY;
      ViewFromMap(p);
      FillHistory(p.historyA, p.historyB, p.mapX, p.mapY);
      break;
    case 2:
      if (p.frame == FRAME_TAIL_GUN) {
        RunTailGun(p, head);
        break;
      }
      FollowLeader(p, head);
      // Tests for what is not a gun instead of for frame 1, because a firing segment passes
      // through frames 2..4 and must still be updated to get back.
      if (p.frame != 0 && p.frame != FRAME_TAIL) FireSideGuns(p, head);
      break;
    case 3:
      // The tail gun sends a dying head through its burst once more; a head
      // that has already finished stays finished.
      if (p.frame == FRAME_TAIL_GUN) {
        if (head.state == 5) head.state = 3;
      } else {
        SpawnExplosionTiny(1, p.mapX, p.mapY);
      }
      p.state = 4;
      break;
    case 4: p.state = 0; break;
    default: break;
  }
}
