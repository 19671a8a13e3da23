#include "tools/art.h"

// Stage 2's own pictures: none yet, the generic ones serve.
bool PaintStage2Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
