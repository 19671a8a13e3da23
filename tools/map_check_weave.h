#pragma once
#include <string>
#include <vector>

#include "tools/map_check.h"

struct MapImage;

// weave-air: a pair of weaving flyers (a kind-10 leader with its member
// count) is made where its members swing in open air all the way across the
// view: no rock, and none of the solid objects given, within the band of
// rows their swing covers (on the hard map that of HARD and above, else that
// of NORMAL) over the columns they fly to the left of the leader's cell while
// the view scrolls right a pixel a frame. "" when every pair of the map has
// that room, else "weave-air: ..." naming the pair's cell.
std::string CheckWeavePairsInOpenAir(const MapImage& map, const MapRules& rules,
                                     const std::vector<PlacedSolid>& solids);
