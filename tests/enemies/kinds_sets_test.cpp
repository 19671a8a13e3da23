// Kinds that exist in one enemy set only stay as their spawner left them on a
// stage of the other set: not set up, not hit, never removed off view.
#include "core/game_state.h"
#include "core/graphics.h"
#include "kinds_fixture.h"

namespace {

class OtherSet : public KindWorld {};

TEST_F(OtherSet, KindsOfTheOtherSetStayInert) {
  struct Case {
    int16_t loadedSet;
    int32_t kind;
  } cases[] = {{0, 4}, {0, 16}, {0, 17}, {0, 18}, {0, 19}, {1, 13}, {1, 14}, {1, 18}, {1, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "set " << c.loadedSet << ", kind " << c.kind);
    SetUp();
    loadedEnemySet = c.loadedSet;
    Enemy& onView = Spawn(c.kind, 300, 200, 3, 512);
    Enemy& farAway = Spawn(c.kind, 3000, 200, 3, 512);
    farAway.removeMargin = 0;
    AddMainShot(0, 300, 200, 50);
    Frames(30);
    for (Enemy* e : {&onView, &farAway}) {
      EXPECT_EQ(e->kind, c.kind);
      EXPECT_EQ(e->state, 1);
      EXPECT_EQ(e->subtype, 3);
      EXPECT_EQ(e->backPartCount + e->frontPartCount, 0);
    }
    EXPECT_EQ(score, 0);
  }
}

}  // namespace
