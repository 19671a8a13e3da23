// The boss pattern that the bosses and mid-bosses of the early stages share:
// an invulnerable body whose damage goes to core parts, cores that open when
// the fight starts and close when time runs out, the 3600-frame time limit
// with its braking (phase 100) and leaving (phase 101), the boss gauge over
// the cores, the stage boss's group flags, a mid-boss's way in and its end,
// and the final burst of a death.
//
// A body using the pattern keeps its fight in phase 0..99 and gives the time
// limit phases 100 and 101 to these helpers; its motion (heading, speed) is
// applied by the body itself.
#pragma once

#include <cstdint>

#include "core/records.h"
#include "enemies/kinds_rules.h"  // HitCircle

constexpr int32_t BOSS_TIME_LIMIT = 3600;
constexpr int16_t BOSS_PHASE_TIME_OUT = 100;  // braking to a stop
constexpr int16_t BOSS_PHASE_LEAVING = 101;   // leaving to the left
constexpr int16_t BOSS_CORE_OPEN_STEPS = 3;   // frames from closed to open
constexpr int32_t BOSS_GAUGE_WIDTH = 150;
constexpr int32_t BOSS_DEATH_POINTS = 100000;
constexpr int32_t MIDBOSS_DEATH_POINTS = 50000;
constexpr int16_t BOSS_DEATH_SOUND_SLOT = 21;
constexpr int16_t BOSS_DEATH_EFFECT_KIND = 4;
constexpr int16_t BOSS_DEATH_SHAKE_FRAMES = 60;

// ---- Parts ----

// One part of a boss's set-up table.
struct BossPartSpec {
  bool back;         // back list (drawn behind the body, brightness 192) or front list
  int16_t listSlot;  // 0..47
  int16_t kind;
  double offsetX, offsetY;
  int32_t angle;
  int16_t frame;  // the part's sub-type and first sprite frame
};

// The body at set-up: invulnerable (hp and maxHp -1, no score of its own),
// drawn within 128 pixels, never removed by the view's edge, a 64-pixel box
// (not made solid), the hit circles given, at rest with heading 512 and
// angle 0, and 160 pixels right and 16 down of where it was spawned (its
// view position leads, the map position follows).
void SetUpBossBody(Enemy& body, const HitCircle* circles, int count);

// The body's move of a frame: velocity from its heading (truncated) and
// speed, added to its view position (it runs with the screen); no terrain test.
void MoveBossWithScreen(Enemy& body);

// Creates the parts of the table in order. false as soon as one cannot be
// created (the body is then in state 0 and the parts made so far go with it).
bool CreateBossParts(Enemy& body, const BossPartSpec* specs, int count);

// A boss whose set-up cannot get its parts: it ends at once (state 0) but, for
// a stage boss, still counts in the boss group as gone without a kill, so the
// stage clears (TIME OVER) instead of waiting for a boss that never comes.
void AbandonBossSetUp(Enemy& body, bool stageBoss);

// ---- Cores ----

// A closed core: hp -1 (shots are absorbed), maxHp its hp once open,
// counterA its first frame (the sub-type in frame), counterB that frame + 3,
// hitMode 2 and its own damage. State 2.
void SetUpBossCore(EnemyPart& core, int32_t openHp);

// The core's one hit circle (radius at its centre); the core itself scores nothing.
void SetBossCoreCircle(EnemyPart& core, int16_t radius);

// One frame of opening or closing by the owner's phase. 0..99: on frames whose
// frameCount is a multiple of 3 the frame rises toward counterB, and the core
// becomes hurtable (hp = maxHp) on the step that reaches it. 100 and up: hp -1
// and every third frame the frame falls back toward counterA. Below 0 nothing
// happens.
void UpdateBossCoreOpening(EnemyPart& core, int16_t ownerPhase);

// A destroyed core's last two frames: a small explosion on the first (state
// 3, then 5), the record's end on the second. Any other state is left alone.
void EndBossCore(EnemyPart& core);

// ---- Time limit ----

// The body's limit: timeLimit set at set-up, one less per active frame; once
// below 1 the phase becomes 100 (unless it is 100 or more already).
void CountDownBossTimeLimit(Enemy& body);

// Phases 100 and 101. 100: speed steps toward 0 by 1.6; once stopped and
// settled (the caller's own condition, e.g. its angle turned back), heading
// 512 and phase 101. 101: speed steps toward 8 by 0.8 and the body is freed
// with its parts once all of them are off view. true on the frame it is freed.
bool UpdateBossTimeOut(Enemy& body, bool settled = true);

// ---- Mid-boss entry and end ----

// A mid-boss's entry, for its entering phase and its brakingPhase. Entering,
// it waits at the view's edge until the map stops the scroll, then comes in
// along the middle of the view at speed 8; once its map x is left of view x
// 192 it brakes (brakingPhase, counterA 0) by 0.8 a frame. true on the frame
// it comes to rest, heading 0: the caller gives it its next phase.
bool StepMidBossEntry(Enemy& body, int16_t brakingPhase);

// A mid-boss for which the map stops the scroll, whose set-up cannot get its
// parts: it still gives the scroll back, or the stage would stand still. It
// lets go of what it made (its parts and solid entry), shows and meets
// nothing, and waits (state 4) for the map's stop.
void AbandonMidBossSetUp(Enemy& body);
bool IsAbandonedMidBoss(const Enemy& body);
// Its frame of waiting: once the scroll stands, it runs again at 1.0 and the
// record ends (state 0).
void WaitToGiveBackTheScroll(Enemy& body);

// ---- Boss gauge ----

// Adds max(1, hp * 150 / maxHp) to the gauge and shows it, when both sums are above 0.
void AddBossGauge(int32_t hpSum, int32_t maxHpSum);
// The same over the listed core parts (a missing part counts as hp 0, maxHp 0).
void AddBossGaugeForCores(const EnemyPart* const* cores, int count);

// ---- Stage boss and death ----

// A stage boss joins the boss group at set-up: inBossGroup 1, bossPresent 1.
void JoinBossGroup(Enemy& body);
// Destroyed or gone after the time limit: the dispatcher may clear the stage.
void MarkBossFinished();
// A destroyed boss's first frame: a large explosion right of its centre, then
// state 5 (the wreck) from frame 0, with the boss finished.
void StartBossWreck(Enemy& body);

// The flash of a final burst (effect kind 4): its layer (1 on top of the
// bullets, 0 below them) and its speed. A flash with speed is a red puff whose
// sparks fly at that speed; one without is white and its sparks stay put.
struct DeathFlash {
  int16_t layer;
  double speed;
};
constexpr DeathFlash WHITE_FLASH = {0, 0.0};
constexpr DeathFlash WHITE_FLASH_ON_TOP = {1, 0.0};
constexpr DeathFlash RED_FLASH = {0, 1.0};
constexpr DeathFlash RED_FLASH_ON_TOP = {1, 1.0};

// The final burst of a death at (mapX, mapY): the flash, the boss-death
// sound, points, a 60-frame shake. The caller spawns its own explosions first.
// Unless a boss says otherwise its flash is the pattern's plain white one.
void SpawnBossDeathBurst(double mapX, double mapY, int32_t points, DeathFlash flash = WHITE_FLASH);

// A mid-boss's last frame, after its own explosion: the death burst for its
// points, the scroll started again and the record ended (state 0).
void EndMidBoss(Enemy& body);

// A burning wreck's pair of tiny explosions along its upper and lower edge:
// at (x - 100 + r mod 201, y -/+ 118 - 32 + r mod 65), y drawn before x.
void SpawnWreckEdgeBursts(double mapX, double mapY);
