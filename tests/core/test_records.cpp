// Object pools, their bands and free-slot rules, and the spawners on top.
#include <gtest/gtest.h>

#include <cmath>

#include "core/balance.h"
#include "core/camera.h"
#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"
#include "core/records.h"
#include "core/spawn.h"
#include "support/world_reset.h"

namespace {

// Checks how the global enemy, part, bullet and missile arrays hand out slots, and what the
// spawners store in the slots they get. A spawn code chooses an enemy's band and kind, a free slot
// is one with a negative kind, and resetting a record is what frees it. Parts hang on an enemy by
// index and a child enemy by pointer, so later expectations depend on the spawns before them. All
// of this state is shared by the whole program, so SetUp rebuilds it before each test.
class PoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTrigTables();
        ResetEnemyPools();
        // The bullet test overwrites a table entry, and this restores it for whichever test runs
        // next.
        ResetBalanceTable();
        player = PlayerShip{};
        cameraX = cameraY = 0;
        // A cleared stage refuses ordinary bullets and missiles, and the bullet test leaves this
        // at 1.
        stageCleared = 0;
        autoPilot = 0;
        difficulty = 2;
    }
};

// Codes 0-63 form two runs of 32 whose stored kind starts at 24: 31 gives 24 + 31 = 55, and 63
// gives 24 + (63 - 32) = 55 in the next band. From 64 on the kind counts from 0 at each band's
// first code, so 98 gives 34 and 231 gives 231 - 208 = 23.
TEST_F(PoolsTest, SpawnCodesPickBandAndStoredKind) {
    struct Case {
        int32_t code;
        int firstSlot;
        int32_t kind;
        int16_t hitMode;
    };
    const Case cases[] = {
        {0, 0, 24, 0},     {31, 0, 55, 0},    {32, 79, 24, 0},   {63, 79, 55, 0},  {64, 169, 0, 2},
        {98, 169, 34, 2},  {112, 269, 0, 2},  {160, 369, 0, 2},  {208, 469, 0, 2}, {231, 469, 23, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Without emptying the pool, code 98 would find slot 169 still held by code 64 and get
        // 170.
        ResetEnemyPool();
        Enemy* e = AllocEnemy(0, c.code);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->slot, c.firstSlot);
        EXPECT_EQ(e - enemies, c.firstSlot);
        EXPECT_EQ(e->kind, c.kind);
        EXPECT_EQ(e->state, 1);
        EXPECT_EQ(e->hitMode, c.hitMode);
    }
}

TEST_F(PoolsTest, FreeSlotOrderStartOffsetAndMarks) {
    Enemy* a = AllocEnemy(0, 64);
    Enemy* b = AllocEnemy(0, 64);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->slot, 170);
    ResetEnemy(*a);  // freed: the next allocation takes the lowest free slot again
    EXPECT_EQ(AllocEnemy(0, 64)->slot, 169);
    // The first argument offsets the start of the search within the band: 169 + 31 = 200. The
    // band's end mark then moves one past that slot, to 201.
    EXPECT_EQ(AllocEnemy(31, 64)->slot, 200);
    EXPECT_EQ(enemyBand2End, 201);
    ResetEnemy(enemies[200]);
    EXPECT_EQ(enemyBand2End, 201);  // marks never fall during a stage
    EXPECT_EQ(enemyBand3End, 269);
    // Marks go back to the band starts even though slots 169 and 170 are still occupied.
    ResetEnemyBandMarks();
    EXPECT_EQ(enemyBand2End, 169);
    EXPECT_EQ(&EnemyBandEnd(5), &enemyBand5End);
}

TEST_F(PoolsTest, FullBandYieldsNoneAndLeavesOthers) {
    // Fills all 269 - 169 = 100 slots of band 2. Codes 64 to 111 share that band, so both ends
    // must fail below, while 112 already belongs to band 3.
    for (int i = ENEMY_BAND_START[2]; i < ENEMY_BAND_START[3]; ++i) ASSERT_NE(AllocEnemy(0, 70), nullptr);
    EXPECT_EQ(AllocEnemy(0, 64), nullptr);
    EXPECT_EQ(AllocEnemy(0, 111), nullptr);
    EXPECT_EQ(enemyBand2End, ENEMY_BAND_START[3]);
    Enemy* other = AllocEnemy(0, 112);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->slot, 269);
}

TEST_F(PoolsTest, SplitSpawnCodeRoundTrips) {
    // Mostly the codes on either side of each band border, where an off-by-one in the split would
    // show.
    const int32_t codes[] = {0, 10, 31, 32, 38, 63, 64, 87, 111, 112, 135, 159, 160, 183, 207};
    for (int32_t code : codes) {
        int32_t base = -1, kind = -1;
        SplitSpawnCode(code, base, kind);
        ResetEnemyPool();
        Enemy* e = SpawnEnemyFromSplitCode(base, kind, 0, 0, nullptr, 0, 0, 0, 0, 0);
        ASSERT_NE(e, nullptr) << code;
        EXPECT_EQ(e->kind, kind) << code;
        const int band = EnemyBandOfCode(code);
        EXPECT_GE(e->slot, ENEMY_BAND_START[band]) << code;  // rebuilt into the same band
        EXPECT_LT(e->slot, ENEMY_BAND_START[band + 1]) << code;
    }
    ResetEnemyPool();
    Enemy* e = SpawnEnemyFromSplitCode(32, 30, 0, 0, nullptr, 0, 0, 0, 0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_GE(e->slot, 79);  // code 38: band 1, kind 30 again
    EXPECT_EQ(e->kind, 30);
}

TEST_F(PoolsTest, ResetsWriteDefaultsAndKeepTheirFields) {
    Enemy& e = enemies[5];
    e.hp = 50;
    e.kind = 3;
    e.slot = 5;
    ResetEnemy(e);
    // The slot number must outlive a reset, because it has to keep matching the record's index in
    // the array.
    EXPECT_EQ(e.slot, 5);
    EXPECT_EQ(e.kind, -1);
    EXPECT_EQ(e.spawnParamA, -1);
    EXPECT_EQ(e.hitRadius[15], -1);
    EXPECT_EQ(e.frontParts[47], -1);
    EXPECT_EQ(e.scale, 100.0);
    EXPECT_EQ(e.hitMode, 2);
    EXPECT_EQ(e.standingOn, -1);
    EXPECT_EQ(e.solidSlot, -1);

    EnemyPart& p = enemyParts[3];
    p.offsetX = 12.5;
    p.offsetY = 7;
    // Only offsetX is carried over; offsetY falls back to 0.
    ResetEnemyPart(p);
    EXPECT_EQ(p.offsetX, 12.5);
    EXPECT_EQ(p.offsetY, 0);
    EXPECT_EQ(p.brightnessOverride, -1);
    EXPECT_EQ(p.takesDamage, 1);

    EnemyBullet& b = ResetEnemyBullet(enemyBullets[9]);
    EXPECT_EQ(&b, &enemyBullets[9]);
    EXPECT_EQ(b.beamEndX, -9999.0);
    EXPECT_EQ(b.harmful, 1);
    EXPECT_EQ(b.terrainMode, 1);

    Enemy& dst = enemies[7];
    dst.slot = 7;
    Enemy& src = enemies[8];
    src.slot = 8;
    src.hp = 99;
    // The copy takes everything checked here but the slot, so the destination still knows its own
    // place.
    CopyEnemy(dst, src);
    EXPECT_EQ(dst.slot, 7);
    EXPECT_EQ(dst.hp, 99);
}

TEST_F(PoolsTest, FindFreeBulletAndPartReportMinusOneWhenFull) {
    for (int i = ENEMY_BULLET_LOW_END; i < ENEMY_BULLET_POOL_SIZE; ++i) enemyBullets[i].kind = 1;
    // Starts at a valid-looking value, so the -1 below proves the failed search wrote it.
    int16_t index = 5;
    EXPECT_EQ(FindFreeEnemyBullet(ENEMY_BULLET_LOW_END, ENEMY_BULLET_POOL_SIZE, index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(FindFreeEnemyBullet(0, ENEMY_BULLET_LOW_END, index), &enemyBullets[0]);
    EXPECT_EQ(index, 0);
    for (EnemyPart& p : enemyParts) p.kind = 0;
    int32_t partIndex = 3;
    EXPECT_EQ(FindFreeEnemyPart(partIndex), nullptr);
    EXPECT_EQ(partIndex, -1);
}

TEST_F(PoolsTest, SpawnEnemyAimsAndWrapsDirection) {
    player.mapX = 100;
    player.mapY = 200;
    // Direction -1 means aim at the player. The target is straight below, and the aim yields 255,
    // one short of a quarter of the 1024-step circle.
    Enemy* e = SpawnEnemy(0, 64, -1, nullptr, 1, 2, 3, 100, 100);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->heading, 255.0);
    EXPECT_EQ(e->angle, 255);
    EXPECT_EQ(e->viewX, 100 - 384);
    EXPECT_EQ(e->drawMargin, 32.0);
    EXPECT_EQ(e->subtype, 3);
    // Directions wrap at 1024: 1030 - 1024 = 6.
    EXPECT_EQ(SpawnEnemy(0, 64, 1030, nullptr, 0, 0, 0, 0, 0)->heading, 6.0);
    // With a parent given, the last two arguments, a map position in the first spawn, turn up as
    // the child's velocity.
    Enemy* child = SpawnEnemy(0, 64, 0, e, 0, 0, 0, 5, -7);
    EXPECT_EQ(child->parent, e);
    EXPECT_EQ(child->velX, 5);
    EXPECT_EQ(child->velY, -7);
}

TEST_F(PoolsTest, AttachPartsToLists) {
    Enemy* owner = SpawnEnemy(0, 64, 0, nullptr, 0, 0, 0, 10, 20);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(AttachBackPart(48, 1, *owner, 0, 0, 0, nullptr, 0), -1);
    EXPECT_EQ(owner->state, 1);  // out-of-range slot: nothing, the owner lives

    const int32_t back = AttachBackPart(3, 2, *owner, 4, 5, 100, nullptr, 6);
    ASSERT_GE(back, 0);
    EXPECT_EQ(owner->backParts[3], back);
    // The count is the highest used index plus one, so slot 3 gives 4 although 0 to 2 are empty.
    EXPECT_EQ(owner->backPartCount, 4);
    EXPECT_EQ(enemyParts[back].brightness, 192);
    EXPECT_EQ(enemyParts[back].frame, 6);
    EXPECT_EQ(enemyParts[back].owner, owner);
    EXPECT_EQ(enemyParts[back].ownerSlot, owner->slot);
    EXPECT_EQ(enemyParts[back].mapX, 10);

    const int32_t front = AttachFrontPart(0, 2, *owner, 0, 0, 1030, nullptr, 0);
    ASSERT_GE(front, 0);
    EXPECT_EQ(enemyParts[front].angle, 6.0);
    EXPECT_EQ(enemyParts[front].brightness, 255);
    EXPECT_EQ(owner->frontPartCount, 1);

    // Kind 0 already counts as taken, so this exhausts the part pool.
    for (EnemyPart& p : enemyParts) p.kind = 0;
    EXPECT_EQ(AttachBackPart(47, 1, *owner, 0, 0, 0, nullptr, 0), -1);
    EXPECT_EQ(owner->state, 0);  // a missing part removes its owner
}

TEST_F(PoolsTest, SpawnEnemyBulletScalesAndPicksRanges) {
    balanceTable[2][3] = 1000;
    EnemyBullet* b = SpawnEnemyBullet(1, 1, 0, 0, 0, 384, 192, 4.0, 0, -1.0);
    ASSERT_NE(b, nullptr);
    // About 11.76: the requested 4.0 is scaled on its way into the velocity, while baseSpeed keeps
    // the plain 4.0.
    EXPECT_NEAR(std::hypot(b->velX, b->velY), 2 * 4.0 * 1000 / 850 * 1.25, 1e-9);
    EXPECT_EQ(b->baseSpeed, 4.0);
    EXPECT_EQ(b->removeMargin, 64.0);
    EXPECT_EQ(b->slot, ENEMY_BULLET_LOW_END);
    // Scaled speed stops at 32. A second argument of 0 draws from the low slot range; this bullet
    // takes slot 0, the next two 1 and 2, hence enemyBullets[2] below.
    EXPECT_EQ(SpawnEnemyBullet(1, 0, 0, 0, 0, 384, 192, 20.0, 0, -1.0)->speed, 32.0);
    EXPECT_EQ(SpawnEnemyBullet(1, 0, 0, 0, 0, 384, 192, 20.0, 0, -1.0)->slot, 1);
    EXPECT_EQ(SpawnEnemyBullet(1, 0, 1, 0, 0, 384, 192, 3.0, 1030, 2000)->removeMargin, 2000);
    EXPECT_EQ(enemyBullets[2].angle, 6);
    EXPECT_EQ(enemyBullets[2].speed, 3.0);

    // The point lies 20 outside the view's left edge: too far for a margin of 16, but within the
    // default 64 that -1 selects.
    EXPECT_EQ(SpawnEnemyBullet(1, 0, 0, 0, 0, -20, 192, 1.0, 0, 16.0), nullptr);
    EXPECT_NE(SpawnEnemyBullet(1, 0, 0, 0, 0, -20, 192, 1.0, 0, -1.0), nullptr);

    stageCleared = 1;
    EXPECT_EQ(SpawnEnemyBullet(1, 0, 0, 0, 0, 384, 192, 1.0, 0, -1.0), nullptr);
    // Debris, and a bullet whose fourth argument is 1, still appear after the stage is cleared.
    EXPECT_NE(SpawnEnemyBullet(BULLET_KIND_DEBRIS, 0, 0, 0, 0, 384, 192, 1.0, 0, -1.0), nullptr);
    EXPECT_NE(SpawnEnemyBullet(1, 0, 0, 1, 0, 384, 192, 1.0, 0, -1.0), nullptr);
    SpawnEnemyMissile(0, 10, 10, 0);
    for (const EnemyMissile& m : enemyMissiles) EXPECT_LT(m.kind, 0);
}

TEST_F(PoolsTest, SpawnEnemyMissileAimsWhenNegative) {
    player.mapX = 0;
    player.mapY = 100;
    // The player is directly to the left, half a circle, so 512.
    SpawnEnemyMissile(2, 100, 100, -1);
    EXPECT_EQ(enemyMissiles[0].kind, 2);
    EXPECT_EQ(enemyMissiles[0].direction, 512.0);
    EXPECT_EQ(enemyMissiles[0].offViewMargin, -1.0);
    // The wrapped direction also loses its fraction: 1030.7 becomes 6.0.
    SpawnEnemyMissile(2, 100, 100, 1030.7);
    EXPECT_EQ(enemyMissiles[1].direction, 6.0);
    for (EnemyMissile& m : enemyMissiles) m.kind = 1;
    SpawnEnemyMissile(3, 0, 0, 0);  // a full pool changes nothing
    for (const EnemyMissile& m : enemyMissiles) EXPECT_EQ(m.kind, 1);
}

}  // namespace
