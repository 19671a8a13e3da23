#include "tools/fmf.h"
#include "tools/map_check.h"

// Stage 2's own map rules: none yet beyond the common ones.
std::string CheckStage2Map(const MapImage& /*map*/, const MapRules& /*rules*/) { return {}; }
