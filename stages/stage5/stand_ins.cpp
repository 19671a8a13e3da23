// Stage 5: stand-ins until the stage's own kinds are built (see stand_in.h).
#include "core/services.h"
#include "stages/stand_in.h"

void UpdateStage5Boss(Enemy& enemy) { FinishStandInBoss(enemy); }
void UpdateStage5BossBodyPart(EnemyPart& part) { FinishStandInPart(part); }
void UpdateStage5BossArmSegment(EnemyPart& part) { FinishStandInPart(part); }
