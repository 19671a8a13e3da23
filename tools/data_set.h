#pragma once
#include <string>
#include <vector>

#include "core/asset_table.h"

// The whole default data set. `BuildDataSet` writes every file the game
// loads into `root` (replacing the data folders of an earlier build) and
// returns the problems found, one message per file; a map that breaks a map
// rule is refused and reported, never written.
std::vector<std::string> BuildDataSet(const std::string& root, int threads);

// Every image of the game's load tables, each path once.
std::vector<ImageAsset> CollectImageAssets(std::vector<std::string>* conflicts);
