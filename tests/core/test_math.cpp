// Angle math, trigonometric tables, the random generator and the score.
#include <gtest/gtest.h>

#include <cmath>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/player.h"

namespace {

// The tables have to be built before a test reads them. The ship and gravity are globals that some
// tests change, so both are set again before each test.
class GameMathTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildTrigTables();
        player = PlayerShip{};
        gravity = 0.24;
    }
};

TEST_F(GameMathTest, RandomGeneratorFromSeedOne) {
    GameSrand(1);
    // These are the first values of the well-known generator state = state * 214013 + 2531011,
    // which returns bits 16 to 30. From seed 1 the state becomes 2745024, and 2745024 >> 16 is 41.
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    for (int32_t value : expected) EXPECT_EQ(GameRand(), value);
    GameSrand(1);
    EXPECT_EQ(GameRand(), 41);  // reseeding restarts the sequence
}

TEST_F(GameMathTest, TablesForceSlopesAndAxisZeros) {
    // A full turn is 1024 steps. The library sine of pi is about 1.2e-16 and not zero, so these
    // exact comparisons need entries that are set to zero explicitly.
    EXPECT_EQ(sinTable[0], 0.0);
    EXPECT_EQ(sinTable[512], 0.0);
    EXPECT_EQ(cosTable[256], 0.0);
    EXPECT_EQ(cosTable[768], 0.0);
    // The larger component is exactly twice the smaller, with its quadrant's sign.
    struct Slope {
        int k;
        // Tells which table holds the larger component. Step 76 is about 26.7 degrees, a flat
        // slope, so the cosine is the larger; step 180 is about 63.3 degrees and the sine is.
        bool cosForced;
        double sign;
    };
    const Slope slopes[] = {{76, true, 1},   {180, false, 1},  {332, false, 1},  {436, true, -1},
                            {588, true, -1}, {692, false, -1}, {844, false, -1}, {948, true, 1}};
    for (const Slope& s : slopes) {
        SCOPED_TRACE(s.k);
        // Doubling a floating-point number is exact, so plain equality works here, and movement
        // along such a slope keeps a ratio of exactly 2 to 1.
        if (s.cosForced)
            EXPECT_EQ(cosTable[s.k], s.sign * 2 * std::fabs(sinTable[s.k]));
        else
            EXPECT_EQ(sinTable[s.k], s.sign * 2 * std::fabs(cosTable[s.k]));
    }
    EXPECT_NEAR(sinTable[256], 1.0, 1e-12);
    EXPECT_NEAR(cosTable[512], -1.0, 1e-12);
}

TEST_F(GameMathTest, AngleHelpers) {
    struct Case {
        const char* what;
        double got;
        double want;
    };
    // The angle is changed in place: 1020 + 4 = 1024 is a full turn and comes back as 0.
    int16_t wheel = 1020;
    SpinAngleBySpeed(20, 1.0, wheel);  // 1 + trunc(60 / 20) = 4
    // With the radius counted as 1 the step is 1 + 60 = 61, and 7 + 61 = 68.
    int16_t still = 7;
    SpinAngleBySpeed(0, 1.0, still);  // no radius: counted as 1, no division by zero
    // Angles grow clockwise on screen because y points down. The turning helpers take the target
    // first, then the current angle: from 1020 toward 10 by 8 is 1028, folded to 4, while a step
    // of 20 would pass the target and stops at 10. ReflectAngle gives twice the surface angle less
    // the incoming one: 2 * 256 - 100 = 412. The arc limits are offsets from its centre: 512 + 257
    // = 769 and 512 - 255 = 257.
    const Case cases[] = {
        {"ComputeAngle down", double(ComputeAngle(0, 0, 0, 10)), 255},
        {"ComputeAngle up", double(ComputeAngle(0, 0, 0, -10)), 769},
        {"ComputeAngle left", double(ComputeAngle(0, 0, -10, 0)), 512},
        {"ComputeAngle folds 1024", double(ComputeAngle(0, 0, 10, -0.0001)), 0},
        {"ComputeAngle same point", double(ComputeAngle(3, 3, 3, 3)), 0},
        {"TurnAngleToward across 0", TurnAngleToward(10, 1020, 8), 4},
        {"TurnAngleToward reaches", TurnAngleToward(10, 1020, 20), 10},
        {"TurnAngleBy step sign wins", TurnAngleBy(10, 1020, -5), 1015},
        {"TurnAngleBy reaches", TurnAngleBy(10, 1020, 30), 10},
        {"SubtractAnglesShort 0-512", double(SubtractAnglesShort(0, 512)), -512},
        {"SubtractAnglesShort 512-0", double(SubtractAnglesShort(512, 0)), 512},
        {"SubtractAnglesShort 1000-10", double(SubtractAnglesShort(1000, 10)), -34},
        {"SubtractAngles", SubtractAngles(1000.5, 10.5), -34},
        {"ReflectAngle flat", double(ReflectAngle(100, 0)), 924},
        {"ReflectAngle wall", double(ReflectAngle(100, 256)), 412},
        {"ClampAngleToArc above", ClampAngleToArc(512, -255, 257, 800), 769},
        {"ClampAngleToArc below", ClampAngleToArc(512, -255, 257, 100), 257},
        {"ClampAngleToArc inside", ClampAngleToArc(512, -255, 257, 600), 600},
        {"StepToward reaches", StepToward(5, 3, 6), 6},
        {"StepToward stays", StepToward(5, 3, 5), 5},
        {"StepToward down", StepToward(5, -2, 0), 3},
        {"StepTowardShort", double(StepTowardShort(10, 4, 12)), 12},
        {"StepTowardInt", double(StepTowardInt(-10, 4, 0)), -6},
        {"NudgeAngleToward", double(NudgeAngleToward(1000, 10)), 8},
        {"TurnAngleToZero near", double(TurnAngleToZero(1020, 5)), 0},
        {"TurnAngleToZero far", double(TurnAngleToZero(100, -5)), 95},
        {"WrapAngleShort negative", double(WrapAngleShort(-1)), 1023},
        {"WrapAngleShort large", double(WrapAngleShort(2049)), 1},
        {"WrapAngle negative", WrapAngle(-0.5), 1023.5},
        {"WrapAngle tiny negative", WrapAngle(-1e-20), 0},
        {"WrapAngle not a number", WrapAngle(NAN), 0},
        {"SpinAngleBySpeed", double(wheel), 0},
        {"SpinAngleBySpeed radius 0", double(still), 68},
        {"GetAimSpriteFrame right", double(GetAimSpriteFrame(100, 0)), 7},
        {"GetAimSpriteFrame steep", double(GetAimSpriteFrame(256, 3)), 6},
        {"GetAimSpriteFrame left", double(GetAimSpriteFrame(512, 3)), 7},
        {"RotateOffsetX quarter", RotateOffsetX(100, 10, 0, 256), 100},
        {"RotateOffsetY quarter", RotateOffsetY(100, 10, 0, 256), 110},
        {"RotateOffsetX slope exact", RotateOffsetX(0, 1, 0, 76), 2 * sinTable[76]},
        {"TruncateToShort", double(TruncateToShort(-3.9)), -3},
        {"TruncateToShort overflow", double(TruncateToShort(1e300)), 0},
    };
    // The tiny negative case matters because -1e-20 + 1024 rounds to 1024 itself, which has to be
    // folded once more to give 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.got, c.want) << c.what;
}

TEST_F(GameMathTest, AimTargetIsDecoyWhileItLasts) {
    player.mapX = 100;
    player.mapY = 200;
    EXPECT_EQ(AimAtPlayer(100, 100), 255);
    // While this timer runs, the target is the decoy. From (100, 100) the ship lies straight down,
    // 255, and the decoy straight left, 512.
    player.decoyTimer = 10;
    player.decoyMapX = 0;
    player.decoyMapY = 100;
    EXPECT_EQ(GetTargetMapX(), 0);
    EXPECT_EQ(AimAtPlayer(100, 100), 512);
}

TEST_F(GameMathTest, MirrorAngleForGravity) {
    // With normal gravity the angle is only folded into one turn, 1030 - 1024 = 6. With gravity
    // reversed it is also flipped vertically, 1024 - 256 = 768.
    EXPECT_EQ(MirrorAngleForGravity(1030), 6);
    gravity = -0.24;
    EXPECT_EQ(MirrorAngleForGravity(256), 768);
}

TEST_F(GameMathTest, AddScoreGivesOneLifePerCallAndCaps) {
    score = 0;
    extendProgress = 0;
    player.lives = 3;
    // A life costs 1000000 points of progress and one call grants at most one, so 1500000 remain.
    // The next call, even with 0 points, grants the second and leaves 500000.
    AddScore(2500000);
    EXPECT_EQ(player.lives, 4);
    EXPECT_EQ(livesShown, 4);
    EXPECT_EQ(extendProgress, 1500000);
    AddScore(0);
    EXPECT_EQ(player.lives, 5);
    EXPECT_EQ(extendProgress, 500000);

    score = 99999990;
    extendProgress = 0;
    AddScore(100);
    EXPECT_EQ(score, SCORE_CAP);
    EXPECT_EQ(extendProgress, 100);  // points beyond the cap still count toward a life
}

TEST_F(GameMathTest, LobDistanceEndsWithoutGravity) {
    gravity = 0;
    // Without gravity a lob has no landing point, so the call has to return 0 and not search for
    // one.
    EXPECT_EQ(ComputeLobDistance(4.0, 100.0), 0.0);
    gravity = 0.24;
    EXPECT_GT(ComputeLobDistance(4.0, 100.0), ComputeLobDistance(4.0, 0.0));
}

}  // namespace
