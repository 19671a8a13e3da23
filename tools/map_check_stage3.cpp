#include "tools/fmf.h"
#include "tools/map_check.h"

// Stage 3's own map rules: none yet beyond the common ones.
std::string CheckStage3Map(const MapImage& /*map*/, const MapRules& /*rules*/) { return {}; }
