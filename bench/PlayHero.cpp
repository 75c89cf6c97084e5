// Apart from the bench itself: the flow kit's direction names are also the input's.
#include "PlayHero.h"

#include "FlowKit.h"

cCheckedVector<cFlow> WalkAndJumpFlows()
{
    // 2 dots a frame while the key is held; the jump is higher the longer Z is held.
    return {
        KeyFlow(kKeyLeft, true, {Straight(kDirLeft, 20, 1)}),
        KeyFlow(kKeyRight, true, {Straight(kDirRight, 20, 1)}),
        KeyFlow(kKeyButton1, false, {Jump(1, 7)}),
    };
}
