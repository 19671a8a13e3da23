#include "tools/fmf.h"
#include "tools/map_check.h"

// Stage 7's own map rules: none yet beyond the common ones.
std::string CheckStage7Map(const MapImage& /*map*/, const MapRules& /*rules*/) { return {}; }
