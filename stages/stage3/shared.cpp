// Helpers the stage-3 kinds share: the balance factor, the boss gauge, hit
// circles and the cores that open and close.
#include "core/balance.h"
#include "core/game_math.h"
#include "core/hud.h"
#include "enemies/part_dispatch.h"
#include "stages/stage3/stage3.h"

namespace stage3 {

int32_t BalanceFactor(int32_t column) { return balanceTable[BalanceRow()][column]; }

void AddBossGauge(int32_t hp, int32_t maxHp, int32_t share) {
  if (hp <= 0 || maxHp <= 0) return;
  bossGaugeShown = 1;
  // Multiplying first keeps the precision: 400 of 800 hp with share 2 gives 75, then 37. 1 of 800
  // gives 0 and is raised to 1, so a living boss still shows.
  int32_t fill = hp * 150 / maxHp / share;
  bossGaugeValue = int16_t(bossGaugeValue + (fill > 1 ? fill : 1));
}

void SetPartCircle(EnemyPart& p, int16_t radius) {
  p.hitRadius[0] = radius;
  p.hitOffsetX[0] = 0;
  p.hitOffsetY[0] = 0;
  p.hitRadius[1] = -1;
}

void SetUpClosedCore(EnemyPart& core, int16_t radius, int32_t hp, double drawMargin) {
  core.drawMargin = drawMargin;
  core.state = 2;
  SetPartCircle(core, radius);
  core.hp = core.maxHp = hp;
  SetPartScoreFromHp(core, hp, 0);
  // Shut only after maxHp is stored, since OpenCore takes hp from there.
  core.hp = -1;
  core.hitMode = 2;
  core.takesDamage = 1;
  core.workAngle = TruncateToShort(core.angle);
}

void OpenCore(EnemyPart& core, int32_t lastFrame) {
  // hp is filled on the one step that reaches lastFrame. Later calls stop at the first test, so
  // damage is not healed.
  if (core.frame < lastFrame && core.frameCount % 3 == 0 && ++core.frame == lastFrame) core.hp = core.maxHp;
}

void CloseCore(EnemyPart& core, int32_t firstFrame) {
  if (core.frame <= firstFrame) return;
  // The hp left is dropped; opening fully again gives maxHp.
  core.hp = -1;
  if (core.frameCount % 3 == 0) --core.frame;
}

}  // namespace stage3
