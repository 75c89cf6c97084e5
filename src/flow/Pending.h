// What the interpreter calls of groups of commands that are not built yet.
// Their stand-ins (flow/Pending.cpp) write a report line naming the missing
// step and do nothing. Whoever builds one declares it in its own header,
// includes that here (or where it is called) and deletes its stand-in.
#pragma once
#include <cstdint>

class cCharaBase;
class cCond;
class cFlowCmd;
class cFlowRun;
class cHero;

// Arrange (kind 38): the flow run's queued entries applied to the command
// that starts next; nothing without a flow run.
void ApplyArrangeList(cFlowCmd& cmd, cCharaBase* pChara, cFlowRun* pFlowRun);
// The hero's queued arrange entries applied to the next command of a list run
// on the hero.
void ApplyHeroArrangeList(cHero& hero, cFlowCmd& cmd);
// One command of a list run on the hero through the hero and item table (0 go
// on, 1 stop the list: stage cleared).
int32_t RunHeroCmd(cHero& hero, cFlowCmd& cmd);
// The flow-change command of the hero (queued while the hero's own flows run
// unless bNow).
void ChangeFlows(cHero& hero, cFlowCmd& cmd, int32_t bNow);
// The status condition (condition kind 4); the value it compares with is
// stored into the condition.
int32_t EvalStatusCond(cCond& cond, cCharaBase& chara);
