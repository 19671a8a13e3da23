// The four pools of hostile objects: enemies (in six draw bands), their parts,
// enemy bullets and destructible enemy missiles. Plain records in fixed arrays;
// a record is free while its kind is below 0, and a reset is how it is freed.
#pragma once

#include <cstdint>

constexpr int ENEMY_POOL_SIZE = 600;
constexpr int ENEMY_PART_POOL_SIZE = 2048;
constexpr int ENEMY_BULLET_POOL_SIZE = 384;
constexpr int ENEMY_BULLET_LOW_END = 128;  // bullets 0..127 are drawn below 128..383
constexpr int ENEMY_MISSILE_POOL_SIZE = 64;

constexpr int ENEMY_HIT_CIRCLES = 16;
constexpr int ENEMY_PART_HIT_CIRCLES = 12;
constexpr int ENEMY_BULLET_HIT_CIRCLES = 8;
constexpr int ENEMY_MISSILE_HIT_CIRCLES = 4;
constexpr int ENEMY_PART_LIST_SIZE = 48;  // length of backParts and frontParts
constexpr int ENEMY_HISTORY_SIZE = 16;

// Enemy bands: slot ranges that are also draw layers (band 0 drawn first).
constexpr int ENEMY_BAND_COUNT = 6;
// First slot of each band; entry ENEMY_BAND_COUNT is one past the last slot.
constexpr int ENEMY_BAND_START[ENEMY_BAND_COUNT + 1] = {0, 79, 169, 269, 369, 469, ENEMY_POOL_SIZE};

// The common enemy kinds 0-23 of both enemy sets (24-34 are the stage's). A
// kind that is one enemy in "standard1" and another in "standard2" has a
// name for each; 18 and 19 are unused.
constexpr int32_t ENEMY_KIND_FORMATION_FLYER = 0;
constexpr int32_t ENEMY_KIND_SMALL_WALKER = 1;
constexpr int32_t ENEMY_KIND_BIPED_WALKER = 2;
constexpr int32_t ENEMY_KIND_MEDIUM_WALKER = 3;
constexpr int32_t ENEMY_KIND_HEXAPOD_WALKER = 4;  // "standard2"
constexpr int32_t ENEMY_KIND_HOVER_DRONE = 5;
constexpr int32_t ENEMY_KIND_GUN_TURRET = 6;
constexpr int32_t ENEMY_KIND_LAUNCHER_HATCH = 7;
constexpr int32_t ENEMY_KIND_MORTAR_WALKER = 8;  // "standard1"
constexpr int32_t ENEMY_KIND_CYCLOID_FLYER = 8;  // "standard2"
constexpr int32_t ENEMY_KIND_RAM_POD = 9;
constexpr int32_t ENEMY_KIND_WEAVE_FLYER = 10;
constexpr int32_t ENEMY_KIND_TILE_GUIDED_FLYER = 11;
constexpr int32_t ENEMY_KIND_BIG_WEAVE_FLYER = 12;  // "standard1"
constexpr int32_t ENEMY_KIND_ORBIT_GUNSHIP = 12;    // "standard2"
constexpr int32_t ENEMY_KIND_HEAVY_BIPED_WALKER = 13;  // "standard1"
constexpr int32_t ENEMY_KIND_RETREAT_SPRAY_FLYER = 14;  // "standard1"
constexpr int32_t ENEMY_KIND_BURST_GUN_WALKER = 15;  // "standard1"
constexpr int32_t ENEMY_KIND_SPREAD_GUNSHIP = 15;    // "standard2"
constexpr int32_t ENEMY_KIND_QUAD_WALKER = 16;          // "standard2"
constexpr int32_t ENEMY_KIND_CEILING_QUAD_WALKER = 17;  // "standard2"
constexpr int32_t ENEMY_KIND_SHIP_AFTERIMAGE = 20;
constexpr int32_t ENEMY_KIND_ARM_AFTERIMAGE = 21;
constexpr int32_t ENEMY_KIND_MUSIC_CHANGE = 22;
constexpr int32_t ENEMY_KIND_MEDAL_BLOCK = 23;

struct Enemy {
    Enemy* parent;       // a child keeps its position relative to this enemy
    int16_t coordMode;   // 1 = map coordinates
    double prevMapX, prevMapY;
    double viewX, viewY;
    double mapX, mapY;
    double velX, velY;   // a child's spawn offset from its parent
    int16_t yOffset;     // display offset added to mapY for circles, drawing, off-view tests
    int16_t footY;
    uint8_t airborne;
    uint8_t wasAirborne;
    int16_t kindWord;    // free for the kind's handler
    int16_t standingOn;  // solid-object slot the walker stands on, -1 none
    int16_t hitRadius[ENEMY_HIT_CIRCLES];  // the list ends at the first radius below 1
    int16_t hitOffsetX[ENEMY_HIT_CIRCLES];
    int16_t hitOffsetY[ENEMY_HIT_CIRCLES];
    int16_t boxHalfWidth, boxTop, boxBottom;  // solid box relative to the position
    int16_t probeHalfWidth;
    uint8_t solid;              // terrain for others; never touches the player
    uint8_t specialHitCircles;  // player weapons still test it while solid
    uint8_t wipeExempt;         // survives the stage-clear wipe
    int16_t state;
    int32_t frameCount;
    int32_t fireCount;
    int16_t fireCooldown;
    int32_t hp;  // negative = invulnerable
    int32_t maxHp;
    int32_t spawnParamA, spawnParamB;
    int32_t score;
    int32_t kind;  // below 0 = free slot
    double heading;
    int16_t angle;
    int16_t angleOffset;
    int16_t groundAngle;
    int16_t subtype;  // negative: no body sprite
    int16_t facing;   // 0 faces left, 3 right, 1 and 2 turning
    int16_t facing6;
    int16_t facingTarget;
    int32_t brightness;
    double speed;
    int16_t phase;
    int16_t walkDir, prevWalkDir;
    int16_t blockedDir;
    int16_t wallSide;
    uint8_t endedAirborne;
    uint8_t prevWallLeft, prevWallRight;
    uint8_t wallLeft, wallRight;
    int32_t counterA, counterB, counterC, counterD;
    double auxA, auxB, auxC, auxD;
    int16_t hitMode;  // 0 none, 1 touches player, 2 touches and is hit, 3+ hit only
    double drawMargin;
    double removeMargin;
    int16_t flash;
    int16_t blendMode;
    int16_t blendParam;
    double scale;  // percent
    double platformPrevX, platformPrevY;
    uint8_t inBossGroup;
    int32_t timeLimit;
    double frameAccum;
    int16_t hitSoundType;
    int16_t backPartCount, frontPartCount;  // one past the highest used list slot
    int16_t backParts[ENEMY_PART_LIST_SIZE];
    int16_t frontParts[ENEMY_PART_LIST_SIZE];
    int32_t historyA[ENEMY_HISTORY_SIZE];
    int32_t historyB[ENEMY_HISTORY_SIZE];
    int16_t slot;       // own index in enemies; kept by resets and copies
    int16_t solidSlot;  // slot in the solid-object table, -1 none
};

struct EnemyPart {
    Enemy* owner;
    EnemyPart* parentPart;  // none = hangs from the owner
    double prevMapX, prevMapY;
    double viewX, viewY;
    double mapX, mapY;
    double offsetX;  // kept by a reset; set at creation
    double offsetY;
    int16_t yOffset;
    double recoil;
    int16_t hitRadius[ENEMY_PART_HIT_CIRCLES];
    int16_t hitOffsetX[ENEMY_PART_HIT_CIRCLES];
    int16_t hitOffsetY[ENEMY_PART_HIT_CIRCLES];
    int16_t boxHalfWidth, boxTop, boxBottom;
    int16_t state;
    uint8_t placed;  // placed on its owner this frame
    int16_t listSlot;
    int16_t ownerSlot;
    int32_t frameCount, fireCount;
    int16_t fireCooldown;
    int32_t hp, maxHp, score;
    int32_t kind;  // below 0 = free
    double aimAngle;
    double angle;
    int16_t workAngle;
    uint8_t footLifted;     // per kind; legs use them for the foot lift
    uint8_t footWasLifted;
    int16_t footLift;
    int16_t blendMode;
    int16_t blendParam;
    double scale;
    int32_t frame;  // sprite frame, also the sub-type given at creation
    uint8_t inBackList;
    int16_t facing;
    uint8_t showWhileTurning;
    int32_t brightness;
    int32_t brightnessOverride;  // -1 none
    double kindValue;            // free for the kind's handler
    int16_t phase;
    int32_t counterA, counterB, counterC, counterD;
    double auxA, auxB, auxC, auxD;
    int16_t hitMode;
    int16_t takesDamage;  // 0: hits go to the owner
    double drawMargin;
    int16_t hitSoundType;
    int32_t historyA[ENEMY_HISTORY_SIZE];
    int32_t historyB[ENEMY_HISTORY_SIZE];
    int16_t flash;
};

struct EnemyBullet {
    int16_t slot;
    EnemyPart* owner;
    EnemyBullet* parentBullet;
    double viewX, viewY, mapX, mapY;
    double velX, velY;
    int16_t hitRadius[ENEMY_BULLET_HIT_CIRCLES];
    int16_t hitOffsetX[ENEMY_BULLET_HIT_CIRCLES];  // rotated by drawAngle
    int16_t hitOffsetY[ENEMY_BULLET_HIT_CIRCLES];
    int16_t state;
    int32_t frameCount;
    int32_t kindCounter;  // free for the kind's handler
    int32_t kind;         // below 0 = free
    int16_t angle;
    int16_t drawAngle;
    int32_t frame;
    double speed;
    double baseSpeed;  // speed the spawner asked for, before scaling
    int32_t counterA;  // also the flag word given with the owner
    int32_t counterB;
    int32_t counterC;
    double auxA, auxB, auxC, auxD;
    int16_t blendMode;
    int16_t blendParam;
    double scale;
    int16_t terrainMode;
    uint8_t harmful;
    double removeMargin;
    double size;
    uint8_t attached;
    double beamLength;
    double kindValue, kindValue2;  // free for the kind's handler
    double muzzleOffsetX, muzzleOffsetY;
    double beamEndX, beamEndY;  // -9999.0 = no beam
    int16_t beamImage;
    int16_t beamHalfWidth;
    double originViewX, originViewY, originMapX, originMapY;
    int16_t originAngle;
    int16_t age;
};

struct EnemyMissile {
    double viewX, viewY, mapX, mapY;
    double velX, velY;
    int16_t hitRadius[ENEMY_MISSILE_HIT_CIRCLES];
    int16_t hitOffsetX[ENEMY_MISSILE_HIT_CIRCLES];  // rotated by drawAngle, never mirrored
    int16_t hitOffsetY[ENEMY_MISSILE_HIT_CIRCLES];
    int16_t state;
    int32_t age;
    int32_t hp;
    int32_t kind;  // below 0 = free
    double direction;
    int16_t drawAngle;
    int32_t frame;
    int32_t brightness;
    double speed;
    int16_t spin;
    int32_t subState;
    int32_t timer, timer2;
    double turnRate, turnRateStep, targetSpeed;
    int16_t hitMode;
    double offViewMargin;
    double drawMargin;
    int16_t flash;
};

extern Enemy enemies[ENEMY_POOL_SIZE];
extern EnemyPart enemyParts[ENEMY_PART_POOL_SIZE];
extern EnemyBullet enemyBullets[ENEMY_BULLET_POOL_SIZE];
extern EnemyMissile enemyMissiles[ENEMY_MISSILE_POOL_SIZE];

// High-water marks: one past the highest slot allocated in each band since the
// stage was loaded. They only grow during a stage; ResetEnemyBandMarks (stage
// load) sets them back to the band starts. Band loops run from the start to the mark.
extern int16_t enemyBand0End, enemyBand1End, enemyBand2End;
extern int16_t enemyBand3End, enemyBand4End, enemyBand5End;

// The mark of band 0..5 by number.
int16_t& EnemyBandEnd(int band);
void ResetEnemyBandMarks();
// Band of a spawn code: 0..31 band 0, 32..63 band 1, 64..111 band 2,
// 112..159 band 3, 160..207 band 4, 208 and up band 5.
int EnemyBandOfCode(int32_t spawnCode);

// First free slot from band start + startOffset to the band's end; resets it,
// state 1, stored kind, raises the mark; none when the band is full.
Enemy* AllocEnemy(int16_t startOffset, int32_t spawnCode);
// Inverse of the allocator's kind mapping for codes below 208.
void SplitSpawnCode(int32_t spawnCode, int32_t& baseCode, int32_t& kind);

void ResetEnemy(Enemy& e);          // keeps slot
void ResetEnemyPart(EnemyPart& p);  // keeps offsetX
EnemyBullet& ResetEnemyBullet(EnemyBullet& b);
void ResetEnemyMissile(EnemyMissile& m);

// Start-up and stage reset: every record of a pool to its defaults.
void ResetEnemyPool();
void ResetEnemyPartPool();
void ResetEnemyBulletPool();
void ResetEnemyMissilePool();
// All four pools empty and the band marks at their starts, as the game starts.
void ResetEnemyPools();

// First free part of the pool; index -1 and none when full.
EnemyPart* FindFreeEnemyPart(int32_t& index);
// First free bullet of [from, to); index -1 and none when that range is full.
EnemyBullet* FindFreeEnemyBullet(int from, int to, int16_t& index);

// Every field but slot: the destination keeps its own index.
void CopyEnemy(Enemy& destination, const Enemy& source);
