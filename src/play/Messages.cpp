#include "play/Messages.h"

#include <algorithm>

#include "base/Text.h"
#include "base/Trunc.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Fill.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "gfx/Surface.h"
#include "objects/CharaBase.h"
#include "objects/CharaDraw.h"
#include "objects/PlayWorld.h"
#include "play/PlayScene.h"
#include "platform/messages.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "project/SaveData.h"

namespace {

// A reference's variable number is read digit by digit; anything past this is
// out of range already, so the reading stops growing there.
constexpr int64_t kNumberCap = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

void cMessageWin::ExpandVars(std::string& strText, cPlayWorld& world)
{
    size_t i = 0;
    while (i < strText.size()) {
        if (i + 1 < strText.size() && IsDoubleByteChar(strText.c_str() + i)) {
            i += 2;
            continue;
        }
        if (strText[i] != '#') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        int64_t nNumber = 0;
        int32_t nDigits = 0;
        bool bC = false, bS = false, bOptions = false, bPlus = false, bZeros = false;
        int32_t nWidth = 0;
        while (j < strText.size()) {
            const char c = strText[j];
            if (!bOptions) {
                if (IsDigit(c)) {
                    nNumber = std::min(nNumber * 10 + (c - '0'), kNumberCap);
                    ++nDigits;
                } else if (c == 'C' || c == 'c') {
                    bC = true;
                } else if (c == 'S' || c == 's') {
                    bS = true;
                } else if (c == '_') {
                    bOptions = true;
                } else {
                    break;
                }
            } else {
                if (IsDigit(c)) nWidth = c - '0';
                else if (c == 'P' || c == 'p') bPlus = true;
                else if (c == 'Z' || c == 'z') bZeros = true;
                else break; // a second "_" ends the reference as any other character
            }
            ++j;
        }
        // A dot that ends the reference belongs to it.
        if (j < strText.size() && strText[j] == '.') ++j;
        if (!(bC || bS) || nDigits == 0 || nNumber < 1 || nNumber > 1000) {
            ++i;
            continue;
        }
        const int32_t n = static_cast<int32_t>(nNumber);
        const int32_t nValue = bC ? SaveData.m_vCommonVar.At(n) : world.m_StageVars.At(n);
        std::string strValue;
        FormatNumber(strValue, nValue, nWidth, bZeros ? 1 : 0, bPlus ? 1 : 0);
        strText.replace(i, j - i, strValue);
        i += strValue.size();
    }
}

void MeasureText(int32_t& nWidth, int32_t& nHeight, const std::string& strText)
{
    // Font 1 lays text out on its grid: the widest line in characters, the lines.
    const cFontDesc& font = FontDescs[1];
    int32_t nMost = 0, nLines = 0;
    size_t nStart = 0;
    for (;;) {
        const size_t nEnd = strText.find('\n', nStart);
        const std::string strLine = strText.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        nMost = std::max(nMost, CountMbChars(strLine.c_str()));
        ++nLines;
        if (nEnd == std::string::npos) break;
        nStart = nEnd + 1;
    }
    nWidth = WrapInt32(int64_t{nMost} * font.nCharPitch + 2);
    nHeight = WrapInt32(int64_t{nLines} * font.nLinePitch + 2);
}

void cMessageWin::Setup(const cMessageSetup& s, cPlayWorld& world, int32_t bReuse)
{
    m_nKind = s.m_nKind;
    m_strTemplate = s.m_strTemplate;
    m_strText = s.m_strTemplate;
    m_nIconKind = s.m_nIconKind;
    m_nIconIndex = s.m_nIconIndex;
    m_nIconCell = s.m_nIconCell;
    m_nPlacement = s.m_nPlacement;
    m_nBlockX = s.m_nBlockX;
    m_nBlockY = s.m_nBlockY;
    m_nOffsetX = s.m_nOffsetX;
    m_nOffsetY = s.m_nOffsetY;
    m_bKeepInside = s.m_bKeepInside;
    m_bScreenFixed = s.m_bScreenFixed;
    m_nDisplayMode = s.m_nDisplayMode;
    m_nDisplayTime = s.m_nDisplayTime;
    m_bCountWhileHeld = s.m_bCountWhileHeld;
    m_nCharaId = s.m_nCharaId;
    m_bSubstitute = s.m_bSubstitute;
    m_bLiveUpdate = s.m_bLiveUpdate;
    m_nInterval = s.m_nInterval;
    m_bFrame = s.m_bFrame;
    m_bHasId = s.m_bHasId;
    m_nId = s.m_nId;
    m_bPosSaved = 0;
    if (m_bSubstitute) ExpandVars(m_strText, world);
    if (m_nKind == 1) {
        MeasureText(m_nWidth, m_nHeight, m_strText);
    } else {
        m_nWidth = 16;
        m_nHeight = 16;
    }
    m_bOpening = m_nDisplayMode == 0 && !s.m_bNoOpening ? 1 : 0;
    m_dOpening = 0.0;
    if (m_nKind != 1) return;
    if (!bReuse || !m_pSurface) CreateSurfaceAtEnd();
    DrawText();
}

namespace {

// System memory when video memory runs low (DirectDraw: under 20 % free).
int32_t MessageMemoryType()
{
    if (lpDTCon) return 0;
    int32_t nTotal = 0, nFree = 0;
    GetVideoMemory(&nTotal, &nFree);
    return nTotal > 0 && nFree * 5 < nTotal ? 1 : 0;
}

} // namespace

void cMessageWin::CreateSurfaceAtEnd()
{
    if (!PlayDrawsPixels()) return;
    if (!DDAddSurfaceToList(Off_Msg, Desc_Msg, m_nWidth, m_nHeight, 1, MessageMemoryType(), 0, nullptr)) {
        platform::PostMainWindowMessage(platform::WM_CLOSE);
    }
    m_pSurface = &Off_Msg.back();
    m_pDesc = &Desc_Msg.back();
}

void cMessageWin::CreateSurface()
{
    if (!PlayDrawsPixels() || !m_pSurface) return;
    DDReleaseSurface(m_pSurface);
    if (!DDCreateSurface(m_pSurface, m_nWidth, m_nHeight, 1, MessageMemoryType(), 0, nullptr, 0))
        platform::PostMainWindowMessage(platform::WM_CLOSE);
}

void cMessageWin::DrawText()
{
    if (!m_pSurface || !PlayDrawsPixels()) return;
    // At 8 bits a palette number is the pixel itself, and the transparent one
    // is the key's index: cleared to it, a live text shows no trace of the last.
    DDFillSurface(m_pSurface, lpDDCon && DDMode.nBpp == 8 ? dwTransmitKey : 0);
    if (m_bFrame) Fonts[1].DrawTextWindow(m_pSurface, 1, 1, 0, 0, m_strText.c_str(), 0);
    else Fonts[1].Draw(m_pSurface, 1, 1, m_strText.c_str());
}

void cMessageWin::ReleaseSurface()
{
    if (m_pSurface) DDRemoveSurface(Off_Msg, Desc_Msg, m_pSurface);
    m_pSurface = nullptr;
    m_pDesc = nullptr;
}

int32_t cMessageWin::Update(DDSURFACEDATA* lpTarget, int32_t bHold, cPlayWorld& world)
{
    // 1. End by time.
    if (DisplayTimeOver(m_nDisplayTime, bHold)) {
        if (m_nKind == 1) ReleaseSurface();
        return 1;
    }
    // 2. Live update.
    if (m_bLiveUpdate && m_nInterval > 0 && world.m_nFrameCount % m_nInterval == 0 && m_nKind == 1 && m_bSubstitute) {
        std::string strNew = m_strTemplate;
        ExpandVars(strNew, world);
        if (strNew != m_strText) {
            m_strText = strNew;
            const int32_t nOldW = m_nWidth, nOldH = m_nHeight;
            MeasureText(m_nWidth, m_nHeight, m_strText);
            if (m_nWidth != nOldW || m_nHeight != nOldH) CreateSurface();
            DrawText();
        }
    }
    // 3. Position.
    const eOverlayPlace place = MessagePlace(m_nPlacement);
    int64_t x = 0, y = 0;
    if (place == eOverlayPlace::Chara) {
        const cCharaBase* c = FindCharaOrHeroById(world, m_nCharaId);
        if (c) {
            x = TruncToInt(c->m_dX - world.m_ScrollX.m_dPos) + int64_t{c->m_nDrawW} / 2 - m_nWidth / 2 + m_nOffsetX -
                c->m_nDrawOffX;
            const int64_t sy = TruncToInt(c->m_dY - world.m_ScrollY.m_dPos);
            if (m_nPlacement == 1 || m_nPlacement == 4) y = sy - c->m_nDrawOffY - m_nHeight + m_nOffsetY;
            else if (m_nPlacement == 2 || m_nPlacement == 5) y = sy + c->m_nDrawH - c->m_nDrawOffY + 1 + m_nOffsetY;
            else y = sy + int64_t{c->m_nDrawH} / 2 - m_nHeight / 2 - c->m_nDrawOffY + m_nOffsetY;
        } else if (m_nKind == 1) {
            // A text window ends with its character; an icon stays where it was last.
            ReleaseSurface();
            return 1;
        } else {
            x = m_nX;
            y = m_nY;
        }
    } else {
        PlaceOnScreen(place, m_nBlockX, m_nBlockY, world, x, y);
    }
    // 4. Kept on the screen, or on the stage.
    KeepPosition(place, world, x, y);
    // 5. Inside the screen, below the status bar.
    if (m_bKeepInside) {
        if (x < 0) x = 0;
        if (x + m_nWidth > 638) x = 640 - m_nWidth;
        if (y <= 19) y = 20;
        if (y + m_nHeight > 478) y = 480 - m_nHeight;
    }
    m_nX = WrapInt32(x);
    m_nY = WrapInt32(y);
    // 6. Drawing.
    if (m_nKind == 1) {
        if (m_pSurface && m_pSurface->bLost) {
            DrawText();
            m_pSurface->bLost = 0;
        }
        if (m_strText.empty()) return 0;
        if (m_bOpening) {
            m_dOpening += 1.0;
            if (m_dOpening < 10.0) {
                if (m_bFrame && lpTarget) {
                    const int32_t w = TruncToInt(m_nWidth * m_dOpening * 0.1);
                    const int32_t h = TruncToInt(m_nHeight * m_dOpening * 0.1);
                    Fonts[1].DrawWindow(lpTarget, m_nX + (m_nWidth - w) / 2, m_nY + (m_nHeight - h) / 2, w, h);
                }
                return 0;
            }
        }
        if (lpTarget && m_pSurface) DDBlt(lpTarget, m_nX, m_nY, m_nWidth, m_nHeight, m_pSurface, 0, 0, 1);
    } else if (m_nKind == 2) {
        if (lpTarget)
            DrawSmallIcon(lpTarget, m_nX, m_nY - ((30 - m_nDisplayTime) >> 2), m_nIconKind, m_nIconIndex, m_nIconCell);
    } else if (m_nKind == 3) {
        if (lpTarget)
            DDBlt(lpTarget, m_nX, m_nY - ((30 - m_nDisplayTime) >> 2), 16, 16, &Off_Fixed[FIX_ACCESSORY], 0, 48, 1);
    }
    return 0;
}

// ---------------------------------------------------------------------------

cMessageWin* cMessageList::Get(int32_t hWin)
{
    if (hWin == 0) return nullptr;
    for (cMessageWin& w : m_Windows)
        if (w.m_nHandle == hWin) return &w;
    return nullptr;
}

int32_t cMessageList::FindById(int32_t nId) const
{
    for (const cMessageWin& w : m_Windows)
        if (w.m_bHasId && w.m_nId == nId) return w.m_nHandle;
    return 0;
}

int32_t cMessageList::SizeMatches(int32_t hWin, const std::string& strText, int32_t bSubstitute,
                                  cPlayWorld& world) const
{
    for (const cMessageWin& w : m_Windows) {
        if (w.m_nHandle != hWin) continue;
        std::string str = strText;
        if (bSubstitute) cMessageWin::ExpandVars(str, world);
        int32_t nW = 0, nH = 0;
        MeasureText(nW, nH, str);
        return nW == w.m_nWidth && nH == w.m_nHeight ? 1 : 0;
    }
    return 0;
}

int32_t cMessageList::Show(const cMessageSetup& setup, int32_t hWin, int32_t bReuse, cPlayWorld& world)
{
    // The counter moves on even when the old window is set up again.
    const int32_t hNew = m_Handles.Next();
    if (cMessageWin* pOld = Get(hWin)) {
        if (bReuse) {
            pOld->Setup(setup, world, 1);
            return pOld->m_nHandle;
        }
        // A new window takes the old one's place in the list.
        auto it = m_Windows.begin();
        while (&*it != pOld) ++it;
        it->ReleaseSurface();
        cMessageWin win;
        win.m_nHandle = hNew;
        auto itNew = m_Windows.insert(it, win);
        m_Windows.erase(it);
        itNew->Setup(setup, world, 0);
        return itNew->m_nHandle;
    }
    cMessageWin& win = m_Windows.emplace_back();
    win.m_nHandle = hNew;
    win.Setup(setup, world, 0);
    return win.m_nHandle;
}

void cMessageList::Close(int32_t hWin)
{
    for (auto it = m_Windows.begin(); it != m_Windows.end(); ++it) {
        if (it->m_nHandle != hWin) continue;
        it->ReleaseSurface();
        m_Windows.erase(it);
        return;
    }
}

void cMessageList::UpdateAll(DDSURFACEDATA* lpTarget, int32_t bHold, cPlayWorld& world)
{
    for (auto it = m_Windows.begin(); it != m_Windows.end();) {
        if (it->Update(lpTarget, bHold, world)) it = m_Windows.erase(it);
        else ++it;
    }
}

void cMessageList::Clear() { m_Windows.clear(); }

void ReleaseMessageSurfaces()
{
    DDReleaseSurfaceList(Off_Msg);
    Off_Msg.clear();
    Desc_Msg.clear();
}
