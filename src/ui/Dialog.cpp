#include "ui/Dialog.h"

#include "base/Log.h"
#include "gfx/Present.h"

#include <algorithm>

using namespace platform;

tDialogServices DialogServices;

namespace {
bool g_bHookInstalled = false; // the process-wide hook handle
int32_t g_bCtrlHeld = 0;

bool IsHookedKey(uint32_t nVk)
{
    return nVk == VK_SPACE || nVk == VK_LEFT || nVk == VK_UP || nVk == VK_RIGHT || nVk == VK_DOWN ||
           nVk == VK_DELETE || (nVk >= VK_F1 && nVk <= VK_F8);
}
} // namespace

int32_t IsEnglishDialog() { return DialogServices.GetEnglish ? DialogServices.GetEnglish() : 0; }

int32_t cHook::Install(HDLG hWnd, int32_t nOption)
{
    m_hWnd = hWnd;
    m_nOption = nOption;
    SetDlgProp(hWnd, "cHook", this);
    if (g_bHookInstalled) return 1;
    SetKeyboardHook(KeyboardHookProc);
    g_bHookInstalled = HasKeyboardHook();
    return g_bHookInstalled ? 1 : 0;
}

void UnhookKeyboard()
{
    if (!g_bHookInstalled) return;
    SetKeyboardHook({});
    g_bHookInstalled = false;
}

int32_t IsCtrlHeldForDialogs() { return g_bCtrlHeld; }

void KeyboardHookProc(uint32_t nVk, LPARAM lParam)
{
    HDLG hActive = GetActiveDialog();
    auto* pHook = static_cast<cHook*>(GetDlgProp(hActive, "cHook"));
    if (!pHook || pHook->m_hWnd != hActive) return;
    bool bQuiet = pHook->m_nOption && g_bCtrlHeld;
    if (static_cast<uint32_t>(lParam) & 0x80000000u) {
        if (nVk == VK_CONTROL) g_bCtrlHeld = 0;
        if (!(pHook->m_nOption && g_bCtrlHeld)) PostDlgMessage(hActive, WM_KEYUP, nVk, lParam);
        return;
    }
    bool bComposing = IsImeComposing(hActive);
    if (nVk == VK_TAB) return;
    if (nVk == VK_RETURN) {
        if (!bComposing && !bQuiet) PostDlgMessage(hActive, WM_KEYDOWN, nVk, lParam);
        return;
    }
    if (!bComposing && IsHookedKey(nVk)) {
        PostDlgMessage(hActive, UM_DLG_KEY, nVk, lParam);
        return;
    }
    if (nVk == VK_CONTROL) g_bCtrlHeld = 1;
    if (!(pHook->m_nOption && g_bCtrlHeld)) PostDlgMessage(hActive, WM_KEYDOWN, nVk, lParam);
}

void cDialog::Setup(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList)
{
    m_bDialog = bDialog;
    m_bInitialised = 0;
    m_bModeless = 0;
    m_nRunFlags = 0;
    m_bUpdating = 0;
    Create(nResourceId, pParent, pWindowList);
}

void cDialog::Create(uint16_t nResourceId, cWindow* pParent, cWindowList* pWindowList)
{
    m_hParent = pParent ? pParent->m_hWnd : nullptr;
    m_pParent = pParent;
    m_bSubclassed = 0;
    InitWindow(nResourceId, m_hParent, pWindowList);
}

LRESULT cDialog::DoModal(int32_t nFlags)
{
    if (m_hWnd) return 0;
    End(0);
    m_bModeless = 0;
    m_nRunFlags = nFlags;
    if (m_pWindowList && (nFlags & 2)) m_pWindowList->ShowAll(0);
    if (m_pWindowList && (nFlags & 4)) m_pWindowList->EnableAll(0);
    tDialogProcFn pfn = m_pfnDlgProc;
    LRESULT nResult = -1;
    if (pfn) nResult = DialogBox(m_Template, [pfn](HDLG h, uint32_t m, WPARAM w, LPARAM l) { return pfn(h, m, w, l); }, 0);
    m_hWnd = nullptr;
    if (m_pWindowList && (nFlags & 2)) m_pWindowList->ShowAll(1);
    if (m_pWindowList && (nFlags & 4)) m_pWindowList->EnableAll(1);
    return nResult;
}

void cDialog::End(LRESULT nResult)
{
    m_nResult = nResult;
    m_vControls.clear();
    if (m_hWnd) EndDialog(m_hWnd, nResult);
}

void cDialog::EndAndUnlist()
{
    if (!m_hWnd) return;
    End(0);
    if (m_pWindowList) {
        cCheckedVector<cWindow*>& vWindows = m_pWindowList->m_vWindows;
        auto it = std::find(vWindows.begin(), vWindows.end(), static_cast<cWindow*>(this));
        if (it != vWindows.end()) {
            vWindows.erase(it);
            return;
        }
    }
    // "ウインドウの破棄に失敗！"
    ErrorBoxF("%s", "\x83\x45\x83\x43\x83\x93\x83\x68\x83\x45\x82\xCC\x94\x6A\x8A\xFC\x82\xC9\x8E\xB8"
                    "\x94\x73\x81\x49");
}

void cDialog::UpdateControls()
{
    m_bUpdating = 1;
    for (cControl* p : m_vControls) p->Update();
    m_bUpdating = 0;
}

void cDialog::ReadControls()
{
    for (cControl* p : m_vControls) p->Read();
}

void cDialog::OnDestroy()
{
    if (m_pWindowList && (m_nRunFlags & 2)) m_pWindowList->ShowAll(1);
    if (m_pWindowList && (m_nRunFlags & 4)) m_pWindowList->EnableAll(1);
}

LRESULT cDialog::DialogProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = cWindow::WindowProc(hWnd, nMsg, wParam, lParam);
    switch (nMsg) {
    case WM_DESTROY: OnDestroy(); break;
    case WM_SIZE: break; // no own scroll bars to put back
    case WM_NOTIFY:
        for (size_t i = 0; i < m_vControls.size(); ++i)
            if (m_vControls[i]->OnNotify(wParam, lParam)) break;
        break;
    case WM_KEYDOWN: {
        struct tScrollKey {
            uint32_t nVk, nMsg;
            int nCode;
        };
        static constexpr tScrollKey kKeys[] = {
            {VK_PRIOR, WM_VSCROLL, SB_PAGEUP},  {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN},  {VK_END, WM_HSCROLL, SB_PAGERIGHT},
            {VK_HOME, WM_HSCROLL, SB_PAGELEFT}, {VK_LEFT, WM_HSCROLL, SB_LINELEFT},  {VK_UP, WM_VSCROLL, SB_LINEUP},
            {VK_RIGHT, WM_HSCROLL, SB_LINERIGHT}, {VK_DOWN, WM_VSCROLL, SB_LINEDOWN},
        };
        for (const auto& k : kKeys)
            if (k.nVk == wParam) PostDlgMessage(hWnd, k.nMsg, static_cast<WPARAM>(k.nCode), 0);
        if (!m_bModeless) {
            // A control may end the dialog (and so empty the list) from OnKey.
            for (size_t i = 0; i < m_vControls.size(); ++i) m_vControls[i]->OnKey(wParam, lParam, g_bCtrlHeld);
        }
        break;
    }
    case WM_INITDIALOG: OnInitDialog(wParam, lParam); break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        // The dialogs have no scroll bar of their own, so the position stays.
        for (size_t i = 0; i < m_vControls.size(); ++i)
            if (m_vControls[i]->OnScroll(wParam, lParam)) break;
        break;
    case UM_DLG_KEY: SendDlgMessage(hWnd, WM_KEYDOWN, wParam, lParam); break;
    default: break;
    }
    return r;
}

void cDialog::OnInitDialog(WPARAM, LPARAM)
{
    m_vControls.clear();
    if (!m_bSubclassed) {
        SetDlgProp(m_hWnd, "DLG_CLASS", this);
        m_bSubclassed = 1; // every message already reaches the dialog procedure unchanged
    }
    RefreshStyle();
    ApplyPosition();
    if (!m_Hook.Install(m_hWnd, m_bModeless)) ErrorBoxF("%s", "KeyboardHook\x82\xC9\x8E\xB8\x94s!"); // KeyboardHookに失敗!
    UpdateMouse(0, 7);
    m_MousePrev = m_Mouse;
    if (m_rcClientReq.Width()) SetClientSize(m_rcClientReq.Width(), m_rcClientReq.Height());
}

void cDialog::OnCommand(WPARAM wParam, LPARAM)
{
    uint16_t nId = static_cast<uint16_t>(wParam & 0xFFFF);
    uint16_t nCode = static_cast<uint16_t>((wParam >> 16) & 0xFFFF);
    for (size_t i = 0; i < m_vControls.size(); ++i) {
        cControl* p = m_vControls[i];
        if (p->m_nId != nId) continue;
        bool bEdit = p->m_nKind == 2 || p->m_nKind == CTRL_EDIT;
        if (bEdit && nCode == EN_UPDATE) {
            p->OnChange();
            break;
        }
        if (bEdit && nCode == EN_KILLFOCUS) {
            p->OnKillFocus();
            break;
        }
        if ((p->m_nKind == 7 || p->m_nKind == 8) && nCode == 1) {
            p->OnChange();
            break;
        }
        if (p->m_nKind == 8 && nCode == 5) {
            p->OnKillFocus();
            break;
        }
    }
    // Kind 8 controls would be redrawn here; the player has none.
}

LRESULT cDialog::HandleDialogMessage(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    LRESULT r = DialogProc(hWnd, nMsg, wParam, lParam);
    if (nMsg == WM_DESTROY) return 1;
    if (nMsg == WM_CLOSE) {
        End(0);
        return 1;
    }
    return r ? 1 : 0;
}

LRESULT RunModalDialog(cDialog* pDialog)
{
    DDSetDialogMode(1);
    if (DialogServices.SuspendWorkers) DialogServices.SuspendWorkers();
    LRESULT nResult = pDialog->DoModal(0);
    DDSetDialogMode(0);
    if (DialogServices.ResumeWorkers) DialogServices.ResumeWorkers();
    return nResult;
}
