#pragma once
#include <string>
#include <vector>

#include "tools/map_check.h"

struct MapImage;

// Rules of what a player meets on the way, shared by the stages that need them.

// weave-air: a pair of weaving flyers (a kind-10 leader with its member
// count) is made where its members swing in open air all the way across the
// view: none of them, flown as its kind flies it (on the hard map as on
// HARD and above, else as on EASY and as on NORMAL) at the stage's scroll
// from the leader's place at the view's edge, touches rock or one of the
// solid objects given before it has left the view. "" when every pair of
// the map has that room, else "weave-air: ..." naming the pair's cell.
std::string CheckWeavePairsInOpenAir(const MapImage& map, const MapRules& rules,
                                     const std::vector<PlacedSolid>& solids);

// formation-air, with weave-air: the same for every formation kind, the
// zigzag and looping flyers (kind 0, also one placed alone), the weaving
// pairs, the big weaving flyers and the orbit gunships (kind 12): each
// member flies its whole pattern (the zigzag's turns, the loop, the orbit)
// in open air and leaves the view. Where a member steers by the ship, the
// ship is where a player who presses nothing keeps it. "" when every
// formation has that room, else the rule's failure naming the leader's cell.
std::string CheckFormationsInOpenAir(const MapImage& map, const MapRules& rules,
                                     const std::vector<PlacedSolid>& solids);
// Every formation of the map that fails: "looping formation at column C,
// row R: into rock", the weaving pairs with the difficulty whose swing fails.
std::vector<std::string> FormationsMeetingRock(const MapImage& map, const MapRules& rules,
                                               const std::vector<PlacedSolid>& solids);

// boss-music: a music switch (kind 22) to the boss track (1) lies 6 to 12
// cells ahead of the boss (kind 24 placed without a parameter) along the
// approach (columns to its left, or rows below it for a climb), so that the
// switch's fade of the stage theme (255 frames, eight cells at a pixel a
// frame) ends about as the boss comes into view. "" when it does, or when
// the map holds no such boss.
std::string CheckBossMusicAhead(const MapImage& map);
