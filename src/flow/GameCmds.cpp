#include "flow/GameCmds.h"

#include <memory>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Trunc.h"
#include "flow/CmdTable.h"
#include "flow/CondEngine.h"
#include "flow/FlowInterp.h"
#include "objects/CharaBase.h"
#include "objects/FlowEngine.h"
#include "objects/FlowRun.h"
#include "objects/Hero.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "project/SaveData.h"
#include "project/WorldMap.h"
#include "stagedata/Cond.h"
#include "stagedata/FlowCmd.h"

namespace {
// "ステージファイル %s が不正です。\nステージファイルとして認識できません。"
const char* const kBadStageFile =
    "\x83X\x83""e\x81[\x83W\x83t\x83@\x83""C\x83\x8B %s \x82\xAA\x95s\x90\xB3\x82\xC5\x82\xB7\x81""B\n"
    "\x83X\x83""e\x81[\x83W\x83t\x83@\x83""C\x83\x8B\x82\xC6\x82\xB5\x82\xC4\x94""F\x8E\xAF\x82\xC5\x82\xAB\x82\xDC"
    "\x82\xB9\x82\xF1\x81""B";

// System sounds of the key-wait message.
constexpr int32_t kSoundKeyWaitOpened = 11;

// ---------------------------------------------------------------------------
// Flow operation (kind 16)

enum eFlowOp { OP_RESTART = 0, OP_STOP = 1, OP_PAUSE = 2, OP_RESUME = 3, OP_DELETE = 4, OP_STOP_FOR_GOOD = 5 };

cFlowRun* FindRun(cCharaBase& owner, int32_t nRunId, size_t* pIndex = nullptr)
{
    for (size_t i = 0; i < owner.m_FlowRuns.size(); ++i) {
        if (owner.m_FlowRuns[i].m_nRunId != nRunId) continue;
        if (pIndex) *pIndex = i;
        return &owner.m_FlowRuns[i];
    }
    return nullptr;
}

bool IsRunOf(const cCharaBase& owner, const cFlowRun* pRun)
{
    for (const cFlowRun& run : owner.m_FlowRuns)
        if (&run == pRun) return true;
    return false;
}

// One operation on one run of the owner. bNowRemove: a delete takes the run
// out at once (another object's flows) instead of at the end of the pass.
void ApplyFlowOp(cFlowInterp& interp, cFlowRun& run, cCharaBase& owner, int32_t nOp, bool bNowRemove)
{
    const int32_t nRunId = run.m_nRunId;
    switch (nOp) {
    case OP_RESTART: {
        interp.StopFlow(run, owner);
        owner.DeleteFlowAnims(nRunId);
        // A flow of trigger 21 runs to its end inside StartFlow, and its
        // commands may change the owner's flows, or hold the game in a loop
        // whose drawing takes the owner away: both are found again.
        cCharaWatch watch(interp.World(), &owner);
        interp.StartFlow(run);
        if (!watch.Alive()) break;
        if (cFlowRun* pAfter = FindRun(owner, nRunId)) pAfter->m_bAbortPass = 1;
        break;
    }
    case OP_STOP:
        interp.StopFlow(run, owner);
        owner.DeleteFlowAnims(nRunId);
        run.m_bAbortPass = 1;
        break;
    case OP_PAUSE:
        interp.PauseFlow(run);
        owner.PauseFlowAnims(nRunId);
        run.m_bAbortPass = 1;
        break;
    case OP_RESUME:
        interp.ResumeFlow(run);
        owner.ResumeFlowAnims(nRunId);
        break;
    case OP_DELETE:
        if (bNowRemove) {
            size_t i = 0;
            if (FindRun(owner, nRunId, &i)) owner.RemoveFlow(static_cast<int32_t>(i));
        } else {
            owner.m_bDeletePending = 1;
            run.m_bDeleteRequest = 1;
            run.m_bAbortPass = 1;
        }
        break;
    case OP_STOP_FOR_GOOD:
        interp.StopFlowForever(run, owner);
        owner.DeleteFlowAnims(nRunId);
        run.m_bAbortPass = 1;
        break;
    default: break;
    }
}

void FlowOperationCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    if (cmd.m_pCondList && cmd.m_pCondList->m_bEnabled) {
        const std::shared_ptr<cCondList> pConds = cmd.m_pCondList;
        if (!CheckCondList(world, pConds->m_vCond, pConds->m_nMode, &chara)) return;
    }
    const cCheckedVector<int32_t>& p = cmd.m_vParam;
    const int32_t nOp = p.At(0);
    const int32_t nScope = p.At(1);
    const int32_t nFlowId = p.At(2);
    const int32_t nObject = p.At(3);
    if (nOp < OP_RESTART || nOp > OP_STOP_FOR_GOOD) return;
    cFlowInterp* pInterp = dynamic_cast<cFlowInterp*>(&world.FlowEngine());
    if (!pInterp) {
        ReportFlowOnce("flows: a flow operation without the interpreter does nothing");
        return;
    }

    cCharaBase* pOwner = &chara;
    cFlowRun* const pCur = world.m_pCurFlowRun;
    // The runs by run id, taken before any of them is touched: an operation
    // may start a flow that installs or removes flows of the owner.
    std::vector<int32_t> vRunIds;
    switch (nScope) {
    case 0:
        if (!pCur) return;
        if (!IsRunOf(chara, pCur)) {
            // A run that is not one of the character's own (a caller's loose run).
            ApplyFlowOp(*pInterp, *pCur, chara, nOp, false);
            return;
        }
        vRunIds.push_back(pCur->m_nRunId);
        break;
    case 1:
        for (const cFlowRun& run : chara.m_FlowRuns)
            if (&run != pCur) vRunIds.push_back(run.m_nRunId);
        break;
    case 2:
        if (nObject >= 1 && nObject <= kTargetSlots) pOwner = chara.Target(nObject - 1);
        if (!pOwner) return;
        // Flows of ID 0 never match; a flow's ID is a byte (0..255).
        for (const cFlowRun& run : pOwner->m_FlowRuns)
            if (nFlowId != 0 && run.m_pFlow && static_cast<uint8_t>(run.m_pFlow->m_nID) == nFlowId)
                vRunIds.push_back(run.m_nRunId);
        break;
    default: return;
    }

    const bool bNowRemove = nScope == 2 && pOwner != &chara;
    cCharaWatch owner(world, pOwner);
    for (int32_t nRunId : vRunIds) {
        if (!owner.Alive()) return;
        if (cFlowRun* pRun = FindRun(*pOwner, nRunId)) ApplyFlowOp(*pInterp, *pRun, *pOwner, nOp, bNowRemove);
    }
}

// ---------------------------------------------------------------------------
// Game wait (kind 18) and message (kind 19)

void GameWaitCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    cPlayServices& services = world.Services();
    const int32_t nFrames = WrapInt32(int64_t{cmd.m_vParam.At(0)} * 6);
    // An empty window that stands for the frozen screen, counted while held.
    cMessageSetup setup;
    setup.m_nKind = 0;
    setup.m_bScreenFixed = 1;
    setup.m_nDisplayMode = 2;
    setup.m_nDisplayTime = nFrames;
    setup.m_bCountWhileHeld = 1;
    const int32_t hWin = services.ShowMessage(setup, 0, 0);
    world.m_Wait.Set(0, 0, nFrames, 0);
    // The character and the command may be gone after the hold.
    services.RunHoldLoop();
    if (hWin) services.CloseMessage(hWin);
}
} // namespace

int32_t StageClearCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    const cCheckedVector<int32_t>& p = cmd.m_vParam;
    switch (p.At(0)) {
    // The stage's number is its place in its numbered course.
    case 0:
        world.m_nNextStageNo = WrapInt32(int64_t{SaveData.m_nStageSeq} + 1);
        world.m_strNextStage.clear();
        break;
    case 1:
        world.m_nNextStageNo = p.At(1);
        world.m_strNextStage.clear();
        break;
    case 2:
        world.m_nNextStageNo = SaveData.m_nStageSeq;
        if (!cmd.m_strText.empty()) {
            std::string strFile = cmd.m_strText;
            RemoveExtensionStr(strFile);
            world.m_strNextStage = strFile + ".";
        } else {
            ErrorBoxF(kBadStageFile, "");
            world.m_strNextStage.clear();
        }
        break;
    case 3:
        world.m_nNextStageNo = 0;
        world.m_strNextStage.clear();
        break;
    default: break;
    }
    if (p.At(2)) {
        int32_t x = p.At(3);
        int32_t y = p.At(4);
        if (x > WorldMap.m_Width - 1) x = WorldMap.m_Width - 1;
        if (y > WorldMap.m_Height - 1) y = WorldMap.m_Height - 1;
        SaveData.m_nMapX = x;
        SaveData.m_nMapY = y;
        SaveData.m_nMapState = 0;
    }
    if (p.At(5)) {
        SaveData.m_bNextPos = 1;
        SaveData.m_nNextX = p.At(6);
        SaveData.m_nNextY = p.At(7);
        int32_t nFacing = p.At(8);
        if (nFacing == 2) {
            const cHero* pHero = world.PlayerHero();
            nFacing = pHero ? pHero->m_nFacing : 0;
        }
        SaveData.m_nNextDir = nFacing;
    } else {
        SaveData.m_bNextPos = 0;
    }
    return 1;
}

void MessageCmd(cCharaBase& chara, cFlowCmd& cmd, int32_t bShown)
{
    cPlayWorld& world = chara.World();
    cPlayServices& services = world.Services();
    if (services.ExitRequested()) return;
    int32_t p[18] = {};
    for (int32_t i = 0; i < 18; ++i) p[i] = cmd.m_vParam.At(i);
    const std::string strText = cmd.m_strText;

    // A window with the ID: closed, set up again in place when the text
    // measures the same, or replaced at its place.
    int32_t hOld = 0;
    int32_t bReuse = 0;
    if (p[12]) {
        hOld = services.FindMessageById(p[13]);
        if (hOld) {
            if (p[15]) {
                services.CloseMessage(hOld);
                return;
            }
            bReuse = services.MessageSizeMatches(hOld, strText, p[9]) ? 1 : 0;
        } else if (p[15]) {
            return;
        }
    } else if (p[15]) {
        return;
    }

    const int32_t nDuration = p[17] ? 1 : WrapInt32(int64_t{p[7]} * 6);
    int32_t nAttach = 0;
    if (p[0] >= 1 && p[0] <= 3) {
        nAttach = chara.m_nId;
    } else if (p[0] >= 4 && p[0] <= 6) {
        if (const cHero* pHero = world.PlayerHero()) nAttach = pHero->m_nId;
    }
    cMessageSetup setup;
    setup.m_nKind = 1;
    setup.m_strTemplate = strText;
    setup.m_nPlacement = p[0];
    setup.m_nBlockX = p[1];
    setup.m_nBlockY = p[2];
    setup.m_nOffsetX = p[3];
    setup.m_nOffsetY = p[4];
    setup.m_bKeepInside = p[5];
    setup.m_bScreenFixed = p[10];
    setup.m_nDisplayMode = p[6];
    setup.m_nDisplayTime = nDuration;
    setup.m_bCountWhileHeld = p[8];
    setup.m_nCharaId = nAttach;
    setup.m_bNoOpening = bShown;
    setup.m_bSubstitute = p[9];
    setup.m_bLiveUpdate = p[11];
    setup.m_nInterval = p[16];
    setup.m_bFrame = p[14];
    setup.m_bHasId = p[12];
    setup.m_nId = p[13];
    const int32_t hWin = services.ShowMessage(setup, hOld, bReuse);

    if (!p[8]) return; // the play scene shows and times the window
    if (p[6] == 2) {
        world.m_Wait.Set(1, 0, nDuration, bShown);
    } else if (p[6] == 0 || p[6] == 1) {
        // A key wait; a hold "until the stage ends" waits for the key too,
        // instead of for what an earlier hold left.
        world.m_Wait.Set(1, 1, 0, bShown);
        if (!bShown) PlaySE(kSoundKeyWaitOpened);
    }
    // Any other mode sets no wait: the hold waits for what the last one left.
    // The character and the command may be gone after the hold.
    services.RunHoldLoop();
    if (hWin) services.CloseMessage(hWin);
}

void RegisterGameCmds(cActionCmdTable& table)
{
    table.SetCmdHandler(16, FlowOperationCmd);
    table.SetClearHandler(StageClearCmd);
    table.SetCmdHandler(18, GameWaitCmd);
    table.SetMessageHandler(MessageCmd);
}
