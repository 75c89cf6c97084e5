#include "ui/Controls.h"

#include "ui/Dialog.h"

#include <algorithm>

using namespace platform;

void GetDlgItemString(HDLG hDlg, int32_t nId, std::string& out, int32_t nMaxChars)
{
    platform::GetDlgItemText(hDlg, nId, out, std::min(nMaxChars, 5120));
}

int SetDlgItemString(HDLG hDlg, int32_t nId, const std::string& strText)
{
    return platform::SetDlgItemText(hDlg, nId, strText) ? 1 : 0;
}

void cControl::Enable(int32_t bEnable)
{
    if (m_hDialog) EnableDlgItem(m_hDialog, m_nId, bEnable != 0);
}

void cControl::Bind(cDialog* pDialog, uint16_t nId)
{
    m_pDialog = pDialog;
    m_hDialog = pDialog ? pDialog->m_hWnd : nullptr;
    m_nId = nId;
    m_strTip.clear();
    m_bHasWindow = HasDlgItem(m_hDialog, nId) ? 1 : 0;
    StorePosition();
}

void cControl::StorePosition()
{
    tRect item, dlg;
    if (!m_bHasWindow || !GetDlgItemRect(m_hDialog, m_nId, item)) return;
    m_ptClient[0] = item.x;
    m_ptClient[1] = item.y;
    if (m_pDialog && GetDialogRect(m_hDialog, dlg)) {
        m_ptScreen[0] = dlg.x + m_pDialog->m_nBorderL + item.x;
        m_ptScreen[1] = dlg.y + m_pDialog->m_nBorderT + item.y;
    }
}

void cControl::MoveTo(int32_t nWidth, int32_t nHeight)
{
    if (!m_bHasWindow) return;
    StorePosition();
    MoveDlgItem(m_hDialog, m_nId, m_ptClient[0], m_ptClient[1], nWidth, nHeight);
}

void cControl::SetText(const std::string& strText)
{
    if (m_bHasWindow) platform::SetDlgItemText(m_hDialog, m_nId, strText);
}

void cCheckCtrl::Update()
{
    if (m_pValue) CheckDlgButton(m_hDialog, m_nId, *m_pValue);
}

void cCheckCtrl::Read()
{
    if (m_pDialog && m_pDialog->m_bUpdating) return;
    if (m_pValue) *m_pValue = IsDlgButtonChecked(m_hDialog, m_nId);
}

void cRadioCtrl::Update()
{
    if (m_pValue) CheckDlgButton(m_hDialog, m_nId, *m_pValue == m_nValue);
}

void cRadioCtrl::Read()
{
    if (m_pDialog && m_pDialog->m_bUpdating) return;
    // Only the checked button of a group writes, so the group yields its value.
    if (m_pValue && IsDlgButtonChecked(m_hDialog, m_nId)) *m_pValue = m_nValue;
}

void cScrollCtrl::Bind(cDialog* pDialog, const SCROLLDESC& desc)
{
    cControl::Bind(pDialog, desc.nId);
    m_pTarget = desc.pTarget;
    m_nBar = desc.nBar;
    m_nMin = desc.nMin;
    m_nMax = desc.nMax;
    m_nPage = desc.nPage;
    m_bRedraw = desc.bRedraw;
}
