/*
 * Holds the storage for enemies, parts, bullets and missiles and hands out free records by linear
 * search. A record with a negative kind is free, and the resets leave it that way. Static storage
 * starts zeroed and kind 0 counts as in use, so ResetEnemyPools has to run before the first
 * search. Enemies are claimed outright by AllocEnemy within the band their spawn code selects,
 * while the part and bullet searches only point at a free record.
 */
#include <cstring>

#include "core/records.h"

Enemy enemies[ENEMY_POOL_SIZE];
EnemyPart enemyParts[ENEMY_PART_POOL_SIZE];
EnemyBullet enemyBullets[ENEMY_BULLET_POOL_SIZE];
EnemyMissile enemyMissiles[ENEMY_MISSILE_POOL_SIZE];

int16_t enemyBand0End = ENEMY_BAND_START[0], enemyBand1End = ENEMY_BAND_START[1];
int16_t enemyBand2End = ENEMY_BAND_START[2], enemyBand3End = ENEMY_BAND_START[3];
int16_t enemyBand4End = ENEMY_BAND_START[4], enemyBand5End = ENEMY_BAND_START[5];

namespace {

// First spawn code of each band; the stored kind is code - KIND_OFFSET[band].
constexpr int32_t BAND_FIRST_CODE[ENEMY_BAND_COUNT] = {0, 32, 64, 112, 160, 208};
// Bands 0 and 1 share stored kinds from 24 up: codes 0 and 32 both become 24. The other bands
// count from 0, so code 132 in band 3 is stored as 20.
constexpr int32_t KIND_OFFSET[ENEMY_BAND_COUNT] = {-24, 8, 64, 112, 160, 208};

template <int N>
void FillShorts(int16_t (&values)[N], int16_t value) {
    for (int16_t& v : values) v = value;
}

}  // namespace

int16_t& EnemyBandEnd(int band) {
    static int16_t* const marks[ENEMY_BAND_COUNT] = {&enemyBand0End, &enemyBand1End, &enemyBand2End,
                                                     &enemyBand3End, &enemyBand4End, &enemyBand5End};
    return *marks[band];
}

void ResetEnemyBandMarks() {
    for (int band = 0; band < ENEMY_BAND_COUNT; ++band)
        EnemyBandEnd(band) = static_cast<int16_t>(ENEMY_BAND_START[band]);
}

int EnemyBandOfCode(int32_t spawnCode) {
    int band = 0;
    while (band + 1 < ENEMY_BAND_COUNT && spawnCode >= BAND_FIRST_CODE[band + 1]) ++band;
    return band;
}

Enemy* AllocEnemy(int16_t startOffset, int32_t spawnCode) {
    const int band = EnemyBandOfCode(spawnCode);
    // A negative offset counts as 0, and one past the band's end skips the loop and yields null.
    const int first = ENEMY_BAND_START[band] + (startOffset > 0 ? startOffset : 0);
    for (int i = first; i < ENEMY_BAND_START[band + 1]; ++i) {
        Enemy& e = enemies[i];
        if (e.kind >= 0) continue;
        // The slot goes in before the reset, which preserves it; state and kind must follow,
        // because the reset clears them.
        e.slot = static_cast<int16_t>(i);
        ResetEnemy(e);
        e.state = 1;
        e.kind = spawnCode - KIND_OFFSET[band];
        int16_t& mark = EnemyBandEnd(band);
        // Filling slot 271 raises the mark to 272; reusing a lower slot leaves it alone, so band
        // loops still reach the higher ones.
        if (mark < i + 1) mark = static_cast<int16_t>(i + 1);
        if (band <= 1) e.hitMode = 0;
        return &e;
    }
    return nullptr;
}

void SplitSpawnCode(int32_t spawnCode, int32_t& baseCode, int32_t& kind) {
    // Codes of 208 and up are split by their callers (base 208).
    const int band = EnemyBandOfCode(spawnCode < 208 ? spawnCode : 207);
    // Base plus kind does not give the code back in bands 0 and 1: code 40 splits into base 32 and
    // kind 32.
    baseCode = BAND_FIRST_CODE[band];
    kind = spawnCode - KIND_OFFSET[band];
}

void ResetEnemy(Enemy& e) {
    const int16_t slot = e.slot;
    // Clearing raw bytes requires Enemy to stay a plain record, without virtual functions or
    // members that manage resources.
    std::memset(&e, 0, sizeof e);
    e.slot = slot;
    e.parent = nullptr;
    e.coordMode = 1;
    e.standingOn = -1;
    FillShorts(e.hitRadius, -1);
    e.spawnParamA = -1;
    e.spawnParamB = -1;
    e.kind = -1;
    e.facingTarget = -1;
    e.brightness = 255;
    e.hitMode = 2;
    e.blendParam = 255;
    e.scale = 100.0;
    e.hitSoundType = 1;
    // Zero would be a valid part index, so empty list entries need -1.
    FillShorts(e.backParts, -1);
    FillShorts(e.frontParts, -1);
    e.solidSlot = -1;
}

void ResetEnemyPart(EnemyPart& p) {
    const double offsetX = p.offsetX;
    std::memset(&p, 0, sizeof p);
    p.offsetX = offsetX;
    p.owner = nullptr;
    p.parentPart = nullptr;
    FillShorts(p.hitRadius, -1);
    p.kind = -1;
    p.blendParam = 255;
    p.scale = 100.0;
    p.brightness = 255;
    p.brightnessOverride = -1;
    p.takesDamage = 1;
    p.hitSoundType = 1;
}

EnemyBullet& ResetEnemyBullet(EnemyBullet& b) {
    std::memset(&b, 0, sizeof b);
    b.owner = nullptr;
    b.parentBullet = nullptr;
    FillShorts(b.hitRadius, -1);
    b.kind = -1;
    b.blendParam = 255;
    b.scale = 100.0;
    b.terrainMode = 1;
    b.harmful = 1;
    b.beamEndX = -9999.0;
    b.beamEndY = -9999.0;
    b.beamImage = -1;
    b.beamHalfWidth = -1;
    return b;
}

void ResetEnemyMissile(EnemyMissile& m) {
    std::memset(&m, 0, sizeof m);
    FillShorts(m.hitRadius, -1);
    m.kind = -1;
    m.brightness = 255;
    m.hitMode = 2;
}

void ResetEnemyPool() {
    for (Enemy& e : enemies) ResetEnemy(e);
}

void ResetEnemyPartPool() {
    for (EnemyPart& p : enemyParts) ResetEnemyPart(p);
}

void ResetEnemyBulletPool() {
    for (EnemyBullet& b : enemyBullets) ResetEnemyBullet(b);
}

void ResetEnemyMissilePool() {
    for (EnemyMissile& m : enemyMissiles) ResetEnemyMissile(m);
}

void ResetEnemyPools() {
    ResetEnemyPool();
    ResetEnemyPartPool();
    ResetEnemyBulletPool();
    ResetEnemyMissilePool();
    // Lowering the marks is only right with the enemies emptied, since band loops would miss any
    // left above them.
    ResetEnemyBandMarks();
}

EnemyPart* FindFreeEnemyPart(int32_t& index) {
    for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) {
        // The part stays free until the caller gives it a kind of 0 or more; a second search
        // before that returns the same one.
        if (enemyParts[i].kind < 0) {
            index = i;
            return &enemyParts[i];
        }
    }
    index = -1;
    return nullptr;
}

EnemyBullet* FindFreeEnemyBullet(int from, int to, int16_t& index) {
    index = -1;
    // Bounds are trimmed to the pool, so -5 to 500 searches 0 to 383; an empty range finds
    // nothing.
    if (from < 0) from = 0;
    if (to > ENEMY_BULLET_POOL_SIZE) to = ENEMY_BULLET_POOL_SIZE;
    for (int i = from; i < to; ++i) {
        if (enemyBullets[i].kind < 0) {
            index = static_cast<int16_t>(i);
            return &enemyBullets[i];
        }
    }
    return nullptr;
}

void CopyEnemy(Enemy& destination, const Enemy& source) {
    const int16_t slot = destination.slot;
    destination = source;
    destination.slot = slot;
}
