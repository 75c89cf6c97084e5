// Test-side writers of the event-script records' file bytes, field by field
// from the record tables, per data version. Independent of the records' Save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/DataRec.h"
#include "support/ByteWriter.h"

namespace rec_bytes {

using tw_test::cByteWriter;

struct tCond {
    int8_t nKind = 0, nLeftKind = 0, nLeftVarKind = 0, nSubject = 0, nItem = 0;
    int16_t nIndex = 0;
    int8_t nRightSource = 0;
    int32_t nValue = 0, nRandLow = 0, nRandHigh = 0;
    int8_t nRightSubject = 0, nRightItem = 0, nRightVarKind = 0;
    int16_t nRightIndex = 0;
    int8_t nOperator = 0, nPercentMode = 0, nMeasure = 0;
    int16_t nOld[2] = {0, 0}; // the two int16 of the layout below 110
};

inline void Cond(cByteWriter& w, int32_t v, const tCond& c)
{
    if (v >= 110) {
        w.Count(17).I8(c.nKind).I32(c.nValue).I32(c.nRandLow).I32(c.nRandHigh).I8(c.nSubject).I8(c.nItem);
        w.I8(c.nLeftKind).I8(c.nLeftVarKind).I16(c.nIndex).I8(c.nRightSource).I8(c.nRightSubject);
        w.I8(c.nRightItem).I8(c.nRightVarKind).I16(c.nRightIndex).I8(c.nOperator).I8(c.nPercentMode).I8(c.nMeasure);
    } else {
        // The two old int16 are one registered member.
        w.Count(v >= 43 ? 6 : 5).I8(c.nKind).I32(c.nValue).I16(c.nOld[0]).I16(c.nOld[1]).I8(c.nOperator);
        if (v >= 43) w.I8(c.nPercentMode);
        w.I8(c.nMeasure);
    }
    w.Count(0);
}

struct tMove {
    int8_t nTargetMode = 0, nDirection = 0;
    int16_t nAngle = 0, nAngleStep = 0;
    int8_t bMirrorAngle = 1, bUseX = 1, bUseY = 1;
    int16_t nTarget[4] = {0, 0, 0, 0};
    int8_t nCoordMode = 0, bEndAtTarget = 1, bNoX = 0, bNoY = 0, bMirrorTX = 1, bMirrorTY = 0, bTurn = 1, bStop = 0;
    int8_t bKeepFacing = 0, nTimeSpeedMode = 0;
    int16_t nSpeed = 10, nSpeedStep = 0, nDistance = 0, nDistanceStep = 0;
    int8_t nDistanceUnit = 0;
    int16_t nRadius = 0, nRadiusStep = 0;
    int8_t bInertia = 0;
    int16_t nInertiaSpeed = 0;
    double dInertiaFactor = 1.0;
    int8_t nAnimKind = 0, nTargetSlot = 0;
};

inline void Move(cByteWriter& w, int32_t v, const tMove& m)
{
    int32_t n = 28 + (v >= 158) + (v >= 162) * 2 + (v >= 159) + (v >= 767);
    w.Count(n).I8(m.nTargetMode).I8(m.nDirection).I16(m.nAngle).I16(m.nAngleStep);
    if (v >= 158) w.I8(m.bMirrorAngle);
    w.I8(m.bUseX).I8(m.bUseY);
    for (int16_t t : m.nTarget) w.I16(t);
    w.I8(m.nCoordMode).I8(m.bEndAtTarget).I8(m.bNoX).I8(m.bNoY).I8(m.bMirrorTX).I8(m.bMirrorTY).I8(m.bTurn).I8(m.bStop);
    if (v >= 162) w.I8(m.bKeepFacing);
    w.I8(m.nTimeSpeedMode).I16(m.nSpeed).I16(m.nSpeedStep).I16(m.nDistance).I16(m.nDistanceStep);
    if (v >= 159) w.I8(m.nDistanceUnit);
    w.I16(m.nRadius).I16(m.nRadiusStep).I8(m.bInertia).I16(m.nInertiaSpeed).F64(m.dInertiaFactor);
    if (v >= 162) w.I8(m.nAnimKind);
    if (v >= 767) w.I8(m.nTargetSlot);
    w.Count(0);
}

// The shot part's members in file order; each entry {width, value, from version}.
struct tShot {
    int8_t nMoveKind = 0, nSize = 1, bMirrorAngle = 1, nSetting109 = 0, nSetting110 = 0, nSetting135 = 0,
           nSetting136 = 0, nAim = 0, bHoming = 0, nItemSource = 0, nSummonPalette = 0;
    int16_t nGraphic = 0, nEffect = 0, nItem = 0, nSummonNumber = 0, nSetting92 = 0, nOffsetX = 0, nStepX = 0;
    int8_t nSetting90 = 0, bMirrorOffsetX = 1;
    int32_t nPower = 0;
    int8_t nFill = 0; // every other single-byte member
};

inline void Shot(cByteWriter& w, int32_t v, const tShot& s)
{
    int32_t n = 0;
    cByteWriter body;
    auto B = [&](int8_t x, int32_t nFrom = 0) {
        if (v >= nFrom) body.I8(x), ++n;
    };
    auto H = [&](int16_t x, int32_t nFrom = 0) {
        if (v >= nFrom) body.I16(x), ++n;
    };
    B(s.nFill), B(s.nFill);                         // shots, shot kind
    body.I16(1).I16(2).I16(3), ++n;                 // kind parameters
    B(s.nAim, 671), B(s.nFill), B(s.nFill), B(s.nFill, 767);
    H(0), H(0), B(s.bMirrorAngle, 158), H(0), B(s.nFill), B(s.nFill);
    H(s.nOffsetX), H(s.nStepX), H(0), H(0), B(s.bMirrorOffsetX), B(0), H(s.nGraphic);
    B(s.nFill), B(s.nFill), B(1), B(s.nFill), B(s.nFill), B(s.nSize), B(s.nFill), B(s.nMoveKind);
    body.I16(4).I16(5).I16(6), ++n;                 // movement parameters
    B(s.nFill, 767), B(s.bHoming, 211), H(0), H(0);
    B(s.nSetting90, 213), H(s.nSetting92, 213), H(0, 213);
    H(0), B(s.nFill), H(0), B(s.nFill), B(s.nFill), H(0), H(0); // value A, range limit, ...
    B(s.nFill), B(s.nSetting109), B(s.nSetting110, 636), B(s.nFill), B(s.nFill);
    body.I32(s.nPower), ++n;
    H(0), B(s.nFill), H(s.nEffect), B(s.nItemSource), H(s.nItem), B(s.nFill);
    B(s.nSetting135), B(s.nSetting136, 197), B(s.nSummonPalette), H(s.nSummonNumber), B(s.nFill), B(s.nFill),
        B(s.nFill), B(s.nFill, 762), B(s.nFill, 762);
    w.Count(n).Bytes(body.Data()).Count(0);
}

struct tCmd {
    int8_t nNumbering = 0, nKind = 0;
    int16_t nTime = 0, nTimeStep = 0;
    int8_t bNoWait = 0;
    int16_t nSound = 0;
    int8_t bSoundOnScreen = 1;
    int16_t nAnim = 0;
    std::string strText;
    std::vector<int32_t> vParam;
};

// A command's block; the caller writes the parts that follow with CmdTail or by hand.
inline void CmdBlock(cByteWriter& w, const tCmd& c)
{
    w.Count(8).I8(c.nNumbering).I8(c.nKind).I16(c.nTime).I16(c.nTimeStep).I8(c.bNoWait).I16(c.nSound);
    w.I8(c.bSoundOnScreen).I16(c.nAnim).Count(1).Str(c.strText);
}

inline void Params(cByteWriter& w, const std::vector<int32_t>& vParam)
{
    w.Count(static_cast<int32_t>(vParam.size()));
    for (int32_t p : vParam) w.I32(p);
}

// A command without parts or flows.
inline void PlainCmd(cByteWriter& w, int32_t v, const tCmd& c)
{
    CmdBlock(w, c);
    w.I32(0).I32(0);
    if (v >= 764) w.I32(0);
    w.Count(0);
    Params(w, c.vParam);
}

struct tFlow {
    std::string strName;
    int8_t nID = 0, nGroup = 0, bTestPlayOnly = 0, nCondMode = 0, bStayTrue = 0, nTrigger = 0;
    int8_t bPartner = 0, nTargetSlot = 0, nKeyGap = 3, bKeyHold = 0;
};

// A flow's block; three lists (conditions, key steps, commands) follow.
inline void FlowBlock(cByteWriter& w, int32_t v, const tFlow& f)
{
    w.Count(8 + (v >= 762) + (v >= 767)).I8(f.nID).I8(f.nGroup).I8(f.bTestPlayOnly).I8(f.nCondMode).I8(f.bStayTrue);
    w.I8(f.nTrigger);
    if (v >= 762) w.I8(f.bPartner);
    if (v >= 767) w.I8(f.nTargetSlot);
    w.I8(f.nKeyGap).I8(f.bKeyHold);
    if (v >= 676) w.Count(1).Str(f.strName);
    else w.Count(0);
}

// A flow with no conditions, key steps or commands.
inline void EmptyFlow(cByteWriter& w, int32_t v, const tFlow& f)
{
    FlowBlock(w, v, f);
    w.Count(0).Count(0).Count(0);
}

// Loads rec from bytes that start with the data version; 1 when all went well.
inline int LoadBytes(cDataRec& rec, const std::string& bytes)
{
    cDataFile* pFile = OpenDataFileReadMemory(bytes.data(), bytes.size(), "test.stg4");
    if (!pFile) return 0;
    int bOk = rec.Load(pFile);
    bOk = CloseDataFile(pFile) && bOk;
    return bOk;
}

inline std::string SaveBytes(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) return std::string();
    return std::string(pFile->Bytes().begin(), pFile->Bytes().end());
}

} // namespace rec_bytes
