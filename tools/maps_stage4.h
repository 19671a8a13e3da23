#pragma once

#include "tools/maps.h"

// The stage-4 description: every common kind of the second enemy set in play.
StageDescription DescribeStage4();
