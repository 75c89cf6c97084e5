// The edit box: a bound string, and a reflow while the text is typed so that
// no line is longer than a set number of characters and the text has no more
// than a set number of lines (a one-line box of three characters takes three).
#pragma once
#include "ui/Controls.h"

#include <cstdint>
#include <string>

struct EDITDESC {
    uint16_t nId = 0;
    std::string* pValue = nullptr;
    int32_t nMaxLen = 0;   // 0: 4096
    int32_t nLineLen = 0;  // 0: 1024
    int32_t nMaxLines = 0; // 0: 32
    int32_t bMultiByte = 0;
    int32_t nUnused[4] = {};
};
// A box of n characters: maximum length n + 1, line length n (multibyte) or 0, one line.
void InitEditDesc(EDITDESC* pDesc, uint16_t nId, std::string* pValue, int32_t n, int32_t bMultiByte);

class cTextCtrl : public cControl {
public:
    int32_t m_nTextKind = 0;
};

class cEditCtrl : public cTextCtrl {
public:
    cEditCtrl() { m_nKind = CTRL_EDIT; }
    void Attach(cDialog* pDialog, const EDITDESC& desc);
    void Update() override;
    void Read() override;
    void OnChange() override;

    std::string* m_pValue = nullptr;
    int32_t m_nMaxLen = 4096;
    int32_t m_bMultiByte = 0;
    int32_t m_nLineLen = 1024;
    int32_t m_nMaxLines = 32;
    int32_t m_bSetting = 0;
    std::string m_strLast;
    int32_t m_nSelStart = 0, m_nSelEnd = 0;

private:
    int32_t ReadCount() const;
    int32_t Length(const std::string& s) const;
};
