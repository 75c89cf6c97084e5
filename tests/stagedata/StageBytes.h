// Test-side writers of stage-file and common-palette bytes, field by field
// from the record tables, per data version. Independent of the records' Save.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RecordBytes.h"

namespace stage_bytes {

using rec_bytes::cByteWriter;

struct tBlock {
    int8_t nSrc = 0;
    int16_t nIdx = 0;
    int8_t nCondMode = 0, bStay = 0;
    int16_t nGraphic = 0;
    int8_t nKind = 0;
    int16_t nSub = 0;
    int8_t nLayer = 0, bHidden = 0, bMark = 0;
    int16_t nIcon = 0;
    int8_t nHit = 1;
    uint8_t nGroup = 255;
    int8_t nFloorKind = 0;
    int32_t nFloorValue = 0;
    int8_t nItemSrc = 0;
    int16_t nItemIdx = 0;
    int8_t bProtected = 0;
    std::string strName;
    int16_t nCol = 0, nRow = 0;
    std::vector<uint8_t> vFlag = std::vector<uint8_t>(11, 0);
    std::vector<rec_bytes::tCond> vCond;
};

inline void Block(cByteWriter& w, int32_t v, const tBlock& b)
{
    w.Count(18).I8(b.nSrc).I16(b.nIdx).I8(b.nCondMode).I8(b.bStay).I16(b.nGraphic).I8(b.nKind).I16(b.nSub);
    w.I8(b.nLayer).I8(b.bHidden).I8(b.bMark).I16(b.nIcon).I8(b.nHit).U8(b.nGroup).I8(b.nFloorKind);
    w.I32(b.nFloorValue).I8(b.nItemSrc).I16(b.nItemIdx).I8(b.bProtected);
    w.Count(1).Str(b.strName);
    w.I16(b.nCol).I16(b.nRow);
    w.Count(static_cast<int32_t>(b.vFlag.size()));
    for (uint8_t f : b.vFlag) w.U8(f);
    w.Count(static_cast<int32_t>(b.vCond.size()));
    for (const auto& c : b.vCond) rec_bytes::Cond(w, v, c);
}

// A character: the 53 members by number (1..53) with their widths and the
// versions that hold them.
struct tChara {
    std::map<int, int32_t> mMember; // unset members are written as their defaults below
    std::string strName;
    int16_t nCol = 0, nRow = 0;
    int32_t nCarried = -1;
    std::vector<uint8_t> vFlag = std::vector<uint8_t>(37, 0);
    std::vector<rec_bytes::tCond> vCond;
    std::vector<rec_bytes::tFlow> vFlow; // written as empty flows
};

// Width in bytes of character member n.
inline int CharaWidth(int n)
{
    static const int kWidth[54] = {0, 1, 2, 1, 1, 1, 1, 2, 2, 2, 2, 1, 1, 2, 1, 2, 2, 1, 1, 2, 1, 1, 2, 1, 1, 2, 1,
                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 4, 2, 1, 4, 1, 2, 4, 1, 4, 1, 1, 2, 1, 1};
    return kWidth[n];
}
inline int CharaFrom(int n)
{
    switch (n) {
    case 20: case 23: return 196;
    case 33: return 285;
    case 36: return 210;
    case 42: return 201;
    case 46: return 168;
    default: return 0;
    }
}
inline int32_t CharaDefault(int n)
{
    switch (n) {
    case 14: case 21: case 26: case 28: case 31: case 35: case 49: return 1;
    case 17: return 3;
    case 39: case 41: return 10;
    default: return 0;
    }
}

inline void Chara(cByteWriter& w, int32_t v, const tChara& c)
{
    int32_t nCount = 0;
    cByteWriter body;
    for (int n = 1; n <= 53; ++n) {
        if (v < CharaFrom(n)) continue;
        auto it = c.mMember.find(n);
        int32_t x = it == c.mMember.end() ? CharaDefault(n) : it->second;
        switch (CharaWidth(n)) {
        case 1: body.I8(static_cast<int8_t>(x)); break;
        case 2: body.I16(static_cast<int16_t>(x)); break;
        default: body.I32(x); break;
        }
        ++nCount;
    }
    w.Count(nCount).Bytes(body.Data()).Count(1).Str(c.strName);
    w.I16(c.nCol).I16(c.nRow).I32(c.nCarried);
    w.Count(static_cast<int32_t>(c.vFlag.size()));
    for (uint8_t f : c.vFlag) w.U8(f);
    w.Count(static_cast<int32_t>(c.vCond.size()));
    for (const auto& cond : c.vCond) rec_bytes::Cond(w, v, cond);
    w.Count(static_cast<int32_t>(c.vFlow.size()));
    for (const auto& f : c.vFlow) rec_bytes::EmptyFlow(w, v, f);
}

struct tItem {
    int8_t nSrc = 0;
    int16_t nIdx = 0;
    int8_t nCondMode = 0, bStay = 0;
    int16_t nOffsetX = 0, nOffsetY = 0, nGraphic = 0;
    int8_t nKind = 2;
    int16_t nSub = 0;
    int8_t nSettingC = 6, bHidden = 0, bMark = 0;
    int16_t nIcon = 0;
    int8_t bPopUp = 1, nPickUp = 0, nScale = 1;
    int16_t nSound = 0;
    std::string strName;
    int16_t nCol = 0, nRow = 0;
    std::vector<uint8_t> vFlag = std::vector<uint8_t>(13, 0);
    std::vector<rec_bytes::tCond> vCond;
    std::vector<rec_bytes::tCmd> vCmd; // plain commands
};

inline void Item(cByteWriter& w, int32_t v, const tItem& t)
{
    w.Count(17).I8(t.nSrc).I16(t.nIdx).I8(t.nCondMode).I8(t.bStay).I16(t.nOffsetX).I16(t.nOffsetY);
    w.I16(t.nGraphic).I8(t.nKind).I16(t.nSub).I8(t.nSettingC).I8(t.bHidden).I8(t.bMark).I16(t.nIcon);
    w.I8(t.bPopUp).I8(t.nPickUp).I8(t.nScale).I16(t.nSound);
    w.Count(1).Str(t.strName);
    w.I16(t.nCol).I16(t.nRow);
    w.Count(static_cast<int32_t>(t.vFlag.size()));
    for (uint8_t f : t.vFlag) w.U8(f);
    w.Count(static_cast<int32_t>(t.vCond.size()));
    for (const auto& c : t.vCond) rec_bytes::Cond(w, v, c);
    w.Count(static_cast<int32_t>(t.vCmd.size()));
    for (const auto& c : t.vCmd) rec_bytes::PlainCmd(w, v, c);
}

inline void Rule(cByteWriter& w, int32_t v, const int32_t (&r)[8])
{
    w.Count(v >= 125 ? 8 : 5).I32(r[0]);
    if (v >= 125) w.I32(r[1]).I32(r[2]).I32(r[3]);
    w.I32(r[4]).I32(r[5]).I32(r[6]).I32(r[7]).Count(0);
}

struct tLayer {
    int32_t bShown = 1, bFill = 0, nColour = 16, nDepth = 0;
    double dFx = 0.1, dFy = 0.1;
    int32_t bAx = 0, bAy = 0;
    std::string strPicture;
    double dOx = 0, dOy = 0;
};

inline void Layer(cByteWriter& w, int32_t v, const tLayer& l)
{
    if (v >= 62) {
        w.Count(10).I32(l.bShown).I32(l.bFill).I32(l.nColour).I32(l.nDepth).F64(l.dFx).F64(l.dFy);
        w.I32(l.bAx).I32(l.bAy).F64(l.dOx).F64(l.dOy);
    } else if (v == 61) {
        w.Count(9).I32(l.bFill).I32(l.nColour).I32(l.nDepth).F64(l.dFx).F64(l.dFy).I32(l.bAx).I32(l.bAy);
        w.I32(77).I32(78); // dropped
    } else {
        w.Count(5).I32(l.bFill).I32(l.nColour).I32(l.nDepth).I32(77).I32(78);
    }
    w.Count(1).Str(l.strPicture);
}

inline void VarName(cByteWriter& w, const std::string& s) { w.Count(0).Count(1).Str(s); }

// Stage members 1..98: which are float64 and from which version a file holds them.
inline bool StageIsDouble(int n) { return n == 21 || (n >= 88 && n <= 92); }
inline int StageFrom(int n)
{
    switch (n) {
    case 25: return 166;
    case 26: return 199;
    case 30: return 183;
    case 31: return 184;
    case 33: return 225;
    case 36: case 37: case 38: case 39: case 48: case 49: case 52: case 56:
    case 60: case 61: case 62: case 63: case 70: case 71: return 200;
    case 42: case 43: case 50: case 51: case 66: case 67: case 72: case 73: return 155;
    default: return 0;
    }
}

struct tStage {
    std::string strName;
    std::map<int, double> mMember; // unset members are written as 0
    std::vector<int32_t> vResult = {1, 1, 1, 1, 1};
    int32_t nRule[5][8] = {};
    std::vector<tBlock> vBlockPal;
    std::vector<tChara> vCharaPal;
    std::vector<tItem> vItemPal;
    std::vector<tBlock> vBlock;
    std::vector<tChara> vChara;
    std::vector<tItem> vItem;
    std::vector<tLayer> vLayer = {tLayer()};
    std::vector<std::string> vVarName;
    bool bEndMark = true; // written for versions above 172
    int32_t nEndMark = 123456789;
};

// The stage file in its thirteen parts, in file order: the version and the
// record's block, the result items, the five rules, the three palettes, the
// three placed lists, the layers, the variable names and the end mark (empty
// when the version has none). Every list part starts with its int32 count.
inline std::vector<std::string> StageFileParts(int32_t v, const tStage& s)
{
    std::vector<std::string> vPart;
    cByteWriter w;
    auto Next = [&] {
        vPart.push_back(w.Data());
        w = cByteWriter();
    };
    w.Version(v);
    int32_t nCount = 0;
    cByteWriter body;
    for (int n = 1; n <= 98; ++n) {
        if (v < StageFrom(n)) continue;
        auto it = s.mMember.find(n);
        double d = it == s.mMember.end() ? 0.0 : it->second;
        if (StageIsDouble(n)) body.F64(d);
        else body.I32(static_cast<int32_t>(d));
        ++nCount;
    }
    w.Count(nCount).Bytes(body.Data()).Count(1).Str(s.strName);
    Next();
    w.Count(static_cast<int32_t>(s.vResult.size()));
    for (int32_t r : s.vResult) w.I32(r);
    Next();
    for (const auto& r : s.nRule) Rule(w, v, r);
    Next();
    w.Count(static_cast<int32_t>(s.vBlockPal.size()));
    for (const auto& b : s.vBlockPal) Block(w, v, b);
    Next();
    w.Count(static_cast<int32_t>(s.vCharaPal.size()));
    for (const auto& c : s.vCharaPal) Chara(w, v, c);
    Next();
    w.Count(static_cast<int32_t>(s.vItemPal.size()));
    for (const auto& t : s.vItemPal) Item(w, v, t);
    Next();
    w.Count(static_cast<int32_t>(s.vBlock.size()));
    for (const auto& b : s.vBlock) Block(w.I32(0), v, b);
    Next();
    w.Count(static_cast<int32_t>(s.vChara.size()));
    for (const auto& c : s.vChara) Chara(w.I32(0), v, c);
    Next();
    w.Count(static_cast<int32_t>(s.vItem.size()));
    for (const auto& t : s.vItem) Item(w.I32(0), v, t);
    Next();
    w.Count(static_cast<int32_t>(s.vLayer.size()));
    for (const auto& l : s.vLayer) Layer(w, v, l);
    Next();
    w.Count(static_cast<int32_t>(s.vVarName.size()));
    for (const auto& n : s.vVarName) VarName(w, n);
    Next();
    if (v > 172 && s.bEndMark) w.I32(s.nEndMark);
    Next();
    return vPart;
}

inline std::string StageFile(int32_t v, const tStage& s)
{
    std::string strFile;
    for (const std::string& strPart : StageFileParts(v, s)) strFile += strPart;
    return strFile;
}

// The common palette: an empty block, then the three lists.
inline std::string CommonPaletteFile(int32_t v, const std::vector<tBlock>& vBlock, const std::vector<tChara>& vChara,
                                     const std::vector<tItem>& vItem)
{
    cByteWriter w;
    w.Version(v).Count(0).Count(0);
    w.Count(static_cast<int32_t>(vBlock.size()));
    for (const auto& b : vBlock) Block(w, v, b);
    w.Count(static_cast<int32_t>(vChara.size()));
    for (const auto& c : vChara) Chara(w, v, c);
    w.Count(static_cast<int32_t>(vItem.size()));
    for (const auto& t : vItem) Item(w, v, t);
    return w.Data();
}

} // namespace stage_bytes
