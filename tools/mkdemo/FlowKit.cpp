#include "FlowKit.h"

#include "stagedata/Vocab.h"

namespace {

cFlowCmd WithMove(int8_t nKind, int8_t nDir, int16_t nSpeed, int16_t nTenths)
{
    cFlowCmd cmd = MakeCmd(nKind);
    MakeEdMove(cmd.m_pMove);
    cmd.m_pMove->m_nTargetMode = 0; // by direction
    cmd.m_pMove->m_nDirection = nDir;
    cmd.m_pMove->m_nSpeed = nSpeed;
    cmd.m_pMove->m_nAnimKind = 0; // the walking (or flying) animation
    cmd.m_nTime = nTenths;
    return cmd;
}

} // namespace

cFlow MakeFlow(int8_t nTrigger, std::initializer_list<cFlowCmd> cmds)
{
    cFlow flow;
    flow.m_nTrigger = nTrigger;
    flow.m_vCmd.assign(cmds.begin(), cmds.end());
    return flow;
}

cFlow KeyFlow(int nBuffer, bool bEveryFrame, std::initializer_list<cFlowCmd> cmds)
{
    cFlow flow = MakeFlow(kTrigAlways, cmds);
    cFlowSub step;
    step.m_vKeyState.At(nBuffer) = 1; // held
    step.m_bAnyDuration = 1;
    flow.m_vKeyStep.push_back(step);
    flow.m_bKeyHold = bEveryFrame ? 1 : 0;
    return flow;
}

cCond OnScreenCond()
{
    cCond cond;
    cond.m_nKind = 6; // a state of the subject
    cond.m_nSubject = 0;
    cond.m_nItem = 3; // on screen
    cond.m_nOperator = 0;
    return cond;
}

cCond CharaVarCond(int16_t nVar, int32_t nValue)
{
    cCond cond;
    cond.m_nKind = 3; // the character's own variable
    cond.m_nIndex = nVar;
    cond.m_nValue = nValue;
    cond.m_nOperator = 0; // equal
    return cond;
}

cFlowCmd MakeCmd(int8_t nKind)
{
    cFlowCmd cmd;
    cmd.m_nNumbering = cFlowCmd::kFullNumbering;
    cmd.m_nKind = nKind;
    cmd.m_vParam.assign(size_t(CmdKindTable[nKind].nParams), 0);
    return cmd;
}

cFlowCmd ForHero(cFlowCmd cmd)
{
    cmd.m_nNumbering = cFlowCmd::kShortNumbering;
    cmd.m_nKind = int8_t(cmd.m_nKind - cFlowCmd::kShortKindOffset);
    return cmd;
}

cFlowCmd NoWait(cFlowCmd cmd)
{
    cmd.m_bNoWait = 1;
    return cmd;
}

cFlowCmd WithSound(cFlowCmd cmd, int16_t nSound)
{
    cmd.m_nSound = nSound;
    return cmd;
}

cFlowCmd WithAnim(cFlowCmd cmd, int16_t nAnim)
{
    cmd.m_nAnim = nAnim;
    return cmd;
}

cFlowCmd Wait(int16_t nTenths)
{
    cFlowCmd cmd = MakeCmd(kCmdWait);
    cmd.m_nTime = nTenths;
    return cmd;
}

cFlowCmd Straight(int8_t nDir, int16_t nSpeed, int16_t nTenths, bool bKeepFacing)
{
    cFlowCmd cmd = WithMove(kCmdStraight, nDir, nSpeed, nTenths);
    cmd.m_pMove->m_bKeepFacing = bKeepFacing ? 1 : 0;
    return cmd;
}

cFlowCmd GroundWalk(int16_t nSpeed, int16_t nTenths) { return WithMove(kCmdGroundWalk, kDirFront, nSpeed, nTenths); }

cFlowCmd Circle(int16_t nRadiusHbl, int16_t nTenths)
{
    cFlowCmd cmd = WithMove(kCmdCircle, kDirFront, 10, nTenths);
    // The circle reads angle as its start and distance as its end angle, and
    // its time-and-speed mode 0 as "time given, the speed follows".
    cmd.m_pMove->m_nAngle = 0;
    cmd.m_pMove->m_nDistance = 360;
    cmd.m_pMove->m_nRadius = nRadiusHbl;
    cmd.m_pMove->m_nTimeSpeedMode = 0;
    return cmd;
}

cFlowCmd Jump(int32_t nKeyMode, int32_t nHeightHbl)
{
    cFlowCmd cmd = MakeCmd(kCmdJump);
    cmd.m_vParam.At(0) = nKeyMode;
    cmd.m_vParam.At(2) = nHeightHbl; // the set-up takes the rise time from the height
    return cmd;
}

cFlowCmd Shot(const tShotSpec& opt)
{
    cFlowCmd cmd = MakeCmd(kCmdShot);
    MakeEdShot(cmd.m_pShot);
    cEdShot& shot = *cmd.m_pShot;
    shot.m_nShots = 1;
    shot.m_nShotKind = 0; // straight on from just in front of the shooter
    shot.m_nDirection = kDirFront;
    shot.m_nSpeed = opt.nSpeed;
    shot.m_nGraphic = opt.nGraphic;
    shot.m_nFaction = opt.nFaction;
    shot.m_nMoveKind = opt.nMoveKind;
    shot.m_bLifetimeLimit = 1;
    shot.m_nValueB = opt.nTenths;
    shot.m_nPower = opt.nPower;
    shot.m_nEffect = opt.nEffect;
    return cmd;
}

cFlowCmd SummonOwn(int16_t nIndex)
{
    cFlowCmd cmd = MakeCmd(kCmdSummonChara);
    MakeEdShot(cmd.m_pShot);
    cEdShot& s = *cmd.m_pShot;
    s.m_nShots = 1;
    s.m_nShotKind = 0; // straight on, in front of the summoner
    s.m_nDirection = kDirFront;
    s.m_nSummonPalette = 1; // the stage's own
    s.m_nSummonNumber = nIndex;
    return cmd;
}

cFlowCmd StageClear(int32_t nNext, int32_t nStage)
{
    cFlowCmd cmd = MakeCmd(kCmdStageClear);
    cmd.m_vParam.At(0) = nNext;
    cmd.m_vParam.At(1) = nStage;
    return cmd;
}

cFlowCmd Message(const char* szText, const tMessageSpec& opt)
{
    cFlowCmd cmd = MakeCmd(kCmdMessage);
    cmd.m_strText = szText;
    cCheckedVector<int32_t>& p = cmd.m_vParam;
    p.At(0) = opt.nPlace;
    p.At(1) = opt.nBlockX;
    p.At(2) = opt.nBlockY;
    p.At(3) = opt.nOffsetX;
    p.At(4) = opt.nOffsetY;
    p.At(5) = 1; // kept inside the screen, below the status bar
    p.At(6) = opt.nMode;
    p.At(7) = opt.nTenths;
    p.At(8) = opt.bHold ? 1 : 0;
    p.At(9) = opt.bVars ? 1 : 0;
    p.At(10) = 1; // stays where it appeared on the screen
    p.At(11) = opt.bLive ? 1 : 0;
    p.At(12) = opt.nId ? 1 : 0;
    p.At(13) = opt.nId;
    p.At(14) = opt.bFrame ? 1 : 0;
    p.At(16) = opt.nInterval;
    return cmd;
}

cFlowCmd Effect(int16_t nEffect, int32_t nPlace, int32_t nSizePercent)
{
    cFlowCmd cmd = MakeCmd(kCmdEffect);
    cmd.m_vParam.At(0) = nEffect;
    cmd.m_vParam.At(1) = nPlace;
    cmd.m_vParam.At(6) = nSizePercent;
    return cmd;
}

cFlowCmd CharaEffect(int16_t nEffect)
{
    cFlowCmd cmd = MakeCmd(kCmdCharaEffect);
    cmd.m_vParam.At(0) = nEffect; // forward, once
    return cmd;
}

cFlowCmd ScreenEffect(int16_t nEffect)
{
    cFlowCmd cmd = MakeCmd(kCmdScreenEffect);
    cmd.m_vParam.At(0) = nEffect;
    return cmd;
}

cFlowCmd Picture(int32_t nPicture, const tPictureSpec& opt)
{
    cFlowCmd cmd = MakeCmd(kCmdPicture);
    cCheckedVector<int32_t>& p = cmd.m_vParam;
    p.At(0) = nPicture;
    p.At(1) = 0; // screen centre
    p.At(4) = opt.nOffsetX;
    p.At(5) = opt.nOffsetY;
    p.At(6) = 1;   // in front of the stage
    p.At(7) = 100; // percent
    p.At(8) = 2;   // for a time
    p.At(9) = opt.nTenths;
    p.At(11) = 1; // fixed on the screen
    p.At(12) = opt.nId ? 1 : 0;
    p.At(13) = opt.nId;
    return cmd;
}

cFlowCmd PlaySound(int16_t nSound)
{
    cFlowCmd cmd = MakeCmd(kCmdSound);
    cmd.m_vParam.At(0) = nSound;
    return cmd;
}

cFlowCmd Code(const char* szStatement)
{
    cFlowCmd cmd = MakeCmd(kCmdCode);
    cmd.m_strText = szStatement;
    return cmd;
}
