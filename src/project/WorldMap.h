// The story mode's world map: a grid of map chips, the nodes standing on its
// cells, and per node the ordered entries that say what it is (a stage, a
// road, a wall) under which conditions. Read from "data\WorldMap.dat" once at
// start-up; the player never changes it afterwards.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"

// One chip kind that grid cells name.
class cMapChip : public cDataRec {
public:
    cMapChip();
    cMapChip(const cMapChip& other) = default;
    cMapChip& operator=(const cMapChip& other) = default;

    void SetupMembers(int32_t nVersion) override;

    int32_t m_Extra = 0;  // no reader in the player
    int32_t m_Blocks = 0; // 1: the cursor cannot move onto it when no entry of a node there applies
    int32_t m_Cell = 0;   // picture cell: column m_Cell % 5, row m_Cell / 5 of the chip picture
    std::string m_Name;
    std::string m_Text2; // no reader in the player
};

// One alternative of a node.
class cMapEntry : public cDataRec {
public:
    enum { KIND_STAGE = 0, KIND_ROAD = 1, KIND_WALL = 2 };
    enum { AFTER_NOTHING = 0, AFTER_SECOND_LAP = 1, AFTER_TITLE = 2 };

    cMapEntry();
    cMapEntry(const cMapEntry& other) = default;
    cMapEntry& operator=(const cMapEntry& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;

    void SetDefaults();
    // 1 when the entry applies: its cleared-flag guard, its variable test and
    // its total-score guard hold for this progress. A flag or variable number
    // outside the lists counts as unset (0).
    int Applies(const cCheckedVector<int32_t>& vStageClear, const cCheckedVector<int32_t>& vCommonVar,
                int32_t nTotalScore) const;

    int32_t m_Kind = 0;
    int32_t m_Icon = 0;       // row of the node picture; column 32 once cleared
    int32_t m_ClearFlag = 0;  // index of the play progress's cleared flag of this stage
    int32_t m_FreePass = 0;   // counts as passed while not cleared
    int32_t m_Replay = 0;     // a cleared stage can be entered again
    int32_t m_AfterClear = 0; // AFTER_*
    int32_t m_NeedFlag = 0;   // above 0: applies only with that cleared flag set
    int32_t m_CondVar = 0;    // nonzero: applies only when common variable m_CondVar passes the test
    int32_t m_CondValue = 0;
    int32_t m_CondOp = 0;     // 0..7 as the conditions' comparison codes
    int32_t m_NeedTotal = 0;  // from 209: applies only from this total score on
    int32_t m_CourseOn = 0;   // from 758
    int32_t m_Course = 1;
    int32_t m_Part = 0;
    std::string m_Caption;
    std::string m_StageFile;
};

class cMapNode : public cDataRec {
public:
    static constexpr size_t kDefaultHeldBytes = sizeof(cMapEntry); // its one entry

    cMapNode();
    cMapNode(const cMapNode& other) = default;
    cMapNode& operator=(const cMapNode& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    // The first entry that applies, or null: then the node is not drawn and does nothing.
    const cMapEntry* FindEntry(const cCheckedVector<int32_t>& vStageClear, const cCheckedVector<int32_t>& vCommonVar,
                               int32_t nTotalScore) const;

    int32_t m_X = 0;
    int32_t m_Y = 0;
    std::string m_Name;
    cCheckedVector<cMapEntry> m_Entries; // the first whose conditions hold is the node
};

class cWorldMap : public cDataRec {
public:
    // The grid is bounded so that a crafted size never allocates without end:
    // 1,024 x 1,024 cells of 32 dots is far beyond any map the editor makes.
    static constexpr int32_t kMaxSide = 1024;
    static constexpr int32_t kStandardChips = 10; // the chip set of files before 812

    cWorldMap();
    cWorldMap(const cWorldMap& other) = default;
    cWorldMap& operator=(const cWorldMap& other) = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    void SetDefaults();
    // Resizes the grid keeping the cells that fit; 0 (nothing changed) for a
    // width or height of 0 or out of the bound.
    int SetSize(int32_t nWidth, int32_t nHeight);
    void Validate();
    // The first node standing on the cell, or null.
    cMapNode* FindNode(int32_t x, int32_t y);
    // 1 when a stage entry of the map stands for the stage (the name in the
    // play progress's form, ending with ".") with these course numbers.
    int IsStageOnMap(const std::string& strName, int32_t bCourseOn, int32_t nCourse, int32_t nPart) const;

    // The grid element of cell (x, y): x + (y << the shift), in 32 bits. It may
    // lie outside the grid, which keeps the layout and the length the file gave it.
    int32_t GridIndex(int32_t x, int32_t y) const;
    // The scene's cell rule: x clamped to the width, y (when 0 or more) to the height.
    int32_t CellIndex(int32_t x, int32_t y) const;
    // The chip of a cell.
    const cMapChip& ChipAt(int32_t x, int32_t y) const;

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Pitch = 1;      // cells per stored row: a power of two, not below the width
    int32_t m_PitchShift = 0; // log2 of the pitch
    cCheckedVector<cMapChip> m_Chips;
    cCheckedVector<int32_t> m_Grid; // m_Height x m_Pitch as written; cell (x, y) at GridIndex(x, y)
    cCheckedVector<cMapNode> m_Nodes;
    cCheckedVector<cMapNode> m_NamedNodes; // kept in the file; no reader in the player
    int32_t m_StartX = 0;
    int32_t m_StartY = 0;
    int32_t m_BackColour = 0;
    int32_t m_ShowBackPicture = 0;
    std::string m_Name;
    std::string m_BackPictureFile;

private:
    // The shift the cell index uses.
    int32_t GridShift() const;
};

// The node under a menu cursor level (column, row): the world-map scene's
// lookup. Any cursor type with m_pCur->nCol and m_pCur->nRow will do.
template <class tCursor>
cMapNode* FindNodeAt(cWorldMap& map, const tCursor& cursor)
{
    if (!cursor.m_pCur) return nullptr;
    return map.FindNode(cursor.m_pCur->nCol, cursor.m_pCur->nRow);
}

// The comparison of a node entry's variable condition; codes outside 0..7 never hold.
int CompareMapCond(int32_t nValue, int32_t nOperand, int32_t nOp);

// The vocabulary of the entry kind and the after-clear rule, each ended by an empty string.
extern const char* const MapKindNames[4];
extern const char* const MapAfterClearNames[4];

// The world map of the project (one for the whole run).
extern cWorldMap WorldMap;
