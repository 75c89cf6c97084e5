// A thin object layer over the player's windows: the main window object and
// every dialog derive from cWindow, which keeps the layout (client size,
// frame and insets, tracking limits, position), the mouse state, and turns
// window messages into virtual operations. Windows here are the in-window
// dialogs of platform/dialog; positions are in game-frame pixels.
#pragma once
#include "base/CheckedContainer.h"
#include "platform/dialog.h"

#include <cstdint>
#include <string>

using platform::HDLG;
using platform::LPARAM;
using platform::LRESULT;
using platform::WPARAM;

// The mouse state of a window.
struct WNDSTATE {
    int32_t x = 0, y = 0; // relative to the view origin
    int32_t nMode = 0;
    int32_t bLeft = 0, bRight = 0;
    int32_t bLeftPressed = 0, bRightPressed = 0;
    int32_t bLeftReleased = 0, bRightReleased = 0;
};
void InitWndState(WNDSTATE* pState, int32_t nMode);
// Buttons of the pointer, with process-wide previous states and press latches.
void UpdateMouseButtons(WNDSTATE* pState, int32_t nParts);

struct tRectI {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};
void ZeroRect(tRectI* pRect);

struct tMinMaxInfo {
    int32_t nMinTrackX = 0, nMinTrackY = 0, nMaxTrackX = 0, nMaxTrackY = 0;
};

// Drawing resources. Nothing in the player fills one; releasing an empty one is fine.
struct cGdiHolder {
    void FreeFont() {}
    void FreeMemDCs() {}
};
int ReleaseGdiHolder(cGdiHolder* pHolder);

class cWindow;
class cControl;

// The owner list of modeless windows and their controls (empty: every dialog is modal).
class cWindowList {
public:
    void ShowAll(int32_t bShow);
    void EnableAll(int32_t bEnable);
    cCheckedVector<cWindow*> m_vWindows;
    cCheckedVector<cControl*> m_vControls;
};
extern cWindowList WindowList;

class cWindow {
public:
    cWindow();
    virtual ~cWindow();
    cWindow(const cWindow&) = delete;
    cWindow& operator=(const cWindow&) = delete;

    virtual void Reserved1() {}
    virtual void OnCommand(WPARAM, LPARAM) {}
    virtual void OnMouseMove(WPARAM, LPARAM) {}
    virtual void OnLButtonDown(WPARAM, LPARAM) {}
    virtual void OnRButtonDown(WPARAM, LPARAM) {}
    virtual void OnLButtonDblClk(WPARAM, LPARAM) {}
    virtual void OnRButtonDblClk(WPARAM, LPARAM) {}
    virtual void OnLButtonUp(WPARAM, LPARAM) {}
    virtual void OnRButtonUp(WPARAM, LPARAM) {}
    virtual LRESULT HandleMessage(HDLG, uint32_t, WPARAM, LPARAM) { return 0; }
    virtual LRESULT WindowProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam);
    virtual void Reserved12() {}
    virtual void OnPaint() {}

    void Reset();
    void InitWindow(uint16_t nResourceId, HDLG hParent, cWindowList* pWindowList);
    void SetLayout(int32_t nClientW, int32_t nClientH, int32_t nMinW, int32_t nMinH, int32_t nMaxW, int32_t nMaxH,
                   uint32_t dwStyle, int32_t bMenu, int32_t bToolBar, int32_t nStatusBar, int32_t nReserved,
                   int32_t nScrollFlags);
    void ComputeFrame();
    void RefreshStyle();
    void AddStyle(uint32_t dwBits);
    void RemoveStyle(uint32_t dwBits);
    void SetPosition(int32_t x, int32_t y);
    void SetClientSize(int32_t nWidth, int32_t nHeight);
    void MoveAndSize(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight);
    void CentreOnDesktop();
    void ApplyPosition();
    void GetMinMaxInfo(tMinMaxInfo* pInfo) const;
    void GetWindowPos(int32_t* pPoint) const; // x, y
    tRectI* GetClientRect(tRectI* pRect) const;
    int32_t StatusBarHeight() const { return 0; }
    int32_t ToolBarHeight() const { return 0; }
    int32_t UpdateMouse(int32_t bForce, int32_t nParts);

    int32_t m_bDialog = 0;
    HDLG m_hWnd = nullptr;
    void* m_hInstance = nullptr;
    uint16_t m_nResourceId = 0;
    HDLG m_hParent = nullptr;
    cWindowList* m_pWindowList = nullptr;
    cGdiHolder m_Gdi[2];
    int32_t m_ptPos[2] = {};
    int32_t m_rcView[4] = {}; // x, y, width, height
    WNDSTATE m_Mouse, m_MousePrev;
    tRectI m_rcClientReq, m_rcClient, m_szMin, m_szMax, m_rcOuter;
    uint32_t m_dwStyle = 0;
    int32_t m_bMenu = 0, m_bToolBar = 0, m_nStatusBar = 0;
    int32_t m_nScrollFlags = 0;
    // Frame metrics.
    int32_t m_nBorderW = 0, m_nBorderH = 0, m_nBorderL = 0, m_nBorderR = 0, m_nBorderT = 0, m_nBorderB = 0;
    int32_t m_nInsetW = 0, m_nInsetH = 0, m_nInsetL = 0, m_nInsetR = 0, m_nInsetT = 0, m_nInsetB = 0;
    int32_t m_bInitialised = 0;
    int32_t m_bLayoutDone = 0;
    int32_t m_bInCommand = 0;
    std::string m_strTrace;
    int32_t m_bTrace = 0;
    int32_t m_nPosX = -1000, m_nPosY = -1000;
};
