#include "flow/HeroCmds.h"

#include <string>

#include "flow/CmdTable.h"
#include "objects/FlowEngine.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "stagedata/FlowCmd.h"

namespace {
void ReportNotBuilt(int32_t nKind)
{
    ReportFlowOnce((std::string("flows: command ") + cActionCmdTable::KindName(nKind) +
                    " of a list run on the hero is not built; it does nothing")
                       .c_str());
}
} // namespace

int32_t RunHeroCmd(const cActionCmdTable& table, cHero& hero, cFlowCmd& cmd)
{
    cPlayWorld& world = hero.World();
    const int32_t nByte = cmd.m_nKind;
    if (nByte < 0 || nByte >= kFlowCmdTableSize) {
        // A kind byte from the stage file past the table would index outside it.
        ReportFlowOnce("flows: a command of a list run on the hero is outside the hero numbering; it does nothing");
        return 0;
    }
    const int32_t nKind = nByte + cFlowCmd::kShortKindOffset;
    switch (nByte) {
    case 0:
    case 24: // loops were unrolled when the list was made
        return 0;
    case 1: ChangeFlows(hero, cmd, 0); return 0;
    case 2:
        if (!table.ClearHandler()) {
            ReportNotBuilt(nKind);
            return 0;
        }
        return table.ClearHandler()(hero, cmd);
    case 4:
        // The message is told whether the previous command of the list showed one.
        if (!table.MessageHandler()) {
            ReportNotBuilt(nKind);
            return 0;
        }
        table.MessageHandler()(hero, cmd, world.m_bHeroCmd);
        world.m_bHeroCmd = 1;
        return 0;
    case 20:
        if (table.SoundHandler()) table.SoundHandler()(cmd, hero);
        else ReportNotBuilt(nKind);
        return 0;
    case 21:
        if (table.MusicHandler()) table.MusicHandler()(cmd);
        else ReportNotBuilt(nKind);
        return 0;
    default:
        if (table.CmdHandler(nKind)) table.CmdHandler(nKind)(hero, cmd);
        else ReportNotBuilt(nKind);
        return 0;
    }
}

void ChangeFlows(cHero& hero, cFlowCmd& cmd, int32_t bNow)
{
    cPlayWorld& world = hero.World();
    if (!bNow && world.m_pCurObj && world.m_pCurObj == world.PlayerHero()) {
        hero.m_PendingFlowCmds.push_back(cmd);
        return;
    }
    switch (cmd.m_vParam.At(0)) {
    case 0: hero.SetFlows(cmd.m_vFlow, 1, -1); break;
    case 1: hero.SetFlows(cmd.m_vFlow, 1, hero.RemoveFlowsById(cmd.m_vParam.At(1))); break;
    case 2: hero.RemoveFlowsById(cmd.m_vParam.At(1)); break;
    default: break;
    }
}
