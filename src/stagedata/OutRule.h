// A removal rule of a stage: objects beyond a switched-on side of the area
// around the screen (plus its margin in blocks) are removed.
#pragma once
#include <cstdint>

#include "base/DataRec.h"

class cOutRule : public cDataRec {
public:
    cOutRule();
    cOutRule(const cOutRule& other) = default;
    cOutRule& operator=(const cOutRule& other) = default;

    void SetupMembers(int32_t nVersion) override;
    void Set(int32_t bLeft, int32_t bRight, int32_t bTop, int32_t bBottom, int32_t nLeftMargin,
             int32_t nRightMargin, int32_t nTopMargin, int32_t nBottomMargin);

    int32_t m_bLeft = 0;
    int32_t m_bRight = 0;  // from 125
    int32_t m_bTop = 0;    // from 125
    int32_t m_bBottom = 0; // from 125
    int32_t m_nLeftMargin = 0;
    int32_t m_nRightMargin = 0;
    int32_t m_nTopMargin = 0;
    int32_t m_nBottomMargin = 0;
};
