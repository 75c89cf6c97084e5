#include "project/WorldMap.h"

#include <gtest/gtest.h>

#include "PlayerBytes.h"
#include "RecIo.h"
#include "platform/messages.h"
#include "support/TestEnv.h"

namespace {

using player_bytes::tMap;
using player_bytes::WorldMapFile;

const std::string kBlocked = "\x88\xda\x93\xae\x95\x73\x89\xc2"; // "移動不可"
const std::string kOpen = "\x88\xda\x93\xae\x89\xc2";            // "移動可"

int32_t Cell(const cWorldMap& map, int32_t x, int32_t y)
{
    return map.m_Grid[static_cast<size_t>(x) + (static_cast<size_t>(y) << map.m_PitchShift)];
}

// A 20 x 15 map (pitch 32) with some cells set, two stage nodes and one off the grid.
tMap SampleMap(int32_t nChips)
{
    tMap m;
    m.strName = "W";
    m.strBackFile = "bmp\\back\\w.bmp";
    for (int32_t i = 0; i < nChips; ++i) {
        player_bytes::tChip c;
        c.nExtra = 100 + i;
        c.nBlocks = i & 1;
        c.nCell = 40 + i;
        c.strName = "chip";
        c.strText2 = "t2";
        m.vChips.push_back(c);
    }
    m.vGrid.assign(15 * 32, 0);
    m.vGrid[1] = 12;          // (1, 0): beyond ten chips
    m.vGrid[2] = -1;          // (2, 0)
    m.vGrid[3 + 32] = 7;      // (3, 1)
    m.vGrid[1 + 32 * 14] = 1; // (1, 14)
    player_bytes::tNode a;
    a.x = 5;
    a.y = 5;
    a.strName = "A";
    a.vEntries[0].strStageFile = "castle-1.stg4";
    a.vEntries[0].nNeedTotal = 500;
    a.vEntries[0].nCourseOn = 1;
    a.vEntries[0].nCourse = 3;
    a.vEntries[0].nPart = 2;
    player_bytes::tNode off;
    off.x = 20; // = width: dropped
    off.y = 3;
    player_bytes::tNode b;
    b.x = 19;
    b.y = 14;
    b.vEntries.resize(2);
    b.vEntries[1].nKind = 2;
    m.vNodes = {a, off, b};
    m.vNamed.resize(1);
    m.vNamed[0].strName = "named";
    return m;
}

TEST(WorldMap, DefaultsAndSetSize)
{
    cWorldMap map;
    EXPECT_EQ(map.m_Name, "\x83\x8f\x81\x5b\x83\x8b\x83\x68");
    EXPECT_EQ(map.m_StartX, 9);
    EXPECT_EQ(map.m_StartY, 7);
    EXPECT_EQ(map.m_BackColour, 16);
    EXPECT_EQ(map.m_Width, 20);
    EXPECT_EQ(map.m_Pitch, 32);
    EXPECT_EQ(map.m_PitchShift, 5);
    EXPECT_EQ(map.m_Grid.size(), 480u);
    EXPECT_TRUE(map.m_Chips.empty());
    EXPECT_TRUE(map.m_Nodes.empty());
    ASSERT_EQ(map.m_NamedNodes.size(), 1u);
    EXPECT_EQ(map.m_NamedNodes[0].m_Name, "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67");
    ASSERT_EQ(map.m_NamedNodes[0].m_Entries.size(), 1u);
    EXPECT_EQ(map.m_NamedNodes[0].m_Entries[0].m_Course, 1);

    // Widening keeps every old cell of every row at its column.
    for (int32_t y = 0; y < 15; ++y)
        for (int32_t x = 0; x < 20; ++x) map.m_Grid[static_cast<size_t>(x + (y << 5))] = 100 * y + x;
    ASSERT_EQ(map.SetSize(33, 15), 1);
    EXPECT_EQ(map.m_Pitch, 64);
    EXPECT_EQ(map.m_PitchShift, 6);
    EXPECT_EQ(map.m_Grid.size(), 15u * 64u);
    for (int32_t y = 0; y < 15; ++y) {
        for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(Cell(map, x, y), 100 * y + x);
        for (int32_t x = 20; x < 33; ++x) EXPECT_EQ(Cell(map, x, y), 0);
    }

    struct {
        int32_t w, h, nResult, nPitch, nShift;
    } const kCases[] = {
        {1, 1, 1, 1, 0}, {2, 1, 1, 2, 1}, {32, 2, 1, 32, 5}, {0, 5, 0, 1, 0}, {5, 0, 0, 1, 0}, {-3, 4, 0, 1, 0},
    };
    for (const auto& c : kCases) {
        cWorldMap m;
        m.SetSize(1, 1);
        m.m_Grid[0] = 42;
        EXPECT_EQ(m.SetSize(c.w, c.h), c.nResult) << c.w << "x" << c.h;
        EXPECT_EQ(m.m_Pitch, c.nPitch) << c.w;
        EXPECT_EQ(m.m_PitchShift, c.nShift) << c.w;
        EXPECT_EQ(m.m_Grid[0], 42) << "cell (0, 0) survives " << c.w << "x" << c.h;
        if (!c.nResult) {
            EXPECT_EQ(m.m_Width, 1);
        }
    }
}

TEST(WorldMap, Version811GetsTheTenStandardChips)
{
    cWorldMap map;
    ASSERT_EQ(rec_io::LoadBytes(map, WorldMapFile(811, SampleMap(3))), 1);
    ASSERT_EQ(map.m_Chips.size(), 10u);
    for (int32_t i = 0; i < 10; ++i) {
        const cMapChip& c = map.m_Chips[static_cast<size_t>(i)];
        EXPECT_EQ(c.m_Cell, i);
        EXPECT_EQ(c.m_Blocks, i < 5 ? 1 : 0);
        EXPECT_EQ(c.m_Name, i < 5 ? kBlocked : kOpen);
        EXPECT_EQ(c.m_Text2, "");
    }
    EXPECT_EQ(map.m_Chips[0].m_Extra, 100); // read from the file, kept
    EXPECT_EQ(Cell(map, 1, 0), 0);          // 12 names no chip
    EXPECT_EQ(Cell(map, 2, 0), 0);          // -1 neither
    EXPECT_EQ(Cell(map, 3, 1), 7);
    // The node at x = width is dropped, the others keep their order.
    ASSERT_EQ(map.m_Nodes.size(), 2u);
    EXPECT_EQ(map.m_Nodes[0].m_Name, "A");
    EXPECT_EQ(map.m_Nodes[1].m_X, 19);
    ASSERT_EQ(map.m_Nodes[1].m_Entries.size(), 2u);
    EXPECT_EQ(map.m_Nodes[1].m_Entries[1].m_Kind, cMapEntry::KIND_WALL);
    const cMapEntry& e = map.m_Nodes[0].m_Entries[0];
    EXPECT_EQ(e.m_NeedTotal, 500);
    EXPECT_EQ(e.m_CourseOn, 1);
    EXPECT_EQ(e.m_Course, 3);
    EXPECT_EQ(e.m_Part, 2);
    EXPECT_EQ(e.m_StageFile, "castle-1.stg4");
    ASSERT_EQ(map.m_NamedNodes.size(), 1u);
    EXPECT_EQ(map.m_NamedNodes[0].m_Name, "named");
    EXPECT_EQ(map.m_BackPictureFile, "bmp\\back\\w.bmp");
}

// What a file of 834 holds stays, but for the three corrections of a load:
// a start at or beyond the size comes back onto it, cells naming no chip
// become 0, nodes at or beyond the size are dropped. Below the size nothing
// is corrected: a negative start and nodes at negative cells stay (a token
// walking above row 0 reaches them). Written back, the bytes are the file's
// with those corrections.
TEST(WorldMap, Version834KeepsItsChipsAndCourses)
{
    tMap m = SampleMap(3);
    m.nStartX = 25; // beyond the width
    m.nStartY = -4;
    player_bytes::tNode above;
    above.x = 4;
    above.y = -1;
    above.strName = "above";
    player_bytes::tNode left;
    left.x = INT32_MIN;
    left.y = 3;
    m.vNodes.push_back(above);
    m.vNodes.push_back(left);
    cWorldMap map;
    ASSERT_EQ(rec_io::LoadBytes(map, WorldMapFile(834, m)), 1);
    ASSERT_EQ(map.m_Chips.size(), 3u);
    EXPECT_EQ(map.m_Chips[2].m_Cell, 42);
    EXPECT_EQ(map.m_Chips[2].m_Text2, "t2");
    EXPECT_EQ(Cell(map, 3, 1), 0); // 7 names no chip of three
    EXPECT_EQ(Cell(map, 1, 14), 1);
    EXPECT_EQ(map.m_StartX, 19);
    EXPECT_EQ(map.m_StartY, -4);
    ASSERT_EQ(map.m_Nodes.size(), 4u);
    EXPECT_EQ(map.m_Nodes[2].m_Name, "above");
    EXPECT_EQ(map.FindNode(4, -1), &map.m_Nodes[2]);
    EXPECT_EQ(map.m_Nodes[3].m_X, INT32_MIN);
    const cMapEntry& e = map.m_Nodes[0].m_Entries[0];
    EXPECT_EQ(e.m_CourseOn, 1);
    EXPECT_EQ(e.m_Course, 3);
    EXPECT_EQ(e.m_Part, 2);

    tMap corrected = m;
    corrected.nStartX = 19;
    corrected.vGrid[1] = corrected.vGrid[2] = corrected.vGrid[3 + 32] = 0;
    corrected.vNodes.erase(corrected.vNodes.begin() + 1); // the node at x = 20
    EXPECT_EQ(rec_io::SaveBytes(map), WorldMapFile(834, corrected));
}

// The grid keeps the layout, the pitch and the length the file gave it. A
// layout that is not the width's own (pitch 32 for a width of 5) is read as
// stored; a cell the grid does not hold is a bad index: reported, the player
// asked to close, element 0 used. Written back, the grid is the file's.
TEST(WorldMap, TheGridStaysAsTheFileLaidItOut)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    platform::TakeRecordedMessages();
    tMap m = SampleMap(10);
    m.vNodes.clear();
    m.nStartX = m.nStartY = 0;
    m.nWidth = 5;
    m.nHeight = 3;
    m.vGrid.assign(3 * 32, 0);
    m.vGrid[4 + 2 * 32] = 9;
    m.vGrid[6 + 2 * 32] = 12; // column 6 is not on the map: not checked
    cWorldMap map;
    const std::string file = WorldMapFile(834, m);
    ASSERT_EQ(rec_io::LoadBytes(map, file), 1);
    EXPECT_EQ(map.m_Pitch, 32);
    EXPECT_EQ(map.m_PitchShift, 5);
    ASSERT_EQ(map.m_Grid.size(), 96u);
    EXPECT_EQ(&map.ChipAt(4, 2), &map.m_Chips[9]);
    EXPECT_EQ(rec_io::SaveBytes(map), file);
    EXPECT_EQ(game.ReportText(), "");

    // A grid shorter than its size: cells (2, 1), (0, 2), (1, 2), (2, 2) are
    // not held. Element 0 (1) names a chip and stays; the grid keeps its six cells.
    m.nWidth = 3;
    m.nPitch = 4;
    m.nShift = 2;
    m.vGrid = {1, 2, 12, 4, 5, 6};
    const std::string shortFile = WorldMapFile(834, m);
    cWorldMap cut;
    ASSERT_EQ(rec_io::LoadBytes(cut, shortFile), 1);
    const std::string strLine = " ( 6 , 4 )\n";
    EXPECT_EQ(game.ReportText(), "err V[6]" + strLine + "err V[8]" + strLine + "err V[9]" + strLine + "err V[10]" + strLine);
    EXPECT_EQ(platform::TakeRecordedMessages().size(), 4u);
    ASSERT_EQ(cut.m_Grid.size(), 6u);
    EXPECT_EQ(cut.m_Grid[2], 0); // 12 names no chip
    EXPECT_EQ(&cut.ChipAt(1, 1), &cut.m_Chips[6]);
    EXPECT_EQ(&cut.ChipAt(2, 2), &cut.m_Chips[1]); // element 0, reported again
    m.vGrid[2] = 0;
    EXPECT_EQ(rec_io::SaveBytes(cut), WorldMapFile(834, m));

    // A shift no 32-bit index can take: the cells are read as laid out for
    // the width (pitch 4); the stored pitch and shift are written back.
    m.nPitch = 99;
    m.nShift = 77;
    m.vGrid = {1, 2, 3, 0, 5, 6, 7, 0, 9, 8, 7, 0};
    cWorldMap odd;
    ASSERT_EQ(rec_io::LoadBytes(odd, WorldMapFile(834, m)), 1);
    EXPECT_EQ(odd.m_PitchShift, 77);
    EXPECT_EQ(&odd.ChipAt(0, 1), &odd.m_Chips[5]);
    EXPECT_EQ(&odd.ChipAt(2, 2), &odd.m_Chips[7]);
    EXPECT_EQ(rec_io::SaveBytes(odd), WorldMapFile(834, m));
}

// A width or height of 0, below 0 or above 1,024 is bounded in memory.
TEST(WorldMap, SizeFromTheFileIsBounded)
{
    tw_test::cTempGameFolder game;
    tMap m = SampleMap(10);
    struct {
        int32_t w, h, nW, nH;
    } const kSizes[] = {{0, 15, 1, 15}, {-7, -1, 1, 1}, {1000000, 2, cWorldMap::kMaxSide, 2}};
    for (const auto& c : kSizes) {
        SCOPED_TRACE(c.w);
        m.nWidth = c.w;
        m.nHeight = c.h;
        cWorldMap b;
        ASSERT_EQ(rec_io::LoadBytes(b, WorldMapFile(834, m)), 1);
        EXPECT_EQ(b.m_Width, c.nW);
        EXPECT_EQ(b.m_Height, c.nH);
        EXPECT_LT(b.m_StartX, b.m_Width);
        EXPECT_LT(b.m_StartY, b.m_Height);
    }
    platform::TakeRecordedMessages();
}

TEST(WorldMap, OlderEntriesLackTheTotalGuardAndTheCourse)
{
    // 757: no course numbers, which keep a new entry's (course 1).
    const tMap m = SampleMap(0);
    cWorldMap map;
    ASSERT_EQ(rec_io::LoadBytes(map, WorldMapFile(757, m)), 1);
    const cMapEntry& e = map.m_Nodes[0].m_Entries[0];
    EXPECT_EQ(e.m_NeedTotal, 500);
    EXPECT_EQ(e.m_CourseOn, 0);
    EXPECT_EQ(e.m_Course, 1);
    EXPECT_EQ(e.m_Part, 0);
    EXPECT_EQ(e.m_StageFile, "castle-1.stg4");
    // 208: no total guard either.
    cWorldMap old;
    ASSERT_EQ(rec_io::LoadBytes(old, WorldMapFile(208, m)), 1);
    EXPECT_EQ(old.m_Nodes[0].m_Entries[0].m_NeedTotal, 0);
    EXPECT_EQ(old.m_Nodes[0].m_Entries[0].m_StageFile, "castle-1.stg4");
}

TEST(WorldMap, FindNodeByCellAndByCursor)
{
    cWorldMap map;
    map.m_Nodes.resize(3);
    map.m_Nodes[0].m_X = 4, map.m_Nodes[0].m_Y = 2;
    map.m_Nodes[1].m_X = 5, map.m_Nodes[1].m_Y = 2;
    map.m_Nodes[2].m_X = 5, map.m_Nodes[2].m_Y = 2; // a second node on a cell: the first one counts
    EXPECT_EQ(map.FindNode(5, 2), &map.m_Nodes[1]);
    EXPECT_EQ(map.FindNode(2, 5), nullptr);
    struct tLevel {
        int32_t nCol, nRow;
    } level{4, 2};
    struct {
        tLevel* m_pCur;
    } cursor{&level};
    EXPECT_EQ(FindNodeAt(map, cursor), &map.m_Nodes[0]);
    cursor.m_pCur = nullptr;
    EXPECT_EQ(FindNodeAt(map, cursor), nullptr);
}

// A map without chips has no chip for a cell: the checked access reports it
// and hands out a spare chip.
TEST(WorldMap, CellChips)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    cWorldMap map;
    const cMapChip& spare = map.ChipAt(3, 3);
    EXPECT_EQ(spare.m_Blocks, 0);
    EXPECT_EQ(game.ReportText(), "err V[0] ( 0 , " + std::to_string(sizeof(cMapChip)) + " )\n");
    map.m_Chips.resize(2);
    map.m_Grid[static_cast<size_t>(map.CellIndex(3, 3))] = 1;
    EXPECT_EQ(&map.ChipAt(3, 3), &map.m_Chips[1]);
    // The scene's clamp: x into the width, y of 0 or more into the height, negative y row 0.
    EXPECT_EQ(map.CellIndex(-5, -1), 0);
    EXPECT_EQ(map.CellIndex(99, 99), 19 + (14 << 5));
}

TEST(WorldMap, IsStageOnMapComparesTheProgressForm)
{
    cWorldMap map;
    map.m_Nodes.resize(1);
    cCheckedVector<cMapEntry>& v = map.m_Nodes[0].m_Entries;
    v.resize(5);
    v[0].m_StageFile = "stage-1.stg4";
    v[1].m_StageFile = "castle.stg4";
    v[2].m_StageFile = "map-1-1.stg4";
    v[3].m_StageFile = "course-1.stg4";
    v[3].m_CourseOn = 1;
    v[3].m_Course = 3;
    v[3].m_Part = 2;
    v[4].m_StageFile = "road.stg4";
    v[4].m_Kind = cMapEntry::KIND_ROAD;
    struct {
        const char* szName;
        int32_t bCourse, nCourse, nPart, nResult;
    } const kCases[] = {
        {"stage.", 0, 0, 0, 1},  {"stage-1.", 0, 0, 0, 0}, {"castle.", 0, 0, 0, 1}, {"Castle.", 0, 0, 0, 0},
        {"castle", 0, 0, 0, 0},  {"map-1.", 0, 0, 0, 1},   {"map.", 0, 0, 0, 0},    {"course.", 0, 0, 0, 0},
        {"course.", 1, 3, 2, 1}, {"course.", 1, 3, 1, 0},  {"stage.", 1, 1, 0, 0},  {"road.", 0, 0, 0, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(map.IsStageOnMap(c.szName, c.bCourse, c.nCourse, c.nPart), c.nResult) << c.szName << c.bCourse;
}

TEST(WorldMap, EntryGuards)
{
    cCheckedVector<int32_t> vClear(1000, 0), vVar(1001, 0);
    vClear[0] = 1;
    vClear[7] = 1;
    vVar[0] = 4;
    vVar[5] = -9;
    struct {
        int32_t nNeedFlag, nCondVar, nValue, nOp, nNeedTotal, nResult;
    } const kCases[] = {
        {0, 0, 0, 0, 0, 1},
        {7, 0, 0, 0, 0, 1},
        {8, 0, 0, 0, 0, 0},
        {5000, 0, 0, 0, 0, 1},   // a flag beyond the list reads flag 0 (reported)
        {-3, 0, 0, 0, 0, 1},     // 0 or below: no flag guard
        {0, 5, 0, 6, 0, 1},      // divisible by 0 always holds
        {0, 5, 0, 7, 0, 0},      // not divisible by 0 never does
        {0, 5, 3, 6, 0, 1},      // |-9| divisible by 3
        {0, 5, 4, 7, 0, 1},
        {0, 5, -9, 0, 0, 1},
        {0, 5, -9, 8, 0, 0},     // other codes never hold
        {0, 5, -10, 4, 0, 1},
        {0, 2000, 4, 0, 0, 1},   // a variable beyond the list reads variable 0 (reported)
        {0, 0, 0, 0, 301, 0},
        {0, 0, 0, 0, 300, 1},
    };
    for (const auto& c : kCases) {
        cMapEntry e;
        e.m_NeedFlag = c.nNeedFlag;
        e.m_CondVar = c.nCondVar;
        e.m_CondValue = c.nValue;
        e.m_CondOp = c.nOp;
        e.m_NeedTotal = c.nNeedTotal;
        EXPECT_EQ(e.Applies(vClear, vVar, 300), c.nResult)
            << c.nNeedFlag << " " << c.nCondVar << " " << c.nValue << " " << c.nOp << " " << c.nNeedTotal;
    }
    EXPECT_EQ(CompareMapCond(INT32_MIN, 2, 6), 1);
}

TEST(WorldMap, TruncatedFileStaysUsable)
{
    const std::string file = WorldMapFile(834, SampleMap(3));
    for (size_t n = 4; n < file.size(); n += 7) {
        cWorldMap map;
        EXPECT_EQ(rec_io::LoadBytes(map, file.substr(0, n)), 0) << n;
        EXPECT_EQ(map.m_Grid.size(), static_cast<size_t>(map.m_Height) << map.m_PitchShift);
        for (int32_t nCell : map.m_Grid) EXPECT_LT(static_cast<uint32_t>(nCell), std::max<size_t>(map.m_Chips.size(), 1));
    }
}

} // namespace
