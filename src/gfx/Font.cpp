#include "gfx/Font.h"

#include "base/Text.h"
#include "gfx/Batch.h"
#include "gfx/Blit.h"
#include "gfx/Fill.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"
#include "gfx/Shape.h"
#include "platform/messages.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The characters the full-width cache holds from the start, in slot order (256).
const char kPresetChars[] =
    // ０１２３４５６７８９ー～、。．！？「」（）・…※→↑↓←＋－＝○
    "\x82O\x82P\x82Q\x82R\x82S\x82T\x82U\x82V\x82W\x82X\x81[\x81`\x81" "A\x81" "B\x81" "D\x81I\x81H\x81u\x81v\x81i\x81j\x81" "E\x81" "c\x81\xA6\x81\xA8\x81\xAA\x81\xAB\x81\xA9\x81{\x81|\x81\x81\x81\x9B"
    // ●×ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄ
    "\x81\x9C\x81~\x82`\x82" "a\x82" "b\x82" "c\x82" "d\x82" "e\x82" "f\x82g\x82h\x82i\x82j\x82k\x82l\x82m\x82n\x82o\x82p\x82q\x82r\x82s\x82t\x82u\x82v\x82w\x82x\x82y\x82\x81\x82\x82\x82\x83\x82\x84"
    // ｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこ
    "\x82\x85\x82\x86\x82\x87\x82\x88\x82\x89\x82\x8A\x82\x8B\x82\x8C\x82\x8D\x82\x8E\x82\x8F\x82\x90\x82\x91\x82\x92\x82\x93\x82\x94\x82\x95\x82\x96\x82\x97\x82\x98\x82\x99\x82\x9A\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB\x82\xAD\x82\xAF\x82\xB1"
    // さしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれ
    "\x82\xB3\x82\xB5\x82\xB7\x82\xB9\x82\xBB\x82\xBD\x82\xBF\x82\xC2\x82\xC4\x82\xC6\x82\xC8\x82\xC9\x82\xCA\x82\xCB\x82\xCC\x82\xCD\x82\xD0\x82\xD3\x82\xD6\x82\xD9\x82\xDC\x82\xDD\x82\xDE\x82\xDF\x82\xE0\x82\xE2\x82\xE4\x82\xE6\x82\xE7\x82\xE8\x82\xE9\x82\xEA"
    // ろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅ
    "\x82\xEB\x82\xED\x82\xF0\x82\xF1\x82\xAA\x82\xAC\x82\xAE\x82\xB0\x82\xB2\x82\xB4\x82\xB6\x82\xB8\x82\xBA\x82\xBC\x82\xBE\x82\xC0\x82\xC3\x82\xC5\x82\xC7\x82\xCE\x82\xD1\x82\xD4\x82\xD7\x82\xDA\x82\xCF\x82\xD2\x82\xD5\x82\xD8\x82\xDB\x82\x9F\x82\xA1\x82\xA3"
    // ぇぉっゃゅょアイウエオカキクケコサシスセソタチツテトナニヌネノハ
    "\x82\xA5\x82\xA7\x82\xC1\x82\xE1\x82\xE3\x82\xE5\x83" "A\x83" "C\x83" "E\x83G\x83I\x83J\x83L\x83N\x83P\x83R\x83T\x83V\x83X\x83Z\x83\\\x83^\x83`\x83" "c\x83" "e\x83g\x83i\x83j\x83k\x83l\x83m\x83n"
    // ヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズゼゾダヂ
    "\x83q\x83t\x83w\x83z\x83}\x83~\x83\x80\x83\x81\x83\x82\x83\x84\x83\x86\x83\x88\x83\x89\x83\x8A\x83\x8B\x83\x8C\x83\x8D\x83\x8F\x83\x92\x83\x93\x83K\x83M\x83O\x83Q\x83S\x83U\x83W\x83Y\x83[\x83]\x83_\x83" "a"
    // ヅデトバビブベボヴパピプペポァィゥェォッャュョ□■☆★％＆＜＞：
    "\x83" "d\x83" "f\x83g\x83o\x83r\x83u\x83x\x83{\x83\x94\x83p\x83s\x83v\x83y\x83|\x83@\x83" "B\x83" "D\x83" "F\x83H\x83" "b\x83\x83\x83\x85\x83\x87\x81\xA0\x81\xA1\x81\x99\x81\x9A\x81\x93\x81\x95\x81\x83\x81\x84\x81" "F"
    ;

// ※フォントクラスで文字間が未設定！
const char kMsgNoPitch[] = "\x81\xA6\x83t\x83H\x83\x93\x83g\x83N\x83\x89\x83X\x82\xC5\x95\xB6\x8E\x9A\x8A\xD4\x82\xAA\x96\xA2\x90\xDD\x92\xE8\x81I";

std::vector<Font*> g_fonts;
int32_t g_nRestoreHook = 0;

void AddToFontList(Font* f)
{
    if (std::find(g_fonts.begin(), g_fonts.end(), f) != g_fonts.end()) return;
    g_fonts.push_back(f);
    if (!g_nRestoreHook) {
        tDDRestoreHook hook;
        hook.Restore = [] {
            for (Font* p : g_fonts) p->Restore();
        };
        g_nRestoreHook = DDAddRestoreHook(hook);
    }
}

void RemoveFromFontList(Font* f)
{
    g_fonts.erase(std::remove(g_fonts.begin(), g_fonts.end(), f), g_fonts.end());
    if (g_fonts.empty() && g_nRestoreHook) {
        DDRemoveRestoreHook(g_nRestoreHook);
        g_nRestoreHook = 0;
    }
}

// The memory of a surface as it is drawn on (linked record and virtual back buffer resolved).
platform::tPixels* TargetPixels(DDSURFACEDATA* lpSD)
{
    if (lpDTCon) {
        DDResolveLinkedSurface(&lpSD);
        DDUseVirBackBuffer(&lpSD);
        return lpSD->lpDT && lpSD->lpDT->lpSurface ? &lpSD->lpDT->lpSurface->px : nullptr;
    }
    if (lpDDCon) return lpSD->lpDDData && lpSD->lpDDData->lpDDSurface ? &lpSD->lpDDData->lpDDSurface->px : nullptr;
    return nullptr;
}

uint16_t CharKey(const char* p) { return static_cast<uint16_t>(static_cast<uint8_t>(p[0]) << 8 | static_cast<uint8_t>(p[1])); }

void RestoreTarget()
{
    if (lpDTCon && lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
}

} // namespace

const std::vector<Font*>& DDFontList() { return g_fonts; }

// ---------------------------------------------------------------- FastFont
FastFont::~FastFont() { DDFreeSurface(&m_SD); }

bool FastFont::Create(int32_t nKind, int32_t nCellW, int32_t nCellH, int32_t nCols, int32_t nRows)
{
    m_nKind = nKind;
    m_nCellW = nCellW;
    m_nCellH = nCellH;
    m_nCols = nCols;
    m_nRows = nRows;
    m_nCapacity = nCols * nRows;
    m_nCount = 0;
    m_lEntries.clear();
    m_index.clear();
    if (nCols <= 0 || nRows <= 0) return false;
    return DDCreateSurface(&m_SD, nCols * nCellW, nRows * nCellH, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0);
}

int32_t FastFont::Add(const char* szChar)
{
    if (m_nCount >= m_nCapacity) return 0;
    tEntry e = {};
    std::memcpy(e.szChar, szChar, std::min<size_t>(std::strlen(szChar), 2));
    e.nSlot = m_nCount;
    e.x = (m_nCount % m_nCols) * m_nCellW;
    e.y = (m_nCount / m_nCols) * m_nCellH;
    m_index.emplace(CharKey(e.szChar), static_cast<int32_t>(m_lEntries.size()));
    m_lEntries.push_back(e);
    ++m_nCount;
    return 1;
}

int32_t FastFont::DrawCode(DDSURFACEDATA* lpSD, int32_t x, int32_t y, uint8_t nCode, int32_t bTrans)
{
    return DDBlt(lpSD, x, y, m_nCellW, m_nCellH, &m_SD, (nCode % m_nCols) * m_nCellW, (nCode / m_nCols) * m_nCellH,
                 bTrans);
}

int32_t FastFont::DrawSearch(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szChar, int32_t bTrans)
{
    auto it = m_index.find(CharKey(szChar));
    if (it == m_index.end()) return 0;
    const tEntry& e = m_lEntries[static_cast<size_t>(it->second)];
    DDBlt(lpSD, x, y, m_nCellW, m_nCellH, &m_SD, e.x, e.y, bTrans);
    return 1;
}

// ---------------------------------------------------------------- Font
// A font released at shutdown does nothing more here, so static fonts never reach
// the device or the font list after those are gone.
Font::~Font()
{
    if (m_bCreated) Release();
}

void Font::Create(const char* szFace, int32_t nWidth, int32_t nHeight, int32_t nCharPitch, int32_t nLinePitch,
                  int32_t nColor, DDSURFACEDATA* lpWindowSD, int32_t nFrameThickness, int32_t nFrameColor,
                  DDSURFACEDATA* lpGlyphSD, int32_t nCacheMode)
{
    if (!lpDTCon && !lpDDCon) return;
    // A font's face name holds at most 31 bytes, cut between characters.
    m_strFace.clear();
    for (const char* p = szFace ? szFace : ""; *p;) {
        size_t n = IsDoubleByteChar(p) ? 2 : 1;
        if (m_strFace.size() + n > 31) break;
        m_strFace.append(p, n);
        p += n;
    }
    m_szFace = m_strFace.c_str();
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nCharPitch = nCharPitch;
    m_nLinePitch = nLinePitch;
    m_nColorNum = std::clamp(nColor, 0, 255); // a palette number from project data
    m_lpWindowSD = lpWindowSD;
    m_nFrameThickness = nFrameThickness;
    m_nFrameColor = nFrameColor;
    m_lpGlyphSD = lpGlyphSD;
    m_nCacheMode = nCacheMode;
    const PALETTEENTRY& pe = MainPalette[m_nColorNum];
    if (lpDTCon) m_dwColor = 0xFF000000u | uint32_t(pe.peRed) << 16 | uint32_t(pe.peGreen) << 8 | pe.peBlue;
    else m_dwColor = uint32_t(pe.peRed) | uint32_t(pe.peGreen) << 8 | uint32_t(pe.peBlue) << 16;

    lpFont = platform::CreateFontFace(m_strFace, nHeight, nWidth);
    if (!Work.lpDT && !Work.lpDDData) {
        if (!DDCreateSurface(&Work, BackBuffer.nWidth, BackBuffer.nHeight, 1, 0, DTMEMORYTYPE_VIDEO_RT, nullptr, 0)) {
            LogDebug("DDCreateSurface Font::Work");
            if (lpDDCon) {
                platform::PostMainWindowMessage(platform::WM_CLOSE);
                return;
            }
        }
    }
    m_nId = lpDTCon ? lpDTCon->nFontId++ : lpDDCon->nFontId++;
    AddToFontList(this);
    m_bCreated = 1;

    FreeCaches();
    if (m_nCacheMode == 0) return;
    if (m_nCharPitch <= 0 || m_nLinePitch <= 0) {
        LogDebug(kMsgNoPitch);
        return;
    }
    int32_t nCols, nRows;
    if (lpDTCon) {
        nCols = std::min(1024 / m_nCharPitch, 32);
        nRows = std::min(1024 / m_nLinePitch, 32);
    } else {
        nCols = std::min(BackBuffer.nWidth / m_nCharPitch, 32);
        nRows = std::min(BackBuffer.nHeight / m_nLinePitch, 30);
    }
    m_lpFastFont_Half = std::make_unique<FastFont>();
    if (!m_lpFastFont_Half->Create(0, m_nCharPitch, m_nLinePitch, 16, 16)) {
        m_lpFastFont_Half.reset();
        LogDebug("m_lpFastFont_Half Err");
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        return;
    }
    m_lpFastFont_FullAdd = std::make_unique<FastFont>();
    if (!m_lpFastFont_FullAdd->Create(1, m_nCharPitch, m_nLinePitch, nCols, nRows)) {
        m_lpFastFont_FullAdd.reset();
        LogDebug("m_lpFastFont_FullAdd Err");
        platform::PostMainWindowMessage(platform::WM_CLOSE);
        return;
    }
    // A restore renders the caches again as they are rendered now, whatever the centring is then.
    m_bCacheCentre = bCentre;
    RenderHalfCache();
    RenderFullAddCache();
}

void Font::FreeCaches()
{
    m_lpFastFont_Half.reset();
    m_lpFastFont_FullAdd.reset();
}

void Font::RenderIntoCache(FastFont& cache, const std::string& text)
{
    int32_t nMode = m_nCacheMode, bGlyphOn = bGlyph, bCentreOn = bCentre;
    m_nCacheMode = 0;
    bGlyph = 0;
    bCentre = m_bCacheCentre;
    DDFillSurface(&cache.m_SD, 0);
    Draw(&cache.m_SD, 0, 0, text.c_str(), 0);
    m_nCacheMode = nMode;
    bGlyph = bGlyphOn;
    bCentre = bCentreOn;
}

void Font::RenderHalfCache()
{
    if (!m_lpFastFont_Half) return;
    // Line j holds the codes 16j to 16j + 15; line 0 (the control codes) stays empty.
    std::string text;
    for (int j = 0; j < 16; ++j) {
        if (j) {
            text += '\n';
            for (int k = 0; k < 16; ++k) text += static_cast<char>(16 * j + k);
        }
    }
    RenderIntoCache(*m_lpFastFont_Half, text);
}

void Font::RenderFullAddCache()
{
    FastFont* cache = m_lpFastFont_FullAdd.get();
    if (!cache) return;
    if (cache->m_nCount == 0) {
        for (const char* p = kPresetChars; p[0] && p[1]; p += 2) {
            char ch[3] = {p[0], p[1], 0};
            if (!cache->Add(ch)) break;
        }
    }
    std::string text;
    int32_t n = 0;
    for (const FastFont::tEntry& e : cache->m_lEntries) {
        text += e.szChar;
        if (++n % cache->m_nCols == 0) text += '\n';
    }
    RenderIntoCache(*cache, text);
}

// One character added on demand, rendered into its cell.
void Font::RenderCacheCell(FastFont& cache, const FastFont::tEntry& e)
{
    bool bPal8 = lpDDCon && lpDD && DDMode.nBpp == 8;
    if (bPal8) {
        const PALETTEENTRY& m = MainPalette[m_nColorNum];
        platform::tDDPaletteEntry pe = {m.peRed, m.peGreen, m.peBlue, m.peFlags};
        lpDD->SetPaletteEntries(m_nColorNum, 1, &pe);
    }
    // Placed as the preset characters were when the cache was made.
    int32_t bCentreOn = bCentre;
    bCentre = m_bCacheCentre;
    DrawGlyph(&cache.m_SD, e.x, e.y, e.szChar, 2);
    bCentre = bCentreOn;
    if (bPal8) {
        const PALETTEENTRY& w = WorkPalette[m_nColorNum];
        platform::tDDPaletteEntry pe = {w.peRed, w.peGreen, w.peBlue, w.peFlags};
        lpDD->SetPaletteEntries(m_nColorNum, 1, &pe);
    }
}

void Font::GetTextExtent(const char* szText, int32_t* pWidth, int32_t* pHeight) const
{
    int32_t nWidest = 0, nLines = 0;
    std::string line;
    const char* p = szText ? szText : "";
    for (;;) {
        const char* e = std::strchr(p, '\n');
        line.assign(p, e ? static_cast<size_t>(e - p) : std::strlen(p));
        nWidest = std::max(nWidest, CountMbChars(line.c_str()));
        ++nLines;
        if (!e) break;
        p = e + 1;
    }
    if (pWidth) *pWidth = nWidest * m_nCharPitch;
    if (pHeight) *pHeight = nLines * m_nLinePitch;
}

namespace {

// Each line of a text, split at line feeds.
template <class F> void ForEachLine(const char* szText, F f)
{
    const char* p = szText;
    for (int32_t i = 0;; ++i) {
        const char* e = std::strchr(p, '\n');
        f(i, std::string_view(p, e ? static_cast<size_t>(e - p) : std::strlen(p)));
        if (!e) break;
        p = e + 1;
    }
}

} // namespace

int32_t Font::Draw(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szText, int32_t nFlags)
{
    if (!lpSD || !szText || !m_bCreated) return 0;
    if (lpDTCon) {
        DDSURFACEDATA* lpTarget = lpSD;
        DDResolveLinkedSurface(&lpTarget);
        DDUseVirBackBuffer(&lpTarget);
        if (!lpTarget->lpDT) return 0;
        if (lpTarget->lpDT->nMemType == DTMEMORYTYPE_VIDEO_RT && lpTarget->lpDT->bRenderTarget) {
            if (m_nCacheMode == 0 && (!DDBeginScene() || !DDSetRenderTarget(0, lpTarget))) return 0;
            DrawString(lpTarget, x, y, szText, nFlags, lpTarget, x, y);
            if (m_nCacheMode == 0) RestoreTarget();
            DrawGlyphPictures(lpTarget, x, y, szText);
            return 1;
        }
    }
    if (!Work.lpDT && !Work.lpDDData) return 0;
    // Through Work: rendered at (0, 0), then blitted with the transparent colour.
    int32_t w = 0, h = 0;
    if (m_nCharPitch > 0) {
        GetTextExtent(szText, &w, &h);
    } else if (lpFont) {
        ForEachLine(szText, [&](int32_t i, std::string_view line) {
            w = std::max(w, platform::MeasureText(*lpFont, line).cx);
            h = (i + 1) * m_nLinePitch;
        });
    }
    DDBoxFill(&Work, 0, 0, w, h, 0);
    if (lpDTCon && m_nCacheMode == 0 && (!DDBeginScene() || !DDSetRenderTarget(0, &Work))) return 0;
    DrawString(&Work, 0, 0, szText, nFlags, lpSD, x, y);
    if (lpDTCon && m_nCacheMode == 0) RestoreTarget();
    if (lpDTCon) DrawGlyphPictures(&Work, 0, 0, szText);
    DDBlt(lpSD, x, y, w, h, &Work, 0, 0, 1);
    if (!lpDTCon) DrawGlyphPictures(lpSD, x, y, szText);
    return 1;
}

int32_t Font::Printf(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    char szBuf[kFormatMax + 1];
    std::vsnprintf(szBuf, sizeof szBuf, szFormat ? szFormat : "", ap);
    va_end(ap);
    return Draw(lpSD, x, y, szBuf);
}

void Font::DrawString(DDSURFACEDATA* lpDrawSD, int32_t x, int32_t y, const char* szText, int32_t nFlags,
                      DDSURFACEDATA* lpFinalSD, int32_t nFinalX, int32_t nFinalY)
{
    DDBeginBatch(1);
    bool bCache = m_nCacheMode != 0 && m_lpFastFont_Half && m_lpFastFont_FullAdd;
    if (m_nCharPitch > 0) {
        int32_t px = 0, py = 0;
        for (const char* p = szText; *p;) {
            uint8_t c = static_cast<uint8_t>(*p);
            if (IsDoubleByteChar(p)) {
                char ch[3] = {p[0], p[1], 0};
                if (c == 0x81 && static_cast<uint8_t>(p[1]) == 0x40) {
                    DrawGlyph(lpDrawSD, x + px, y + py, p, 2); // the full-width space is never cached
                } else if (!bCache) {
                    DrawGlyph(lpDrawSD, x + px, y + py, p, 2);
                } else if (!m_lpFastFont_FullAdd->DrawSearch(lpFinalSD, nFinalX + px, nFinalY + py, ch, 1)) {
                    FastFont& cache = *m_lpFastFont_FullAdd;
                    if (cache.Add(ch)) {
                        RenderCacheCell(cache, cache.m_lEntries.back());
                        cache.DrawSearch(lpFinalSD, nFinalX + px, nFinalY + py, ch, 1);
                    } else {
                        DrawGlyph(lpDrawSD, x + px, y + py, p, 2); // a full cache is no error
                    }
                }
                p += 2;
            } else {
                if (c == '\n') {
                    px = 0;
                    py += m_nLinePitch;
                    ++p;
                    continue;
                }
                if (c == ' ') {
                } else if (c >= 'a' && c <= 'z' && bGlyph && m_lpGlyphSD && nFlags == 0) {
                    // left to the picture pass
                } else if (bCache) {
                    m_lpFastFont_Half->DrawCode(lpFinalSD, nFinalX + px, nFinalY + py, c, 1);
                } else {
                    DrawGlyph(lpDrawSD, x + px, y + py, p, 1);
                }
                ++p;
            }
            px += m_nCharPitch;
        }
    } else if (lpFont) {
        platform::tPixels* px = TargetPixels(lpDrawSD);
        if (px) {
            uint32_t nPixel = TextPixel(*px);
            ForEachLine(szText, [&](int32_t i, std::string_view line) {
                platform::DrawText(*lpFont, *px, x, y + i * m_nLinePitch, line, nPixel);
            });
        }
    }
    DDEndBatch();
}

// The font's colour as a pixel of the surface drawn on.
uint32_t Font::TextPixel(const platform::tPixels& px) const
{
    if (lpDTCon) return platform::ArgbToPixel(px.fmt, m_dwColor);
    // GDI on a palette screen matches the colour to its palette entry; on 16 and 32
    // bits the entry's pixel is taken as the fills take it, so text and frames agree.
    return PalNumToRGB(static_cast<uint32_t>(m_nColorNum));
}

void Font::DrawGlyph(DDSURFACEDATA* lpSD, int32_t cx, int32_t cy, const char* pChar, int32_t nBytes)
{
    if (!lpFont || !lpSD) return;
    std::string_view ch(pChar, static_cast<size_t>(nBytes));
    int32_t gx, gy;
    if (bCentre) {
        platform::tTextSize s = platform::MeasureText(*lpFont, ch);
        gx = cx + (m_nCharPitch >> 1) - (s.cx >> 1);
        gy = cy + (m_nLinePitch >> 1) - (s.cy >> 1);
    } else if (nBytes == 1) {
        gx = cx + (m_nCharPitch >> 3);
        gy = cy + (m_nLinePitch >> 4) - 1;
    } else {
        gx = cx;
        gy = cy;
    }
    bool bBracket = lpDTCon && m_nCacheMode != 0;
    if (bBracket && (!DDBeginScene() || !DDSetRenderTarget(0, lpSD))) return;
    if (platform::tPixels* px = TargetPixels(lpSD)) {
        // Kept inside its cell, so a cell of the caches holds the whole glyph and nothing of its neighbours.
        platform::DrawTextInCell(*lpFont, *px, gx, gy, ch, TextPixel(*px), {cx, cy, m_nCharPitch, m_nLinePitch});
    }
    if (bBracket) RestoreTarget();
}

void Font::DrawGlyphPictures(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szText)
{
    if (!bGlyph || !m_lpGlyphSD || m_nCharPitch <= 0) return;
    DDBeginBatch(0);
    int32_t px = 0, py = 0;
    for (const char* p = szText; *p;) {
        if (IsDoubleByteChar(p)) {
            p += 2;
        } else {
            char c = *p++;
            if (c == '\n') {
                px = 0;
                py += m_nLinePitch;
                continue;
            }
            if (c >= 'a' && c <= 'z')
                DDBlt(lpSD, x + px, y + py, m_nCharPitch, m_nLinePitch, m_lpGlyphSD, m_nCharPitch * (c - 'a'), 0, 1);
        }
        px += m_nCharPitch;
    }
    DDEndBatch();
}

void Font::DrawWindow(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int32_t nPicW = m_lpWindowSD ? m_lpWindowSD->nWidth : 0, nPicH = m_lpWindowSD ? m_lpWindowSD->nHeight : 0;
    if (x == 10000) x = nPicW / 2 - w / 2;
    if (y == 10000) y = nPicH / 2 - h / 2;
    DDBltFrame(lpSD, x, y, w, h, m_lpWindowSD, m_nFrameThickness, static_cast<uint32_t>(m_nFrameColor));
}

int32_t Font::DrawTextWindowEx(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                               int32_t nMargin)
{
    if (!szText) szText = "";
    if (w == 0 || h == 0) {
        int32_t tw = 0, th = 0;
        if (m_nCharPitch > 0) {
            GetTextExtent(szText, &tw, &th);
        } else if (lpFont) {
            ForEachLine(szText, [&](int32_t i, std::string_view line) {
                tw = std::max(tw, platform::MeasureText(*lpFont, line).cx);
                th = (i + 1) * m_nLinePitch;
            });
        }
        if (w == 0) w = nMargin + tw;
        if (h == 0) h = th;
    }
    int32_t nPicW = m_lpWindowSD ? m_lpWindowSD->nWidth : 0, nPicH = m_lpWindowSD ? m_lpWindowSD->nHeight : 0;
    if (x == 10000) x = nPicW / 2 - w / 2;
    if (y == 10000) y = nPicH / 2 - h / 2;
    DrawWindow(lpSD, x, y, w, h);
    return Draw(lpSD, x + nMargin, y, szText);
}

int32_t Font::DrawTextWindow(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                             int32_t nMargin)
{
    return DrawTextWindowEx(lpSD, x, y, w, h, szText, nMargin);
}

int32_t Font::PrintfWindow(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szFormat, ...)
{
    va_list ap;
    va_start(ap, szFormat);
    char szBuf[kFormatMax + 1];
    std::vsnprintf(szBuf, sizeof szBuf, szFormat ? szFormat : "", ap);
    va_end(ap);
    return DrawTextWindowEx(lpSD, x, y, w, h, szBuf, 0);
}

void Font::Restore()
{
    if (!m_bCreated) return;
    if (lpDTCon) {
        Work.bLost = 0;
        if (m_lpFastFont_Half && m_lpFastFont_Half->m_SD.bLost) {
            RenderHalfCache();
            m_lpFastFont_Half->m_SD.bLost = 0;
        }
        if (m_lpFastFont_FullAdd && m_lpFastFont_FullAdd->m_SD.bLost) {
            RenderFullAddCache();
            m_lpFastFont_FullAdd->m_SD.bLost = 0;
        }
        return;
    }
    if (!lpDD) return;
    auto lost = [](DDSURFACEDATA& sd) {
        return sd.lpDDData && sd.lpDDData->lpDDSurface && sd.lpDDData->lpDDSurface->bLost;
    };
    if (lost(Work)) lpDD->Restore(Work.lpDDData->lpDDSurface);
    if (m_lpFastFont_Half && lost(m_lpFastFont_Half->m_SD)) {
        lpDD->Restore(m_lpFastFont_Half->m_SD.lpDDData->lpDDSurface);
        RenderHalfCache();
    }
    if (m_lpFastFont_FullAdd && lost(m_lpFastFont_FullAdd->m_SD)) {
        lpDD->Restore(m_lpFastFont_FullAdd->m_SD.lpDDData->lpDDSurface);
        RenderFullAddCache();
    }
}

void Font::Release()
{
    lpFont.reset();
    FreeCaches();
    DDFreeSurface(&Work);
    RemoveFromFontList(this);
    m_bCreated = 0;
}

// ---------------------------------------------------------------- the fixed fonts
int32_t DDCreateFonts(Font fonts[], const cFontDesc descs[], int32_t nCount)
{
    for (int32_t i = 0; i < nCount; ++i) {
        const cFontDesc& d = descs[i];
        auto fixed = [](int32_t n) -> DDSURFACEDATA* {
            return DDMode.lpSurfaceTable && n >= 0 && n < DDMode.nSurfaceCount ? &DDMode.lpSurfaceTable[n] : nullptr;
        };
        fonts[i].Create(d.szFace, d.nWidth, d.nHeight, d.nCharPitch, d.nLinePitch, d.nColor, fixed(d.nWindowPicture),
                        d.nFrameThickness, d.nFrameColor, fixed(d.nGlyphPicture), d.nCacheMode);
    }
    return 1;
}

int32_t DDRenderDigitStrip(DDSURFACEDATA* lpSD, Font& font)
{
    DDFillSurface(lpSD, 0);
    return font.Draw(lpSD, 0, 0, "0123456789");
}

int32_t DDCreateDigitSurfaces(DDSURFACEDATA surfaces[], const cSurfaceDesc descs[], int32_t nCount, Font fonts[],
                              const cFontDesc fontDescs[])
{
    for (int32_t i = 0; i < nCount; ++i) {
        const cSurfaceDesc& d = descs[i];
        DDSURFACEDATA* lpLinked = d.lpLinked && i > 0 ? &surfaces[i - 1] : nullptr;
        // A strip that cannot be made stays empty (its creation says why where
        // it can); the others are still made, and the result is 1 all the same.
        if (!DDCreateSurface(&surfaces[i], 10 * fontDescs[i].nCharPitch, fontDescs[i].nLinePitch, d.bTrans,
                             d.nMemoryType, d.nDTMemoryType, lpLinked, 0))
            continue;
        DDRenderDigitStrip(&surfaces[i], fonts[i]);
    }
    return 1;
}
