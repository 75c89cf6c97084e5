// A hero that walks while a direction key is held: the input that replays
// record then changes the play, so a wrong word played back shows.
#pragma once
#include <cstdint>

#include "objects/CharaDef.h"
#include "stagedata/EdChara.h"
#include "stagedata/EdMove.h"
#include "stagedata/Flow.h"

namespace play_test {

// A flow of trigger 0 that runs while its key slot is held: a move of 0.1 s
// in a direction ("左" 2, "右" 3) at 2 dots a frame.
inline cFlow KeyMoveFlow(int32_t nKeySlot, int8_t nDirection)
{
    cFlowSub key;
    key.m_vKeyState[static_cast<size_t>(nKeySlot)] = 1;
    key.m_bAnyDuration = 1;
    cFlowCmd cmd;
    cmd.m_nKind = 2;
    cmd.m_vParam.assign(20, 0);
    cmd.m_nTime = 1;
    MakeEdMove(cmd.m_pMove);
    cmd.m_pMove->m_nDirection = nDirection;
    cmd.m_pMove->m_nSpeed = 20;
    cFlow flow;
    flow.m_nTrigger = 0;
    flow.m_vKeyStep.push_back(key);
    flow.m_vCmd.push_back(cmd);
    return flow;
}

// Right (key slot 2) walks right, left (slot 1) walks left; the hero turns as it walks.
inline void MakeWalker(cEdChara& hero)
{
    hero.m_vFlow.clear();
    hero.m_vFlow.push_back(KeyMoveFlow(2, 3));
    hero.m_vFlow.push_back(KeyMoveFlow(1, 2));
    DefFixedDirection(hero) = 0;
}

} // namespace play_test
