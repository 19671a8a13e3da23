// The camera's stage-2 rule: the scroll the boss asks for (stageLinkB,
// stageLinkValue) is held while stageLink names an enemy and the scroll runs
// horizontally; the second mid-boss names itself without asking for a scroll.
#include "core/camera.h"
#include "core/game_state.h"
#include "core/map.h"
#include "stage2_world.h"

namespace {

class Stage2Scroll : public Stage2World {};

TEST_F(Stage2Scroll, TheLinkAloneLeavesTheScrollAsItIs) {
  struct Case {
    const char* what;
    int16_t link, linkB, direction;
    double value;
    int16_t wantDirection;
    double wantSpeed;
  } cases[] = {
      {"second mid-boss: link without a scroll", 40, -1, 0, 0.0, 0, 2.0},
      {"boss asks for the backward scroll", 40, 512, 0, 8.0, 512, 8.0},
      {"no link", -1, 512, 0, 8.0, 0, 2.0},
      {"vertical scroll is never held", 40, 512, 256, 8.0, 256, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    stageLink = c.link;
    stageLinkB = c.linkB;
    stageLinkValue = c.value;
    scrollDirection = c.direction;
    scrollSpeed = 2.0;
    bossGroupGone = 0;
    UpdateCamera();
    EXPECT_EQ(scrollDirection, c.wantDirection);
    EXPECT_DOUBLE_EQ(scrollSpeed, c.wantSpeed);
  }
}

TEST_F(Stage2Scroll, AfterTheBossGroupTheHeldScrollEasesToOne) {
  stageLink = 40;
  stageLinkB = 512;
  stageLinkValue = 8.0;
  scrollDirection = 512;
  scrollSpeed = 8.0;
  bossGroupSize = 1;
  bossGroupGone = 1;
  UpdateCamera();
  EXPECT_DOUBLE_EQ(scrollSpeed, 7.95);
}

}  // namespace
