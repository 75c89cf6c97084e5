// Fonts and text windows: text laid out on a fixed grid (character pitch by
// line pitch), rendered by the font stand-in, optionally through two glyph
// caches of pre-rendered characters that later text is blitted from.
#pragma once
#include "gfx/Device.h"
#include "platform/font.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h" // TW_PRINTF

// One glyph cache: cells of one size on one surface, slot s at column
// s mod columns, row s / columns.
class FastFont {
public:
    struct tEntry {
        char szChar[4]; // the character's one or two bytes and a NUL
        int32_t nSlot;
        int32_t x, y;
    };

    FastFont() = default;
    ~FastFont();
    FastFont(const FastFont&) = delete;
    FastFont& operator=(const FastFont&) = delete;

    // The cache surface of columns x rows cells with the transparent colour; false when it cannot be made.
    bool Create(int32_t nKind, int32_t nCellW, int32_t nCellH, int32_t nCols, int32_t nRows);
    int32_t Add(const char* szChar);
    int32_t DrawCode(DDSURFACEDATA* lpSD, int32_t x, int32_t y, uint8_t nCode, int32_t bTrans);
    int32_t DrawSearch(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szChar, int32_t bTrans);

    int32_t m_nKind = 0; // 0 half-width, 1 full-width
    int32_t m_nCellW = 0, m_nCellH = 0;
    int32_t m_nCols = 0, m_nRows = 0;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
    DDSURFACEDATA m_SD;
    std::vector<tEntry> m_lEntries; // in the order of adding

private:
    std::map<uint16_t, int32_t> m_index; // character -> first entry, so a search is not a walk of 1,024 entries
};

// The descriptor of one fixed font.
struct cFontDesc {
    char szFace[256] = {};
    int32_t nWidth = 0, nHeight = 0;
    int32_t nCharPitch = 0, nLinePitch = 0;
    int32_t nColor = 0;
    int32_t nWindowPicture = 0;
    int32_t nFrameThickness = 0, nFrameColor = 0;
    int32_t nGlyphPicture = 0;
    int32_t nCacheMode = 0; // 0 off, 1 on, 2 as configured
};

class Font {
public:
    Font() = default;
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    void Create(const char* szFace, int32_t nWidth, int32_t nHeight, int32_t nCharPitch, int32_t nLinePitch,
                int32_t nColor, DDSURFACEDATA* lpWindowSD, int32_t nFrameThickness, int32_t nFrameColor,
                DDSURFACEDATA* lpGlyphSD, int32_t nCacheMode);
    int32_t Draw(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szText, int32_t nFlags = 0);
    int32_t Printf(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szFormat, ...) TW_PRINTF(5, 6);
    void GetTextExtent(const char* szText, int32_t* pWidth, int32_t* pHeight) const;
    void DrawWindow(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h);
    int32_t DrawTextWindowEx(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                             int32_t nMargin);
    int32_t DrawTextWindow(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szText,
                           int32_t nMargin);
    int32_t PrintfWindow(DDSURFACEDATA* lpSD, int32_t x, int32_t y, int32_t w, int32_t h, const char* szFormat, ...)
        TW_PRINTF(7, 8);
    void Restore();
    void Release();

    void RenderHalfCache();
    void RenderFullAddCache();

    int32_t m_nId = 0;
    // The GDI font and the D3DX font are one stand-in object; the sprite needs none.
    std::unique_ptr<platform::cFontFace> lpFont;
    const char* m_szFace = nullptr;
    int32_t m_nWidth = 0, m_nHeight = 0;
    int32_t m_nCharPitch = 0, m_nLinePitch = 0;
    int32_t m_nColorNum = 0;
    uint32_t m_dwColor = 0; // Direct3D: 0xFFRRGGBB; DirectDraw: a GDI colour 0x00BBGGRR
    int32_t bCentre = 0;
    DDSURFACEDATA Work;
    DDSURFACEDATA* m_lpWindowSD = nullptr;
    int32_t m_nFrameThickness = 0, m_nFrameColor = 0;
    DDSURFACEDATA* m_lpGlyphSD = nullptr;
    int32_t bGlyph = 0;
    int32_t m_nCacheMode = 0;
    std::unique_ptr<FastFont> m_lpFastFont_Half;
    std::unique_ptr<FastFont> m_lpFastFont_FullAdd;

private:
    void DrawString(DDSURFACEDATA* lpDrawSD, int32_t x, int32_t y, const char* szText, int32_t nFlags,
                    DDSURFACEDATA* lpFinalSD, int32_t nFinalX, int32_t nFinalY);
    void DrawGlyph(DDSURFACEDATA* lpSD, int32_t cx, int32_t cy, const char* pChar, int32_t nBytes);
    void DrawGlyphPictures(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const char* szText);
    void RenderIntoCache(FastFont& cache, const std::string& text);
    void RenderCacheCell(FastFont& cache, const FastFont::tEntry& e);
    void FreeCaches();
    uint32_t TextPixel(const platform::tPixels& px) const;

    std::string m_strFace;
    int32_t m_bCreated = 0;
    int32_t m_bCacheCentre = 0; // the centring the caches were first rendered with
};

// Every created font, walked by the device-loss handling.
const std::vector<Font*>& DDFontList();

int32_t DDCreateFonts(Font fonts[], const cFontDesc descs[], int32_t nCount);
int32_t DDCreateDigitSurfaces(DDSURFACEDATA surfaces[], const cSurfaceDesc descs[], int32_t nCount, Font fonts[],
                              const cFontDesc fontDescs[]);
int32_t DDRenderDigitStrip(DDSURFACEDATA* lpSD, Font& font);
