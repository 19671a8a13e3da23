#include "tools/pilot_stage5.h"

#include <algorithm>

#include "core/game_math.h"
#include "core/game_state.h"
#include "enemies/kinds_rules.h"
#include "enemies/part_routines.h"
#include "stages/stage5/stage5_boss.h"

namespace {

constexpr double SWING_REACH = 80;  // units a link bends against its parent at most

}  // namespace

std::vector<BossPose> ForecastStage5BossBody(const Enemy& boss, int frames) {
  // The body's own rules, run on a copy of it.
  Enemy body = boss;
  // The first cannon's beam count runs down a frame at a time; while it
  // counts, a sweep's spin eases toward a quarter of its target.
  const int beam = Stage5BossBeamCount(boss);
  std::vector<BossPose> poses;
  poses.push_back({boss.viewX, boss.viewY, static_cast<double>(boss.angle)});
  for (int t = 1; t <= frames; ++t) {
    CountDownAndMoveStage5Boss(body);
    StepStage5BossPhase(body, beam - (t - 1) > 0);
    poses.push_back({body.viewX, body.viewY, static_cast<double>(body.angle)});
  }
  return poses;
}

void ForecastStage5BossArms(const Enemy& boss, const std::vector<BossPose>& poses, ArmForecast& out) {
  const BossArmLayout arm = GetBossArmLayout(difficulty);
  const int frames = static_cast<int>(poses.size()) - 1;
  const int slots = 2 * arm.links + 2;  // the roots and links of both arms
  out.frames = std::max(frames, 0);
  out.slotOfPart.assign(ENEMY_PART_POOL_SIZE, -1);
  out.x.assign(static_cast<size_t>(slots) * static_cast<size_t>(out.frames + 1), 0.0);
  out.y.assign(out.x.size(), 0.0);
  if (frames < 0) return;
  const double mirror = FacesRight(boss.facing) ? -1.0 : 1.0;
  std::vector<bool> forecast(static_cast<size_t>(slots), false);
  for (int side = 0; side < 2; ++side) {
    const int root = side == 0 ? 0 : arm.links + 1;
    for (int t = 0; t <= frames; ++t) {
      const BossPose& pose = poses[static_cast<size_t>(t)];
      double x = pose.x, y = pose.y, angle = pose.angle;
      for (int k = 0; k <= arm.links; ++k) {
        const EnemyPart* p = BackPartAt(boss, root + k);
        if (p == nullptr || p->kind != STAGE5_PART_BOSS_ARM || p->state != 2) break;
        // The swing phase moves on before the piece is placed.
        const double phase = WrapAngle(p->auxA + t * p->counterA * p->auxB);
        const double swing = RotateOffsetY(0, SWING_REACH, 0, phase);
        const double nx = RotateOffsetX(x, (k == 0 ? mirror : 1.0) * p->offsetX, p->offsetY, angle);
        const double ny = RotateOffsetY(y, (k == 0 ? mirror : 1.0) * p->offsetX, p->offsetY, angle);
        // A root hangs on the body at the body's angle; a link on its parent at the parent's.
        angle = k == 0 ? WrapAngle(pose.angle + p->workAngle + swing) : WrapAngle(angle + swing);
        x = nx, y = ny;
        const size_t at = static_cast<size_t>(root + k) * static_cast<size_t>(frames + 1) + static_cast<size_t>(t);
        out.x[at] = x, out.y[at] = y;
        if (t == 0) forecast[static_cast<size_t>(root + k)] = true;
      }
    }
  }
  for (int i = 0; i < std::min<int>(boss.backPartCount, ENEMY_PART_LIST_SIZE); ++i) {
    const int index = boss.backParts[i];
    if (index < 0 || index >= ENEMY_PART_POOL_SIZE) continue;
    const EnemyPart& p = enemyParts[index];
    if (p.kind != STAGE5_PART_BOSS_ARM) continue;
    const int slot = i < slots ? i : p.parentPart != nullptr ? p.parentPart->listSlot : -1;
    if (slot >= 0 && slot < slots && forecast[static_cast<size_t>(slot)]) out.slotOfPart[index] = slot;
  }
}
