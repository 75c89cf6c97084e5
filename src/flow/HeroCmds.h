// Command lists run on the player's hero: an item's pick-up commands and the
// item-get command's. Their commands are of kinds 16 to 39 written in the hero
// numbering (kind byte n stands for kind n + 15); the hero runs each once, in
// order, within one frame (cHero::RunFlowCmds), through FlowCmdTable: the same
// handlers as the flows' table for kinds 17 to 39, and the flow-change command
// (kind byte 1) that adds, replaces or removes flows of the hero.
#pragma once
#include <cstdint>

class cActionCmdTable;
class cFlowCmd;
class cHero;

// Entries of FlowCmdTable, by kind byte in the hero numbering.
constexpr int32_t kFlowCmdTableSize = 25;

// One command of such a list through FlowCmdTable with the handlers of
// table: 1 when the list stops (the stage was cleared), else 0.
int32_t RunHeroCmd(const cActionCmdTable& table, cHero& hero, cFlowCmd& cmd);

// The flow-change command: while the hero's own flows run (the hero is the
// current object) and bNow is 0, a copy is queued until the end of that flows
// pass. Otherwise by p0: 0 add the command's flows after the hero's; 1 replace
// the flows of ID p1 (at the place of the first, or after the others when
// there is none); 2 remove the flows of ID p1; other values nothing.
void ChangeFlows(cHero& hero, cFlowCmd& cmd, int32_t bNow);
