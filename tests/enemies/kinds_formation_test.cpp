// Formation flyers: how each leader releases its members, how members fly
// their first frames, fire, die and report back, and when a leader ends.
#include <cmath>
#include <vector>

#include "core/game_math.h"
#include "core/game_state.h"
#include "core/graphics.h"
#include "core/player.h"
#include "core/view.h"
#include "enemies/bullets.h"
#include "kinds_fixture.h"

namespace {

class Formation : public KindWorld {};

struct Release {
  const char* what;
  int32_t kind;
  int16_t set;
  int16_t param;
  int members;
  int interval;
  std::vector<int32_t> swings;  // spawn parameter B of the members in order
  int16_t memberSubtypeAtSpawn;
};

// A leader placed just inside the right edge on a rightward scroll comes in
// at once and releases its members at its own frame counts.
TEST_F(Formation, LeadersReleaseTheirMembers) {
  const Release cases[] = {
      {"zigzag, set 1", 0, 0, 5, 5, 12, {0, 0, 0, 0, 0}, 0},
      {"looping, set 2", 0, 1, 3, 3, 12, {0, 0, 0}, 0},
      {"weave pairs, set 1", 10, 0, 3, 6, 12, {-1, 1, -1, 1, -1, 1}, 0},
      {"braking weave pairs, set 2", 10, 1, 2, 4, 12, {-1, 1, -1, 1}, 0},
      {"big weave, last swings up", 12, 0, 4, 4, 56, {1, 1, 1, -1}, 0},
      {"orbit gunships: always six", 12, 1, 0, 6, 20, {0, 0, 0, 0, 0, 0}, -1},
  };
  for (const Release& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = c.set;
    player.mapX = 300;
    player.mapY = 300;
    Enemy& leader = Spawn(c.kind, 780, 200, c.param, 512);
    Frame();
    ASSERT_EQ(leader.state, 2);
    EXPECT_EQ(leader.subtype, -1);
    EXPECT_EQ(leader.hitMode, 0);
    EXPECT_EQ(leader.counterA, c.members);
    std::vector<int> spawnFrames;
    std::vector<int32_t> swings;
    for (int frame = 1; frame <= c.interval * (c.members + 1); ++frame) {
      Frame();
      for (Enemy& m : enemies) {
        if (m.kind != c.kind || m.parent != &leader || m.frameCount != 1) continue;
        spawnFrames.push_back(frame);
        swings.push_back(m.spawnParamB);
        EXPECT_EQ(m.state, 2);
        EXPECT_EQ(m.heading, 512.0);
      }
    }
    EXPECT_EQ(swings, c.swings);
    ASSERT_EQ(int(spawnFrames.size()), c.members);
    int perSpawn = c.kind == 10 ? 2 : 1;
    // Released at the leader's frame counts and first updated in the next frame
    // (in the same one when it takes the slot of a member that has gone).
    for (int k = 0; k < c.members; ++k) EXPECT_NEAR(spawnFrames[k], c.interval * (1 + k / perSpawn) + 1, 1);
  }
}

TEST_F(Formation, LeaderEndsOnceEveryMemberLeftOrDied) {
  Enemy& leader = Spawn(0, 780, 200, 2, 512);
  Frames(26);
  std::vector<Enemy*> members;
  for (Enemy& m : enemies)
    if (m.parent == &leader) members.push_back(&m);
  ASSERT_EQ(members.size(), 2u);
  members[0]->state = 4;  // left the view
  Kill(*members[1]);      // shot down: explodes, then reports
  EXPECT_EQ(score, 200);
  Frame();
  EXPECT_EQ(members[1]->state, 5);
  EXPECT_EQ(leader.counterB, 1);
  Frame();
  EXPECT_EQ(leader.counterB, 2);
  Frame();  // the leader sees it at its next update
  EXPECT_EQ(leader.state, 5);
  Frame();
  EXPECT_EQ(leader.state, 0);
}

// Every member that ends reports to its leader's counterB, whether it left
// the view or was shot down; a gunship's leader also counts the deaths alone
// in counterC.
TEST_F(Formation, MembersReportTheirEndAndGunshipsTheirDeathsToo) {
  struct Case {
    const char* what;
    int32_t kind;
    int16_t set;
    int16_t memberSubtype;
    int32_t deathsCounted;
  };
  const Case cases[] = {
      {"zigzag, set 1", 0, 0, 0, 0},       {"looping, set 2", 0, 1, 0, 0},
      {"weave, set 1", 10, 0, 0, 0},       {"braking weave, set 2", 10, 1, 0, 0},
      {"big weave, set 1", 12, 0, 0, 0},   {"orbit gunship, set 2", 12, 1, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = c.set;
    Enemy& leader = AddEnemy(100, 400, 100);  // a still stand-in, not updated by Frame
    Enemy& leaves = Spawn(c.kind, 400, 200, c.memberSubtype, 512);
    Enemy& dies = Spawn(c.kind, 440, 200, c.memberSubtype, 512);
    leaves.parent = &leader;
    dies.parent = &leader;
    Frame();
    ASSERT_EQ(leaves.state, 2);
    ASSERT_EQ(dies.state, 2);
    leaves.state = 4;
    Kill(dies);
    Frames(3);  // dies, reports, is freed
    EXPECT_LT(leaves.kind, 0);
    EXPECT_LT(dies.kind, 0);
    EXPECT_EQ(leader.counterB, 2);
    EXPECT_EQ(leader.counterC, c.deathsCounted);
  }
}

TEST_F(Formation, WipedLeaderExplodesAndTakesItsMembers) {
  Enemy& leader = Spawn(0, 780, 200, 3, 512);
  Frames(13);
  Enemy* member = nullptr;
  for (Enemy& m : enemies)
    if (m.parent == &leader) member = &m;
  ASSERT_NE(member, nullptr);
  stageCleared = 1;
  Frame();  // the wipe
  EXPECT_EQ(leader.state, 3);
  int before = CountEffects();
  Frame();
  EXPECT_GT(CountEffects(), before);
  EXPECT_EQ(score, 0);
}

struct PathStep {
  int frame;
  int16_t phase;
  double speed;
  double heading;
};

// A lone zigzag flyer placed without a leader: left at 3.2 until a third of
// the view from the left edge, a stop, a dash toward the target's side, a
// stop, then off to the left.
TEST_F(Formation, ZigzagMemberFliesItsPath) {
  Enemy& e = Spawn(0, 600, 100, 0, 512);  // view (216, -92); the target is above
  Frame();
  ASSERT_EQ(e.state, 2);
  EXPECT_EQ(e.frontPartCount, 1);
  EXPECT_EQ(enemyParts[e.frontParts[0]].kind, 0);
  const PathStep steps[] = {
      {1, 0, 3.2, 512},   {106, 0, 3.2, 512}, {107, 1, 3.2, 512}, {112, 2, 0.0, 896},
      {113, 2, 0.8, 896}, {152, 2, 4.4, 896}, {153, 3, 4.4, 896}, {159, 4, 0.0, 512},
      {166, 4, 5.2, 512},
  };
  int frame = 1;
  for (const PathStep& s : steps) {
    while (frame < s.frame) Frame(), ++frame;
    SCOPED_TRACE(s.frame);
    EXPECT_EQ(e.phase, s.phase);
    EXPECT_NEAR(e.speed, s.speed, 1e-9);
    EXPECT_EQ(e.heading, s.heading);
  }
  Frames(80);
  EXPECT_EQ(e.kind, -1);  // left the view: state 4, then freed
}

TEST_F(Formation, LoopingMemberLoopsOnlyOnAnAxis) {
  loadedEnemySet = 1;
  Enemy& straight = Spawn(0, 100, 100, 0, 128);
  Enemy& looping = Spawn(0, 84, 92, 0, 0);  // view (-300, -100): above the centre line
  int turnedDown = 0;
  bool back = false;
  for (int i = 0; i < 200; ++i) {
    Frame();
    if (looping.phase == 1 && looping.heading > 0 && looping.heading < 256) ++turnedDown;
    if (looping.phase == 2 && looping.heading == 0) back = true;
  }
  EXPECT_EQ(straight.phase, 0);
  EXPECT_GT(turnedDown, 0);  // bends toward the horizontal centre line first
  EXPECT_TRUE(back);         // and closes the loop on its old heading
}

struct FireCase {
  const char* what;
  int32_t kind;
  int16_t set;
  int16_t difficulty;
  int16_t skills;
  bool fires;
};

TEST_F(Formation, MembersFireOnlyAboveEasyWithNineSkillLevels) {
  const FireCase cases[] = {
      {"weave, normal", 10, 0, 1, 9, true},   {"weave, easy", 10, 0, 0, 12, false},
      {"weave, 8 levels", 10, 0, 2, 8, false}, {"looping, hard", 0, 1, 2, 9, true},
      {"looping, easy", 0, 1, 0, 12, false},   {"braking weave, normal", 10, 1, 1, 9, true},
  };
  for (const FireCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = c.set;
    difficulty = c.difficulty;
    skillLevelTotal = c.skills;
    player.mapX = 100;
    player.mapY = 200;
    Spawn(c.kind, 600, 200, 0, 512, 1);
    Frames(120);
    EXPECT_EQ(CountBullets() > 0, c.fires);
  }
}

TEST_F(Formation, WeaveMembersSwingLessAndFlySlowerOnEasy) {
  struct Case {
    int16_t difficulty;
    double velX, firstVelY;
  } cases[] = {{0, -1.6, 1.2}, {1, -2.4, 2.4}, {2, -2.4, 4.8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SetUp();
    difficulty = c.difficulty;
    Enemy& e = Spawn(10, 600, 200, 0, 512, 1);
    Frame();  // set-up
    double y = e.viewY, x = e.viewX;
    Frame();
    EXPECT_NEAR(e.viewX - x, c.velX, 1e-9);
    EXPECT_NEAR(e.viewY - y, c.firstVelY, 1e-9);
  }
}

// A map cell hands its row as parameter B; a lone member swings that many
// times its kind's vertical speed.
TEST_F(Formation, LoneWeaveMemberSwingsByItsParameterTimesItsKindsSpeed) {
  struct Case {
    const char* what;
    int32_t kind;
    int16_t set;
    int32_t paramB;
    double auxA;
  };
  const Case cases[] = {
      {"weave, row 9", 10, 0, 9, 43.2},
      {"weave, row 5", 10, 0, 5, 24.0},
      {"braking weave, row 5", 10, 1, 5, 16.0},
      {"big weave, row 3", 12, 0, 3, 4.8},
      {"weave, negative", 10, 0, -2, -9.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    loadedEnemySet = c.set;
    Enemy& e = Spawn(c.kind, 600, 200, 0, 512, c.paramB);
    Frame();
    EXPECT_NEAR(e.auxA, c.auxA, 1e-9);
    EXPECT_NEAR(e.auxB, -c.auxA, 1e-9);
  }
}

TEST_F(Formation, BigWeaveSwingEndsTowardTheTarget) {
  player.mapY = 40;  // above
  Enemy& e = Spawn(12, 600, 200, 0, 512, 1);
  Frame();
  EXPECT_EQ(e.hp, 96);
  EXPECT_EQ(e.score, 1800);
  for (int i = 0; i < 40 && e.auxB < 0; ++i) Frame();  // +1.6 down to -1.6
  EXPECT_DOUBLE_EQ(e.auxB, -1.6);
}

TEST_F(Formation, OrbitGunshipFliesOutTurnsAndCircles) {
  loadedEnemySet = 1;
  Enemy& e = Spawn(12, 400, 200, -1, 512);
  Frame();
  ASSERT_EQ(e.state, 2);
  EXPECT_EQ(e.score, 1400);
  EXPECT_EQ(enemyParts[e.frontParts[0]].kind, 12);
  int framesToStop = 0;
  while (e.phase == 0 && framesToStop < 100) Frame(), ++framesToStop;
  EXPECT_EQ(e.phase, 1);
  EXPECT_EQ(e.heading, 768.0);  // a quarter turn clockwise from 512
  double cx = e.auxB, cy = e.auxC;
  EXPECT_GT(std::fabs(400 - cx), 96);
  Frames(200);
  EXPECT_EQ(e.phase, 2);
  double r = std::hypot(e.mapX - cx, e.mapY - cy);
  EXPECT_GT(r, 10);
  EXPECT_LT(r, 60);
}

}  // namespace
