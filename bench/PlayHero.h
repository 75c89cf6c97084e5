// The play bench's hero: walks while an arrow key is held, jumps on Z.
#pragma once
#include "base/CheckedContainer.h"
#include "stagedata/Flow.h"

cCheckedVector<cFlow> WalkAndJumpFlows();
