#include "flow/ShotCmds.h"

#include <memory>

#include "app/MainWindow.h"
#include "base/Trunc.h"
#include "flow/CmdTable.h"
#include "objects/CharaBase.h"
#include "objects/Firing.h"
#include "objects/FlowEngine.h"
#include "objects/FlowRun.h"
#include "objects/PlayWorld.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"
#include "project/Database.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {
constexpr int32_t kShotCmd = 11;
constexpr int32_t kBlockSummon = 13;
constexpr int32_t kCharaSummon = 14;
constexpr int32_t kItemSummon = 15;

int32_t SubSteps(const cCharaBase& chara)
{
    const int32_t b = chara.Stage().m_nSubSteps;
    return b > 0 ? b : 1;
}

cEdShot* ShotOf(cFlowCmdRun& run)
{
    cEdShot* pShot = run.m_pCmd ? run.m_pCmd->m_pShot.get() : nullptr;
    if (!pShot) ReportFlowOnce("flows: a shot, sword or summon command without its shot part does nothing");
    return pShot;
}

void Fire(cCharaBase& chara, cFlowCmdRun& run, int32_t nKind)
{
    PlayCmdSound(chara, *run.m_pCmd);
    // The command keeps its shot part while the flow is installed; a flow
    // change that replaces the flows takes the part away, so hold it.
    std::shared_ptr<cEdShot> pHold = run.m_pCmd->m_pShot;
    if (!ShotOf(run)) return;
    cEdShot& def = *pHold;
    switch (nKind) {
    case kShotCmd: FireShot(chara, def); break;
    case kBlockSummon: SummonBlock(chara, def); break;
    case kCharaSummon: SummonChara(chara, def); break;
    case kItemSummon: SummonItem(chara, def); break;
    default: break;
    }
}

// Kinds 11, 13, 14, 15: a firing in the first pass and every 0.1 s after it.
void RepeatFire(cCharaBase& chara, cFlowCmdRun& run, int32_t nKind)
{
    if (run.m_nCount == 0 && run.m_pCmd) Fire(chara, run, nKind);
    run.m_nCount = WrapInt32(int64_t{run.m_nCount} + 1);
    if (run.m_nCount >= 6 * int64_t{SubSteps(chara)}) run.m_nCount = 0;
}
} // namespace

void PlayCmdSound(const cCharaBase& chara, const cFlowCmd& cmd)
{
    if (cmd.m_bSoundOnScreenOnly == 0 || chara.m_bOnScreen) PlayUserSE(cmd.m_nSound);
}

namespace {
void MakeSword(cCharaBase& chara, cFlowCmdRun& run)
{
    PlayCmdSound(chara, *run.m_pCmd);
    std::shared_ptr<cEdShot> pHold = run.m_pCmd->m_pShot;
    if (!ShotOf(run)) return;
    cEdShot& def = *pHold;
    cPlayWorld& world = chara.World();

    // A sword number outside the sword list, or a sword without frames, is
    // reported by the checked access (and the application closes); the sword
    // is made from what the access hands back.
    const cSwordFrame& first = Database.m_vSword.At(def.m_nMoveKind).m_vFrame.At(0);
    if (!cShotList::HasRoom(world)) {
        ReportFlowOnce("flows: the shot list is full; a sword is not made");
        return;
    }

    cVolley params;
    params.m_nX = first.m_nOffsetX;
    params.m_nY = first.m_nOffsetY;
    auto pShot = std::make_unique<cShot>(world);
    pShot->Setup(world.m_nNextShotId, chara, kShotKindSword, def, params);
    cShot& shot = cShotList::Add(world, std::move(pShot));
    world.m_nNextShotId = WrapInt32(int64_t{world.m_nNextShotId} + 1);
    // A sword homes on nothing; it belongs to its owner.
    shot.ClearTarget();
    shot.LinkShooter();
}

void SwordCmd(cCharaBase& chara, cFlowCmdRun& run)
{
    if (run.m_nCount == 0 && run.m_pCmd) MakeSword(chara, run);
    // No wrap: one sword per execution of the command.
    run.m_nCount = WrapInt32(int64_t{run.m_nCount} + 1);
}
} // namespace

void RegisterShotCmds(cActionCmdTable& table)
{
    table.SetRunHandler(11, [](cCharaBase& c, cFlowCmdRun& r) { RepeatFire(c, r, kShotCmd); });
    table.SetRunHandler(12, SwordCmd);
    table.SetRunHandler(13, [](cCharaBase& c, cFlowCmdRun& r) { RepeatFire(c, r, kBlockSummon); });
    table.SetRunHandler(14, [](cCharaBase& c, cFlowCmdRun& r) { RepeatFire(c, r, kCharaSummon); });
    table.SetRunHandler(15, [](cCharaBase& c, cFlowCmdRun& r) { RepeatFire(c, r, kItemSummon); });
}
