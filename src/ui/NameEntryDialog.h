// The ranking name-entry dialog: one edit box of three characters bound to
// the caller's name string, and an OK button.
#pragma once
#include "ui/Dialog.h"
#include "ui/EditCtrl.h"

#include <cstdint>
#include <string>

class cNameEntryDialog : public cDialog {
public:
    // pName: the string the name is edited in (null: no bound field).
    cNameEntryDialog(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList,
                     std::string* pName);
    ~cNameEntryDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleMessage(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam) override
    {
        return HandleDialogMessage(hWnd, nMsg, wParam, lParam);
    }

    std::string* m_pName = nullptr;
    cEditCtrl m_Edit;

    static cNameEntryDialog* s_pInstance;
    static LRESULT DlgProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam);
};
