/*
 * Holds the globals that the front end, the stages and the core share, and puts them into a known
 * state at four moments: program set-up, new game, stage load and checkpoint start. A stage load
 * decides which score, lives and checkpoint survive; the checkpoint start then reads that
 * checkpoint, places camera and ship, empties the pools and spawns what is in view. Skill levels
 * are the source from which the working skill values are derived at each stage load. The
 * stage-start snapshot is what a retry falls back on. The rest turns a stage's result into a rank
 * and packs the ranks into decimal digits for the records.
 */
#include "core/game_state.h"

#include <cmath>
#include <cstring>

#include "core/camera.h"
#include "core/effects.h"
#include "core/game_math.h"
#include "core/graphics.h"
#include "core/hud.h"
#include "core/input.h"
#include "core/map.h"
#include "core/medals.h"
#include "core/player.h"
#include "core/present.h"
#include "core/records.h"
#include "core/sound.h"
#include "core/terrain.h"
#include "core/weapons.h"

uint8_t appRunning = 1;
int16_t screenModeRestart = 0;
int16_t gameMode = GAME_MODE_NORMAL;
int16_t stageNumber = 0;
uint8_t practiceMode = 0;
int16_t lastClearedStage = 0;
uint8_t sameStageRetry = 0;
uint8_t continueChosen = 0;
int leaveStageLoop = 0;
int stageEndAction = END_ACTION_NONE;
uint8_t paused = 0;
int16_t pauseCursor = 0;
uint8_t shotReleaseWait = 0;
int stageFrame = 0;
int clearCounter = 0;
int resultSheet = 0;
int16_t fadeAlpha = 0;
uint8_t stageSheetsLoaded = 0;
uint8_t stageLoadFailed = 0;

int16_t difficulty = 1;
int16_t difficultyCursor = 1;
int16_t practiceStage = 0;
int16_t titleReturnToConfig = 0;
int16_t displayMenuCursor = 0;
int16_t resolutionMode = 1;
uint8_t windowed = 0;
uint8_t japanese = 0;
int hiScores[DIFFICULTY_COUNT] = {};
int rankRecords[DIFFICULTY_COUNT] = {};
int16_t startStageRecords[DIFFICULTY_COUNT] = {};
char pauseMenuText[PAUSE_ITEM_COUNT][4][80] = {};
const char* difficultyLabels[DIFFICULTY_COUNT + 1] = {"  EASY", "NORMAL", "  HARD", "INSANE", " ULTRA", ""};
const char* difficultyNames[DIFFICULTY_COUNT + 1] = {"EASY", "NORMAL", "HARD", "INSANE", "ULTRA", ""};

int32_t score = 0;
int32_t extendProgress = 0;
int16_t upgradePoints = 0;
int16_t upgradePointsEarned = 0;
int16_t livesShown = 3;
int16_t goodEnding = 0;
int16_t missCount = 0;
int16_t medalsCollected = 0;
int16_t stageMedalTotal = 0;
int16_t bossBeatenInTime = 3;
int16_t resultRank = 0;
int32_t rankBonus = 0;
int16_t stageRanks[PLAYING_STAGE_COUNT] = {};

int16_t skillLevels[SKILL_COUNT] = {};
int16_t skillStartLevels[SKILL_COUNT] = {1, 1, 1, 0, 0, 0, 0};
int16_t skillMaxLevels[SKILL_COUNT] = {8, 5, 5, 5, 8, 5, 5};
uint8_t skillAvailable[SKILL_COUNT] = {1, 1, 1, 0, 1, 1, 0};
int16_t skillLevelTotal = 0;
int16_t mainShotLevel = 0;
int16_t flitRefill = 0;
int16_t slashLevel = 0;
int16_t roundLevel = 0;
int16_t decoyDuration = 0;
int16_t shieldRefill = 0;
int16_t megaCrashType = 0;

int32_t stageStartScore = 0;
int32_t stageStartExtendProgress = 0;
int16_t stageStartLives = 3;
int16_t stageStartShield = 0;
int16_t stageStartPointsEarned = 0;
int16_t stageStartPoints = 0;
int16_t stageStartSkillLevels[SKILL_COUNT] = {};
int16_t stageStartGoodEnding = 0;

int16_t deathTimer = 0;
uint8_t stageCleared = 0;
int16_t autoPilot = 0;
int16_t exitDirection = -1;
int16_t bossFinished = 0;
int16_t bossPresent = 0;
int16_t bossGroupGone = 0;
int16_t bossGroupDestroyed = 0;
uint8_t playerDrawnBehind = 0;
uint8_t frontTilesBeforeTopBand = 0;
int16_t gaugeFlash = 0;
int16_t stageLink = -1;
int16_t stageLinkB = -1;
double stageLinkValue = 0.0;
int16_t bossSlowPhase = -1;
int16_t bossWallPattern = -1;
int16_t extraHammerState = -1;
double gravity = static_cast<double>(0.24f);
double waterLevel = -224.0;
int16_t waterMode = 0;
int16_t bossRushStage = 0;
char staffRollText[64][64] = {};
int16_t staffRollLines = 0;
int16_t staffRollScroll = 0;

namespace {

constexpr int16_t NEW_GAME_LIVES = 3;
constexpr int16_t DEFAULT_DIFFICULTY = 1;  // NORMAL

// N is deduced from both arrays, so copying between arrays of different lengths does not compile.
template <typename T, int N>
void CopyArray(T (&to)[N], const T (&from)[N]) {
  for (int i = 0; i < N; ++i) to[i] = from[i];
}

int16_t SumSkillLevels() {
  int16_t total = 0;
  for (int16_t level : skillLevels) total = static_cast<int16_t>(total + level);
  return total;
}

// Camera, ship and scroll distances for a start at the checkpoint cell whose
// centre is (x, y).
void PlaceAtCheckpoint(double x, double y) {
  const int32_t col = static_cast<int32_t>(x) / CELL_SIZE;
  const int32_t row = static_cast<int32_t>(y) / CELL_SIZE;
  int32_t columnJump = 0;
  int32_t rowJump = 0;
  // Reads the scroll commands in the five by five cells around the checkpoint. The camera is set
  // after this call, so the checkpoint's position has the last word.
  ReadScrollCommands(col - 2, col + 2, row - 2, row + 2, columnJump, rowJump);
  cameraX = -(x - 16);
  cameraY = -(y - 16);
}

void ResetShipForCheckpoint() {
  player.aimFrames = 0;
  player.invulnerableFrames = 0;
  player.bankFrame = 24;
  player.burstDone = 0;
  player.volley = 0;
  player.volleyCooldown = 0;
  player.fireRequest = 0;
  player.flitGauge = FLIT_GAUGE_FULL;
  player.aiming = 0;
  player.aimDrainStep = FLIT_FIRST_AIM_DRAIN;
  player.decoyTimer = 0;
  player.viewX = -160;
  player.viewY = 0;
  // View coordinates count from the middle of the 768 by 384 view: -160 + 384 = 224 and 0 + 192 =
  // 192. The camera must already be in place, since the map position is worked out from it.
  player.mapX = 224 - cameraX;
  player.mapY = 192 - cameraY;
  // Previous equals current, so the first frame sees no movement.
  player.prevViewX = player.viewX;
  player.prevViewY = player.viewY;
  player.prevMapX = player.mapX;
  player.prevMapY = player.mapY;
  player.velX = 0;
  player.velY = 0;
  player.recoil = 0;
  player.cursorX = 0;
  player.cursorY = 0;
  player.decoyTargetX = player.decoyTargetY = 0;
  player.decoyViewX = player.decoyViewY = 0;
  player.decoyMapX = player.decoyMapY = 0;
  player.muzzleX = 12;
  player.muzzleY = 0;
}

// Scroll distances such that the whole view counts as newly entered.
void ResetScrollDistances() {
  scrollDistX = static_cast<int32_t>(-cameraX);
  scrollDistY = static_cast<int32_t>(-cameraY);
  const int direction = scrollDirection & (ANGLE_UNITS - 1);
  const double dx = cosTable[direction] * scrollSpeed;
  const double dy = sinTable[direction] * scrollSpeed;
  // The distance is set back by one against the scroll direction on each moving axis, and the
  // previous value lies a full view size further on. With cameraX -1000 and a scroll to the right
  // this gives 999 and 1767.
  if (dx < 0) scrollDistX += 1;
  if (dx > 0) scrollDistX -= 1;
  if (dy < 0) scrollDistY += 1;
  if (dy > 0) scrollDistY -= 1;
  scrollDistXPrev = scrollDistX + 768;
  scrollDistYPrev = scrollDistY + 384;
}

void SpawnOverView() {
  const int32_t c0 = static_cast<int32_t>(-cameraX / CELL_SIZE);
  const int32_t r0 = static_cast<int32_t>(-cameraY / CELL_SIZE);
  // Folds opposite directions together: 768 becomes 256, 512 becomes 0. The spawn area of 24 by 12
  // cells is widened by one cell on the two sides parallel to the scroll, so a vertical scroll
  // gains a column left and right.
  const int direction = scrollDirection % 512;
  const int32_t widenColumns = direction == 256 ? 1 : 0;
  const int32_t widenRows = direction == 0 ? 1 : 0;
  SpawnFromEnemyGrid(c0 - widenColumns, c0 + 23 + widenColumns, r0 - widenRows, r0 + 11 + widenRows, -1, 0);
}

}  // namespace

void ResetGameState() {
  BuildTrigTables();
  loadedEnemySet = -1;
  difficulty = DEFAULT_DIFFICULTY;
  for (int d = 0; d < DIFFICULTY_COUNT; ++d) {
    hiScores[d] = 0;
    rankRecords[d] = 0;
  }
  score = 0;
  extendProgress = 0;
  goodEnding = 0;
  practiceMode = 0;
  leaveStageLoop = 0;
  stageFrame = 0;
  difficultyCursor = DEFAULT_DIFFICULTY;
  practiceStage = 0;
  deathTimer = 0;
  stageCleared = 0;

  // The handles are overwritten, not released here, so loaded sounds have to be freed before this
  // runs.
  for (int& handle : soundHandles) handle = 0;
  musicTrack = -1;
  musicSet = -1;
  musicIntroPlaying = 0;
  for (int& handle : musicHandles) handle = 0;

  stageNumber = 0;
  for (int& hold : keyHold) hold = 0;
  framePeriodMs = FRAME_PERIOD_MS;
  fadeAlpha = 0;
  clearCounter = 0;
  framesThisSecond = 0;
  lastFrameTime = 0;
  fpsSecondStart = 0;
  fpsValue = 0;
  paused = 0;
  shotReleaseWait = 0;
  workScreen = 0;
  frameDrawn = 0;
  screenshotScreen = 0;
  stageSheetsLoaded = 0;
  sameStageRetry = 0;
  mapSheetsLoaded = 0;
  pauseCursor = 0;
  fastForwardPhase = 0;
  mapSheetsStage = -1;
  stageKindSheetsLoaded = 0;
}

void InitPlayerForNewGame() {
  player = PlayerShip{};
  player.lives = NEW_GAME_LIVES;
  livesShown = NEW_GAME_LIVES;
  goodEnding = 0;
  upgradePointsEarned = 0;
  upgradePoints = 0;

  // These values replace the initialisers of the globals at each new game, so a changed start
  // level or limit has to be changed here to take effect.
  const int16_t startLevels[SKILL_COUNT] = {1, 1, 1, 0, 0, 0, 0};
  const int16_t maxLevels[SKILL_COUNT] = {8, 5, 5, 5, 8, 5, 5};
  const uint8_t available[SKILL_COUNT] = {1, 1, 1, 0, 1, 1, 0};
  CopyArray(skillStartLevels, startLevels);
  CopyArray(skillMaxLevels, maxLevels);
  CopyArray(skillAvailable, available);
  CopyArray(skillLevels, skillStartLevels);
  skillLevelTotal = SumSkillLevels();

  score = 0;
  extendProgress = 0;
  for (int16_t& rank : stageRanks) rank = 0;
  // Comes after score, lives, points and skills are set, as it copies their live values.
  TakeStageStartSnapshot();
  // The derived values stay 0 until DeriveSkillParameters runs in SetupPlayerForStage, although
  // three skills already have level 1.
  mainShotLevel = flitRefill = slashLevel = roundLevel = 0;
  decoyDuration = shieldRefill = megaCrashType = 0;
  continueChosen = 0;
}

void SetupPlayerForStage() {
  player.viewX = player.viewY = 0;
  player.mapX = player.mapY = 0;
  player.velX = player.velY = 0;
  player.shotAngle = 0;
  deathTimer = 0;

  // Three cases. A new stage keeps the live score, lives and shield and starts at the first
  // checkpoint. CONTINUE keeps checkpointIndex and bossRushStage but pays with score, extend
  // progress and shield. A plain retry goes back to the first checkpoint and restores the snapshot
  // values.
  if (sameStageRetry == 0) {
    checkpointIndex = 0;
    bossRushStage = 0;
  } else if (continueChosen == 1) {
    // CONTINUE goes on from the checkpoint reached with a fresh score.
    score = 0;
    extendProgress = 0;
    player.lives = NEW_GAME_LIVES;
    player.shieldGauge = 0;
  } else {
    checkpointIndex = 0;
    bossRushStage = 0;
    score = stageStartScore;
    extendProgress = stageStartExtendProgress;
    player.lives = stageStartLives;
    player.shieldGauge = stageStartShield;
  }

  // The choice is used up here, so that a later retry is not taken for a continue. The snapshot is
  // then refreshed from the result: after a continue a retry starts from score 0, not from the
  // score before it.
  continueChosen = 0;
  stageStartScore = score;
  stageStartExtendProgress = extendProgress;
  stageStartLives = player.lives;
  stageStartShield = player.shieldGauge;
  livesShown = player.lives;
  DeriveSkillParameters();
}

// Has to run again after skillLevels changes, or play goes on with the old values. Level 2 of the
// decoy gives 120 frames, level 2 of the flit charge a refill of 12.
void DeriveSkillParameters() {
  mainShotLevel = skillLevels[0];
  flitRefill = static_cast<int16_t>(skillLevels[1] * 6);
  slashLevel = skillLevels[2];
  roundLevel = skillLevels[3];
  decoyDuration = static_cast<int16_t>(skillLevels[4] * 60);
  shieldRefill = skillLevels[5];
  megaCrashType = skillLevels[6];
  skillLevelTotal = SumSkillLevels();
}

void StartAtCheckpoint() {
  // A missing checkpoint (or a bad index) leaves the camera where it is, but
  // the ship, the pools and the stage words are reset all the same, so that
  // nothing of a stage played before is carried over.
  const bool haveCheckpoint = checkpointIndex >= 0 && checkpointIndex < CHECKPOINT_COUNT &&
                              checkpointX[checkpointIndex] >= 0;
  // The order matters. The ship's map position and the scroll distances are computed from the
  // camera, so the camera comes first. ResetStage empties the enemy pool, so spawning has to
  // follow it or the new enemies would be wiped out.
  if (haveCheckpoint) PlaceAtCheckpoint(checkpointX[checkpointIndex], checkpointY[checkpointIndex]);
  ResetShipForCheckpoint();
  ResetScrollDistances();
  ResetStage();
  SpawnOverView();
  livesShown = player.lives;
  ResetMusicFade();
  fadeAlpha = 255;
  autoPilot = 0;
  exitDirection = -1;
}

// missCount is not cleared here, so misses carry over a restart from a checkpoint, while the medal
// count begins again at 0.
void ResetStage() {
  stageFrame = 0;
  stageCleared = 0;
  screenLocked = 0;
  bossGroupGone = 0;
  bossGroupDestroyed = 0;

  StopStageSounds();  // no stage loop (the drill) plays on into the restart
  ResetEnemyPool();
  ResetEnemyMissilePool();
  ResetEnemyPartPool();
  ResetAllPlayerShots();
  ResetEnemyBulletPool();
  for (Effect& effect : effects) effect = Effect{};
  for (Banner& banner : banners) banner = Banner{};
  ResetAllMedals();

  shakeActive = shakeCounter = shakeDuration = shakeAmplitude = 0;
  shakeX = shakeY = 0;

  ResetSolidObjects();
  ResetScrollMemory();
  bossFinished = 0;
  bossPresent = 0;

  UpdateParallaxLayers();

  stageLinkValue = 0.0;
  gravity = static_cast<double>(0.24f);
  waterLevel = -224;
  player.verticalPush = 0;
  stageLink = -1;
  stageLinkB = -1;
  bossSlowPhase = -1;
  bossWallPattern = -1;
  extraHammerState = -1;
  frontTilesBeforeTopBand = 0;
  playerDrawnBehind = 0;
  waterMode = 0;
  medalsCollected = 0;
  gaugeFlash = 0;
}

int32_t ComputeResultRank() {
  int32_t r = 5;
  // All medals give 5, fewer give 2 to 4: 20 of 30 is 60 / 30 + 2 = 4. The first two misses cost 1
  // together, the next two another 1, and TIME OVER costs 1 more. With 3 misses and TIME OVER that
  // 4 ends as 1: bonus 100000, rank 2. The comparison also keeps a total of 0 away from the
  // division.
  if (medalsCollected < stageMedalTotal) r = medalsCollected * 3 / stageMedalTotal + 2;
  if (missCount > 0 && r > 0) {
    r -= (missCount - 1) / 2 + 1;
    if (r < 0) r = 0;
  }
  if (bossBeatenInTime == 0 && r > 0) r -= 1;
  rankBonus = r * 100000;
  resultRank = static_cast<int16_t>(r + 1);
  // The ending is stage 8 and has no entry in stageRanks, so the index is checked before writing.
  if (stageNumber >= 1 && stageNumber <= PLAYING_STAGE_COUNT) {
    stageRanks[stageNumber - 1] = static_cast<int16_t>(r + 1);
  }
  return rankBonus;
}

int32_t PackStageRanks() {
  int32_t packed = 0;
  // Runs from the last stage down so that stage 1 ends up in the units digit: ranks 6 and 5 for
  // stages 1 and 2 and none after give 56.
  for (int stage = PLAYING_STAGE_COUNT - 1; stage >= 0; --stage) {
    packed = packed * 10 + stageRanks[stage] % 10;
  }
  return packed;
}

int32_t MergeRankRecord(int32_t stored, int32_t packedRanks) {
  int32_t merged = 0;
  int32_t unit = 1;
  for (int stage = 0; stage < PLAYING_STAGE_COUNT; ++stage) {
    // Picks out one decimal digit of each number. Merging 36 with 52 takes 6 from the units and 5
    // from the tens and gives 56, a record that neither game reached alone.
    const int32_t a = stored / unit % 10;
    const int32_t b = packedRanks / unit % 10;
    merged += (a > b ? a : b) * unit;
    unit *= 10;
  }
  return merged;
}

// Covers more than the refresh in SetupPlayerForStage, which leaves the points, skill levels and
// ending flag of the snapshot as they were.
void TakeStageStartSnapshot() {
  stageStartScore = score;
  stageStartExtendProgress = extendProgress;
  stageStartLives = player.lives;
  stageStartShield = player.shieldGauge;
  stageStartPointsEarned = upgradePointsEarned;
  stageStartPoints = upgradePoints;
  CopyArray(stageStartSkillLevels, skillLevels);
  stageStartGoodEnding = goodEnding;
}
