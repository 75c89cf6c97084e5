#include "flow/CmdTable.h"

#include <string>

#include "base/Log.h"
#include "objects/CharaBase.h"
#include "objects/FlowEngine.h"
#include "objects/FlowRun.h"
#include "objects/PlayWorld.h"
#include "stagedata/FlowCmd.h"

namespace {
const char* const kKindNames[cActionCmdTable::kKinds] = {
    "kind 0 (none)",
    "kind 1 (wait)",
    "kind 2 (straight movement)",
    "kind 3 (ground turn-back movement)",
    "kind 4 (circle movement)",
    "kind 5 (charge movement)",
    "kind 6 (homing movement)",
    "kind 7 (off-screen avoidance)",
    "kind 8 (movement disabling)",
    "kind 9 (direction change)",
    "kind 10 (jump)",
    "kind 11 (shot)",
    "kind 12 (sword)",
    "kind 13 (block summon)",
    "kind 14 (character summon)",
    "kind 15 (item summon)",
    "kind 16 (flow operation)",
    "kind 17 (stage clear)",
    "kind 18 (game wait)",
    "kind 19 (message)",
    "kind 20 (warp)",
    "kind 21 (target setting)",
    "kind 22 (status operation)",
    "kind 23 (status operation 2)",
    "kind 24 (vanish)",
    "kind 25 (item get)",
    "kind 26 (graphic change)",
    "kind 27 (base animation set change)",
    "kind 28 (animation)",
    "kind 29 (effect)",
    "kind 30 (character effect)",
    "kind 31 (screen effect)",
    "kind 32 (picture)",
    "kind 33 (screen colour)",
    "kind 34 (background)",
    "kind 35 (sound effect)",
    "kind 36 (music)",
    "kind 37 (code)",
    "kind 38 (arrange)",
    "kind 39 (loop)",
};

void ReportNotBuilt(int32_t nKind)
{
    ReportFlowOnce((std::string("flows: command ") + cActionCmdTable::KindName(nKind) + " is not built; it does nothing")
                       .c_str());
}
} // namespace

cActionCmdTable::eCall cActionCmdTable::CallOf(int32_t nKind)
{
    if (nKind >= 0 && nKind <= 15) return eCall::Run;
    switch (nKind) {
    case 17: return eCall::Clear;
    case 19: return eCall::Message;
    case 35: return eCall::Sound;
    case 36: return eCall::Music;
    default: return eCall::Cmd;
    }
}

const char* cActionCmdTable::KindName(int32_t nKind) { return InTable(nKind) ? kKindNames[nKind] : "kind ?"; }

cActionCmdTable::cActionCmdTable() = default;

bool cActionCmdTable::Check(int32_t nKind, eCall eWay, const char* szSetter) const
{
    if (InTable(nKind) && CallOf(nKind) == eWay) return true;
    LogReport("flows: %s cannot register command kind %d", szSetter, nKind);
    return false;
}

int32_t cActionCmdTable::SetRunHandler(int32_t nKind, tRunHandler fn)
{
    if (!Check(nKind, eCall::Run, "SetRunHandler")) return 0;
    m_Run[nKind] = std::move(fn);
    return 1;
}

int32_t cActionCmdTable::SetCmdHandler(int32_t nKind, tCmdHandler fn)
{
    if (!Check(nKind, eCall::Cmd, "SetCmdHandler")) return 0;
    m_Cmd[nKind] = std::move(fn);
    return 1;
}

int32_t cActionCmdTable::SetClearHandler(tClearHandler fn)
{
    m_Clear = std::move(fn);
    return 1;
}

int32_t cActionCmdTable::SetMessageHandler(tMessageHandler fn)
{
    m_Message = std::move(fn);
    return 1;
}

int32_t cActionCmdTable::SetSoundHandler(tSoundHandler fn)
{
    m_Sound = std::move(fn);
    return 1;
}

int32_t cActionCmdTable::SetMusicHandler(tMusicHandler fn)
{
    m_Music = std::move(fn);
    return 1;
}

int32_t cActionCmdTable::SetSetup(int32_t nKind, tSetup fn)
{
    if (!InTable(nKind)) {
        LogReport("flows: SetSetup cannot register command kind %d", nKind);
        return 0;
    }
    m_Setup[nKind] = std::move(fn);
    return 1;
}

const cActionCmdTable::tCmdHandler& cActionCmdTable::CmdHandler(int32_t nKind) const
{
    static const tCmdHandler none;
    return InTable(nKind) ? m_Cmd[nKind] : none;
}

void cActionCmdTable::Run(cPlayWorld& world, cCharaBase& chara, cFlowCmdRun& run) const
{
    cFlowCmd* pCmd = run.m_pCmd;
    if (!pCmd) {
        ReportFlowOnce("flows: a command run without its command does nothing");
        return;
    }
    const int32_t nKind = pCmd->m_nKind;
    if (!InTable(nKind)) {
        // A kind byte from the stage file past the table would index outside it.
        ReportFlowOnce((std::string("flows: command kind ") + std::to_string(nKind) +
                        " is outside the command table; it does nothing")
                           .c_str());
        return;
    }
    switch (CallOf(nKind)) {
    case eCall::Run:
        if (!m_Run[nKind]) return ReportNotBuilt(nKind);
        m_Run[nKind](chara, run);
        break;
    case eCall::Cmd:
        if (!m_Cmd[nKind]) return ReportNotBuilt(nKind);
        m_Cmd[nKind](chara, *pCmd);
        break;
    case eCall::Clear:
        if (!m_Clear) return ReportNotBuilt(nKind);
        world.m_nEndRequest = m_Clear(chara, *pCmd);
        break;
    case eCall::Message:
        if (!m_Message) return ReportNotBuilt(nKind);
        m_Message(chara, *pCmd, world.m_pCurFlowRun ? world.m_pCurFlowRun->m_bMessageShown : 0);
        break;
    case eCall::Sound:
        if (!m_Sound) return ReportNotBuilt(nKind);
        m_Sound(*pCmd, chara);
        break;
    case eCall::Music:
        if (!m_Music) return ReportNotBuilt(nKind);
        m_Music(*pCmd);
        break;
    }
}

void cActionCmdTable::Setup(cFlowCmdRun& run, cFlowCmd& cmd, cCharaBase& chara) const
{
    const int32_t nKind = cmd.m_nKind;
    if (InTable(nKind) && m_Setup[nKind]) m_Setup[nKind](run, cmd, chara);
}

void BuildActionCmdTable(cActionCmdTable& table)
{
    RegisterMoveCmds(table);
    RegisterStatusCmds(table);
    RegisterShotCmds(table);
    RegisterGameCmds(table);
    RegisterRelationCmds(table);
    RegisterPresentCmds(table);
    // Further groups register here, one line each.
}
