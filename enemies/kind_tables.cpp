/*
 * Maps the kind number of an enemy, part, bullet or missile to the function that runs it. Low
 * kinds are common ones, looked up by the loaded enemy set; higher kinds belong to a stage and are
 * looked up by stageNumber, while missiles depend on the set alone. Both globals are read at each
 * lookup, so the same number can give another handler after a set or stage change. A kind without
 * behaviour gives nullptr, which callers have to expect. The tables are positional: an entry's
 * place is its kind, so inserting or removing one shifts those behind it.
 */
#include "enemies/kind_tables.h"

#include "core/game_state.h"
#include "core/graphics.h"
#include "core/services.h"
#include "enemies/beams.h"
#include "enemies/bullets.h"
#include "enemies/common_kinds.h"
#include "enemies/guns.h"
#include "enemies/legs.h"
#include "enemies/missiles.h"

namespace {

// Also the first stage kind: the lookups subtract FIRST_STAGE_ENEMY_KIND as soon as a kind reaches
// this count, so the two must be equal or a column index would be off or negative.
// COMMON_BULLET_KIND_COUNT and FIRST_STAGE_BULLET_KIND are tied in the same way.
constexpr int COMMON_KIND_COUNT = 24;
constexpr int COMMON_BULLET_KIND_COUNT = 16;
// Both ends are kinds in use, hence the + 1: a range of 24 to 34 would need 11 columns.
constexpr int STAGE_KIND_COUNT = LAST_STAGE_KIND - FIRST_STAGE_ENEMY_KIND + 1;
constexpr int STAGE_BULLET_KIND_COUNT = LAST_STAGE_BULLET_KIND - FIRST_STAGE_BULLET_KIND + 1;
constexpr int MISSILE_KIND_COUNT = 2;

// [set][kind]: set 0 "standard1", set 1 "standard2".
const EnemyHandler COMMON_ENEMY_HANDLERS[2][COMMON_KIND_COUNT] = {
    {UpdateZigzagFlyer, UpdateSmallWalker, UpdateBipedWalker, UpdateMediumWalker, nullptr, UpdateHoverDrone,
     UpdateGunTurret, UpdateLauncherHatch, UpdateMortarWalker, UpdateRamPod, UpdateWeaveFlyer,
     UpdateTileGuidedFlyer, UpdateBigWeaveFlyer, UpdateHeavyBipedWalker, UpdateRetreatSprayFlyer,
     UpdateBurstGunWalker, nullptr, nullptr, nullptr, nullptr, UpdateAfterimage, UpdateAfterimage,
     UpdateMusicChange, UpdateMedalBlock},
    {UpdateLoopingFlyer, UpdateSmallWalker, UpdateBipedWalker, UpdateMediumWalker, UpdateHexapodWalker,
     UpdateHoverDrone, UpdateGunTurret, UpdateLauncherHatch, UpdateCycloidFlyer, UpdateRamPod,
     UpdateBrakingWeaveFlyer, UpdateTileGuidedFlyer, UpdateOrbitGunship, nullptr, nullptr, UpdateSpreadGunship,
     UpdateQuadWalker, UpdateCeilingQuadWalker, nullptr, nullptr, UpdateAfterimage, UpdateAfterimage,
     UpdateMusicChange, UpdateMedalBlock},
};

// [stage - 1][kind - 24]; stage 8 is the ending. The stage-5 gravity switch
// (kind 26, subtype 2) is handled by the dispatcher before this table.
const EnemyHandler STAGE_ENEMY_HANDLERS[STAGE_TABLE_COUNT][STAGE_KIND_COUNT] = {
    {UpdateStage1Boss, UpdateStage1Container, UpdateStage1FallingCeiling, UpdateStage1StaticBlock,
     UpdateStage1Walker, UpdateStage1ContainerSpawner, UpdateStage1MidBoss, UpdateStage1RiderWall,
     UpdateStage1DrillCarAndBoulders, nullptr, nullptr},
    {UpdateStage2Boss, UpdateStage2HangingCeiling, UpdateStage2MidBoss, UpdateStage2Hammer,
     UpdateStage2HomingDrone, UpdateStage2DroneLauncher, UpdateStage2MidBoss2, UpdateStage2WallBlade,
     UpdateStage2GuillotineWall, UpdateStage2ExtraEnemySpawner, nullptr},
    {UpdateStage3Boss, UpdateStage3RotatingMaze, UpdateStage3MazeBlock, UpdateStage3MidBoss,
     UpdateStage3MazeBrick, UpdateStage3Boss2, UpdateStage3BigRing, UpdateStage3SmallRing, nullptr, nullptr,
     nullptr},
    {UpdateStage4Boss, UpdateStage4EggPod, UpdateStage4Hatchling, UpdateStage4BurstPod,
     UpdateStage4ExtendingArm, UpdateStage4MidBoss, UpdateStage4HomingFlyer, nullptr, nullptr, nullptr,
     nullptr},
    {UpdateStage5Boss, UpdateStage5Maze, UpdateStage5GravityGenerator, UpdateStage5Water, UpdateStage5MidBoss,
     UpdateStage5GravityDasher, UpdateStage5Swimmer, UpdateStage5SpinBomb, UpdateStage5PulseFlyer,
     UpdateStage5Carrier, UpdateStage5WallHatch},
    {UpdateStage6Boss, UpdateStage6WallAnchor, UpdateStage6RegeneratingWall, UpdateStage6Bouncer,
     UpdateStage6Snake, UpdateStage6SnakeHole, UpdateStage6MidBoss, UpdateStage6Dasher,
     UpdateStage6BreakablePipe, UpdateStage6DasherEmitter, UpdateStage6WallGun},
    {UpdateStage7Boss1, UpdateStage7Boss4, UpdateStage7Boss3, UpdateStage7DrillCar, UpdateStage7Boss2N,
     UpdateStage7Boss2H, UpdateStage7Boss2U, UpdateStage7FighterA, UpdateStage7FighterB, nullptr, nullptr},
    {UpdateStage8StaffRoll, UpdateStage8EscortShip, UpdateStage8ReturningBoss, UpdateStage8MainShot,
     UpdateStage8FireWall, UpdateStage8Whiteout, UpdateStage8Planet, UpdateStage8Bombardment, nullptr, nullptr,
     nullptr},
};

// Part kinds are numbered apart from enemy kinds: 0 is a gun here and a flyer in the enemy table.
// Kinds 0 to 5, 11 and 18 act alike in both sets, but 12 and 17 change entirely, 12 being a
// walker's leg in set 0 and a gunship's turret in set 1. Code that creates a part of such a kind
// must match the loaded set.
const PartHandler COMMON_PART_HANDLERS[2][COMMON_KIND_COUNT] = {
    {UpdateAimingGunPart, UpdateDroneCannonPart, UpdateWalkerLegPart, UpdateWalkerCannonPart,
     UpdateBipedLegPart, UpdateBipedLaserPart, nullptr, nullptr, nullptr, nullptr, nullptr,
     UpdateMediumWalkerPart, UpdateGunWalkerLegPart, UpdateMortarWalkerPart, nullptr, nullptr, nullptr,
     UpdateHeavyBipedLegPart, UpdateHeavyBipedCannonPart, nullptr, nullptr, nullptr, nullptr, nullptr},
    {UpdateAimingGunPart, UpdateDroneCannonPart, UpdateWalkerLegPart, UpdateWalkerCannonPart,
     UpdateBipedLegPart, UpdateBipedLaserPart, UpdateHexapodLegPart, UpdateHexapodMidLegPart, nullptr, nullptr,
     nullptr, UpdateMediumWalkerPart, UpdateGunshipTurretPart, nullptr, UpdateQuadWalkerPart,
     UpdateCeilingQuadWalkerPart, UpdateSpreadGunPart, UpdateCycloidFlyerTurretPart, UpdateHeavyBipedCannonPart,
     nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Rows follow the stage and columns the kind minus 24, as for the stage enemies, but the two
// numberings are independent. An empty entry need not end a row: in stage 6 kind 30 has no handler
// while 31 to 34 do, so the nullptr there must stay to hold the later ones in place.
const PartHandler STAGE_PART_HANDLERS[STAGE_TABLE_COUNT][STAGE_KIND_COUNT] = {
    {UpdateStage1BossGun, UpdateStage1ContainerHatch, UpdateStage1MidBossPart, UpdateStage1BossCore,
     UpdateStage1WalkerLeg, UpdateStage1WalkerTurret, UpdateStage1DrillCarPart, nullptr, nullptr, nullptr,
     nullptr},
    {UpdateStage2MidBossPart, UpdateStage2HammerPart, UpdateStage2DronePart, UpdateStage2BossPart,
     UpdateStage2MidBoss2Part, UpdateStage2CeilingChain, UpdateStage2GuillotinePart, nullptr, nullptr, nullptr,
     nullptr},
    {UpdateStage3MidBossPart, UpdateStage3BossSpoke, UpdateStage3Boss2Part, UpdateStage3BigRingSegment,
     UpdateStage3SmallRingSegment, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {UpdateStage4ArmSegment, UpdateStage4ArmHead, UpdateStage4MidBossPincer, UpdateStage4MidBossArmPlate,
     UpdateStage4MidBossBody, UpdateStage4MidBossWeakPoint, UpdateStage4BossLimb, UpdateStage4BossCannonArm,
     nullptr, nullptr, nullptr},
    {UpdateStage5BossBodyPart, UpdateStage5BossArmSegment, UpdateStage5GravityGlow, UpdateStage5MidBossPart,
     UpdateStage5DasherTurret, UpdateStage5WaterSurface, UpdateStage5WaterfallFoot, UpdateStage5CarrierHull,
     UpdateStage5CarrierTurret, UpdateStage5CarrierCore, UpdateStage5HatchShutter},
    {UpdateStage6BossCore, UpdateStage6BossCannonArm, UpdateStage6RegeneratingWallBlock,
     UpdateStage6BouncerPart, UpdateStage6SnakeSegment, UpdateStage6MidBossSegment, nullptr,
     UpdateStage6DasherFlash, UpdateStage6BossHull, UpdateStage6BossSwingArm, UpdateStage6GunTurret},
    {UpdateStage7Boss1Body, UpdateStage7Boss1Arm, UpdateStage7Boss3Part, UpdateStage7DrillPart,
     UpdateStage7Boss1Gun, UpdateStage7Boss4Arm, UpdateStage7Boss4Blade, UpdateStage7Boss2Part,
     UpdateStage7Boss2NPart, UpdateStage7Boss2HUPart, UpdateStage7ShieldRing},
    {UpdateStage8EscortJet, UpdateStage8Fire, UpdateStage8BossPart, UpdateStage8RuinedPlanet, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Kind 14 is never created; kind 7 of "standard1" has no behaviour.
const BulletHandler COMMON_BULLET_HANDLERS[2][COMMON_BULLET_KIND_COUNT] = {
    {UpdateAcceleratingShot, UpdateSmallShot, UpdateBigShot, UpdateLongShot, UpdateHomingShot, UpdateRoundShot,
     UpdateLobbedShell, nullptr, UpdateLaserSegment, UpdateLaserBeam, UpdateMediumShot, UpdateGlowBallShot,
     UpdateGiantGlowShot, UpdateLongShot, nullptr, UpdateBurningDebris},
    {UpdateAcceleratingShot, UpdateSmallShot, UpdateSmallShot, UpdateLongShot, UpdateLaserGlow, UpdateRoundShot,
     UpdateSlowLobbedShell, UpdateDelayedAimShot, UpdateLaserSegment, UpdateSlowLaserBeam, UpdateMediumShot,
     UpdateAcceleratingShot, UpdateHeavyShot, UpdateHeavyShot, nullptr, UpdateBurningDebris},
};

// [stage - 1][kind - 16]. Stage 7 reuses four common behaviours for its own kinds.
const BulletHandler STAGE_BULLET_HANDLERS[STAGE_TABLE_COUNT][STAGE_BULLET_KIND_COUNT] = {
    {},
    {UpdateStage2BossShot},
    {UpdateStage3HomingMissile, UpdateStage3BurstShell, UpdateStage3ScrollShotLarge, UpdateStage3ScrollShotSmall},
    {UpdateStage4ScrollShot, UpdateStage4BrakeHomingShot, UpdateStage4FallingBomb, UpdateStage4ChargeOrb,
     UpdateStage4LongShot},
    {UpdateStage5SpiralBullet, UpdateStage5StopAimBullet, UpdateStage5FastStartBullet, UpdateStage5HomingBullet},
    {UpdateStage6PlainBullet, UpdateStage6NapalmBlast, UpdateStage6NapalmShell, UpdateStage6TrailBullet,
     UpdateStage6LongShot, UpdateStage6ChargeOrb, UpdateStage6LongShot},
    {UpdateStage7BigBlast, UpdateStage7ShieldBurst, UpdateLaserSegment, UpdateStage7LaserEmitter,
     UpdateStage7HomingOrb, UpdateStage7ReaimBullet, UpdateBigShot, UpdateHeavyShot, UpdateStage7LongBullet,
     UpdateMediumShot},
    {UpdateStage8FatalShot},
};

// Indexed by set and kind with no stage part. Kind 0 is a homing missile in both sets, in an
// armored form in set 1, while kind 1 has a handler in set 1 only.
const MissileHandler MISSILE_HANDLERS[2][MISSILE_KIND_COUNT] = {
    {UpdateHomingMissile, nullptr},
    {UpdateArmoredHomingMissile, UpdateWaterMine},
};

// 0 while "standard1" is loaded, 1 for any other value.
int EnemySetIndex() { return loadedEnemySet == 0 ? 0 : 1; }

// Guards the stageNumber - 1 row index, so stage 0 or a number past the last table reads nothing.
// Despite the name it also accepts the ending, which has a row of its own.
bool IsPlayedStage() { return stageNumber >= 1 && stageNumber <= STAGE_TABLE_COUNT; }

}  // namespace

// Negative kinds are refused first, because they would pass the upper-bound test and index before
// the table. For a stage kind the row is the stage less one and the column the kind less 24: kind
// 26 in stage 3 reads row 2, column 2 and gives UpdateStage3MazeBlock. A result of nullptr can
// mean a number out of range, a stage without a table or an empty entry; the caller can't tell
// which.
EnemyHandler GetEnemyHandler(int32_t kind) {
  if (kind < 0) return nullptr;
  if (kind < COMMON_KIND_COUNT) return COMMON_ENEMY_HANDLERS[EnemySetIndex()][kind];
  if (kind <= LAST_STAGE_KIND && IsPlayedStage())
    return STAGE_ENEMY_HANDLERS[stageNumber - 1][kind - FIRST_STAGE_ENEMY_KIND];
  return nullptr;
}

// Takes the same steps as GetEnemyHandler on the part tables, so the two must keep the same kind
// limits. Kind 12 gives UpdateGunWalkerLegPart with set 0 and UpdateGunshipTurretPart with set 1.
PartHandler GetPartHandler(int32_t kind) {
  if (kind < 0) return nullptr;
  if (kind < COMMON_KIND_COUNT) return COMMON_PART_HANDLERS[EnemySetIndex()][kind];
  if (kind <= LAST_STAGE_KIND && IsPlayedStage())
    return STAGE_PART_HANDLERS[stageNumber - 1][kind - FIRST_STAGE_ENEMY_KIND];
  return nullptr;
}

// Stage kinds start at 16 here, not 24, so kind 18 in stage 7 reads column 2 and gives the common
// UpdateLaserSegment. Rows written shorter than the table are filled with nullptr by the language,
// so in stage 1, whose row is empty, every stage bullet kind comes back as nullptr.
BulletHandler GetBulletHandler(int32_t kind) {
  if (kind < 0) return nullptr;
  if (kind < COMMON_BULLET_KIND_COUNT) return COMMON_BULLET_HANDLERS[EnemySetIndex()][kind];
  if (kind <= LAST_STAGE_BULLET_KIND && IsPlayedStage())
    return STAGE_BULLET_HANDLERS[stageNumber - 1][kind - FIRST_STAGE_BULLET_KIND];
  return nullptr;
}

MissileHandler GetMissileHandler(int32_t kind) {
  // Missiles have no stage kinds, so one range test covers the whole table and stageNumber plays
  // no part.
  if (kind < 0 || kind >= MISSILE_KIND_COUNT) return nullptr;
  return MISSILE_HANDLERS[EnemySetIndex()][kind];
}
