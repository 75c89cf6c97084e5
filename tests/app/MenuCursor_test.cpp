#include "app/MenuCursor.h"

#include <gtest/gtest.h>

namespace {

void ExpectInvariant(const cMenuCursor& c)
{
    ASSERT_FALSE(c.m_vLevel.empty());
    EXPECT_EQ(c.m_pCur, &c.m_vLevel.back());
    if (c.m_vLevel.size() == 1) EXPECT_EQ(c.m_pPrev, nullptr);
    else EXPECT_EQ(c.m_pPrev, &c.m_vLevel[c.m_vLevel.size() - 2]);
}

TEST(MenuCursor, PushPopModes)
{
    cMenuCursor c;
    ExpectInvariant(c);
    c.Pop(0); // one level: nothing happens
    EXPECT_EQ(c.m_vLevel.size(), 1u);

    *c.m_pCur = {1, 2, 30, 40};
    c.Push(1);
    ExpectInvariant(c);
    EXPECT_EQ(c.m_pCur->nRow, 2);
    EXPECT_EQ(c.m_pCur->nX, 30);
    c.m_pCur->nRow = 5;
    c.Pop(1); // back where it was
    EXPECT_EQ(c.m_pCur->nRow, 2);
    ExpectInvariant(c);

    c.Push(0);
    EXPECT_EQ(c.m_pCur->nCol, 0);
    EXPECT_EQ(c.m_pCur->nRow, 0);
    *c.m_pCur = {3, 4, 5, 6};
    c.Pop(2); // the sub-menu's cell carried down
    EXPECT_EQ(c.m_pCur->nCol, 3);
    EXPECT_EQ(c.m_pCur->nY, 6);

    c.Push(1);
    c.Pop(0);
    EXPECT_EQ(c.m_pCur->nCol, 0);
    EXPECT_EQ(c.m_pCur->nX, 0);

    // Many levels move the storage; the pointers follow.
    for (int i = 0; i < 50; ++i) c.Push(1);
    ExpectInvariant(c);
    c.Reset();
    EXPECT_EQ(c.m_vLevel.size(), 1u);
    ExpectInvariant(c);

    cMenuCursor copy = c;
    copy.Push(0);
    ExpectInvariant(copy);
    ExpectInvariant(c);
}

TEST(MenuCursor, GridTable)
{
    struct tCase {
        int32_t nCol, nRow;
        uint16_t wKeys;
        int32_t nColAfter, nRowAfter;
    };
    // 3 columns, 2 rows.
    const tCase cases[] = {
        {0, 0, 1, 2, 0}, {2, 0, 2, 0, 0}, {0, 1, 8, 0, 0}, {0, 0, 4, 0, 1},
        {0, 1, 1 | 8, 2, 0}, {1, 0, 1 | 2, 0, 0}, {1, 1, 4 | 8, 1, 0}, {1, 1, 0, 1, 1},
        {5, 7, 0, 0, 0}, // stale cells from a bigger menu wrap to 0
    };
    for (const auto& t : cases) {
        cMenuCursor c;
        c.m_pCur->nCol = t.nCol;
        c.m_pCur->nRow = t.nRow;
        c.MoveGrid(&t.wKeys, 100, 50, 20, 16, 3, 2);
        EXPECT_EQ(c.m_pCur->nCol, t.nColAfter) << t.nCol << "," << t.nRow << " keys " << t.wKeys;
        EXPECT_EQ(c.m_pCur->nRow, t.nRowAfter) << t.nCol << "," << t.nRow << " keys " << t.wKeys;
        EXPECT_EQ(c.m_pCur->nX, 100 + 20 * t.nColAfter);
        EXPECT_EQ(c.m_pCur->nY, 50 + 16 * t.nRowAfter);
    }

    cMenuCursor c;
    const uint16_t wLeft = 1;
    c.MoveGrid(&wLeft, 0, 0, 1, 1, 1, 4); // one column: left stays in it
    EXPECT_EQ(c.m_pCur->nCol, 0);
    c.MoveGrid(&wLeft, 0, 0, 1, 1, -1, 4); // negative: nothing changes
    EXPECT_EQ(c.m_pCur->nCol, 0);
    EXPECT_EQ(c.m_pCur->nX, 0);
}

TEST(MenuCursor, ListTable)
{
    struct tCase {
        int32_t nIndex, nTop;
        uint16_t wKeys;
        int32_t bPaging, nCount, nVisible;
        int32_t nIndexAfter, nTopAfter;
    };
    const tCase cases[] = {
        {3, 0, 8, 0, 10, 4, 4, 1},  // down past the window scrolls it
        {2, 0, 8, 0, 10, 4, 3, 0},
        {4, 4, 4, 0, 10, 4, 3, 3},  // up past the top
        {0, 0, 4, 0, 10, 4, 0, 0},  // no wrap at the start
        {9, 6, 8, 0, 10, 4, 9, 6},  // nor at the end
        {0, 0, 2, 1, 10, 4, 3, 3},  // page right: 3 further on
        {4, 3, 2, 1, 10, 4, 7, 6},
        {7, 6, 2, 1, 10, 4, 9, 6},  // last top: to the last entry
        {2, 0, 1, 1, 10, 4, 0, 0},  // first top: to the first entry
        {8, 6, 1, 1, 10, 4, 5, 3},
        {5, 4, 1, 1, 10, 4, 2, 1},
        {0, 0, 2, 0, 10, 4, 0, 0},  // without paging left and right do nothing
        {2, 0, 8, 0, 3, 5, 2, 0},   // shorter than the window: top stays 0
        {2, 0, 8, 1, 3, 5, 2, 0},
        {0, 0, 2, 1, 3, 5, 2, 0},
    };
    for (const auto& t : cases) {
        for (int32_t bVertical : {1, 0}) {
            cMenuCursor c;
            (bVertical ? c.m_pCur->nRow : c.m_pCur->nCol) = t.nIndex;
            int32_t nTop = t.nTop;
            c.MoveList(&t.wKeys, bVertical, &nTop, 40, 24, 300, t.nVisible, t.nCount, t.bPaging);
            int32_t nIndex = bVertical ? c.m_pCur->nRow : c.m_pCur->nCol;
            EXPECT_EQ(nIndex, t.nIndexAfter) << t.nIndex << "/" << t.nTop << " keys " << t.wKeys;
            EXPECT_EQ(nTop, t.nTopAfter) << t.nIndex << "/" << t.nTop << " keys " << t.wKeys;
            int32_t nAlong = 40 + 24 * (t.nIndexAfter - t.nTopAfter);
            EXPECT_EQ(bVertical ? c.m_pCur->nY : c.m_pCur->nX, nAlong);
            EXPECT_EQ(bVertical ? c.m_pCur->nX : c.m_pCur->nY, 300);
        }
    }
}

TEST(MenuCursor, GlobalStartsWithOneLevel)
{
    ExpectInvariant(curMenu);
    EXPECT_EQ(curMenu.m_pCur->nCol, 0);
}

} // namespace
