// Entry points that the core calls but that live in the enemy framework
// (enemies/), the stage code (stages/) and the front end (frontend/). The
// core never includes their headers; these declarations are the contract,
// and each is defined exactly once in its own folder.
//
// The globals these routines share with the core (game mode, difficulty,
// settings, records, skills, the replay data, the stage words) are declared
// in core/game_state.h, core/input.h, core/sound.h and core/present.h and
// defined by the core.
#pragma once

#include <cstdint>

struct Enemy;
struct EnemyPart;
struct EnemyBullet;

// ---- Enemy framework: the dispatchers of the per-frame stage update ----

// One update of an enemy slot (free slots included): handler, parts, drawing, hits.
void UpdateEnemy(Enemy& enemy, int16_t index);
// UpdateEnemy over slots first..end-1 with the body-against-player contact test.
void UpdateEnemyBand(double playerMapX, double playerMapY, int16_t first, int16_t end);
// One update of an enemy part (run by UpdateEnemy right after its owner).
void UpdateEnemyPart(EnemyPart& part);
// Updates and draws all 64 enemy missiles.
void UpdateEnemyMissiles();
// Updates and draws the enemy bullets of slots first..end-1.
void UpdateEnemyBullets(int16_t first, int16_t end);
// Lowers a part's own HP and sounds the hit (amounts of 0 or less do nothing);
// a kill sets state 3 and scores the part. Hits on a part that takes no damage
// of its own are given to its owner by the callers.
void DamagePart(int32_t amount, EnemyPart& part);

// ---- Stage enemy handlers (enemy kinds 24-34), run by UpdateEnemy ----
// Stage 1.
void UpdateStage1Boss(Enemy& enemy);  // kind 24
void UpdateStage1Container(Enemy& enemy);  // kind 25
void UpdateStage1FallingCeiling(Enemy& enemy);  // kind 26
void UpdateStage1StaticBlock(Enemy& enemy);  // kind 27
void UpdateStage1Walker(Enemy& enemy);  // kind 28
void UpdateStage1ContainerSpawner(Enemy& enemy);  // kind 29
void UpdateStage1MidBoss(Enemy& enemy);  // kind 30
void UpdateStage1RiderWall(Enemy& enemy);  // kind 31
void UpdateStage1DrillCarAndBoulders(Enemy& enemy);  // kind 32

// Stage 2.
void UpdateStage2Boss(Enemy& enemy);  // kind 24
void UpdateStage2HangingCeiling(Enemy& enemy);  // kind 25
void UpdateStage2MidBoss(Enemy& enemy);  // kind 26
void UpdateStage2Hammer(Enemy& enemy);  // kind 27
void UpdateStage2HomingDrone(Enemy& enemy);  // kind 28
void UpdateStage2DroneLauncher(Enemy& enemy);  // kind 29
void UpdateStage2MidBoss2(Enemy& enemy);  // kind 30
void UpdateStage2WallBlade(Enemy& enemy);  // kind 31
void UpdateStage2GuillotineWall(Enemy& enemy);  // kind 32
void UpdateStage2ExtraEnemySpawner(Enemy& enemy);  // kind 33

// Stage 3.
void UpdateStage3Boss(Enemy& enemy);  // kind 24
void UpdateStage3RotatingMaze(Enemy& enemy);  // kind 25
void UpdateStage3MazeBlock(Enemy& enemy);  // kind 26
void UpdateStage3MidBoss(Enemy& enemy);  // kind 27
void UpdateStage3MazeBrick(Enemy& enemy);  // kind 28
void UpdateStage3Boss2(Enemy& enemy);  // kind 29
void UpdateStage3BigRing(Enemy& enemy);  // kind 30
void UpdateStage3SmallRing(Enemy& enemy);  // kind 31

// Stage 4.
void UpdateStage4Boss(Enemy& enemy);  // kind 24
void UpdateStage4EggPod(Enemy& enemy);  // kind 25
void UpdateStage4Hatchling(Enemy& enemy);  // kind 26
void UpdateStage4BurstPod(Enemy& enemy);  // kind 27
void UpdateStage4ExtendingArm(Enemy& enemy);  // kind 28
void UpdateStage4MidBoss(Enemy& enemy);  // kind 29
void UpdateStage4HomingFlyer(Enemy& enemy);  // kind 30

// Stage 5.
void UpdateStage5Boss(Enemy& enemy);  // kind 24
void UpdateStage5Maze(Enemy& enemy);  // kind 25
void UpdateStage5GravityGenerator(Enemy& enemy);  // kind 26
void UpdateStage5Water(Enemy& enemy);  // kind 27
void UpdateStage5MidBoss(Enemy& enemy);  // kind 28
void UpdateStage5GravityDasher(Enemy& enemy);  // kind 29
void UpdateStage5Swimmer(Enemy& enemy);  // kind 30
void UpdateStage5SpinBomb(Enemy& enemy);  // kind 31
void UpdateStage5PulseFlyer(Enemy& enemy);  // kind 32
void UpdateStage5Carrier(Enemy& enemy);  // kind 33
void UpdateStage5WallHatch(Enemy& enemy);  // kind 34

// Stage 6.
void UpdateStage6Boss(Enemy& enemy);  // kind 24
void UpdateStage6WallAnchor(Enemy& enemy);  // kind 25
void UpdateStage6RegeneratingWall(Enemy& enemy);  // kind 26
void UpdateStage6Bouncer(Enemy& enemy);  // kind 27
void UpdateStage6Snake(Enemy& enemy);  // kind 28
void UpdateStage6SnakeHole(Enemy& enemy);  // kind 29
void UpdateStage6MidBoss(Enemy& enemy);  // kind 30
void UpdateStage6Dasher(Enemy& enemy);  // kind 31
void UpdateStage6BreakablePipe(Enemy& enemy);  // kind 32
void UpdateStage6DasherEmitter(Enemy& enemy);  // kind 33
void UpdateStage6WallGun(Enemy& enemy);  // kind 34

// Stage 7.
void UpdateStage7Boss1(Enemy& enemy);  // kind 24
void UpdateStage7Boss4(Enemy& enemy);  // kind 25
void UpdateStage7Boss3(Enemy& enemy);  // kind 26
void UpdateStage7DrillCar(Enemy& enemy);  // kind 27
void UpdateStage7Boss2N(Enemy& enemy);  // kind 28
void UpdateStage7Boss2H(Enemy& enemy);  // kind 29
void UpdateStage7Boss2U(Enemy& enemy);  // kind 30
void UpdateStage7FighterA(Enemy& enemy);  // kind 31
void UpdateStage7FighterB(Enemy& enemy);  // kind 32

// The ending (stage 8).
void UpdateStage8StaffRoll(Enemy& enemy);  // kind 24
void UpdateStage8EscortShip(Enemy& enemy);  // kind 25
void UpdateStage8ReturningBoss(Enemy& enemy);  // kind 26
void UpdateStage8MainShot(Enemy& enemy);  // kind 27
void UpdateStage8FireWall(Enemy& enemy);  // kind 28
void UpdateStage8Whiteout(Enemy& enemy);  // kind 29
void UpdateStage8Planet(Enemy& enemy);  // kind 30
void UpdateStage8Bombardment(Enemy& enemy);  // kind 31

// ---- Stage part handlers (part kinds 24-34), run by UpdateEnemyPart ----
// Stage 1.
void UpdateStage1BossGun(EnemyPart& part);  // part kind 24
void UpdateStage1ContainerHatch(EnemyPart& part);  // part kind 25
void UpdateStage1MidBossPart(EnemyPart& part);  // part kind 26
void UpdateStage1BossCore(EnemyPart& part);  // part kind 27
void UpdateStage1WalkerLeg(EnemyPart& part);  // part kind 28
void UpdateStage1WalkerTurret(EnemyPart& part);  // part kind 29
void UpdateStage1DrillCarPart(EnemyPart& part);  // part kind 30

// Stage 2.
void UpdateStage2MidBossPart(EnemyPart& part);  // part kind 24
void UpdateStage2HammerPart(EnemyPart& part);  // part kind 25
void UpdateStage2DronePart(EnemyPart& part);  // part kind 26
void UpdateStage2BossPart(EnemyPart& part);  // part kind 27
void UpdateStage2MidBoss2Part(EnemyPart& part);  // part kind 28
void UpdateStage2CeilingChain(EnemyPart& part);  // part kind 29
void UpdateStage2GuillotinePart(EnemyPart& part);  // part kind 30

// Stage 3.
void UpdateStage3MidBossPart(EnemyPart& part);  // part kind 24
void UpdateStage3BossSpoke(EnemyPart& part);  // part kind 25
void UpdateStage3Boss2Part(EnemyPart& part);  // part kind 26
void UpdateStage3BigRingSegment(EnemyPart& part);  // part kind 27
void UpdateStage3SmallRingSegment(EnemyPart& part);  // part kind 28

// Stage 4.
void UpdateStage4ArmSegment(EnemyPart& part);  // part kind 24
void UpdateStage4ArmHead(EnemyPart& part);  // part kind 25
void UpdateStage4MidBossPincer(EnemyPart& part);  // part kind 26
void UpdateStage4MidBossArmPlate(EnemyPart& part);  // part kind 27
void UpdateStage4MidBossBody(EnemyPart& part);  // part kind 28
void UpdateStage4MidBossWeakPoint(EnemyPart& part);  // part kind 29
void UpdateStage4BossLimb(EnemyPart& part);  // part kind 30
void UpdateStage4BossCannonArm(EnemyPart& part);  // part kind 31

// Stage 5.
void UpdateStage5BossBodyPart(EnemyPart& part);  // part kind 24
void UpdateStage5BossArmSegment(EnemyPart& part);  // part kind 25
void UpdateStage5GravityGlow(EnemyPart& part);  // part kind 26
void UpdateStage5MidBossPart(EnemyPart& part);  // part kind 27
void UpdateStage5DasherTurret(EnemyPart& part);  // part kind 28
void UpdateStage5WaterSurface(EnemyPart& part);  // part kind 29
void UpdateStage5WaterfallFoot(EnemyPart& part);  // part kind 30
void UpdateStage5CarrierHull(EnemyPart& part);  // part kind 31
void UpdateStage5CarrierTurret(EnemyPart& part);  // part kind 32
void UpdateStage5CarrierCore(EnemyPart& part);  // part kind 33
void UpdateStage5HatchShutter(EnemyPart& part);  // part kind 34

// Stage 6.
void UpdateStage6BossCore(EnemyPart& part);  // part kind 24
void UpdateStage6BossCannonArm(EnemyPart& part);  // part kind 25
void UpdateStage6RegeneratingWallBlock(EnemyPart& part);  // part kind 26
void UpdateStage6BouncerPart(EnemyPart& part);  // part kind 27
void UpdateStage6SnakeSegment(EnemyPart& part);  // part kind 28
void UpdateStage6MidBossSegment(EnemyPart& part);  // part kind 29
void UpdateStage6DasherFlash(EnemyPart& part);  // part kind 31
void UpdateStage6BossHull(EnemyPart& part);  // part kind 32
void UpdateStage6BossSwingArm(EnemyPart& part);  // part kind 33
void UpdateStage6GunTurret(EnemyPart& part);  // part kind 34

// Stage 7.
void UpdateStage7Boss1Body(EnemyPart& part);  // part kind 24
void UpdateStage7Boss1Arm(EnemyPart& part);  // part kind 25
void UpdateStage7Boss3Part(EnemyPart& part);  // part kind 26
void UpdateStage7DrillPart(EnemyPart& part);  // part kind 27
void UpdateStage7Boss1Gun(EnemyPart& part);  // part kind 28
void UpdateStage7Boss4Arm(EnemyPart& part);  // part kind 29
void UpdateStage7Boss4Blade(EnemyPart& part);  // part kind 30
void UpdateStage7Boss2Part(EnemyPart& part);  // part kind 31
void UpdateStage7Boss2NPart(EnemyPart& part);  // part kind 32
void UpdateStage7Boss2HUPart(EnemyPart& part);  // part kind 33
void UpdateStage7ShieldRing(EnemyPart& part);  // part kind 34

// The ending (stage 8).
void UpdateStage8EscortJet(EnemyPart& part);  // part kind 24
void UpdateStage8Fire(EnemyPart& part);  // part kind 25
void UpdateStage8BossPart(EnemyPart& part);  // part kind 26
void UpdateStage8RuinedPlanet(EnemyPart& part);  // part kind 27

// ---- Stage bullet behaviours (bullet kinds 16-25), run by UpdateEnemyBullets ----
// Stage 1.

// Stage 2.
void UpdateStage2BossShot(EnemyBullet& bullet);  // bullet kind 16

// Stage 3.
void UpdateStage3HomingMissile(EnemyBullet& bullet);  // bullet kind 16
void UpdateStage3BurstShell(EnemyBullet& bullet);  // bullet kind 17
void UpdateStage3ScrollShotLarge(EnemyBullet& bullet);  // bullet kind 18
void UpdateStage3ScrollShotSmall(EnemyBullet& bullet);  // bullet kind 19

// Stage 4.
void UpdateStage4ScrollShot(EnemyBullet& bullet);  // bullet kind 16
void UpdateStage4BrakeHomingShot(EnemyBullet& bullet);  // bullet kind 17
void UpdateStage4FallingBomb(EnemyBullet& bullet);  // bullet kind 18
void UpdateStage4ChargeOrb(EnemyBullet& bullet);  // bullet kind 19
void UpdateStage4LongShot(EnemyBullet& bullet);  // bullet kind 20

// Stage 5.
void UpdateStage5SpiralBullet(EnemyBullet& bullet);  // bullet kind 16
void UpdateStage5StopAimBullet(EnemyBullet& bullet);  // bullet kind 17
void UpdateStage5FastStartBullet(EnemyBullet& bullet);  // bullet kind 18
void UpdateStage5HomingBullet(EnemyBullet& bullet);  // bullet kind 19

// Stage 6.
void UpdateStage6PlainBullet(EnemyBullet& bullet);  // bullet kind 16
void UpdateStage6NapalmBlast(EnemyBullet& bullet);  // bullet kind 17
void UpdateStage6NapalmShell(EnemyBullet& bullet);  // bullet kind 18
void UpdateStage6TrailBullet(EnemyBullet& bullet);  // bullet kind 19
void UpdateStage6LongShot(EnemyBullet& bullet);  // bullet kinds 20 and 22
void UpdateStage6ChargeOrb(EnemyBullet& bullet);  // bullet kind 21

// Stage 7.
void UpdateStage7BigBlast(EnemyBullet& bullet);  // bullet kind 16
void UpdateStage7ShieldBurst(EnemyBullet& bullet);  // bullet kind 17
void UpdateStage7LaserEmitter(EnemyBullet& bullet);  // bullet kind 19
void UpdateStage7HomingOrb(EnemyBullet& bullet);  // bullet kind 20
void UpdateStage7ReaimBullet(EnemyBullet& bullet);  // bullet kind 21
void UpdateStage7LongBullet(EnemyBullet& bullet);  // bullet kind 24

// The ending (stage 8).
void UpdateStage8FatalShot(EnemyBullet& bullet);  // bullet kind 16

// ---- Front end: option, record, save-slot and replay files ----

// Defaults, then Option/*.dat: volumes, screen mode, language, keys, pad buttons.
void ReadOptions();
// Writes back what ReadOptions reads.
void WriteOptions();
// hiScores from Option/score0.dat .. score4.dat.
void ReadHiScores();
// rankRecords from Option/rank0.dat .. rank4.dat.
void ReadRankRecords();
// startStageRecords from Option/start0.dat .. start4.dat.
void ReadStartStages();
// screenshotCounter from Option/savess.dat.
void ReadScreenshotCounter();
// hiScores[difficulty] = score, written to that difficulty's file.
void WriteHiScore();
// Writes rankRecords[difficulty] to its file.
void WriteRankRecord();
// Writes all five start-stage records.
void WriteStartStages();
// Writes screenshotCounter.
void WriteScreenshotCounter();
// Writes Option/sav/save%02d.dat (slot 0 the live state, 1-60 the stage-start snapshot).
void WriteSaveSlot(int slot);
// Writes replayBuffer to replay/<difficulty>-<score>pts.rpy.
void SaveReplayFile();
// Fills pauseMenuText from data/txt/PauseMenu%d(_en).txt.
void LoadPauseMenuTexts();

// ---- Front end: screens ----

// The title screen; 0 to end the program, else 1 with the game chosen
// (gameMode, difficulty, stageNumber, practiceMode, replayBuffer for playback).
int RunTitleMenu();
// The skill screen of a stage start (in playback only the recorded levels are
// read); 0 when the window was closed, else 1.
int RunSkillUpgradeScreen();
// The pause menu's SAVE; 0 when the window was closed, else 1.
int RunSaveScreen();
// The LOAD screen; cancelled = 1 when left without loading; 0 when the window
// was closed, else 1.
int RunLoadScreen(uint8_t& cancelled);
// A menu cursor moved by the up and down buttons, wrapping within first..end-1.
int16_t MoveMenuCursor(int16_t cursor, int16_t end, int16_t first);
