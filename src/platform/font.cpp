#include "platform/font.h"

#include "platform/report.h"
#include "platform/text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {

namespace {

struct tFaceSubst {
    const char* szFace; // Shift-JIS, as the project stores it
    const char* szFamily;
};

// The project's face list mapped onto the IPA fonts: fixed-pitch faces to the
// fixed IPA faces, proportional ones to the P faces, serif and brush faces to
// mincho, everything else to gothic.
const tFaceSubst kFaceSubst[] = {
    {"System", "IPAGothic"},
    {"Terminal", "IPAGothic"},
    {"FixedSys", "IPAGothic"},
    {"Roman", "IPAPMincho"},
    {"Script", "IPAPGothic"},
    {"Modern", "IPAGothic"},
    {"Small Fonts", "IPAPGothic"},
    {"MS Serif", "IPAPMincho"},
    {"WST_Czec", "IPAGothic"},
    {"WST_Engl", "IPAGothic"},
    {"WST_Fren", "IPAGothic"},
    {"WST_Germ", "IPAGothic"},
    {"WST_Ital", "IPAGothic"},
    {"WST_Span", "IPAGothic"},
    {"WST_Swed", "IPAGothic"},
    {"Courier", "IPAGothic"},
    {"MS Sans Serif", "IPAPGothic"},
    {"Marlett", "IPAPGothic"},
    {"Arial", "IPAPGothic"},
    {"Arial CE", "IPAPGothic"},
    {"Arial CYR", "IPAPGothic"},
    {"Arial Greek", "IPAPGothic"},
    {"Arial TUR", "IPAPGothic"},
    {"Arial Baltic", "IPAPGothic"},
    {"Courier New", "IPAGothic"},
    {"Courier New CE", "IPAGothic"},
    {"Courier New CYR", "IPAGothic"},
    {"Courier New Greek", "IPAGothic"},
    {"Courier New TUR", "IPAGothic"},
    {"Courier New Baltic", "IPAGothic"},
    {"Lucida Console", "IPAGothic"},
    {"Lucida Sans Unicode", "IPAPGothic"},
    {"Times New Roman", "IPAPMincho"},
    {"Times New Roman CE", "IPAPMincho"},
    {"Times New Roman CYR", "IPAPMincho"},
    {"Times New Roman Greek", "IPAPMincho"},
    {"Times New Roman TUR", "IPAPMincho"},
    {"Times New Roman Baltic", "IPAPMincho"},
    {"Wingdings", "IPAPGothic"},
    {"Symbol", "IPAPGothic"},
    {"Verdana", "IPAPGothic"},
    {"Arial Black", "IPAPGothic"},
    {"Comic Sans MS", "IPAPGothic"},
    {"Impact", "IPAPGothic"},
    {"Georgia", "IPAPMincho"},
    {"Franklin Gothic Medium", "IPAPGothic"},
    {"Palatino Linotype", "IPAPMincho"},
    {"Tahoma", "IPAPGothic"},
    {"Trebuchet MS", "IPAPGothic"},
    {"Webdings", "IPAPGothic"},
    {"Estrangelo Edessa", "IPAPGothic"},
    {"Gautami", "IPAPGothic"},
    {"Latha", "IPAPGothic"},
    {"Mangal", "IPAPGothic"},
    {"MV Boli", "IPAPGothic"},
    {"Raavi", "IPAPGothic"},
    {"Shruti", "IPAPGothic"},
    {"Tunga", "IPAPGothic"},
    {"Sylfaen", "IPAPMincho"},
    {"\x82l\x82r \x83S\x83V\x83" "b\x83N", "IPAGothic"}, // ＭＳ ゴシック
    {"\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N", "IPAPGothic"}, // ＭＳ Ｐゴシック
    {"MS UI Gothic", "IPAPGothic"},
    {"\x82l\x82r \x96\xBE\x92\xA9", "IPAMincho"}, // ＭＳ 明朝
    {"\x82l\x82r \x82o\x96\xBE\x92\xA9", "IPAPMincho"}, // ＭＳ Ｐ明朝
    {"Microsoft Sans Serif", "IPAPGothic"},
    {"Gulim", "IPAPGothic"},
    {"GulimChe", "IPAGothic"},
    {"Dotum", "IPAPGothic"},
    {"DotumChe", "IPAGothic"},
    {"Batang", "IPAPMincho"},
    {"BatangChe", "IPAMincho"},
    {"Gungsuh", "IPAPMincho"},
    {"GungsuhChe", "IPAMincho"},
    {"SimSun", "IPAMincho"},
    {"NSimSun", "IPAMincho"},
    {"SimSun-PUA", "IPAPMincho"},
    {"SimHei", "IPAPGothic"},
    {"MingLiU", "IPAMincho"},
    {"PMingLiU", "IPAPMincho"},
    {"Arial Narrow", "IPAPGothic"},
    {"Book Antiqua", "IPAPMincho"},
    {"Bookman Old Style", "IPAPMincho"},
    {"Century", "IPAPMincho"},
    {"Century Gothic", "IPAPGothic"},
    {"Garamond", "IPAPMincho"},
    {"MS Outlook", "IPAPGothic"},
    {"HG\xBA\xDE\xBC\xAF\xB8" "E", "IPAGothic"}, // HGｺﾞｼｯｸE
    {"HGP\xBA\xDE\xBC\xAF\xB8" "E", "IPAPGothic"}, // HGPｺﾞｼｯｸE
    {"HGS\xBA\xDE\xBC\xAF\xB8" "E", "IPAPGothic"}, // HGSｺﾞｼｯｸE
    {"HG\x8A\xDB\xBA\xDE\xBC\xAF\xB8M-PRO", "IPAGothic"}, // HG丸ｺﾞｼｯｸM-PRO
    {"HG\x91n\x89p\x8Ap\xBA\xDE\xBC\xAF\xB8UB", "IPAGothic"}, // HG創英角ｺﾞｼｯｸUB
    {"HGP\x91n\x89p\x8Ap\xBA\xDE\xBC\xAF\xB8UB", "IPAPGothic"}, // HGP創英角ｺﾞｼｯｸUB
    {"HGS\x91n\x89p\x8Ap\xBA\xDE\xBC\xAF\xB8UB", "IPAPGothic"}, // HGS創英角ｺﾞｼｯｸUB
    {"HG\x91n\x89p\x8Ap\xCE\xDF\xAF\xCC\xDF\x91\xCC", "IPAGothic"}, // HG創英角ﾎﾟｯﾌﾟ体
    {"HGP\x91n\x89p\x8Ap\xCE\xDF\xAF\xCC\xDF\x91\xCC", "IPAPGothic"}, // HGP創英角ﾎﾟｯﾌﾟ体
    {"HGS\x91n\x89p\x8Ap\xCE\xDF\xAF\xCC\xDF\x91\xCC", "IPAPGothic"}, // HGS創英角ﾎﾟｯﾌﾟ体
    {"HG\x90\xB3\x9E\xB2\x8F\x91\x91\xCC-PRO", "IPAMincho"}, // HG正楷書体-PRO
    {"InMusicSym", "IPAPGothic"},
    {"Kartika", "IPAPGothic"},
    {"Vrinda", "IPAPGothic"},
    {"\x83\x81\x83" "C\x83\x8A\x83I", "IPAPGothic"}, // メイリオ
    {"MT Extra", "IPAPGothic"},
    {"HG\xBA\xDE\xBC\xAF\xB8M", "IPAGothic"}, // HGｺﾞｼｯｸM
    {"HGP\xBA\xDE\xBC\xAF\xB8M", "IPAPGothic"}, // HGPｺﾞｼｯｸM
    {"HGS\xBA\xDE\xBC\xAF\xB8M", "IPAPGothic"}, // HGSｺﾞｼｯｸM
    {"HG\x8Ds\x8F\x91\x91\xCC", "IPAMincho"}, // HG行書体
    {"HGP\x8Ds\x8F\x91\x91\xCC", "IPAPMincho"}, // HGP行書体
    {"HGS\x8Ds\x8F\x91\x91\xCC", "IPAPMincho"}, // HGS行書体
    {"HG\x8B\xB3\x89\xC8\x8F\x91\x91\xCC", "IPAMincho"}, // HG教科書体
    {"HGP\x8B\xB3\x89\xC8\x8F\x91\x91\xCC", "IPAPMincho"}, // HGP教科書体
    {"HGS\x8B\xB3\x89\xC8\x8F\x91\x91\xCC", "IPAPMincho"}, // HGS教科書体
    {"HG\x96\xBE\x92\xA9" "B", "IPAMincho"}, // HG明朝B
    {"HGP\x96\xBE\x92\xA9" "B", "IPAPMincho"}, // HGP明朝B
    {"HGS\x96\xBE\x92\xA9" "B", "IPAPMincho"}, // HGS明朝B
    {"HG\x96\xBE\x92\xA9" "E", "IPAMincho"}, // HG明朝E
    {"HGP\x96\xBE\x92\xA9" "E", "IPAPMincho"}, // HGP明朝E
    {"HGS\x96\xBE\x92\xA9" "E", "IPAPMincho"}, // HGS明朝E
    {"HG\x91n\x89p\xCC\xDF\xDA\xBE\xDE\xDD\xBD" "EB", "IPAMincho"}, // HG創英ﾌﾟﾚｾﾞﾝｽEB
    {"HGP\x91n\x89p\xCC\xDF\xDA\xBE\xDE\xDD\xBD" "EB", "IPAPMincho"}, // HGP創英ﾌﾟﾚｾﾞﾝｽEB
    {"HGS\x91n\x89p\xCC\xDF\xDA\xBE\xDE\xDD\xBD" "EB", "IPAPMincho"}, // HGS創英ﾌﾟﾚｾﾞﾝｽEB
    {"OCRB", "IPAGothic"},
    {"Sydnie", "IPAPGothic"},
};

std::mutex g_fontMutex;
tFontFactory g_factory;

} // namespace

std::string SubstituteFontFamily(std::string_view sjisFace)
{
    for (const tFaceSubst& s : kFaceSubst)
        if (sjisFace == s.szFace) return s.szFamily;
    // Faces outside the list (hand-edited projects) go to fontconfig by their own name.
    std::string utf8 = SjisToUtf8(sjisFace);
    return utf8.empty() ? std::string("IPAGothic") : utf8;
}

namespace {

// fontconfig's pick for one family with lang=ja; empty when it gives none that covers Japanese.
std::string MatchFamily(const std::string& family, int* pIndex)
{
    // Freed at exit, so fontconfig's parsed configuration does not show as a leak.
    static const bool bInit = [] {
        if (!FcInit()) return false;
        std::atexit([] { FcFini(); });
        return true;
    }();
    if (!bInit) return {};
    FcPattern* pat = FcPatternCreate();
    if (!pat) return {};
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    std::string file;
    if (match) {
        FcChar8* szFile = nullptr;
        FcLangSet* langs = nullptr;
        int nIndex = 0;
        bool bJa = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch && langs &&
                   FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
        if (bJa && FcPatternGetString(match, FC_FILE, 0, &szFile) == FcResultMatch && szFile) {
            file = reinterpret_cast<const char*>(szFile);
            if (FcPatternGetInteger(match, FC_INDEX, 0, &nIndex) != FcResultMatch) nIndex = 0;
            if (pIndex) *pIndex = nIndex;
        }
        FcPatternDestroy(match);
    }
    return file;
}

} // namespace

std::string MatchFontFile(std::string_view sjisFace, int* pIndex)
{
    std::lock_guard<std::mutex> lock(g_fontMutex);
    std::string file = MatchFamily(SubstituteFontFamily(sjisFace), pIndex);
    // A face that fontconfig resolves to a font without kana and kanji would show boxes.
    if (file.empty()) file = MatchFamily("IPAGothic", pIndex);
    return file;
}

namespace {

class cFreeTypeFace : public cFontFace {
public:
    ~cFreeTypeFace() override
    {
        if (m_face) FT_Done_Face(m_face);
        if (m_lib) FT_Done_FreeType(m_lib);
    }

    bool Open(const std::string& file, int nIndex, int nHeight, int nWidth)
    {
        if (FT_Init_FreeType(&m_lib)) return false;
        if (FT_New_Face(m_lib, file.c_str(), nIndex, &m_face)) return false;
        if (!FT_IS_SCALABLE(m_face)) return false;
        // GDI's positive height is the cell, the face's Windows ascent plus descent, so
        // that its descenders fit the cell too. The IPA fonts' hhea metrics are one em
        // and leave ( ) g j p q y a row or two below the cell.
        int nUpem = m_face->units_per_EM > 0 ? m_face->units_per_EM : 1000;
        int nAscent = m_face->ascender, nDescent = -m_face->descender;
        int nAvg = nUpem / 2;
        if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2))) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                nAscent = os2->usWinAscent;
                nDescent = os2->usWinDescent;
            }
            if (os2->xAvgCharWidth > 0) nAvg = os2->xAvgCharWidth;
        }
        if (nAscent + nDescent <= 0) return false;
        m_nCell = nHeight;
        m_nAscent = (nAscent * nHeight * 2 + (nAscent + nDescent)) / (2 * (nAscent + nDescent));
        long nCharH = static_cast<long>(nHeight) * 64 * nUpem / (nAscent + nDescent);
        long nCharW = nWidth > 0 ? static_cast<long>(nWidth) * 64 * nUpem / nAvg : nCharH;
        return FT_Set_Char_Size(m_face, nCharW, nCharH, 72, 72) == 0;
    }

    int CellHeight() const override { return m_nCell; }

    const tGlyph* Glyph(char32_t cp) override
    {
        auto it = m_memo.find(cp);
        if (it != m_memo.end()) return &it->second;
        // A code point the font lacks draws glyph 0, the font's default glyph.
        FT_UInt nIndex = FT_Get_Char_Index(m_face, cp);
        if (FT_Load_Glyph(m_face, nIndex, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) ||
            FT_Render_Glyph(m_face->glyph, FT_RENDER_MODE_MONO))
            return nullptr;
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        tGlyph g;
        g.nAdvance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.nOffX = slot->bitmap_left;
        g.nOffY = m_nAscent - slot->bitmap_top;
        g.nWidth = static_cast<int>(bm.width);
        g.nHeight = static_cast<int>(bm.rows);
        g.vBits.assign(static_cast<size_t>(g.nWidth) * g.nHeight, 0);
        for (int y = 0; y < g.nHeight; ++y) {
            const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.nWidth; ++x) {
                bool bInk = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
                g.vBits[static_cast<size_t>(y) * g.nWidth + x] = bInk ? 1 : 0;
            }
        }
        g.FindInk();
        if (m_memo.size() >= kMemoMax) m_memo.clear(); // bounded: a text of many distinct kanji cannot grow it
        return &m_memo.emplace(cp, std::move(g)).first->second;
    }

private:
    static constexpr size_t kMemoMax = 4096;
    FT_Library m_lib = nullptr;
    FT_Face m_face = nullptr;
    int m_nCell = 0;
    int m_nAscent = 0;
    std::map<char32_t, tGlyph> m_memo;
};

} // namespace

void SetFontFactory(tFontFactory factory)
{
    std::lock_guard<std::mutex> lock(g_fontMutex);
    g_factory = std::move(factory);
}

std::unique_ptr<cFontFace> CreateFontFace(std::string_view sjisFace, int nHeight, int nWidth)
{
    {
        std::lock_guard<std::mutex> lock(g_fontMutex);
        if (g_factory) return g_factory(sjisFace, nHeight, nWidth);
    }
    if (nHeight <= 0 || nHeight > 1024 || nWidth < 0 || nWidth > 1024) {
        ReportLine("Font: size " + std::to_string(nWidth) + " x " + std::to_string(nHeight) + " refused");
        return nullptr;
    }
    int nIndex = 0;
    std::string file = MatchFontFile(sjisFace, &nIndex);
    if (file.empty()) {
        ReportLine("Font: no Japanese font found for " + std::string(sjisFace) + " (install fonts-ipafont-gothic)");
        return nullptr;
    }
    auto face = std::make_unique<cFreeTypeFace>();
    if (!face->Open(file, nIndex, nHeight, nWidth)) {
        ReportLine("Font: cannot open " + file);
        return nullptr;
    }
    return face;
}

tTextSize MeasureText(cFontFace& font, std::string_view sjis)
{
    tTextSize size;
    size.cy = font.CellHeight();
    for (char32_t cp : SjisToCodePoints(sjis))
        if (const tGlyph* g = font.Glyph(cp)) size.cx += g->nAdvance;
    return size;
}

void tGlyph::FindInk()
{
    nInkX0 = nWidth;
    nInkY0 = nHeight;
    nInkX1 = nInkY1 = -1;
    for (int j = 0; j < nHeight; ++j)
        for (int i = 0; i < nWidth; ++i)
            if (vBits[static_cast<size_t>(j) * nWidth + i]) {
                nInkX0 = std::min(nInkX0, i);
                nInkX1 = std::max(nInkX1, i);
                nInkY0 = std::min(nInkY0, j);
                nInkY1 = std::max(nInkY1, j);
            }
}

namespace {

struct tClip {
    long x0, y0, x1, y1; // half-open
};

void PutGlyph(const tGlyph& g, tPixels& dst, long x, long y, uint32_t nPixel, const tClip& clip)
{
    for (int j = 0; j < g.nHeight; ++j) {
        long py = y + j;
        if (py < clip.y0 || py >= clip.y1) continue;
        for (int i = 0; i < g.nWidth; ++i) {
            long px = x + i;
            if (px < clip.x0 || px >= clip.x1 || !g.vBits[static_cast<size_t>(j) * g.nWidth + i]) continue;
            dst.Put(static_cast<int>(px), static_cast<int>(py), nPixel);
        }
    }
}

// The shift that brings the span [a, b] inside [c, c + n): the least one, or,
// for a span longer than the cell, the one that puts its start at the cell's.
long ShiftInside(long a, long b, long c, long n)
{
    if (a < c || b - a + 1 > n) return c - a;
    if (b >= c + n) return c + n - 1 - b;
    return 0;
}

} // namespace

void DrawText(cFontFace& font, tPixels& dst, int x, int y, std::string_view sjis, uint32_t nPixel)
{
    const tClip clip = {0, 0, dst.nWidth, dst.nHeight};
    long nPen = x;
    for (char32_t cp : SjisToCodePoints(sjis)) {
        const tGlyph* pGlyph = font.Glyph(cp);
        if (!pGlyph) continue;
        PutGlyph(*pGlyph, dst, nPen + pGlyph->nOffX, static_cast<long>(y) + pGlyph->nOffY, nPixel, clip);
        nPen += pGlyph->nAdvance;
        if (nPen > dst.nWidth + 1024L) break; // the rest lies beyond the buffer
    }
}

void DrawTextInCell(cFontFace& font, tPixels& dst, int x, int y, std::string_view sjis, uint32_t nPixel,
                    const tCell& cell)
{
    const tClip clip = {std::max(0L, static_cast<long>(cell.x)), std::max(0L, static_cast<long>(cell.y)),
                        std::min(static_cast<long>(dst.nWidth), static_cast<long>(cell.x) + cell.w),
                        std::min(static_cast<long>(dst.nHeight), static_cast<long>(cell.y) + cell.h)};
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) return;
    long nPen = x;
    for (char32_t cp : SjisToCodePoints(sjis)) {
        const tGlyph* pGlyph = font.Glyph(cp);
        if (!pGlyph) continue;
        const tGlyph& g = *pGlyph;
        if (g.nInkX1 >= 0) {
            long gx = nPen + g.nOffX, gy = static_cast<long>(y) + g.nOffY;
            gx += ShiftInside(gx + g.nInkX0, gx + g.nInkX1, cell.x, cell.w);
            gy += ShiftInside(gy + g.nInkY0, gy + g.nInkY1, cell.y, cell.h);
            PutGlyph(g, dst, gx, gy, nPixel, clip);
        }
        nPen += g.nAdvance;
    }
}

} // namespace platform
