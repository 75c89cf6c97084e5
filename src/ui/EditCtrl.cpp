#include "ui/EditCtrl.h"

#include "ui/Dialog.h"
#include "base/Text.h"

#include <algorithm>

using namespace platform;

namespace {
int32_t CountLines(const std::string& s)
{
    if (s.empty()) return 0;
    return 1 + static_cast<int32_t>(std::count(s.begin(), s.end(), '\n'));
}
} // namespace

void InitEditDesc(EDITDESC* pDesc, uint16_t nId, std::string* pValue, int32_t n, int32_t bMultiByte)
{
    *pDesc = EDITDESC{};
    pDesc->nId = nId;
    pDesc->pValue = pValue;
    pDesc->nMaxLen = n + 1;
    pDesc->nLineLen = bMultiByte ? n : 0;
    pDesc->nMaxLines = 1;
    pDesc->bMultiByte = bMultiByte;
}

void cEditCtrl::Attach(cDialog* pDialog, const EDITDESC& desc)
{
    m_nTextKind = 2;
    Bind(pDialog, desc.nId);
    m_pValue = desc.pValue;
    m_nMaxLen = desc.nMaxLen ? desc.nMaxLen : 4096;
    m_nLineLen = desc.nLineLen ? desc.nLineLen : 1024;
    m_nMaxLines = desc.nMaxLines ? desc.nMaxLines : 32;
    m_bMultiByte = desc.bMultiByte;
    static const std::string kEmpty;
    const std::string& value = m_pValue ? *m_pValue : kEmpty;
    SetDlgItemString(m_hDialog, m_nId, value);
    m_strLast = value;
    m_bSetting = 1;
    OnChange();
    m_bSetting = 0;
}

int32_t cEditCtrl::ReadCount() const { return std::min(m_bMultiByte ? 2 * m_nMaxLen - 1 : m_nMaxLen, 5120); }

int32_t cEditCtrl::Length(const std::string& s) const
{
    return m_bMultiByte ? CountMbChars(s.c_str()) : static_cast<int32_t>(s.size());
}

void cEditCtrl::Update()
{
    if (m_pValue) SetDlgItemString(m_hDialog, m_nId, *m_pValue);
}

void cEditCtrl::Read()
{
    if (m_pDialog && m_pDialog->m_bUpdating) return;
    if (m_pValue) GetDlgItemString(m_hDialog, m_nId, *m_pValue, ReadCount());
}

void cEditCtrl::OnChange()
{
    if (m_bBusy) return; // the text set below reports EN_UPDATE again
    m_bBusy = 1;
    std::string text;
    GetDlgItemString(m_hDialog, m_nId, text, ReadCount());
    int nStart = 0, nEnd = 0;
    GetEditSel(m_hDialog, m_nId, nStart, nEnd);
    m_nSelStart = nStart;
    m_nSelEnd = nEnd;
    int32_t nRemoveMax = m_bMultiByte ? 2 * m_nLineLen : m_nLineLen;

    auto cutToLine = [&](std::string& line) {
        int32_t nRemoved = 0;
        while (Length(line) > m_nLineLen && nRemoved < nRemoveMax && !line.empty()) {
            line.pop_back();
            ++nRemoved;
        }
        return nRemoved;
    };

    do {
        if (m_nMaxLines <= 0 && m_nLineLen <= 0) break;
        // A Backspace that joins a line onto a previous line already full is undone.
        if (IsDialogKeyHeld(VK_BACK) && nStart == nEnd && m_strLast.size() == text.size() + 2 &&
            CountLines(text) < CountLines(m_strLast)) {
            std::string upper = m_strLast.substr(0, std::min<size_t>(static_cast<size_t>(std::max(nStart, 0)), m_strLast.size()));
            size_t r = upper.rfind('\r');
            if (r != std::string::npos) upper = upper.substr(r);
            if (Length(upper) >= m_nLineLen) {
                text = m_strLast;
                goto set;
            }
        }
        {
            size_t pos = 0;
            bool bFinal = false;
            for (int32_t nPass = 0; nPass < m_nMaxLines; ++nPass) {
                size_t e = text.find('\r', pos);
                if (e == std::string::npos) e = text.size();
                if (pos > text.size()) break;
                std::string line = text.substr(pos, e - pos);
                if (Length(line) > m_nLineLen) {
                    int32_t nRemoved = cutToLine(line);
                    int32_t m = nRemoved + (Length(line) > m_nLineLen ? 1 : 0);
                    size_t b = pos + line.size();
                    text.insert(b, "\r\n");
                    if (nStart >= static_cast<int>(b)) nStart += 2;
                    if (nEnd >= static_cast<int>(b)) nEnd += 2;
                    // The cut-off end joins the next line, which a later pass wraps again.
                    size_t e2 = e >= static_cast<size_t>(m) ? e - m : 0;
                    size_t r = text.find('\r', e2 + 2);
                    if (r != std::string::npos) text.erase(r, std::min<size_t>(2, text.size() - r));
                }
                if (bFinal) break;
                size_t r = text.find('\r', pos);
                if (r != std::string::npos) {
                    pos = r + 2;
                } else {
                    size_t last = text.rfind('\r');
                    pos = last == std::string::npos ? 1 : last + 2;
                    bFinal = true;
                }
            }
        }
        if (CountLines(text) > m_nMaxLines) {
            if (m_bSetting) {
                text = m_strLast;
                cutToLine(text);
                goto set;
            }
            text = m_strLast;
            nStart = m_nSelStart;
            nEnd = m_nSelEnd;
        }
        // The caret never stands between "\r" and "\n".
        if (nStart >= 0 && nStart < static_cast<int>(text.size()) && text[nStart] == '\n') ++nStart;
        if (nEnd >= 0 && nEnd < static_cast<int>(text.size()) && text[nEnd] == '\n') ++nEnd;
        nStart = std::min(nStart, static_cast<int>(text.size()));
        nEnd = std::min(nEnd, static_cast<int>(text.size()));
    } while (false);
set:
    SetDlgItemString(m_hDialog, m_nId, text);
    if (!m_bSetting) SetEditSel(m_hDialog, m_nId, nStart, nEnd);
    m_strLast = text;
    m_bBusy = 0;
}
