#include "tools/art.h"

// Stage 1's own pictures: none yet, the generic ones serve.
bool PaintStage1Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
