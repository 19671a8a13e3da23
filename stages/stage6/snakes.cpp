// Snake holes and snakes: a hole in the wall lets a snake out as the view
// scrolls past; the snake crawls out, stops to spit a napalm shell, makes two
// quarter turns chosen by its hole's pattern (and the ship's position) and
// runs on until it leaves the view or buries itself in a wall. Its 13
// segments trail through position histories.
#include <cstdlib>

#include "core/explosions.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/services.h"
#include "core/sound.h"
#include "core/spawn.h"
#include "core/terrain.h"
#include "core/view.h"
#include "enemies/enemy_routines.h"
#include "enemies/kinds_rules.h"
#include "stages/stage6/stage6.h"

namespace {

constexpr int SEGMENT_COUNT = 13;
constexpr double SNAKE_SPEED = 8.0;
constexpr int16_t PHASE_LAST_RUN = 99;
constexpr int16_t PHASE_LEAVING = 100;

// The hole's pattern numbers and the turn patterns they give.
int32_t TurnPattern(int32_t number) {
  // The four decimal digits are switches that CrawlSnake takes apart; 110 and 101 are simply
  // patterns whose thousands digit is 0. A number outside 1..8 gives 1111, which lets the ship's
  // position choose both turns.
  static const int32_t PATTERNS[8] = {1010, 1001, 1011, 110, 101, 111, 1110, 1101};
  return number >= 1 && number <= 8 ? PATTERNS[number - 1] : 1111;
}

// Quarter turns 1..8: centre offset, sign of the 244, end heading.
struct Turn {
  int16_t cx, cy, sign, endHeading;
};
// Row 0 is a filler, since phase 0 is the first straight run and the turns count from 1. Sign -1
// turns clockwise on screen, +1 the other way.
constexpr Turn TURNS[9] = {{0, 0, 0, 0},       {0, 96, -1, 256},  {0, 96, 1, 256},  {0, -96, 1, 768},
                           {0, -96, -1, 768},  {-96, 0, -1, 512}, {-96, 0, 1, 512}, {96, 0, 1, 0},
                           {96, 0, -1, 0}};

// The hole's trigger: the view y crossed the line going up the screen.
bool CrossedUp(double before, double after, double line) { return before > line && after <= line; }

void SetUpHole(Enemy& e) {
  e.state = 2;
  e.drawMargin = 32;
  e.removeMargin = 96;
  e.counterB = 0;
  // An angle 76 above a quarter turn carries a flag: 332 becomes 256 with counterB 1. It must be
  // taken off before AlignMountedEnemy uses the angle.
  if (e.angle % 256 == 76) {
    e.angle = int16_t(e.angle - 76);
    e.heading = e.angle;
    e.counterB = 1;
  }
  AlignMountedEnemy(0, e);
  e.hp = e.maxHp = -1;
  e.hitMode = 0;
  e.counterA = e.subtype;
  e.subtype = 0;
}

void ReleaseSnake(const Enemy& hole) {
  // The snake starts 32 pixels behind the hole along the hole's angle.
  SpawnEnemy(0, STAGE6_SNAKE_SPAWN_CODE, hole.angle, nullptr, 0, 0, int16_t(TurnPattern(hole.counterA)),
             RotateOffsetX(hole.mapX, -32, 0, hole.angle), RotateOffsetY(hole.mapY, -32, 0, hole.angle));
}

void WatchForView(Enemy& e) {
  // The old view y has to be read before ViewFromMap replaces it. A move from 97 to 96 releases a
  // snake and one from 96 to 95 does not, so each line fires once per upward pass. Above
  // difficulty 1 an unflagged hole has two lines and can release two snakes.
  const double before = e.viewY;
  ViewFromMap(e);
  if (e.counterA <= 0) return;
  bool release;
  if (difficulty <= 1 || e.counterB == 1) release = CrossedUp(before, e.viewY, 96);
  else release = CrossedUp(before, e.viewY, 192) || CrossedUp(before, e.viewY, -96);
  if (release) ReleaseSnake(e);
}

void SetUpSnake(Enemy& e) {
  e.drawMargin = 48;
  e.removeMargin = -1;
  SetEnemyHp(e, 800);
  SetHitCircles(e, {{13, 5, 0}});
  SetBox(e, 16, 16, 16, 16);
  EnemyPart* leader = nullptr;
  for (int i = 0; i < SEGMENT_COUNT; ++i) {
    const int16_t frame = i < 11 ? 0 : i == 11 ? 4 : 5;
    const int32_t index = AttachBackPart(int16_t(i), STAGE6_PART_SNAKE_SEGMENT, e, 0, 0, 0, leader, frame);
    if (index < 0) return;  // the snake is removed
    leader = &enemyParts[index];
  }
  e.speed = SNAKE_SPEED;
  e.auxA = e.auxB = e.auxC = 0;
  e.counterA = e.counterC = e.counterD = 0;
  e.walkDir = e.wallSide = 0;
  e.kindWord = 0;
  e.state = 2;
  // The turn pattern arrives in subtype and moves to counterB, because StepSpitAndMouth uses
  // subtype as the mouth step and needs it to start at 0.
  e.counterB = e.subtype;
  e.subtype = 0;
  FillHistory(e.historyA, e.historyB, e.mapX, e.mapY);
}

// Both points along the angle lie inside full blocks: buried, not hittable.
bool Buried(double x, double y, double angle, double reach) {
  return IsInsideSolidTile(RotateOffsetX(x, reach, 0, angle), RotateOffsetY(y, reach, 0, angle)) &&
         IsInsideSolidTile(RotateOffsetX(x, -reach, 0, angle), RotateOffsetY(y, -reach, 0, angle));
}

// A horizontal heading turns down if v is set, else up; a vertical one turns left if h is set,
// else right. The heading must be an exact quarter turn, as any other value falls into the default
// case.
void StartTurn(Enemy& e, int v, int h) {
  switch (WrapAngleShort(TruncateToInt(e.heading))) {
    case 0: e.phase = int16_t(v ? 1 : 3); break;
    case 512: e.phase = int16_t(v ? 2 : 4); break;
    case 256: e.phase = int16_t(h ? 5 : 7); break;
    default: e.phase = int16_t(h ? 6 : 8); break;
  }
  e.counterC = 0;
}

// The newest history entry of the last segment still on the body (the head's
// own when every segment is gone).
const int32_t* TailHistory(const Enemy& e, int axis) {
  const int32_t* newest = axis == 0 ? e.historyA : e.historyB;
  for (int i = 0; i < SEGMENT_COUNT; ++i) {
    const EnemyPart* p = BackPartAt(e, i);
    if (p == nullptr || p->kind != STAGE6_PART_SNAKE_SEGMENT || p->state != 2) break;
    newest = axis == 0 ? p->historyA : p->historyB;
  }
  return newest;
}

// PHASE_LEAVING keeps the histories moving although the speed is 0, and kindWord 1 stops
// StepSpitAndMouth from setting the speed again.
void StopForGood(Enemy& e) {
  e.speed = 0;
  e.kindWord = 1;
  // The body keeps following, so that the tail catches up with the head.
  e.phase = PHASE_LEAVING;
}

void StepPhase(Enemy& e, int v, int h) {
  // auxA is the distance crawled. At 8 pixels a frame it reaches 80 on the tenth frame, stays
  // there during the spitting stop, and reaches 96 two steps later to begin the first turn.
  if (e.phase == 0) {
    e.auxA += std::abs(e.speed);
    if (e.auxA >= 96) StartTurn(e, v, h);
  } else if (e.phase >= 1 && e.phase <= 8) {
    const Turn& t = TURNS[e.phase];
    e.auxA += std::abs(e.speed);
    if (e.counterC == 0) {
      e.auxB = e.mapX + t.cx;
      e.auxC = e.mapY + t.cy;
      e.counterC = 1;
    }
    const double before = e.heading;
    e.heading = WrapAngle(ComputeAngle(e.mapX, e.mapY, e.auxB, e.auxC) + t.sign * 244);
    if (IsAngleCrossed(t.endHeading, before, e.heading) == 1) {
      e.heading = t.endHeading;
      if (++e.counterD < 2) StartTurn(e, v, h);
      else e.phase = PHASE_LAST_RUN;
    }
  } else {
    // The first run and two quarter arcs of radius 96 come to roughly 398, so leaving the view
    // counts only shortly after the second turn. Being buried counts from the start of the last
    // run.
    if (e.auxA > 416) e.phase = PHASE_LEAVING;
    e.auxA += std::abs(e.speed);
    if (e.kindWord == 0 &&
        ((e.phase == PHASE_LEAVING && IsOffViewBy(e, 1.5 * e.drawMargin)) || e.hitMode == 0))
      StopForGood(e);
    // The stopped head repeats its position down the chain, so the snake is removed when the
    // tail's newest entry equals the head's.
    if (e.kindWord == 1 && e.historyA[0] == TailHistory(e, 0)[0] && e.historyB[0] == TailHistory(e, 1)[0])
      e.state = 0;
  }
}

void StepSpitAndMouth(Enemy& e) {
  const int32_t stop = difficulty <= 1 ? 64 : 32;
  if (e.kindWord == 0) {
    // counterA is not reset, so there is one stop of 64 or 32 frames. The mouth starts to open at
    // count 21 or 10.
    if (e.auxA >= 80 && e.counterA < stop) {
      e.speed = 0;
      if (++e.counterA == stop / 3) e.walkDir = 1;
    } else {
      e.speed = SNAKE_SPEED;
    }
  }
  if (e.walkDir > 0) {
    // walkDir steps the mouth at 3, 6 and 9 and spits at 12, still within the stop. If the stage
    // is cleared or the head is out of view the shell is withheld, but the mouth closes all the
    // same.
    if (++e.walkDir % 3 == 0) {
      if (e.subtype == 3) {
        if (stageCleared == 0 && !IsOffViewBy(e, 16))
          SpawnEnemyBullet(STAGE6_BULLET_NAPALM_SHELL, 1, 0, 0, 2, e.mapX, e.mapY, 2.4, e.angle, -1.0);
        e.walkDir = 0;
      }
      if (e.subtype < 3) ++e.subtype;
    }
  } else if (e.subtype > 0 && ++e.wallSide % 3 == 0) {
    --e.subtype;
  }
}

void CrawlSnake(Enemy& e) {
  // With hd 0 the snake turns up. With hd 1 it turns down if k is 0, or toward the ship's height
  // if k is 1. t and o choose left or right in the same way: 1110 follows the ship vertically,
  // then goes left.
  const int32_t k = e.counterB / 1000 % 10, hd = e.counterB / 100 % 10;
  const int32_t t = e.counterB / 10 % 10, o = e.counterB % 10;
  int v = hd, h = t;
  if (k == hd) v = hd && GetTargetMapY() >= e.mapY;
  if (t == o) h = t && GetTargetMapX() < e.mapX;
  // Must come before StepPhase, which reads hitMode to see whether the snake is buried.
  e.hitMode = Buried(e.mapX, e.mapY, e.angle, 40) ? 0 : 2;
  StepPhase(e, v, h);
  if (e.state != 2) return;
  StepSpitAndMouth(e);
  e.angle = int16_t(TruncateToInt(e.heading));
  const int a = WrapAngleShort(e.angle);
  e.velX = e.speed * cosTable[a];
  e.velY = e.speed * sinTable[a];
  e.mapX += e.velX;
  e.mapY += e.velY;
  ViewFromMap(e);
  // Nothing is pushed during the spitting stop, so the body keeps its spacing instead of closing
  // up.
  if (e.speed > 0 || e.phase == PHASE_LEAVING) PushHistory(e.historyA, e.historyB, e.mapX, e.mapY);
}

}  // namespace

void UpdateStage6SnakeHole(Enemy& e) {
  switch (e.state) {
    case 1: SetUpHole(e); break;
    case 2: WatchForView(e); break;
    case 3:
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6Snake(Enemy& e) {
  switch (e.state) {
    case 1: SetUpSnake(e); break;
    case 2: CrawlSnake(e); break;
    case 3:
      SpawnExplosionTiny(1, e.mapX, e.mapY);
      RequestSound(1, SOUND_ENEMY_DEATH2);
      e.state = 4;
      break;
    case 4:
    case 5: e.state = 0; break;
    default: break;
  }
}

void UpdateStage6SnakeSegment(EnemyPart& p) {
  Enemy& head = *p.owner;
  switch (p.state) {
    case 1:
      p.state = 2;
      p.drawMargin = 32;
      p.hitRadius[0] = 17;
      p.hitOffsetX[0] = 0;
      p.hitOffsetY[0] = 0;
      p.hitRadius[1] = -1;
      p.hitMode = 2;
      p.hp = p.maxHp = 0;
      p.score = 0;
      p.mapX = head.mapX;
      p.mapY = head.mapY;
      ViewFromMap(p);
      FillHistory(p.historyA, p.historyB, p.mapX, p.mapY);
      break;
    case 2: {
      // Four steps of 8 pixels put the segments 32 pixels apart. The push below uses the head's
      // own condition so that all histories advance together.
      FollowLeaderHistory(p, head, 4, 16);
      if (head.speed > 0 || head.phase == PHASE_LEAVING) PushHistory(p.historyA, p.historyB, p.mapX, p.mapY);
      p.hitMode = Buried(p.mapX, p.mapY, p.angle, 32) ? 0 : 2;
      break;
    }
    case 3:
      SpawnExplosionTiny(1, p.mapX, p.mapY);
      p.state = 4;
      break;
    case 4: p.state = 0; break;
    default: break;
  }
}
