// The cursor of every menu: a stack of levels, one per open menu or sub-menu,
// so leaving a sub-menu returns the cursor to where it was in the menu below.
#pragma once
#include "base/CheckedContainer.h"

#include <cstdint>

struct CURSORLEVEL {
    int32_t nCol;
    int32_t nRow;
    int32_t nX; // screen position in dots
    int32_t nY;
};

class cMenuCursor {
public:
    cMenuCursor();
    // Copies point into their own levels, never into the source's.
    cMenuCursor(const cMenuCursor& other);
    cMenuCursor& operator=(const cMenuCursor& other);

    void Reset();
    void Push(int32_t bCopyPrevious);
    // 0: the level below starts at {0}; 2: it takes the removed level's cell; other: it keeps its own.
    void Pop(int32_t nMode);
    void MoveGrid(const uint16_t* pKeys, int32_t nX0, int32_t nY0, int32_t nDx, int32_t nDy, int32_t nColumns,
                  int32_t nRows);
    void MoveList(const uint16_t* pKeys, int32_t bVertical, int32_t* pTop, int32_t nOrigin, int32_t nPitch,
                  int32_t nOther, int32_t nVisible, int32_t nCount, int32_t bPaging);

    CURSORLEVEL* m_pCur = nullptr;
    CURSORLEVEL* m_pPrev = nullptr;
    cCheckedVector<CURSORLEVEL> m_vLevel; // bottom level first

private:
    void Refresh();
};

// The one cursor all menus move.
extern cMenuCursor curMenu;
