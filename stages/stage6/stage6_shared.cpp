/*
 * Keeps the arithmetic that the stage's bodies and broken pieces have in common. Crawling bodies
 * call FillHistory once, then PushHistory as they move; entry 0 is the newest, and
 * FollowLeaderHistory reads an older one to place the next segment. SetSway stores the three
 * fields that StepSway advances, and StartFlyingApart stores the velocity that StepFlyingPiece
 * adds on each call.
 */
#include <cmath>

#include "core/effects.h"
#include "core/game_math.h"
#include "core/view.h"
#include "stages/stage6/stage6.h"

int IsAngleCrossed(double target, double headingBefore, double headingAfter) {
  if (std::fabs(SubtractAngles(headingBefore, headingAfter)) >= 256) return 0;
  // Opposite signs mean the target lies between the two headings: for target 256, 250 and 259
  // differ by 6 and 3 on opposite sides. A zero on either end counts as reached.
  double a = SubtractAngles(target, headingBefore);
  double b = SubtractAngles(target, headingAfter);
  return (a == 0 || b == 0 || (a < 0) != (b < 0)) ? 1 : 0;
}

double StepSway(EnemyPart& p) {
  p.auxA = WrapAngle(p.auxA + p.counterA);
  const double b = p.counterB;
  const double s = p.counterA > 0 ? 1.0 : -1.0;
  // With B 10 and a positive step, phase 0 gives 0 and phase 512 gives -20. A step of 0 is treated
  // as negative.
  return b * cosTable[WrapAngleShort(TruncateToInt(p.auxA))] - s * b;
}

void SetSway(EnemyPart& p, int32_t amplitude, double phase, int32_t step) {
  p.counterB = amplitude;
  p.auxA = phase;
  p.counterA = step;
}

int16_t BrokenArmDirection(int32_t frame, bool tipsFly) {
  static const int16_t LINKS[6] = {576, 960, 512, 0, 448, 64};
  if (frame >= 0 && frame < 6) return LINKS[frame];
  if (frame == 8 || (tipsFly && frame == 6)) return 384;
  if (frame == 9 || (tipsFly && frame == 7)) return 128;
  // Callers must catch -1, since StartFlyingApart takes its argument as an angle.
  return -1;
}

void FollowLeaderHistory(EnemyPart& p, const Enemy& head, int entry, double back) {
  const EnemyPart* leader = p.parentPart;
  const int32_t* hx = leader != nullptr ? leader->historyA : head.historyA;
  const int32_t* hy = leader != nullptr ? leader->historyB : head.historyB;
  const double lx = leader != nullptr ? leader->mapX : head.mapX;
  const double ly = leader != nullptr ? leader->mapY : head.mapY;
  const double la = leader != nullptr ? leader->angle : head.angle;
  p.mapX = hx[entry];
  p.mapY = hy[entry];
  ViewFromMap(p);
  // The segment looks at a point behind the leader's present centre, so it bends round corners
  // with the body.
  p.angle = ComputeAngle(p.mapX, p.mapY, RotateOffsetX(lx, -back, 0, la), RotateOffsetY(ly, -back, 0, la));
  p.aimAngle = p.angle;
  p.placed = 1;
}

void StartFlyingApart(EnemyPart& p, int16_t direction) {
  const int d = WrapAngleShort(direction);
  p.offsetX = 3.2 * cosTable[d];
  p.offsetY = 3.2 * sinTable[d];
  p.state = 5;
}

void StepFlyingPiece(EnemyPart& p, double fall, int16_t effectKind) {
  p.offsetY += fall;
  p.mapX += p.offsetX;
  p.mapY += p.offsetY;
  ViewFromMap(p);
  if (!IsOffView(p.mapX, p.mapY, p.drawMargin, -1.0) && p.frameCount % 4 == 0)
    SpawnEffect(effectKind, RandomRotation(), 0, 0, p.mapX, p.mapY, 0.0, 1.0);
}

void PushHistory(int32_t* hx, int32_t* hy, double x, double y) {
  // Runs from the oldest entry down; the other way would copy the newest value over all of them.
  for (int i = ENEMY_HISTORY_SIZE - 1; i > 0; --i) {
    hx[i] = hx[i - 1];
    hy[i] = hy[i - 1];
  }
  hx[0] = TruncateToInt(x);
  hy[0] = TruncateToInt(y);
}

void FillHistory(int32_t* hx, int32_t* hy, double x, double y) {
  for (int i = 0; i < ENEMY_HISTORY_SIZE; ++i) {
    hx[i] = TruncateToInt(x);
    hy[i] = TruncateToInt(y);
  }
}

Enemy* EnemyAtSlot(int32_t slot) {
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return nullptr;
  return &enemies[slot];
}

int16_t RandomRotation() { return int16_t(GameRand() & 1023); }

// A range of 96 gives -48..47 for a non-negative GameRand; the range must not be 0.
int32_t RandomSpread(int32_t range) { return GameRand() % range - range / 2; }
