// Controls of a dialog, each bound to one value of the program: a check box
// to an int32, a radio button to an int32 and its own value, a label, a
// scroll bar (never created by the player), and the edit box (EditCtrl.h).
#pragma once
#include "ui/Window.h"

#include <cstdint>
#include <string>

class cDialog;

// Control kinds, as the dialog's command routing tells them apart.
enum : int32_t { CTRL_LABEL = 0, CTRL_EDIT = 3, CTRL_DRAW = 4, CTRL_CHECK = 5, CTRL_RADIO = 6, CTRL_SCROLL = 11 };

class cControl {
public:
    cControl() = default;
    virtual ~cControl() = default;
    // Assignment copies the window, the id and the tool-tip text (and what a derived class adds).
    cControl(const cControl&) = default;
    cControl& operator=(const cControl&) = default;

    virtual void Enable(int32_t bEnable);
    virtual void Update() {}
    virtual void Read() {}
    virtual void OnChange() {}
    virtual int32_t OnNotify(WPARAM, LPARAM) { return 0; }
    virtual int32_t OnScroll(WPARAM, LPARAM) { return 0; }
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void OnKillFocus() {}
    virtual void Reserved10() {}
    virtual void OnKey(WPARAM, LPARAM, int32_t /*bCtrlHeld*/) {}

    void Bind(cDialog* pDialog, uint16_t nId);
    void StorePosition();
    void MoveTo(int32_t nWidth, int32_t nHeight);
    void SetText(const std::string& strText);

    int32_t m_bHasWindow = 0; // GetDlgItem found the item
    cDialog* m_pDialog = nullptr;
    HDLG m_hDialog = nullptr;
    int32_t m_nKind = CTRL_LABEL;
    uint16_t m_nId = 0;
    int32_t m_ptScreen[2] = {};
    int32_t m_ptClient[2] = {};
    int32_t m_bBusy = 0;
    std::string m_strTip;
};

class cLabelCtrl : public cControl {
public:
    cLabelCtrl() { m_nKind = CTRL_LABEL; }
};

class cDrawCtrl : public cControl {
public:
    cDrawCtrl() { m_nKind = CTRL_DRAW; }
    ~cDrawCtrl() override
    {
        ReleaseGdiHolder(&m_Gdi[0]);
        ReleaseGdiHolder(&m_Gdi[1]);
    }
    cGdiHolder m_Gdi[2];
};

class cCheckCtrl : public cControl {
public:
    cCheckCtrl() { m_nKind = CTRL_CHECK; }
    void Update() override;
    void Read() override;
    int32_t* m_pValue = nullptr;
};

class cRadioCtrl : public cControl {
public:
    cRadioCtrl() { m_nKind = CTRL_RADIO; }
    void Update() override;
    void Read() override;
    int32_t* m_pValue = nullptr;
    int32_t m_nValue = 0;
};

struct SCROLLDESC {
    uint16_t nId = 0;
    HDLG* pTarget = nullptr;
    int32_t nBar = 0, nMin = 0, nMax = 0, nPage = 0, bRedraw = 0;
};

// No dialog of the player sets a scroll flag, so these are never bound to a bar.
class cScrollCtrl : public cControl {
public:
    cScrollCtrl() { m_nKind = CTRL_SCROLL; }
    void Bind(cDialog* pDialog, const SCROLLDESC& desc);
    HDLG* m_pTarget = nullptr;
    int32_t m_nBar = 0, m_nMin = 0, m_nMax = 0, m_nPage = 0, m_bRedraw = 0;
};

// Item texts of a dialog through a 5,120-byte buffer: at most maxChars - 1 bytes.
void GetDlgItemString(HDLG hDlg, int32_t nId, std::string& out, int32_t nMaxChars);
int SetDlgItemString(HDLG hDlg, int32_t nId, const std::string& strText);
