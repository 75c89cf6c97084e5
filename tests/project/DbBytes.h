// Test-side writers of the database files, field by field from the record
// tables, per data version. Independent of the records' Save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/ByteWriter.h"

namespace db_bytes {

using tw_test::cByteWriter;

struct tAnimFrame {
    int32_t nCell = 0, nTime = 1, bLock = 0;
};

struct tAnim {
    std::string strName;
    int16_t n1 = 0;
    int8_t n2 = 1;
    int16_t n3 = 0;
    std::vector<tAnimFrame> vFrames = {tAnimFrame{}};
};

// cAnim: members from 55, the name, then the frames.
inline void Anim(cByteWriter& w, int32_t v, const tAnim& a)
{
    if (v >= 55) w.Count(3).I16(a.n1).I8(a.n2).I16(a.n3);
    else w.Count(0);
    w.Count(1).Str(a.strName).Count(static_cast<int32_t>(a.vFrames.size()));
    for (const tAnimFrame& f : a.vFrames) w.Count(3).I32(f.nCell).I32(f.nTime).I32(f.bLock).Count(0);
}

struct tAnimSet {
    std::string strName;
    int32_t nOffset[3] = {4, 8, 0};
    std::vector<tAnim> vAnims;
};

inline void AnimSet(cByteWriter& w, int32_t v, const tAnimSet& s)
{
    w.Count(v >= 119 ? 3 : 2).I32(s.nOffset[0]).I32(s.nOffset[1]);
    if (v >= 119) w.I32(s.nOffset[2]);
    w.Count(1).Str(s.strName).Count(static_cast<int32_t>(s.vAnims.size()));
    for (const tAnim& a : s.vAnims) Anim(w, v, a);
}

struct tCharaBmp {
    int32_t nStored = 0, bOwnCellSize = 0, nCellSize = 2;
    std::string strName, strFile;
};

inline void CharaBmp(cByteWriter& w, int32_t v, const tCharaBmp& b)
{
    w.Count((v >= 152) + (v >= 172) * 2);
    if (v >= 152) w.I32(b.nStored);
    if (v >= 172) w.I32(b.bOwnCellSize).I32(b.nCellSize);
    w.Count(2).Str(b.strName).Str(b.strFile);
}

struct tSwordFrame {
    int32_t nX = 0, nY = 0, bMirrorX = 1, bMirrorY = 0, nPosition = 0, nSrcX = 0, nSrcY = 0, nWidth = 0,
            nHeight = 0, nTime = 1;
};

inline void SwordFrame(cByteWriter& w, int32_t v, const tSwordFrame& f)
{
    w.Count(v >= 138 ? 10 : 8).I32(f.nX).I32(f.nY);
    if (v >= 138) w.I32(f.bMirrorX).I32(f.bMirrorY);
    w.I32(f.nPosition).I32(f.nSrcX).I32(f.nSrcY).I32(f.nWidth).I32(f.nHeight).I32(f.nTime).Count(0);
}

struct tSword {
    int32_t nStored = 0;
    std::string strName, strLeft, strRight;
    std::vector<tSwordFrame> vFrames = {tSwordFrame{}};
};

inline void Sword(cByteWriter& w, int32_t v, const tSword& s)
{
    w.Count(v >= 151);
    if (v >= 151) w.I32(s.nStored);
    w.Count(3).Str(s.strName).Str(s.strLeft).Str(s.strRight).Count(static_cast<int32_t>(s.vFrames.size()));
    for (const tSwordFrame& f : s.vFrames) SwordFrame(w, v, f);
}

struct tEffectAnim {
    int32_t nStored = 0, nCellW = 32, nCellH = 32, bScalable = 0;
    std::string strName, strFile;
    std::vector<std::pair<int32_t, int32_t>> vFrames = {{0, 1}};
};

inline void EffectAnim(cByteWriter& w, int32_t v, const tEffectAnim& e)
{
    w.Count((v >= 151) + 3);
    if (v >= 151) w.I32(e.nStored);
    w.I32(e.nCellW).I32(e.nCellH).I32(e.bScalable);
    w.Count(2).Str(e.strName).Str(e.strFile).Count(static_cast<int32_t>(e.vFrames.size()));
    for (const auto& f : e.vFrames) w.Count(2).I32(f.first).I32(f.second).Count(0);
}

struct tEffectDef {
    int32_t nKind = 1;
    int32_t nParam[5] = {0, 0, 0, 0, 0};
    std::string strName;
};

// Character and screen effects alike: int32 2, kind, the five parameters as one member, the name.
inline void EffectDef(cByteWriter& w, int32_t /*v*/, const tEffectDef& e)
{
    w.Count(2).I32(e.nKind);
    for (int32_t p : e.nParam) w.I32(p);
    w.Count(1).Str(e.strName);
}

// Pictures and sounds: the stored integer from 151, name and file.
struct tNamedFile {
    int32_t nStored = 0;
    std::string strName, strFile;
};

inline void NamedFile(cByteWriter& w, int32_t v, const tNamedFile& r)
{
    w.Count(v >= 151);
    if (v >= 151) w.I32(r.nStored);
    w.Count(2).Str(r.strName).Str(r.strFile);
}

struct tBgm {
    int32_t nStored = 0, nVolume = 100;
    std::string strName, strFile;
};

inline void Bgm(cByteWriter& w, int32_t v, const tBgm& b)
{
    w.Count((v >= 151) + (v >= 814));
    if (v >= 151) w.I32(b.nStored);
    if (v >= 814) w.I32(b.nVolume);
    w.Count(2).Str(b.strName).Str(b.strFile);
}

// A whole database file: version, record count, records.
template <class T, class F>
std::string File(int32_t v, const std::vector<T>& vRecs, F&& fnOne)
{
    cByteWriter w;
    w.Version(v).Count(static_cast<int32_t>(vRecs.size()));
    for (const T& r : vRecs) fnOne(w, v, r);
    return w.Data();
}

} // namespace db_bytes
