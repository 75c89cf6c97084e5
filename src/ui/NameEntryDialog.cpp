#include "ui/NameEntryDialog.h"

using namespace platform;

cNameEntryDialog* cNameEntryDialog::s_pInstance = nullptr;

cNameEntryDialog::cNameEntryDialog(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList,
                                   std::string* pName)
    : m_pName(pName)
{
    Setup(nResourceId, pParent, bDialog, pWindowList);
    s_pInstance = this;
    m_pfnDlgProc = DlgProc;
    SetLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    m_Template.cx = 110;
    m_Template.cy = 65;
    m_Template.bCaption = false;
    m_Template.vItems = {
        {1075, eDlgItem::Bitmap, 7, 7, 20, 21, "", 0},
        {1003, eDlgItem::Edit, 75, 12, 24, 14, "", kItemTabStop},
        {1000, eDlgItem::DefPushButton, 30, 35, 50, 18, "OK", kItemTabStop},
        {1007, eDlgItem::Static, 15, 15, 56, 16, "\x93o\x98^\x96\xBC(3\x95\xB6\x8E\x9A\x82\xDC\x82\xC5)", 0}, // 登録名(3文字まで)
    };
    // The explicit place on the game screen, the pointer onto the edit box.
    m_nPosX = 240;
    m_nPosY = 220;
    SetCursorPos(m_nPosX + 80, m_nPosY + 65);
}

cNameEntryDialog::~cNameEntryDialog()
{
    EndAndUnlist();
    if (s_pInstance == this) s_pInstance = nullptr;
}

LRESULT cNameEntryDialog::DlgProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->HandleMessage(hWnd, nMsg, wParam, lParam) : 0;
}

void cNameEntryDialog::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDialog::OnInitDialog(wParam, lParam);
    if (m_pName) {
        EDITDESC desc;
        desc.nId = 1003;
        desc.pValue = m_pName;
        desc.nMaxLen = 4;
        desc.nLineLen = 3;
        desc.nMaxLines = 1;
        desc.bMultiByte = 1;
        m_Edit.Attach(this, desc);
        m_vControls.push_back(&m_Edit);
    }
    UpdateControls();
    SetDlgFocus(m_hWnd, 1003);
    SetEditSel(m_hWnd, 1003, 0, -1);
    if (IsEnglishDialog() == 1) SetDlgItemText(m_hWnd, 1007, "     Name");
    m_bInitialised = 1;
}

void cNameEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!PreCommand(wParam)) return;
    cDialog::OnCommand(wParam, lParam);
    switch (wParam & 0xFFFF) {
    case 1000:
        ReadControls();
        End(1);
        break;
    case 1001: End(0); break;
    default: break;
    }
}
