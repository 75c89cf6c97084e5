#include "project/FixedTables.h"

#include "base/Log.h"
#include "platform/text.h"
#include "stagedata/Vocab.h"

#include <cstdio>
#include <cstring>

namespace {

// "ＭＳ ゴシック": the face of the fixed fonts until the project's is applied.
constexpr const char kDefaultFace[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";
// "背景その": the placeholder names of the background layer pictures.
constexpr const char kLayerName[] = "\x94w\x8Ci\x82\xBB\x82\xCC";
// The project system record's default face, "ＭＳ Ｐゴシック".
constexpr int32_t kDefaultFaceIndex = 60;

struct tRow {
    const char* szFile;
    int32_t bTrans, nMem, nD3DMem, bLinked, bOptional, nMirror, nWidth, nHeight;
};

void Put(int32_t n, const tRow& r)
{
    Desc_Fixed[n] = cSurfaceDesc{};
    Desc_Fixed[n].Set(r.szFile, r.bTrans, r.nMem, r.nD3DMem, r.bLinked, 0, r.bOptional, r.nMirror, 0, r.nWidth,
                      r.nHeight);
}

void CopyName(char* szDst, size_t nSize, const char* szSrc) { std::snprintf(szDst, nSize, "%s", szSrc); }

} // namespace

void InitSurfaceDescs()
{
    char szSheet[32];
    Put(0, {"bmp\\plt\\Palette.bmp", 0, 1, 0, 0, 0, 0, 0, 0});
    Put(1, {"bmp\\Debug.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(2, {"bmp\\Block.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(3, {"bmp\\Block.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
    // Character sheets 1..8 and their mirrors; sheet 1 is required.
    for (int32_t nSheet = 1; nSheet <= 8; ++nSheet) {
        std::snprintf(szSheet, sizeof szSheet, "bmp\\Character%d.bmp", nSheet);
        const int32_t bOptional = nSheet > 1 ? 1 : 0;
        const int32_t n = FIX_CHARA1 + 2 * (nSheet - 1);
        Put(n, {szSheet, 1, 0, 0, 0, bOptional, 0, 0, 0});
        Put(n + 1, {szSheet, 1, 0, 0, 1, bOptional, 32, 0, 0});
        // Second copies of the sheet and of its mirror.
        Put(22 + 2 * (nSheet - 1), {szSheet, 1, 1, 0, 1, bOptional, 0, 0, 0});
        Put(23 + 2 * (nSheet - 1), {szSheet, 1, 1, 0, 1, bOptional, 32, 0, 0});
    }
    Put(20, {"bmp\\Shot.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(21, {"bmp\\Shot.bmp", 1, 0, 0, 1, 0, 16, 0, 0});
    Put(38, {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
    Put(39, {"bmp\\Shot.bmp", 1, 1, 0, 1, 0, 16, 0, 0});
    Put(40, {"bmp\\Item.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(41, {"bmp\\Item.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
    Put(42, {"bmp\\Item_Mini.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(43, {"bmp\\Mark.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(44, {"bmp\\Mark.bmp", 1, 1, 0, 1, 0, 0, 0, 0});
    Put(45, {"bmp\\Window.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(46, {"bmp\\StatusWindow.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(47, {"bmp\\Title.bmp", 0, 0, 0, 0, 0, 0, 0, 0});
    Put(48, {"bmp\\GameMode.bmp", 1, 0, 0, 0, 1, 0, 0, 0});
    Put(49, {"bmp\\Accessory.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(50, {"bmp\\Symbol.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(51, {"bmp\\Word.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(52, {"bmp\\WorldMapChip.bmp", 1, 0, 0, 0, 0, 0, 0, 0});
    Put(53, {"bmp\\WorldEvent.bmp", 1, 1, 0, 0, 0, 0, 0, 0});
    Put(54, {"bmp\\WorldBack.bmp", 0, 1, 0, 0, 1, 0, 0, 0});
    for (int32_t i = 0; i < kLayerSurfaces; ++i) {
        std::snprintf(szSheet, sizeof szSheet, "%s%d.bmp", kLayerName, i + 1);
        Put(FIX_LAYER1 + i, {szSheet, 1, 0, 0, 0, 1, 0, 0, 0});
    }
    // Work surfaces without a file ("E").
    Put(63, {"E", 1, 1, 0, 0, 0, 0, 256, 960});
    Put(64, {"E", 1, 1, 0, 0, 0, 0, 256, 960});
    Put(65, {"E", 1, 1, 0, 0, 0, 0, 640, 480});
    Put(66, {"E", 0, 1, 0, 0, 0, 0, 640, 480});
    Put(67, {"E", 1, 0, 0, 0, 0, 0, 640, 480});
    Put(68, {"E", 1, 1, 0, 1, 0, 0, 640, 480});
    Put(69, {"E", 1, 0, 2, 0, 0, 0, 1024, 1024});
    Put(70, {"E", 1, 1, 1, 0, 0, 0, 1024, 1024});
}

void InitFontDescs()
{
    const int32_t kHeight[kFixedFonts] = {9, 16, 30};
    const int32_t kPitch[kFixedFonts] = {10, 16, 32};
    const int32_t kCache[kFixedFonts] = {2, 2, 0};
    for (int32_t i = 0; i < kFixedFonts; ++i) {
        cFontDesc& d = FontDescs[i];
        d = cFontDesc{};
        CopyName(d.szFace, sizeof d.szFace, kDefaultFace);
        d.nWidth = 0;
        d.nHeight = kHeight[i];
        d.nCharPitch = kPitch[i];
        d.nLinePitch = kPitch[i];
        d.nColor = 241;
        d.nWindowPicture = FIX_WINDOW;
        d.nFrameThickness = 1;
        d.nFrameColor = 240;
        d.nGlyphPicture = FIX_SYMBOL;
        d.nCacheMode = kCache[i];
    }
}

void InitFontDigitDescs()
{
    for (cSurfaceDesc& d : Desc_FontDigits) {
        d = cSurfaceDesc{};
        d.bTrans = 1;
    }
}

void LinkSurfaceTable()
{
    static const struct {
        int32_t nEntry, nSource;
    } kLinks[] = {
        {3, 2},   {5, 4},   {7, 6},   {9, 8},   {11, 10}, {13, 12}, {15, 14}, {17, 16}, {19, 18}, {21, 20},
        {22, 4},  {23, 4},  {24, 6},  {25, 6},  {26, 8},  {27, 8},  {28, 10}, {29, 10}, {30, 12}, {31, 12},
        {32, 14}, {33, 14}, {34, 16}, {35, 16}, {36, 18}, {37, 18}, {38, 20}, {39, 20}, {41, 40}, {44, 43},
        {68, 67},
    };
    for (const auto& l : kLinks) Off_Fixed[l.nEntry].lpLinked = &Off_Fixed[l.nSource];
}

int SetFixedSurfaceFile(int32_t nEntry, const char* szFile)
{
    if (nEntry < 0 || nEntry >= kFixedSurfaces) {
        LogReport("fixed surface %d does not exist", nEntry);
        return 0;
    }
    char* szDst = Desc_Fixed[nEntry].szFile;
    const char* szSrc = szFile ? szFile : "";
    const size_t nMax = sizeof Desc_Fixed[nEntry].szFile - 1;
    size_t nLen = std::strlen(szSrc);
    int bOk = 1;
    if (nLen > nMax) {
        // Cut before a character that would not fit whole.
        size_t nCut = 0;
        for (size_t i = 0; i < nMax;) {
            const size_t nStep = platform::IsSjisLeadByte(static_cast<uint8_t>(szSrc[i])) ? 2 : 1;
            if (i + nStep > nMax) break;
            i += nStep;
            nCut = i;
        }
        LogReport("picture name of fixed surface %d is longer than %zu bytes; cut", nEntry, nMax);
        nLen = nCut;
        bOk = 0;
    }
    std::memcpy(szDst, szSrc, nLen);
    szDst[nLen] = 0;
    return bOk;
}

void AdjustFontDescs(int32_t nFontFace, int32_t nFontCache)
{
    if (nFontFace < 0 || nFontFace > kFontFaces) {
        LogReport("font face %d is not in the face list; face %d is used", nFontFace, kDefaultFaceIndex);
        nFontFace = kDefaultFaceIndex;
    }
    const char* szFace = FontFaceList[nFontFace] ? FontFaceList[nFontFace] : "";
    for (cFontDesc& d : FontDescs) {
        CopyName(d.szFace, sizeof d.szFace, szFace);
        if (d.nCacheMode == 2) d.nCacheMode = nFontCache;
    }
}
