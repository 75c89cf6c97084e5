#include "stagedata/EdMove.h"
#include "stagedata/EdShot.h"

#include <gtest/gtest.h>

#include "RecordBytes.h"
#include "TestDb.h"

using namespace rec_bytes;

namespace {

template <class tRec, class tVals, class tWrite>
tRec LoadPart(int32_t v, const tVals& vals, tWrite fnWrite)
{
    cByteWriter w;
    w.Version(v);
    fnWrite(w, v, vals);
    tRec rec;
    EXPECT_EQ(LoadBytes(rec, w.Data()), 1) << "version " << v;
    return rec;
}

cEdMove LoadMove(int32_t v, const tMove& m) { return LoadPart<cEdMove>(v, m, Move); }
cEdShot LoadShot(int32_t v, const tShot& s) { return LoadPart<cEdShot>(v, s, Shot); }

TEST(EdMove, DefaultsAndCurrentLayout)
{
    cEdMove move;
    EXPECT_EQ(move.m_bMirrorAngle, 1);
    EXPECT_EQ(move.m_bUseX, 1);
    EXPECT_EQ(move.m_bUseY, 1);
    EXPECT_EQ(move.m_bEndAtTarget, 1);
    EXPECT_EQ(move.m_bMirrorTargetX, 1);
    EXPECT_EQ(move.m_bMirrorTargetY, 0);
    EXPECT_EQ(move.m_bTurnWithChara, 1);
    EXPECT_EQ(move.m_nSpeed, 10);
    EXPECT_EQ(move.m_dInertiaFactor, 1.0);
    EXPECT_EQ(move.Members().size(), 33u);

    tMove m;
    m.nAngle = 45;
    m.nTarget[3] = -7;
    m.nSpeed = 300;
    m.nRadius = 12;
    m.dInertiaFactor = 0.25;
    m.nAnimKind = 2;
    m.nTargetSlot = 3;
    cByteWriter w;
    w.Version(834);
    Move(w, 834, m);
    EXPECT_EQ(w.Size(), 4u + 4 + 53 + 4);
    cEdMove back = LoadMove(834, m);
    EXPECT_EQ(back.m_nAngle, 45);
    EXPECT_EQ(back.m_nTargetYDots, -7);
    EXPECT_EQ(back.m_nSpeed, 300);
    EXPECT_EQ(back.m_nRadius, 12);
    EXPECT_EQ(back.m_dInertiaFactor, 0.25);
    EXPECT_EQ(back.m_nAnimKind, 2);
    EXPECT_EQ(back.m_nTargetSlot, 3);
    EXPECT_EQ(SaveBytes(back), w.Data());
}

TEST(EdMove, OlderVersions)
{
    tMove m;
    m.bMirrorAngle = 1;
    m.nDistanceUnit = 1;
    m.bKeepFacing = 1;
    m.nAnimKind = 1;
    m.nSpeed = 55;
    m.nTargetSlot = 2;

    // 150: no mirror angle, distance unit, keep facing or animation kind in the file.
    cEdMove v150 = LoadMove(150, m);
    EXPECT_EQ(v150.m_bMirrorAngle, 0);
    EXPECT_EQ(v150.m_nDistanceUnit, 0);
    EXPECT_EQ(v150.m_bKeepFacing, 0);
    EXPECT_EQ(v150.m_nAnimKind, 0);
    EXPECT_EQ(v150.m_nSpeed, 55);
    EXPECT_EQ(v150.m_nTargetSlot, 0);

    cEdMove v158 = LoadMove(158, m);
    EXPECT_EQ(v158.m_bMirrorAngle, 1);
    EXPECT_EQ(v158.m_nDistanceUnit, 0);
    cEdMove v159 = LoadMove(159, m);
    EXPECT_EQ(v159.m_nDistanceUnit, 1);
    EXPECT_EQ(v159.m_bKeepFacing, 0);
    cEdMove v162 = LoadMove(162, m);
    EXPECT_EQ(v162.m_bKeepFacing, 1);
    EXPECT_EQ(v162.m_nAnimKind, 2); // the standing animation came in at 830
    EXPECT_EQ(LoadMove(829, m).m_nAnimKind, 2);
    EXPECT_EQ(LoadMove(830, m).m_nAnimKind, 1);
    EXPECT_EQ(LoadMove(766, m).m_nTargetSlot, 0);
    EXPECT_EQ(LoadMove(767, m).m_nTargetSlot, 2);
}

TEST(EdShot, DefaultsAndCurrentLayout)
{
    cEdShot shot;
    EXPECT_EQ(shot.m_bMirrorAngle, 1);
    EXPECT_EQ(shot.m_bMirrorOffsetX, 1);
    EXPECT_EQ(shot.m_nSetting72, 1);
    EXPECT_EQ(shot.m_nSize, 1);
    EXPECT_EQ(shot.Members().size(), 64u);

    tShot s;
    s.nFill = 3;
    s.nGraphic = 77;
    s.nMoveKind = 8;
    s.nPower = -1000;
    s.nEffect = 5;
    s.nSummonNumber = 12;
    cByteWriter w;
    w.Version(834);
    Shot(w, 834, s);
    EXPECT_EQ(w.Size(), 4u + 4 + 97 + 4);
    cEdShot back = LoadShot(834, s);
    EXPECT_EQ(back.m_nKindParam[2], 3);
    EXPECT_EQ(back.m_nMoveParam[0], 4);
    EXPECT_EQ(back.m_nGraphic, 77);
    EXPECT_EQ(back.m_nMoveKind, 8);
    EXPECT_EQ(back.m_nPower, -1000);
    EXPECT_EQ(back.m_nEffect, 5);
    EXPECT_EQ(back.m_nSummonNumber, 12);
    EXPECT_EQ(back.m_nSetting140, 3);
    EXPECT_EQ(back.m_bRangeLimit, 3); // stored after value A
    EXPECT_EQ(SaveBytes(back), w.Data());
}

TEST(EdShot, OlderVersions)
{
    tShot s;
    s.bMirrorAngle = 1;
    s.nSetting135 = 4;
    s.nSetting136 = 9;
    s.nSetting109 = 6;
    s.nSetting110 = 8;
    s.nSetting90 = 2;
    s.nSetting92 = 300;
    s.nAim = 2;
    s.bHoming = 0;

    cEdShot v150 = LoadShot(150, s);
    EXPECT_EQ(v150.m_bMirrorAngle, 0);
    EXPECT_EQ(v150.m_nSetting136, 4); // copied from 135 below 197
    EXPECT_EQ(v150.m_nSetting110, 6); // copied from 109 below 636
    EXPECT_EQ(v150.m_nSetting90, 0);
    EXPECT_EQ(v150.m_nSetting92, 0);
    EXPECT_EQ(v150.m_nAim, 0);

    EXPECT_EQ(LoadShot(197, s).m_nSetting136, 9);
    EXPECT_EQ(LoadShot(213, s).m_nSetting92, 300);
    EXPECT_EQ(LoadShot(636, s).m_nSetting110, 8);
    EXPECT_EQ(LoadShot(670, s).m_nAim, 0);
    EXPECT_EQ(LoadShot(671, s).m_nAim, 2);

    // Below 212 homing follows the movement kind.
    for (int8_t nKind = 0; nKind < 10; ++nKind) {
        s.nMoveKind = nKind;
        EXPECT_EQ(LoadShot(210, s).m_bHoming, (nKind >= 4 && nKind <= 7) ? 1 : 0) << int(nKind);
    }
    s.nMoveKind = 8;
    s.bHoming = 1;
    EXPECT_EQ(LoadShot(211, s).m_bHoming, 0); // stored, but converted below 212
    EXPECT_EQ(LoadShot(212, s).m_bHoming, 1);
}

TEST(EdShot, NormalizeSizeAndEffect)
{
    tw_test_db::cScopedDb db;
    db.m_nCount[DB_EFFECT] = 5;
    tShot s;
    for (int8_t nSize : {0, -3}) {
        s.nSize = nSize;
        EXPECT_EQ(LoadShot(834, s).m_nSize, 1);
    }
    s.nSize = 2;
    s.nEffect = 4;
    EXPECT_EQ(LoadShot(834, s).m_nEffect, 4);
    s.nEffect = 5;
    EXPECT_EQ(LoadShot(834, s).m_nEffect, 0);
    s.nEffect = -1;
    EXPECT_EQ(LoadShot(834, s).m_nEffect, 0);

    // Save normalizes first.
    cEdShot shot;
    shot.m_nSize = 0;
    shot.m_nEffect = 9;
    SaveBytes(shot);
    EXPECT_EQ(shot.m_nSize, 1);
    EXPECT_EQ(shot.m_nEffect, 0);
}

TEST(EdShot, Offsets)
{
    cEdShot shot;
    shot.m_nOffsetX = 4;
    shot.m_nStepX = 2;
    shot.m_bMirrorOffsetX = 1;
    EXPECT_EQ(shot.GetOffsetX(3, 1), -10);
    EXPECT_EQ(shot.GetOffsetX(3, 0), 10);
    shot.m_bMirrorOffsetX = 0;
    EXPECT_EQ(shot.GetOffsetX(3, 1), 10);
    EXPECT_EQ(shot.GetOffsetX(3, 0), 10);
    shot.m_nOffsetY = -1;
    shot.m_nStepY = 5;
    EXPECT_EQ(shot.GetOffsetY(2, 1), 9); // mirror y offset is off by default
    shot.m_bMirrorOffsetY = 1;
    EXPECT_EQ(shot.GetOffsetY(2, 1), -9);
}

TEST(EdMoveShot, StepCompanions)
{
    cEdMove move;
    move.m_nAngle = 90;
    move.m_nAngleStep = 15;
    move.m_nSpeedStep = 2;
    move.m_nDistance = 4;
    move.m_nDistanceStep = -1;
    move.m_nRadiusStep = 3;
    EXPECT_EQ(move.GetAngle(2), 120);
    EXPECT_EQ(move.GetSpeed(5), 20); // default speed 10
    EXPECT_EQ(move.GetDistance(6), -2);
    EXPECT_EQ(move.GetRadius(1), 3);

    cEdShot shot;
    shot.m_nStartAngle = 10;
    shot.m_nAngleStep = 20;
    shot.m_nSpeed = 50;
    shot.m_nSpeedStep = -5;
    shot.m_nValueA = 8;
    shot.m_nValueAStep = 1;
    shot.m_nValueB = 30;
    shot.m_nValueBStep = 10;
    EXPECT_EQ(shot.GetAngle(3), 70);
    EXPECT_EQ(shot.GetSpeed(2), 40);
    EXPECT_EQ(shot.GetValueA(0), 8);
    EXPECT_EQ(shot.GetValueB(1), 40);
    shot.m_nOffsetX = -32768;
    shot.m_nStepX = -32768;
    EXPECT_EQ(shot.GetOffsetX(0x10000, 1), static_cast<int32_t>(-(-32768 - 32768LL * 0x10000)));
}

TEST(EdShot, CopiesShareNothing)
{
    std::shared_ptr<cEdShot> pSource;
    MakeEdShot(pSource);
    pSource->m_nGraphic = 11;
    pSource->m_nSetting140 = 7;
    pSource->m_nPower = 99;
    std::shared_ptr<cEdShot> pCopy;
    DeepCopyEdShot(pCopy, pSource);
    ASSERT_TRUE(pCopy);
    EXPECT_NE(pCopy.get(), pSource.get());
    EXPECT_EQ(SaveBytes(*pCopy), SaveBytes(*pSource)); // all 64 members
    pCopy->m_nGraphic = 12;
    EXPECT_EQ(pSource->m_nGraphic, 11);
    // The copy's tables describe its own members.
    EXPECT_EQ(pCopy->Members()[0].pOwner, pCopy.get());

    std::shared_ptr<cEdShot> pEmpty;
    DeepCopyEdShot(pCopy, pEmpty);
    EXPECT_FALSE(pCopy);
}

} // namespace
