#pragma once
#include <cstdint>

// Hit circles against hit circles and swept segments, the ship touching an
// enemy's body, and damage to enemies. The circle tests against enemies, parts
// and missiles return the target's HP on a hit and HIT_TEST_MISS otherwise:
// callers treat -1 and above as a hit.

struct Enemy;
struct EnemyPart;
struct EnemyMissile;
struct EnemyBullet;

constexpr int HIT_TEST_MISS = -99;

// 1 when (r1 + r2)^2 > distance^2: touching circles do not overlap.
int TestCircleOverlap(std::int16_t r1, std::int16_t r2, double x1, double y1, double x2, double y2);

// The enemy's own circles; on a hit the touched circle's centre and radius are written.
int TestCircleHitsEnemyCircles(int skipSolid, std::int16_t radius, double& outX, double& outY,
                               std::int16_t& outRadius, double x, double y, Enemy& enemy);
// Body and parts of an enemy. bodyContact 1: the ship-contact form; returnHp 1:
// the weapon form returning the enemy's HP. outPart is the touched part's index
// in enemyParts, -1 for the body.
int TestCircleHitsEnemy(int bodyContact, std::int16_t radius, int& outPart, int returnHp, double& outX,
                        double& outY, std::int16_t& outRadius, double x, double y, Enemy& enemy);
// Swept segment of some half width; on a hit the start moves to the contact point.
int TestSegmentHitsEnemy(double& startX, double& startY, std::int16_t halfWidth, Enemy& enemy, double endX,
                         double endY);

int TestCircleHitsPart(std::int16_t radius, double& outX, double& outY, std::int16_t& outRadius, double x,
                       double y, EnemyPart& part);
int TestSegmentHitsPart(double& startX, double& startY, std::int16_t halfWidth, double endX, double endY,
                        EnemyPart& part);

int TestCircleHitsMissile(std::int16_t radius, double x, double y, EnemyMissile& missile);
// Does not test the missile's state (its caller does).
int TestSegmentHitsMissile(double& startX, double& startY, std::int16_t halfWidth, double endX, double endY,
                           EnemyMissile& missile);
int TestPlayerTouchesMissile(EnemyMissile& missile);

int TestCircleHitsBullet(std::int16_t radius, double x, double y, EnemyBullet& bullet);

// The ship touching an enemy's body or one of its parts: hits the ship and
// deals 128 to what it touched.
void CheckPlayerContact(Enemy& enemy, double shipX, double shipY);

// Lowers HP; a survivor flashes and sounds its hit, a kill sets state 3 and scores.
void DamageEnemy(std::int32_t amount, Enemy& enemy);
