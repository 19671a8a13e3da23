#include "tools/art.h"

// Stage 7's own pictures: none yet, the generic ones serve.
bool PaintStage7Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
