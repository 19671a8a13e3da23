#include "tools/art.h"

// Stage 4's own pictures: none yet, the generic ones serve.
bool PaintStage4Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
