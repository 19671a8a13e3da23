#include "tools/art.h"

// Stage 6's own pictures: none yet, the generic ones serve.
bool PaintStage6Art(const ImageAsset& /*asset*/, Canvas& /*canvas*/) { return false; }
