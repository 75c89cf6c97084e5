#include "flow/PresentCmds.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/MainWindow.h"
#include "base/Trunc.h"
#include "flow/CmdTable.h"
#include "objects/CharaBase.h"
#include "objects/FlowEngine.h"
#include "objects/FlowRun.h"
#include "objects/Hero.h"
#include "objects/PlayServices.h"
#include "objects/PlayWorld.h"
#include "project/Database.h"
#include "project/StepTables.h"
#include "stagedata/BgLayer.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"

namespace {

// A size in percent of a cell size, to the nearest dot (halves away from zero).
int32_t Percent(int32_t nPercent, int32_t nSize)
{
    return TruncToInt(std::round(static_cast<double>(nPercent) * nSize * 0.01));
}

// The parameter block of a command, read once before anything can hold.
template <size_t N>
void ReadParams(const cFlowCmd& cmd, int32_t (&p)[N])
{
    for (size_t i = 0; i < N; ++i) p[i] = cmd.m_vParam.At(static_cast<int32_t>(i));
}

// Graphic change (26): kind, number and offset, in the run state and the definition copy.
void GraphicCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    const int32_t nKind = cmd.m_vParam.At(0);
    const int32_t nGraphic = cmd.m_vParam.At(1);
    chara.m_Def.m_nGraphicKind = WrapInt8(nKind);
    chara.m_Def.m_nGraphic = WrapInt16(nGraphic);
    chara.m_nGraphic = nGraphic;
    chara.m_Def.m_nGraphicSub = WrapInt16(cmd.m_vParam.At(2));
}

// Base animation set (27).
void AnimSetCmd(cCharaBase& chara, cFlowCmd& cmd) { chara.SetAnimSet(WrapInt16(cmd.m_vParam.At(0)), 0); }

// Animation (28): an override at the front, tagged with the flow run that
// started it (-1 from an item's command list), so that flow operations find it.
void AnimCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    const tStepTable& vTable = AnimSteps.At(cmd.m_vParam.At(0));
    std::vector<AnimStep> vSteps;
    for (const AnimStep& step : vTable) {
        vSteps.push_back(step);
        if (step.nCell < 0) break;
    }
    cAnimOverride ov;
    ov.m_Seq.AddSequence(std::move(vSteps));
    ov.m_bPriority = 1;
    const cFlowRun* pRun = chara.World().m_pCurFlowRun;
    ov.m_nRunId = pRun ? pRun->m_nRunId : -1;
    chara.m_AnimOverrides.push_front(std::move(ov));
    cAnimSeq& seq = chara.m_AnimOverrides.front().m_Seq;
    seq.SetSequence(0, 1);
    seq.m_nStep = 0;
    seq.m_nTick = 0;
}

// Effect (29).
void EffectCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    cPlayServices& services = world.Services();
    if (services.ExitRequested()) return;
    int32_t p[8];
    ReadParams(cmd, p);
    if (p[0] == 0) {
        services.ClearEffects();
        return;
    }
    const cEffectAnimDef& def = Database.m_vEffect.At(p[0]);
    const int32_t w = Percent(p[6], def.m_nCellWidth);
    const int32_t h = Percent(p[6], def.m_nCellHeight);
    const double dScrollX = world.m_ScrollX.m_dPos;
    const double dScrollY = world.m_ScrollY.m_dPos;
    double x = 0;
    double y = 0;
    const cStageObj* pCentre = nullptr;
    switch (p[1]) {
    case 0:
        x = p[4] + dScrollX + 320 - w / 2;
        y = p[5] + dScrollY + 240 - h / 2;
        break;
    case 1: pCentre = &chara; break;
    case 2: pCentre = world.PlayerHero(); break;
    case 3:
        x = dScrollX + int64_t{p[2]} * 32 + p[4];
        y = int64_t{p[3]} * 32 + dScrollY + p[5];
        break;
    case 4:
        x = static_cast<double>((int64_t{p[2]} + world.m_ScrollX.m_nMargin) * 32 + p[4]);
        y = static_cast<double>((int64_t{p[3]} + world.m_ScrollY.m_nMargin) * 32 + p[5]);
        break;
    default: break;
    }
    if (pCentre) {
        x = p[4] + pCentre->m_rcDraw.left + pCentre->m_nDrawW / 2 + dScrollX - w / 2;
        y = p[5] + pCentre->m_rcDraw.top + pCentre->m_nDrawH / 2 + dScrollY - h / 2;
    }
    services.StartEffect(p[0], x, y, w, h, p[7]);
    if (!p[7]) return;
    world.m_Wait.Set(2, 0, EffectHoldFrames(p[0]), 0);
    // The character and the command may be gone after the hold.
    services.RunHoldLoop();
}

// Character effect (30) and screen effect (31).
void CharaEffectCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    chara.m_Effect.Start(WrapInt16(cmd.m_vParam.At(0)), cmd.m_vParam.At(1), cmd.m_vParam.At(2));
}

void ScreenEffectCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    chara.World().Services().StartScreenEffect(WrapInt16(cmd.m_vParam.At(0)), cmd.m_vParam.At(1),
                                               cmd.m_vParam.At(2));
}

// Picture (32).
void PictureCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    cPlayWorld& world = chara.World();
    cPlayServices& services = world.Services();
    if (services.ExitRequested()) return;
    int32_t p[15];
    ReadParams(cmd, p);
    if (p[0] == 0) {
        if (!p[12]) {
            services.RemoveAllPictures();
        } else if (const int32_t hPic = services.FindPictureById(p[13])) {
            services.RemovePicture(hPic);
        }
        return;
    }
    const int32_t hOld = p[12] ? services.FindPictureById(p[13]) : 0;
    cPictureSetup setup;
    setup.m_nPicture = p[0];
    setup.m_strFile = Database.m_vPicture.At(p[0]).m_strFile;
    setup.m_nPlacement = p[1];
    setup.m_nBlockX = p[2];
    setup.m_nBlockY = p[3];
    setup.m_nOffsetX = p[4];
    setup.m_nOffsetY = p[5];
    setup.m_bScreenFixed = p[11];
    setup.m_nDepth = p[6];
    setup.m_nPercent = p[7];
    setup.m_nDisplayMode = p[8];
    setup.m_nDisplayTime = p[14] ? 1 : WrapInt32(int64_t{p[9]} * 6);
    setup.m_bCountWhileHeld = p[10];
    if (p[1] == 1) {
        setup.m_nCharaId = chara.m_nId;
    } else if (p[1] == 2) {
        if (const cHero* pHero = world.PlayerHero()) setup.m_nCharaId = pHero->m_nId;
    }
    setup.m_bHasId = p[12];
    setup.m_nId = p[13];
    const int32_t hPic = services.ShowPicture(setup, hOld);
    if (!hPic || !p[10]) return;
    if (p[8] == 2) {
        world.m_Wait.Set(3, 0, setup.m_nDisplayTime, 0);
    } else if (p[8] == 0 || p[8] == 1) {
        // Until the key; a hold "until the stage ends" waits for the key too,
        // instead of for what an earlier hold left.
        world.m_Wait.Set(3, 1, 0, 0);
    }
    // Any other mode sets no wait: the hold waits for what the last one left.
    // The character and the command may be gone after the hold.
    services.RunHoldLoop();
    services.RemovePicture(hPic);
}

// Screen colour (33).
void ScreenColorCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    int32_t p[8];
    ReadParams(cmd, p);
    chara.World().Services().StartScreenColor(p);
}

// Background (34): layer p0 (from 1) shown, hidden or toggled.
void BackgroundCmd(cCharaBase& chara, cFlowCmd& cmd)
{
    const int32_t nLayer = cmd.m_vParam.At(0);
    cCheckedVector<cBgLayer>& vLayers = chara.World().Stage().m_vLayer;
    if (nLayer < 1 || nLayer > static_cast<int32_t>(vLayers.size())) return;
    cBgLayer& layer = vLayers[static_cast<size_t>(nLayer - 1)];
    switch (cmd.m_vParam.At(1)) {
    case 0: layer.m_bShown = 1; break;
    case 1: layer.m_bShown = 0; break;
    case 2: layer.m_bShown = !layer.m_bShown; break;
    default: break;
    }
}

// Sound (35) and music (36).
void SoundCmd(cFlowCmd& cmd, cCharaBase& chara)
{
    if (cmd.m_bSoundOnScreenOnly == 0 || chara.m_bOnScreen) PlayUserSE(cmd.m_vParam.At(0));
}

void MusicCmd(cFlowCmd& cmd) { PlayBGM(cmd.m_vParam.At(0), cmd.m_vParam.At(1)); }

} // namespace

int32_t EffectHoldFrames(int32_t nEffect)
{
    int64_t nFrames = 0;
    for (const cIntPairRec& frame : Database.m_vEffect.At(nEffect).m_vFrame) nFrames += int64_t{frame.m_nSecond} * 6;
    return WrapInt32(nFrames);
}

void RegisterPresentCmds(cActionCmdTable& table)
{
    table.SetCmdHandler(26, GraphicCmd);
    table.SetCmdHandler(27, AnimSetCmd);
    table.SetCmdHandler(28, AnimCmd);
    table.SetCmdHandler(29, EffectCmd);
    table.SetCmdHandler(30, CharaEffectCmd);
    table.SetCmdHandler(31, ScreenEffectCmd);
    table.SetCmdHandler(32, PictureCmd);
    table.SetCmdHandler(33, ScreenColorCmd);
    table.SetCmdHandler(34, BackgroundCmd);
    table.SetSoundHandler(SoundCmd);
    table.SetMusicHandler(MusicCmd);
}
