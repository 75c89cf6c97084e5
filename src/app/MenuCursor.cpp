#include "app/MenuCursor.h"

cMenuCursor curMenu;

cMenuCursor::cMenuCursor() { Reset(); }

cMenuCursor::cMenuCursor(const cMenuCursor& other) : m_vLevel(other.m_vLevel) { Refresh(); }

cMenuCursor& cMenuCursor::operator=(const cMenuCursor& other)
{
    if (this != &other) {
        m_vLevel = other.m_vLevel;
        Refresh();
    }
    return *this;
}

// Appending may move the levels, so both pointers are taken again after every change.
void cMenuCursor::Refresh()
{
    if (m_vLevel.empty()) m_vLevel.push_back(CURSORLEVEL{0, 0, 0, 0});
    int32_t nCount = int32_t(m_vLevel.size());
    m_pCur = &m_vLevel.At(nCount - 1);
    m_pPrev = nCount >= 2 ? &m_vLevel.At(nCount - 2) : nullptr;
}

void cMenuCursor::Reset()
{
    m_vLevel.resize(1);
    m_vLevel.At(0) = CURSORLEVEL{0, 0, 0, 0};
    Refresh();
}

void cMenuCursor::Push(int32_t bCopyPrevious)
{
    m_vLevel.push_back(CURSORLEVEL{0, 0, 0, 0});
    int32_t nCount = int32_t(m_vLevel.size());
    if (bCopyPrevious == 1 && nCount >= 2) m_vLevel.At(nCount - 1) = m_vLevel.At(nCount - 2);
    Refresh();
}

void cMenuCursor::Pop(int32_t nMode)
{
    if (m_vLevel.size() <= 1) return;
    CURSORLEVEL removed = m_vLevel.back();
    m_vLevel.pop_back();
    CURSORLEVEL& top = m_vLevel.back();
    if (nMode == 0) top = CURSORLEVEL{0, 0, 0, 0};
    else if (nMode == 2) top = removed;
    Refresh();
}

void cMenuCursor::MoveGrid(const uint16_t* pKeys, int32_t nX0, int32_t nY0, int32_t nDx, int32_t nDy,
                           int32_t nColumns, int32_t nRows)
{
    if (nColumns < 0 || nRows < 0) return;
    const uint16_t wKeys = pKeys ? *pKeys : 0;
    CURSORLEVEL& cur = *m_pCur;
    if (wKeys & 1) --cur.nCol;
    else if (wKeys & 2) ++cur.nCol;
    if (wKeys & 4) --cur.nRow;
    else if (wKeys & 8) ++cur.nRow;
    if (cur.nRow < 0) cur.nRow = nRows - 1;
    else if (cur.nRow >= nRows) cur.nRow = 0;
    if (cur.nCol < 0) cur.nCol = nColumns - 1;
    else if (cur.nCol >= nColumns) cur.nCol = 0;
    cur.nX = nX0 + nDx * cur.nCol;
    cur.nY = nY0 + nDy * cur.nRow;
}

void cMenuCursor::MoveList(const uint16_t* pKeys, int32_t bVertical, int32_t* pTop, int32_t nOrigin,
                           int32_t nPitch, int32_t nOther, int32_t nVisible, int32_t nCount, int32_t bPaging)
{
    const uint16_t wKeys = pKeys ? *pKeys : 0;
    int32_t nTopStore = 0;
    int32_t& nTop = pTop ? *pTop : nTopStore;
    CURSORLEVEL& cur = *m_pCur;
    int32_t& nIndex = bVertical ? cur.nRow : cur.nCol;

    if (wKeys & 4) {
        if (nIndex - nTop <= 0) --nTop;
        --nIndex;
    } else if (wKeys & 8) {
        if (nIndex - nTop >= nVisible - 1) ++nTop;
        ++nIndex;
    }
    const int32_t nLast = nCount - nVisible;
    if (bPaging) {
        // A page is one entry shorter than the window, so one entry stays in view.
        if (wKeys & 2) {
            if (nTop == nLast) nIndex = nCount - 1;
            else {
                nTop += nVisible - 1;
                nIndex += nVisible - 1;
            }
        } else if (wKeys & 1) {
            if (nTop == 0) nIndex = 0;
            else {
                nTop -= nVisible - 1;
                nIndex -= nVisible - 1;
            }
        }
    }
    if (nIndex > nCount - 1) nIndex = nCount - 1;
    if (nIndex < 0) nIndex = 0;
    if (nTop < 0) nTop = 0;
    else if (nTop > nLast) nTop = nLast < 0 ? 0 : nLast;

    if (bVertical) {
        cur.nY = nOrigin + nPitch * (nIndex - nTop);
        cur.nX = nOther;
    } else {
        cur.nX = nOrigin + nPitch * (nIndex - nTop);
        cur.nY = nOther;
    }
}
