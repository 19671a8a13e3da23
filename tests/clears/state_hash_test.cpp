// The state hash every recording is held to takes each record value by value:
// every field of it, and nothing else (no padding, no address).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "support/state_fields.h"
#include "support/state_hash.h"

namespace {

// Walks a record's hashed fields: each must start where the field before it
// ended (with no more padding than its alignment asks for), and the last
// must end where the record does, so that no field is left out.
struct LayoutWalk {
  const char* base = nullptr;
  std::size_t end = 0;
  std::string gap;  // "" when the fields cover the record
  std::size_t padding[64][2] = {};
  int paddingCount = 0;

  static std::size_t Aligned(std::size_t at, std::size_t alignment) { return (at + alignment - 1) / alignment * alignment; }

  template <typename T>
  void operator()(const T& field) {
    const auto at = static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - base);
    const std::size_t expected = Aligned(end, alignof(T));
    if (gap.empty() && at != expected)
      gap = "bytes " + std::to_string(end) + ".." + std::to_string(at) + " hold a field that is not hashed";
    NotePadding(end, at);
    end = at + sizeof(T);
  }
  void NotePadding(std::size_t from, std::size_t to) {
    if (from < to && paddingCount < 64) {
      padding[paddingCount][0] = from;
      padding[paddingCount][1] = to;
      ++paddingCount;
    }
  }
};

template <typename Record>
LayoutWalk Walk(const Record& record) {
  LayoutWalk walk;
  walk.base = reinterpret_cast<const char*>(&record);
  VisitFields(record, walk);
  if (walk.gap.empty() && LayoutWalk::Aligned(walk.end, alignof(Record)) != sizeof(Record))
    walk.gap = "bytes " + std::to_string(walk.end) + ".." + std::to_string(sizeof(Record)) +
               " at the end hold a field that is not hashed";
  walk.NotePadding(walk.end, sizeof(Record));
  return walk;
}

TEST(StateHash, EveryFieldOfEveryRecordIsHashed) {
  EXPECT_EQ(Walk(enemies[0]).gap, "") << "Enemy";
  EXPECT_EQ(Walk(enemyParts[0]).gap, "") << "EnemyPart";
  EXPECT_EQ(Walk(enemyBullets[0]).gap, "") << "EnemyBullet";
  EXPECT_EQ(Walk(enemyMissiles[0]).gap, "") << "EnemyMissile";
  EXPECT_EQ(Walk(effects[0]).gap, "") << "Effect";
  EXPECT_EQ(Walk(medals[0]).gap, "") << "Medal";
  EXPECT_EQ(Walk(banners[0]).gap, "") << "Banner";
  EXPECT_EQ(Walk(player).gap, "") << "PlayerShip";
  EXPECT_EQ(Walk(playerShots).gap, "") << "PlayerShots";
}

// Two frames alike in every value hash alike, whatever the bytes between the
// fields, where the records sit in memory or what a free record still holds;
// one value changed shows in its own part.
TEST(StateHash, TakesValuesNotBytes) {
  for (Enemy& e : enemies) ResetEnemy(e);
  for (EnemyPart& p : enemyParts) ResetEnemyPart(p);
  Enemy& boss = enemies[7];
  boss.kind = 3;
  boss.state = 2;
  boss.hp = 500;
  EnemyPart& arm = enemyParts[11];
  arm.kind = 5;
  arm.state = 2;
  arm.owner = &boss;
  const std::vector<uint64_t> before = HashGameState();

  const LayoutWalk walk = Walk(boss);
  ASSERT_GT(walk.paddingCount, 0) << "the enemy record has no padding to scribble on";
  for (int i = 0; i < walk.paddingCount; ++i)
    std::memset(reinterpret_cast<char*>(&boss) + walk.padding[i][0], 0xA5, walk.padding[i][1] - walk.padding[i][0]);
  enemies[8].mapX = 1234.5;  // a free record
  EXPECT_EQ(FirstDifferingPart(before, HashGameState()), "");

  // The arm's owner goes in as the slot it points at.
  arm.owner = &enemies[9];
  EXPECT_EQ(FirstDifferingPart(before, HashGameState()), "enemyParts");
  arm.owner = &boss;
  boss.hp = 499;
  const std::vector<uint64_t> hit = HashGameState();
  EXPECT_EQ(FirstDifferingPart(before, hit), "enemies");
  EXPECT_NE(FrameStateHash(before), FrameStateHash(hit));

  for (Enemy& e : enemies) ResetEnemy(e);
  for (EnemyPart& p : enemyParts) ResetEnemyPart(p);
}

}  // namespace
