#include "ui/Window.h"

#include "ui/Controls.h"
#include "base/Log.h"

using namespace platform;

cWindowList WindowList;

namespace {
// Shared by every window, as the mouse-button latches always were.
int32_t g_bPrevLeft = 0, g_bPrevRight = 0;
int32_t g_bLatchLeft = 0, g_bLatchRight = 0;
} // namespace

void InitWndState(WNDSTATE* pState, int32_t nMode)
{
    *pState = WNDSTATE{};
    pState->nMode = nMode;
}

void UpdateMouseButtons(WNDSTATE* pState, int32_t nParts)
{
    int32_t bLeft = IsDialogKeyHeld(VK_LBUTTON) ? 1 : 0;
    int32_t bRight = IsDialogKeyHeld(VK_RBUTTON) ? 1 : 0;
    if (nParts & 1) {
        pState->bLeft = bLeft;
        pState->bRight = bRight;
    }
    if (nParts & 2) {
        pState->bLeftPressed = bLeft && !g_bLatchLeft;
        pState->bRightPressed = bRight && !g_bLatchRight;
        g_bLatchLeft = bLeft;
        g_bLatchRight = bRight;
    }
    if (nParts & 4) {
        pState->bLeftReleased = g_bPrevLeft && !bLeft;
        pState->bRightReleased = g_bPrevRight && !bRight;
    }
    g_bPrevLeft = bLeft;
    g_bPrevRight = bRight;
}

void ZeroRect(tRectI* pRect) { *pRect = tRectI{}; }

int ReleaseGdiHolder(cGdiHolder* pHolder)
{
    pHolder->FreeFont();
    pHolder->FreeMemDCs();
    return 0; // no further object
}

void cWindowList::ShowAll(int32_t bShow)
{
    // Modeless windows would be shown or hidden here; the player has none.
    for (cControl* p : m_vControls)
        if (p && p->m_hDialog) ShowDlgItem(p->m_hDialog, p->m_nId, bShow != 0);
}

void cWindowList::EnableAll(int32_t bEnable)
{
    for (cControl* p : m_vControls)
        if (p && p->m_hDialog) EnableDlgItem(p->m_hDialog, p->m_nId, bEnable != 0);
}

cWindow::cWindow()
{
    InitWndState(&m_Mouse, 7);
    InitWndState(&m_MousePrev, 7);
}

cWindow::~cWindow()
{
    ReleaseGdiHolder(&m_Gdi[0]);
    ReleaseGdiHolder(&m_Gdi[1]);
}

void cWindow::Reset()
{
    m_hWnd = nullptr;
    m_hParent = nullptr;
    m_bInitialised = 0;
    m_bLayoutDone = 0;
    m_bInCommand = 0;
    m_nPosX = m_nPosY = -1000;
}

void cWindow::InitWindow(uint16_t nResourceId, HDLG hParent, cWindowList* pWindowList)
{
    m_nResourceId = nResourceId;
    m_hParent = hParent;
    m_pWindowList = pWindowList;
    m_hInstance = nullptr; // the executable's own resources
}

void cWindow::SetLayout(int32_t nClientW, int32_t nClientH, int32_t nMinW, int32_t nMinH, int32_t nMaxW, int32_t nMaxH,
                        uint32_t dwStyle, int32_t bMenu, int32_t bToolBar, int32_t nStatusBar, int32_t, int32_t nScrollFlags)
{
    m_dwStyle = dwStyle;
    m_bMenu = bMenu;
    m_bToolBar = bToolBar;
    m_nStatusBar = nStatusBar;
    m_nScrollFlags = nScrollFlags;
    m_nInsetB = m_nInsetR = m_nInsetT = 0;
    if (nScrollFlags & 1) m_nInsetB += GetSystemMetric(SM_CYHSCROLL);
    if (nScrollFlags & 2) m_nInsetR += GetSystemMetric(SM_CXVSCROLL);
    if (nStatusBar == 1) m_nInsetB += StatusBarHeight();
    if (bToolBar) m_nInsetT += ToolBarHeight();
    m_rcClient = m_rcClientReq = tRectI{0, 0, nClientW, nClientH};
    m_rcView[1] = ToolBarHeight();
    m_szMin = tRectI{0, 0, nMinW, nMinH};
    m_szMax = tRectI{0, 0, nMaxW, nMaxH};
    if (!m_bDialog) ComputeFrame();
}

void cWindow::ComputeFrame()
{
    m_rcOuter = m_rcClient;
    m_nBorderW = m_nBorderH = m_nBorderL = m_nBorderR = m_nBorderT = m_nBorderB = 0;
    m_nInsetW = m_nInsetH = m_nInsetL = m_nInsetR = m_nInsetT = m_nInsetB = 0;
    if (m_dwStyle & WS_CAPTION) m_nBorderT += GetSystemMetric(SM_CYCAPTION);
    if (m_dwStyle & WS_THICKFRAME) {
        m_nBorderL += GetSystemMetric(SM_CXFRAME);
        m_nBorderR += GetSystemMetric(SM_CXFRAME);
        m_nBorderT += GetSystemMetric(SM_CYFRAME);
        m_nBorderB += GetSystemMetric(SM_CYFRAME);
    } else if (m_dwStyle & WS_DLGFRAME) {
        m_nBorderL += GetSystemMetric(SM_CXDLGFRAME);
        m_nBorderR += GetSystemMetric(SM_CXDLGFRAME);
        m_nBorderT += GetSystemMetric(SM_CYDLGFRAME);
        m_nBorderB += GetSystemMetric(SM_CYDLGFRAME);
    }
    if (m_dwStyle & WS_HSCROLL) m_nBorderB += GetSystemMetric(SM_CYHSCROLL);
    if (m_nScrollFlags & 1) m_nInsetB += GetSystemMetric(SM_CYHSCROLL);
    if (m_dwStyle & WS_VSCROLL) m_nBorderR += GetSystemMetric(SM_CXVSCROLL);
    if (m_nScrollFlags & 2) m_nInsetR += GetSystemMetric(SM_CXVSCROLL);
    if (m_nStatusBar == 1) m_nInsetB += StatusBarHeight();
    if (m_bToolBar) m_nInsetT += ToolBarHeight();
    if (m_bMenu && !m_bDialog) m_nBorderT += GetSystemMetric(SM_CYMENU);
    // A dialog's menu would be measured from its window; no dialog here has one.
    m_nBorderW = m_nBorderL + m_nBorderR;
    m_nBorderH = m_nBorderT + m_nBorderB;
    m_nInsetW = m_nInsetR + m_nInsetL;
    m_nInsetH = m_nInsetB + m_nInsetT;
    m_rcOuter = tRectI{0, 0, m_rcClient.Width() + m_nBorderW, m_rcClient.Height() + m_nBorderH};
    m_rcView[0] = 0;
    m_rcView[1] = ToolBarHeight();
    m_rcView[2] = m_rcClient.Width() - m_nInsetW;
    m_rcView[3] = m_rcClient.Height() - m_nInsetH;
}

void cWindow::RefreshStyle()
{
    if (m_hWnd) m_dwStyle = GetDialogStyle(m_hWnd);
    GetClientRect(&m_rcClient);
    ComputeFrame();
}

void cWindow::AddStyle(uint32_t dwBits)
{
    m_dwStyle |= dwBits;
    ComputeFrame();
}

void cWindow::RemoveStyle(uint32_t dwBits)
{
    m_dwStyle &= ~dwBits;
    ComputeFrame();
}

void cWindow::SetPosition(int32_t x, int32_t y)
{
    // The drawn dialog keeps its own size: a frame without a caption is drawn
    // with a border that the style bits do not name.
    if (m_hWnd) MoveDialog(m_hWnd, x, y, 0, 0);
    m_ptPos[0] = x;
    m_ptPos[1] = y;
    ComputeFrame();
}

void cWindow::SetClientSize(int32_t nWidth, int32_t nHeight)
{
    int32_t pt[2] = {m_ptPos[0], m_ptPos[1]};
    GetWindowPos(pt);
    MoveAndSize(pt[0], pt[1], nWidth, nHeight);
}

void cWindow::MoveAndSize(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight)
{
    m_rcClient = tRectI{0, 0, nWidth + m_nInsetW, nHeight + m_nInsetH};
    if (m_hWnd) MoveDialog(m_hWnd, x, y, nWidth + m_nInsetW + m_nBorderW, nHeight + m_nInsetH + m_nBorderH);
    ComputeFrame();
}

void cWindow::CentreOnDesktop()
{
    int32_t nDeskR = GetSystemMetric(SM_CXFULLSCREEN), nDeskB = GetSystemMetric(SM_CYFULLSCREEN);
    int32_t pt[2] = {m_ptPos[0], m_ptPos[1]};
    GetWindowPos(pt);
    int32_t x = (pt[0] + nDeskR - (pt[0] + m_rcOuter.Width())) / 2;
    int32_t y = (pt[1] + nDeskB - (pt[1] + m_rcOuter.Height())) / 2;
    SetPosition(x, y);
}

void cWindow::ApplyPosition()
{
    if (m_nPosX == -1000 || m_nPosY == -1000) return;
    // The work area of a dialog is the game frame it is drawn in.
    int32_t nRight = GetSystemMetric(SM_CXFULLSCREEN), nBottom = GetSystemMetric(SM_CYFULLSCREEN);
    if (m_nPosX < 0) m_nPosX = 0;
    else if (m_nPosX + m_rcOuter.Width() >= nRight) m_nPosX = nRight - m_rcOuter.Width();
    if (m_nPosY < 0) m_nPosY = 0;
    else if (m_nPosY + m_rcOuter.Height() >= nBottom) m_nPosY = nBottom - m_rcOuter.Height();
    SetPosition(m_nPosX, m_nPosY);
}

void cWindow::GetMinMaxInfo(tMinMaxInfo* pInfo) const
{
    pInfo->nMinTrackX = m_szMin.Width() + m_nBorderW + m_nInsetW;
    pInfo->nMinTrackY = m_szMin.Height() + m_nBorderH + m_nInsetH;
    pInfo->nMaxTrackX = m_szMax.Width() + m_nBorderW + m_nInsetW;
    pInfo->nMaxTrackY = m_szMax.Height() + m_nBorderH + m_nInsetH;
}

void cWindow::GetWindowPos(int32_t* pPoint) const
{
    tRect r;
    if (m_hWnd && GetDialogRect(m_hWnd, r)) {
        pPoint[0] = r.x;
        pPoint[1] = r.y;
    }
}

tRectI* cWindow::GetClientRect(tRectI* pRect) const
{
    int w = 0, h = 0;
    if (!m_hWnd || !GetDialogClientSize(m_hWnd, w, h)) return nullptr;
    *pRect = tRectI{0, 0, w, h};
    return pRect;
}

int32_t cWindow::UpdateMouse(int32_t bForce, int32_t nParts)
{
    int x = 0, y = 0;
    if (!GetCursorPos(x, y)) LogDebug("GetCursorPos\x8E\xB8\x94s\x81I"); // GetCursorPos失敗！
    tRect r;
    if (m_hWnd && GetDialogRect(m_hWnd, r)) {
        x -= r.x + m_nBorderL;
        y -= r.y + m_nBorderT;
    }
    x -= m_rcView[0];
    y -= m_rcView[1];
    if (!bForce && (x < 0 || x >= m_rcView[2] || y < 0 || y >= m_rcView[3])) return 0;
    m_Mouse.x = x;
    m_Mouse.y = y;
    UpdateMouseButtons(&m_Mouse, nParts);
    return 1;
}

LRESULT cWindow::WindowProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    m_hWnd = hWnd;
    if (nMsg == WM_COMMAND) {
        // A command that arrives while another is handled (a box inside OnCommand) is not dispatched.
        if (m_bInCommand) return 0;
        m_bInCommand = 1;
    }
    if (!m_bLayoutDone) m_bLayoutDone = 1; // no tool or status bar is ever asked for
    UpdateMouse(0, 7);
    switch (nMsg) {
    case WM_DESTROY: m_hWnd = nullptr; return 1;
    case WM_MOVE: GetWindowPos(m_ptPos); return 1;
    case WM_SIZE: RefreshStyle(); return 1;
    case WM_ACTIVATEAPP: return 1;
    case WM_PAINT: OnPaint(); return 1;
    case WM_GETMINMAXINFO: GetMinMaxInfo(reinterpret_cast<tMinMaxInfo*>(lParam)); return 1;
    case WM_COMMAND:
        OnCommand(wParam, lParam);
        m_bInCommand = 0;
        return 1;
    case WM_MOUSEMOVE: OnMouseMove(wParam, lParam); return 1;
    case WM_LBUTTONDOWN: OnLButtonDown(wParam, lParam); return 1;
    case WM_LBUTTONUP: OnLButtonUp(wParam, lParam); return 1;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(wParam, lParam); return 1;
    case WM_RBUTTONDOWN: OnRButtonDown(wParam, lParam); return 1;
    case WM_RBUTTONUP: OnRButtonUp(wParam, lParam); return 1;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(wParam, lParam); return 1;
    default: return 0;
    }
}
