// The start-up dialog: Direct3D or DirectDraw, and a flag not to ask again,
// kept in "user_data\Boot.dat" (20 bytes: version, member count 2, the draw
// mode, the flag, string count 0).
#pragma once
#include "ui/Dialog.h"
#include "base/DataRec.h"

#include <cstdint>

class cBootData : public cDataRec {
public:
    cBootData();
    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override { return cDataRec::Load(pFile); }
    int Save(cDataFile* pFile) override { return cDataRec::Save(pFile); }

    int32_t m_nDrawMode = 1; // 1 Direct3D, 0 DirectDraw
    int32_t m_bNoAsk = 0;
};
extern cBootData BootData;

class cBootDialog : public cDialog {
public:
    cBootDialog(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList);
    ~cBootDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleMessage(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam) override
    {
        return HandleDialogMessage(hWnd, nMsg, wParam, lParam);
    }

    struct tRadio {
        cRadioCtrl ctrl;
        uint16_t nId;
        int32_t* pValue;
        int32_t nValue;
    };
    struct tCheck {
        cCheckCtrl ctrl;
        uint16_t nId;
        int32_t* pValue;
    };
    struct tLabel {
        cLabelCtrl ctrl;
        uint16_t nId;
    };
    cCheckedVector<tRadio> m_vRadios;
    cCheckedVector<tCheck> m_vChecks;
    cCheckedVector<tLabel> m_vLabels;

    static cBootDialog* s_pInstance;
    static LRESULT DlgProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam);
};

// Template 103 as the dialog manager builds it.
platform::tDlgTemplate BootDialogTemplate();

// Start-up's step for "Direct3D" 2 or more: the stored choice, asking first
// unless the flag says not to. 1 Direct3D, 0 DirectDraw, -1 stop (cancelled).
int ChooseDrawMode();
// The whole start-up step: "Direct3D" 0 or 1 chooses directly (the file is
// neither read nor written); 2 or more becomes 1 or 0 by ChooseDrawMode.
// False when the player stopped.
bool ApplyStartupDrawMode(int32_t& nDirect3D);
