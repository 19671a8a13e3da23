// The formation rules (weave-air, formation-air): every formation of the
// built stage maps flies its whole pattern in open air, and a formation
// whose pattern alone (a loop, a zigzag's turn) meets rock is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/map_check.h"
#include "tools/map_check_meet.h"
#include "tools/maps.h"

namespace {

// The solids a stage's formations are flown against: stage 3's rings and
// mazes hold the weaving pairs alone (its own rules), the rest by rock.
std::vector<PlacedSolid> SolidsOf(int stage, const MapImage& map) {
  if (stage == 5) return Stage5PlacedSolids(map);
  if (stage == 6) return Stage6PlacedSolids(map);
  return {};
}

class FormationAir : public ::testing::TestWithParam<int> {};

TEST_P(FormationAir, EveryFormationOfBothMapsFliesInOpenAir) {
  const int stage = GetParam();
  const StageDescription d = DescribeStage(stage);
  for (bool hard : {false, true}) {
    MapRules rules = RulesForStage(d);
    rules.hard = hard;
    const MapImage map = BuildStageMap(d, hard);
    for (const std::string& f : FormationsMeetingRock(map, rules, SolidsOf(stage, map)))
      ADD_FAILURE() << "stage " << stage << (hard ? ", hard map: " : ", easy map: ") << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Stages, FormationAir, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Stage" + std::to_string(info.param); });

// A stretch of open map scrolled right at a pixel a frame from checkpoint 0
// to a stop, one formation in it: a leader of kind 0 (the zigzag flyers of
// the first enemy set, the looping ones of the second) or 12 (the big
// weaving flyers, the orbit gunships) with a parameter of 4, in row 8, below
// the view's middle. A band of rock across row `rockRow` lies wholly off the
// formation's straight way; only the pattern's turns can reach it.
MapImage OpenStretch(int kind, int rockRow) {
  MapImage map;
  map.Reset(90, 16, 5);
  map.SetCode(LAYER_MARKER, 3, 2, 80);       // checkpoint 0: the view's top-left cell
  map.SetCode(LAYER_MARKER, 3, 3, 0);        // scroll right
  map.SetCode(LAYER_MARKER, 4, 2, 16 + 2);   // at a pixel a frame
  map.SetCode(LAYER_MARKER, 60, 2, 16);      // and stop
  map.SetCode(LAYER_ENEMY, 40, 8, 64 + kind + 1);  // a formation leader in band 2
  map.SetCode(LAYER_MARKER, 40, 8, 32 + 4);
  for (int col = 0; col < map.width && rockRow >= 0; ++col) map.SetCode(LAYER_COLLISION, col, rockRow, 1);
  return map;
}

TEST(FormationAirPatterns, TheTurnsOfEachPatternAreFollowed) {
  struct Case {
    const char* what;
    int enemySet, kind, rockRow;
    const char* rule;
  };
  const Case cases[] = {
      {"looping flyers, open", 1, 0, -1, ""},
      {"looping flyers: the loop climbs into the rock of row 3", 1, 0, 3, "formation-air"},
      {"looping flyers: row 2 lies above the loop", 1, 0, 2, ""},
      {"zigzag flyers, open", 0, 0, -1, ""},
      {"zigzag flyers: the turn toward the ship climbs into row 4", 0, 0, 4, "formation-air"},
      {"big weaving flyers: the swing meets row 7", 0, 12, 7, "formation-air"},
      {"big weaving flyers: and row 9", 0, 12, 9, "formation-air"},
      {"big weaving flyers: row 6 lies above the swing", 0, 12, 6, ""},
      {"orbit gunships: the orbit meets row 6", 1, 12, 6, "formation-air"},
      {"orbit gunships: row 5 lies above the orbit", 1, 12, 5, ""},
  };
  for (const Case& c : cases) {
    MapRules rules;
    rules.enemySet = c.enemySet;
    rules.stage = c.enemySet == 1 ? 4 : 1;
    const std::string why = CheckFormationsInOpenAir(OpenStretch(c.kind, c.rockRow), rules, {});
    EXPECT_EQ(why.substr(0, why.find(':')), c.rule) << c.what << ": " << why;
  }
}

}  // namespace
