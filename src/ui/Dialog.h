// Modal dialogs around a list of bound controls, the keyboard hook that hands
// a dialog the keys its focused control would keep, and the services the
// dialogs take from the window module (installed at start-up).
#pragma once
#include "ui/Controls.h"
#include "ui/Window.h"

#include <cstdint>
#include <functional>
#include <string>

// Posted by the keyboard hook to the active dialog for the keys it turns into WM_KEYDOWN.
constexpr uint32_t UM_DLG_KEY = platform::WM_USER + 1000;

// What the dialogs need from the rest of the player. Empty entries: English
// labels off, no workers to suspend, no title, the main window at (0, 0).
struct tDialogServices {
    std::function<int32_t()> GetEnglish;       // "English" of System.ini
    std::function<void()> SuspendWorkers;
    std::function<void()> ResumeWorkers;
    std::function<std::string()> GetGameTitle; // Shift-JIS, the main window's title
    // The main window object's m_ptPos in game-frame coordinates: empty, (0, 0).
    std::function<void(int32_t* pPoint)> GetMainWindowPos;
};
extern tDialogServices DialogServices;
int32_t IsEnglishDialog();

class cHook {
public:
    virtual ~cHook() = default;
    int32_t Install(HDLG hWnd, int32_t nOption);
    HDLG m_hWnd = nullptr;
    int32_t m_nOption = 0;
};
// Removes the process-wide keyboard hook (application shutdown).
void UnhookKeyboard();
// The hook procedure: every key of the main thread while a dialog runs.
void KeyboardHookProc(uint32_t nVk, LPARAM lParam);
int32_t IsCtrlHeldForDialogs();

using tDialogProcFn = LRESULT (*)(HDLG, uint32_t, WPARAM, LPARAM);

class cDialog : public cWindow {
public:
    cDialog() = default;
    ~cDialog() override = default;

    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleMessage(HDLG, uint32_t, WPARAM, LPARAM) override { return 0; }
    LRESULT WindowProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam) override
    {
        return DialogProc(hWnd, nMsg, wParam, lParam);
    }
    void OnPaint() override {}
    virtual void OnInitDialog(WPARAM wParam, LPARAM lParam);

    void Setup(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList);
    void Create(uint16_t nResourceId, cWindow* pParent, cWindowList* pWindowList);
    // Runs the dialog; the value given to End (0 at once when it is already open).
    LRESULT DoModal(int32_t nFlags);
    void End(LRESULT nResult);
    void UpdateControls();
    void ReadControls();
    int32_t PreCommand(WPARAM) { return 1; }
    LRESULT DialogProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam);
    void OnDestroy();
    // For a dialog destroyed while its window is open: ends it with 0 and
    // takes it out of the owner list, with a box when it is not there.
    void EndAndUnlist();

    // The dialog classes' shared HandleMessage body.
    LRESULT HandleDialogMessage(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam);

    int32_t m_bModeless = 0;
    int32_t m_nRunFlags = 0;
    int32_t m_bSubclassed = 0; // the saved window procedure is set
    LRESULT m_nResult = 0;
    cHook m_Hook;
    cWindow* m_pParent = nullptr;
    cDrawCtrl m_DrawCtrl;
    cScrollCtrl m_HScroll, m_VScroll;
    SCROLLDESC m_HScrollDesc, m_VScrollDesc;
    int32_t m_bUpdating = 0;
    cCheckedVector<cControl*> m_vControls;

    tDialogProcFn m_pfnDlgProc = nullptr;
    // The dialog's template (the resource named by m_nResourceId), set by the class.
    platform::tDlgTemplate m_Template;
};

// A dialog run from the window thread with the display and the workers
// prepared: DDSetDialogMode(1), SuspendWorkers, DoModal(0), DDSetDialogMode(0), ResumeWorkers.
LRESULT RunModalDialog(cDialog* pDialog);
