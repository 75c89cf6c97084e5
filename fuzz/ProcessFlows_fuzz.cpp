// The flows passes of the hero and the characters (ProcessFlows, as the play
// frame makes them) on flows that come from hostile bytes: command kinds
// 0..255, short or hostile parameters, absent movement records, loops, key
// conditions and conditions, stepped for a bounded number of frames. The hero
// runs the first character's flows. A few kinds are stood in for by handlers
// that do what commands may do to the interpreter: restart, stop, pause and
// remove flows, install flows, fire triggers, run a character's death flows
// and take characters out of the world in the middle of a pass. The flow
// operation is such a stand-in in half of the inputs and the real command in
// the other half.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/Input.h"
#include "flow/CondEngine.h"
#include "flow/FlowInterp.h"
#include "objects/Chara.h"
#include "objects/CharaDef.h"
#include "objects/Hero.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "objects/ShotList.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {

// The player's bounds on the shots alive and on an unrolled flow let one
// input make a million shots or flows of 300,000 commands, which take
// seconds each under the sanitizers; what happens at a bound is the same at
// any figure, so the inputs meet it at about the size of 65,536 shots and
// 10,000 commands.
const bool kSmallBounds = [] {
    cShotList::SetShotBudget(65536);
    SetUnrollBudget(size_t(8) << 20);
    return true;
}();

class cBytes {
public:
    cBytes(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    uint8_t U8() { return m_i < m_n ? m_p[m_i++] : 0; }
    int16_t I16() { return static_cast<int16_t>(U8() | (U8() << 8)); }
    // Mostly small numbers, now and then the values that break arithmetic.
    int32_t Value()
    {
        const uint8_t b = U8();
        switch (b >> 5) {
        case 0: return INT_MIN;
        case 1: return INT_MAX;
        case 2: {
            // Any 32-bit value, the high half read first.
            const uint32_t nHigh = static_cast<uint16_t>(I16());
            const uint32_t nLow = static_cast<uint16_t>(I16());
            return static_cast<int32_t>(nHigh << 16 | nLow);
        }
        default: return static_cast<int8_t>(U8());
        }
    }
    bool More() const { return m_i < m_n; }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_i = 0;
};

class cServices : public cPlayServices {
public:
    explicit cServices(cPlayWorld& world) : m_World(world) {}
    int32_t CheckFlowConds(cCharaBase& chara, cFlowRun& run) override
    {
        if (!run.m_pFlow || run.m_pFlow->m_vCond.empty()) return 1;
        if (run.m_pFlow->m_bStayTrue && run.m_bCondLatched) return 1;
        if (!CheckCondList(m_World, run.m_pFlow->m_vCond, run.m_pFlow->m_nCondMode, &chara)) return 0;
        run.m_bCondLatched = 1;
        return 1;
    }

private:
    cPlayWorld& m_World;
};

void ReadCond(cBytes& in, cCond& cond)
{
    cond.m_nKind = static_cast<int8_t>(in.U8() % 10);
    cond.m_nSubject = static_cast<int8_t>(in.U8());
    cond.m_nItem = static_cast<int8_t>(in.U8());
    cond.m_nIndex = in.I16();
    cond.m_nValue = in.Value();
    cond.m_nRightIndex = in.I16();
    cond.m_nOperator = static_cast<int8_t>(in.U8() % 10);
    cond.m_nMeasure = static_cast<int8_t>(in.U8() % 9);
}

void ReadMove(cBytes& in, cEdMove& move)
{
    move.m_nTargetMode = static_cast<int8_t>(in.U8() % 3);
    move.m_nDirection = static_cast<int8_t>(in.U8());
    move.m_nAngle = in.I16();
    move.m_nAngleStep = in.I16();
    const uint8_t f = in.U8();
    move.m_bMirrorAngle = f & 1;
    move.m_bUseX = (f >> 1) & 1;
    move.m_bUseY = (f >> 2) & 1;
    move.m_bEndAtTarget = (f >> 3) & 1;
    move.m_bNoXMove = (f >> 4) & 1;
    move.m_bNoYMove = (f >> 5) & 1;
    move.m_bStopAtTarget = (f >> 6) & 1;
    move.m_bInertia = (f >> 7) & 1;
    move.m_nTargetXBlocks = in.I16();
    move.m_nTargetXDots = in.I16();
    move.m_nTargetYDots = in.I16();
    move.m_nCoordMode = static_cast<int8_t>(in.U8() % 6);
    move.m_nTimeSpeedMode = static_cast<int8_t>(in.U8() % 4);
    move.m_nSpeed = in.I16();
    move.m_nSpeedStep = in.I16();
    move.m_nDistance = in.I16();
    move.m_nDistanceUnit = static_cast<int8_t>(in.U8() & 1);
    move.m_nRadius = in.I16();
    move.m_nInertiaSpeed = in.I16();
    move.m_dInertiaFactor = static_cast<int8_t>(in.U8()) / 16.0;
    move.m_nAnimKind = static_cast<int8_t>(in.U8() % 4);
    move.m_nTargetSlot = static_cast<int8_t>(in.U8() % 6);
    move.m_bKeepFacing = in.U8() & 1;
    move.m_bTurnWithChara = in.U8() & 1;
}

cFlowCmd ReadCmd(cBytes& in)
{
    cFlowCmd cmd;
    // Mostly the kinds of the table and a few past it; now and then any byte.
    const uint8_t k = in.U8();
    cmd.m_nKind = static_cast<int8_t>(k & 0x80 ? in.U8() : k % 44);
    const uint8_t f = in.U8();
    cmd.m_nNumbering = (f & 0x80) ? 1 : 0;
    cmd.m_bNoWait = f & 1;
    // Short times (negative ones too), so that a few frames reach the later commands.
    cmd.m_nTime = static_cast<int16_t>(static_cast<int8_t>(in.U8()) / 16);
    cmd.m_nTimeStep = (f & 2) ? in.I16() : 0;
    cmd.m_nAnim = static_cast<int16_t>((f >> 2) & 3);
    const int32_t nParams = in.U8() % 21;
    cmd.m_vParam.clear();
    for (int32_t i = 0; i < nParams; ++i) cmd.m_vParam.push_back(in.Value());
    // Loops stay small here; their bound is a test of its own.
    if ((cmd.m_nKind == 39 || cmd.m_nKind == 24) && !cmd.m_vParam.empty()) cmd.m_vParam[0] &= 7;
    if ((f & 0x10) || (cmd.m_nKind >= 2 && cmd.m_nKind <= 7 && (f & 0x20))) {
        MakeEdMove(cmd.m_pMove);
        ReadMove(in, *cmd.m_pMove);
    }
    return cmd;
}

cFlow ReadFlow(cBytes& in)
{
    cFlow flow;
    // Mostly flows that start: constant ones and those run before the stage starts.
    const uint8_t t = in.U8();
    flow.m_nTrigger = static_cast<int8_t>(t < 128 ? (t % 3 == 0 ? 21 : 0) : t % 24);
    flow.m_nGroup = static_cast<int8_t>(in.U8() % 30);
    flow.m_nID = static_cast<int8_t>(in.U8() % 4);
    const uint8_t f = in.U8();
    flow.m_bPartnerAsTarget = f & 1;
    flow.m_nTargetSlot = static_cast<int8_t>((f >> 1) % 6);
    flow.m_bKeyHold = (f >> 4) & 1;
    flow.m_bStayTrue = (f >> 5) & 1;
    flow.m_nCondMode = static_cast<int8_t>(f >> 6);
    flow.m_nKeyGap = static_cast<int8_t>(in.U8() % 6);
    const int32_t nConds = in.U8() % 4 == 0 ? 1 : 0;
    for (int32_t i = 0; i < nConds; ++i) {
        flow.m_vCond.emplace_back();
        ReadCond(in, flow.m_vCond.back());
    }
    const int32_t nKeys = in.U8() % 4 == 0 ? 1 + in.U8() % 2 : 0;
    for (int32_t i = 0; i < nKeys; ++i) {
        cFlowSub key;
        key.m_vKeyState[in.U8() % cFlowSub::kKeyStates] = static_cast<int8_t>(1 + in.U8() % 2);
        key.m_bAnyDuration = in.U8() & 1;
        key.m_nMaxFrames = 10;
        key.m_nKeyMode = static_cast<int8_t>(in.U8() % 4);
        key.m_nFacingRelative = in.U8() & 1;
        flow.m_vKeyStep.push_back(key);
    }
    const int32_t nCmds = in.U8() % 12;
    for (int32_t i = 0; i < nCmds; ++i) flow.m_vCmd.push_back(ReadCmd(in));
    return flow;
}

// A character of the world by position, or none.
cCharaBase* Pick(cPlayWorld& world, uint32_t n)
{
    const size_t nAll = world.m_Heroes.Size() + world.m_Charas.Size() + 1;
    const size_t i = n % nAll;
    if (i < world.m_Heroes.Size()) return world.m_Heroes[i];
    if (i - world.m_Heroes.Size() < world.m_Charas.Size()) return world.m_Charas[i - world.m_Heroes.Size()];
    return nullptr;
}

// What the command kinds of later groups may do to the interpreter. With
// bRealOps the flow operation is the command itself (restarts of flows of
// trigger 21 that run at once, on this character or a target, included).
void InstallStandIns(cFlowInterp& engine, cPlayWorld& world, bool bRealOps)
{
    cActionCmdTable& table = engine.Table();
    if (!bRealOps) table.SetCmdHandler(16, [&engine, &world](cCharaBase& chara, cFlowCmd& cmd) {
        cFlowRun* pCur = world.m_pCurFlowRun;
        const int32_t nOp = cmd.m_vParam.empty() ? 0 : cmd.m_vParam[0];
        switch (static_cast<uint32_t>(nOp) % 8) {
        case 0:
            if (pCur) {
                // A flow of trigger 21 runs to its end inside StartFlow, and
                // what its commands install moves the character's runs: one
                // of them is found again by its run id.
                bool bOwn = false;
                for (const cFlowRun& run : chara.m_FlowRuns) bOwn = bOwn || &run == pCur;
                const int32_t nRunId = pCur->m_nRunId;
                cCharaWatch watch(world, &chara);
                engine.StopFlow(*pCur, chara);
                engine.StartFlow(*pCur);
                if (!bOwn) {
                    pCur->m_bAbortPass = 1;
                } else if (watch.Alive()) {
                    for (cFlowRun& run : chara.m_FlowRuns)
                        if (run.m_nRunId == nRunId) run.m_bAbortPass = 1;
                }
            }
            break;
        case 1:
            if (pCur) {
                engine.StopFlow(*pCur, chara);
                pCur->m_bAbortPass = 1;
            }
            break;
        case 2:
            if (pCur) {
                engine.PauseFlow(*pCur);
                pCur->m_bAbortPass = 1;
            }
            break;
        case 3:
            for (size_t i = 0; i < chara.m_FlowRuns.size(); ++i) engine.ResumeFlow(chara.m_FlowRuns[i]);
            break;
        case 4:
            if (pCur) {
                pCur->m_bDeleteRequest = 1;
                chara.m_bDeletePending = 1;
                pCur->m_bAbortPass = 1;
            }
            break;
        case 5:
            if (pCur) engine.StopFlowForever(*pCur, chara);
            break;
        case 6:
            if (!chara.m_FlowRuns.empty())
                chara.RemoveFlow(static_cast<int32_t>(static_cast<uint32_t>(cmd.m_vParam.size()) % chara.m_FlowRuns.size()));
            break;
        default: {
            // As the hero's flow change adds flows: one more, not a doubling.
            if (chara.m_Def.m_vFlow.empty() || chara.m_Def.m_vFlow.size() > 24) break;
            cCheckedVector<cFlow> vMore(1, chara.m_Def.m_vFlow[0]);
            chara.SetFlows(vMore, 1, static_cast<int32_t>(cmd.m_vParam.size()) - 2);
            break;
        }
        }
    });
    table.SetCmdHandler(22, [&world](cCharaBase& chara, cFlowCmd& cmd) {
        const uint32_t n = cmd.m_vParam.empty() ? 0 : static_cast<uint32_t>(cmd.m_vParam[0]);
        cCharaBase* pOther = Pick(world, n);
        if (!pOther) return;
        if (n & 1) pOther->FireTriggerEx(static_cast<int32_t>(n % 23), &chara, static_cast<int32_t>(n % 3));
        else pOther->ProcessFlows(1);
    });
    table.SetCmdHandler(24, [&world](cCharaBase& chara, cFlowCmd& cmd) {
        const uint32_t n = cmd.m_vParam.empty() ? 0 : static_cast<uint32_t>(cmd.m_vParam[0]);
        if (n % 3 == 0) {
            chara.m_bVanished = 1;
        } else if (n % 3 == 1) {
            // Taken out of the world now, as a hold loop's drawing may do.
            if (cCharaBase* p = Pick(world, n))
                if (cChara* pChara = dynamic_cast<cChara*>(p)) world.m_Charas.Remove(pChara);
        } else {
            chara.m_nHp = 0;
        }
    });
    table.SetCmdHandler(21, [&world](cCharaBase& chara, cFlowCmd& cmd) {
        const uint32_t n = cmd.m_vParam.empty() ? 0 : static_cast<uint32_t>(cmd.m_vParam[0]);
        chara.SetTargetSlot(static_cast<int32_t>(n % 4), Pick(world, n >> 2), 1);
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    cBytes in(pData, nSize);
    cStage stage;
    stage.m_nWidth = 20;
    stage.m_nHeight = 15;
    const uint8_t nFirst = in.U8();
    stage.SetSpeedLevel(1 + (nFirst & 0x7F) % 13);
    const bool bRealOps = (nFirst & 0x80) != 0;
    for (int32_t& n : stage.m_nCharaArea) n = 32;
    cPlayWorld world;
    world.m_pStage = &stage;
    cScrollAxis& ax = world.m_ScrollX;
    ax.m_nBaseFirst = 320;
    ax.m_nBaseLast = 30 * 32;
    ax.m_nOuterBound = 20 * 32 + 640;
    ax.m_nExtent = 40;
    ax.m_nStride = 64;
    ax.m_nShift = 6;
    ax.SetLimits(0, 0, 0, 0);
    cScrollAxis& ay = world.m_ScrollY;
    ay.m_nBaseFirst = 320;
    ay.m_nBaseLast = 25 * 32;
    ay.m_nOuterBound = 15 * 32 + 640;
    ay.m_nExtent = 35;
    ay.m_nStride = 35;
    ay.SetLimits(0, 0, 0, 0);
    world.m_BlockMap.assign(35 << 6, cBlockCell{});
    for (size_t i = 0; i < world.m_BlockMap.size(); ++i) world.m_BlockMap[i].m_nHitType = (i % 7 == 0) ? 1 : 0;
    cServices services(world);
    world.m_pServices = &services;
    cFlowInterp& engine = InstallFlowEngine(world);
    InstallStandIns(engine, world, bRealOps);

    cInputState input;
    cHero* pHero = nullptr;
    if (in.U8() & 1) {
        pHero = &world.m_Heroes.Emplace(world);
        const cEdChara none;
        pHero->Setup(&none, 400, 400, 0);
        pHero->m_pInput = &input;
        pHero->m_nId = 100;
        pHero->m_nHp = 10;
    }
    cCheckedVector<cFlow> vHeroFlows;
    const int32_t nCharas = 1 + in.U8() % 3;
    for (int32_t c = 0; c < nCharas; ++c) {
        cEdChara def;
        def.m_vFlow.clear();
        const int32_t nFlows = in.U8() % 5;
        for (int32_t i = 0; i < nFlows; ++i) def.m_vFlow.push_back(ReadFlow(in));
        DefFlyMode(def) = static_cast<int8_t>(in.U8() % 4);
        DefFixedDirection(def) = in.U8() & 1;
        if (c == 0) vHeroFlows = def.m_vFlow;
        cChara& chara = world.m_Charas.Emplace(world);
        chara.Spawn(c + 1, def, nullptr, 400, 400, in.U8() % 3);
        chara.m_dX = 330 + in.U8() * 2;
        chara.m_dY = 330 + in.U8();
        chara.ClampX();
        chara.ClampY();
        chara.m_nFacing = in.U8() & 1;
    }
    for (size_t i = 0; i < world.m_Charas.Size(); ++i)
        if (cChara* p = world.m_Charas[i]) p->SetTargetSlot(0, Pick(world, in.U8()), 1);

    if (pHero) {
        pHero->m_Def.m_vFlow = vHeroFlows;
        pHero->SetFlows(pHero->m_Def.m_vFlow, 0, -1);
        pHero->FireTrigger(21);
    }
    {
        cObjList<cChara>::cWalk walk(world.m_Charas);
        for (size_t i = 0; i < world.m_Charas.Size(); ++i)
            if (cChara* p = world.m_Charas[i]) p->FireTrigger(21);
    }
    // A bounded number of frames: every flow that could run forever is cut off here.
    const int32_t nFrames = 1 + in.U8() % 10;
    for (int32_t f = 0; f < nFrames; ++f) {
        input.m_wDir = in.U8() & 15;
        input.m_wButton = in.U8();
        input.UpdateCommandBuffers();
        cObjList<cChara>::cWalk walk(world.m_Charas);
        if (pHero) pHero->ResetTriggerFlags();
        for (size_t i = 0; i < world.m_Charas.Size(); ++i)
            if (cChara* p = world.m_Charas[i]) p->ResetTriggerFlags();
        for (int32_t s = 0; s < stage.m_nSubSteps; ++s) {
            // The hero stays in play whatever its hit points (a miss is the play scene's).
            if (pHero) {
                pHero->FireTrigger(0);
                pHero->ProcessFlows(0);
            }
            for (size_t i = 0; i < world.m_Charas.Size(); ++i) {
                cChara* p = world.m_Charas[i];
                if (!p) continue;
                cCharaWatch watch(world, p);
                p->FireTrigger(0);
                if (!watch.Alive()) continue;
                const int32_t bGone = p->ProcessFlows(0);
                if (!watch.Alive()) continue;
                if (bGone || p->m_bVanished || p->m_nHp <= 0) {
                    world.m_Charas.Remove(p);
                    continue;
                }
                p->MoveX();
                p->MoveY();
                p->cStageObj::UpdateScreenRect();
                const uint8_t b = in.U8();
                if (b == 0xA5) p->RemoveFlowsById(in.U8() % 4);
                else if (b == 0x5A) p->FireTriggerEx(in.U8() % 23, Pick(world, in.U8()), in.U8() % 3);
            }
        }
    }
    world.m_pServices = &NullPlayServices();
    return 0;
}
