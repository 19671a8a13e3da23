#pragma once
#include <string>
#include <vector>

#include "tools/map_check.h"

struct MapImage;

// Rules of what a player meets on the way, shared by the stages that need them.

// weave-air: a pair of weaving flyers (a kind-10 leader with its member
// count) is made where its members swing in open air all the way across the
// view: no rock, and none of the solid objects given, within the band of
// rows their swing covers (on the hard map that of HARD and above, else that
// of NORMAL) over the columns they fly to the left of the leader's cell while
// the view scrolls right a pixel a frame. "" when every pair of the map has
// that room, else "weave-air: ..." naming the pair's cell.
std::string CheckWeavePairsInOpenAir(const MapImage& map, const MapRules& rules,
                                     const std::vector<PlacedSolid>& solids);

// boss-music: a music switch (kind 22) to the boss track (1) lies 6 to 12
// cells ahead of the boss (kind 24 placed without a parameter) along the
// approach (columns to its left, or rows below it for a climb), so that the
// switch's fade of the stage theme (255 frames, eight cells at a pixel a
// frame) ends about as the boss comes into view. "" when it does, or when
// the map holds no such boss.
std::string CheckBossMusicAhead(const MapImage& map);
