// Message windows: the "#C" / "#S" references, where a window stands on the
// screen, and how long it lives. Expected texts and positions are worked out
// by hand from the rules of the message windows.
#include <gtest/gtest.h>

#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/PlayWorld.h"
#include "play/Messages.h"
#include "project/FixedTables.h"
#include "project/SaveData.h"
#include "stagedata/Stage.h"

namespace {

struct cMsgWorld {
    cStage stage;
    cPlayWorld world;
    cMsgWorld()
    {
        world.m_pStage = &stage;
        world.m_StageVars.assign(cPlayWorld::kStageVars, 0);
        world.m_ScrollX.m_nMargin = 10;
        world.m_ScrollY.m_nMargin = 10;
        SaveData.ResetForNewGame();
        SaveData.m_vCommonVar.At(5) = 42;
        SaveData.m_vCommonVar.At(6) = -7;
        SaveData.m_vCommonVar.At(1000) = 9;
        world.m_StageVars.At(12) = 3;
    }
};

TEST(ExpandVars, ReplacesReferencesAsTheOptionsSay)
{
    cMsgWorld t;
    const struct {
        const char* szIn;
        const char* szOut;
    } cases[] = {
        {"#C5", "42"},
        {"#c5", "42"},
        {"#5C", "42"},                // letters and digits in any order
        {"#CS5", "42"},               // both: the common variable
        {"#C5_4", "  42"},            // width 4, blanks in front
        {"#C5_4Z", "0042"},           // keeping the zeros
        {"#C5_P", "+42"},
        {"#C6_3", "-  7"},            // the sign before the blanks
        {"#C6_P", "-7"},              // no plus for a negative value
        {"#C5_1", "42"},              // a width below the digits is ignored
        {"#C5_39", "       42"},      // a later width digit replaces the first
        {"#C5.kg", "42kg"},           // an ending dot belongs to the reference
        {"#C5 kg", "42 kg"},          // a blank does not
        {"#S12!", "3!"},
        {"#C1000", "9"},
        {"HP#C5/#C6", "HP42/-7"},
        {"#C0", "#C0"},               // numbers outside 1..1000 stay
        {"#C1001", "#C1001"},
        {"#X5", "#X5"},               // neither C nor S
        {"#5", "#5"},
        {"#C", "#C"},                 // no number
        {"##C5", "#42"},
        {"#C5_S", "42S"},             // C or S after the underscore ends the reference
        {"#C5_4_P", "  42_P"},        // so does a second underscore
        {"\x82\xA0#C5", "\x82\xA0" "42"},
    };
    for (const auto& c : cases) {
        std::string str = c.szIn;
        cMessageWin::ExpandVars(str, t.world);
        EXPECT_EQ(str, c.szOut) << c.szIn;
    }
}

// A window of 100 x 20 dots (the text decides the size only for kind 1, so an icon window is sized by hand).
cMessageWin Window(int32_t nPlacement, int32_t bScreenFixed = 1)
{
    cMessageWin w;
    w.m_nKind = 2;
    w.m_nWidth = 100;
    w.m_nHeight = 20;
    w.m_nPlacement = nPlacement;
    w.m_bScreenFixed = bScreenFixed;
    w.m_nDisplayMode = 1;
    return w;
}

TEST(MessageWindow, PlacementOnTheScreen)
{
    cMsgWorld t;
    cChara& c = t.world.m_Charas.Emplace(t.world);
    c.m_nId = 7;
    c.m_dX = 500.0;
    c.m_dY = 400.0;
    // Placed by the draw size; the hit box is smaller.
    c.m_nDrawW = 32;
    c.m_nDrawH = 32;
    c.m_nBoxW = 20;
    c.m_nBoxH = 24;
    c.m_nDrawOffX = 4;
    c.m_nDrawOffY = 2;
    t.world.m_ScrollX.m_dPos = 300.0;
    t.world.m_ScrollY.m_dPos = 100.0;
    const struct {
        int32_t nPlacement;
        int32_t nX, nY;
    } cases[] = {
        // centre: offset - size / 2 + screen centre
        {0, 5 - 50 + 320, 6 - 10 + 240},
        // above the character: (500 - 300) + 16 - 50 + 5 - 4, (400 - 100) - 2 - 20 + 6
        {1, 167, 284},
        // below: 300 + 32 - 2 + 1 + 6
        {2, 167, 337},
        // centred: 300 + 16 - 10 - 2 + 6
        {3, 167, 310},
        {4, 167, 284},
        // screen position in blocks: 5 + 3 x 32, 6 + 4 x 32
        {7, 101, 134},
        // stage position: (3 + 10) x 32 + 5 - 300, (4 + 10) x 32 + 6 - 100
        {8, 121, 354},
    };
    for (const auto& k : cases) {
        cMessageWin w = Window(k.nPlacement);
        w.m_nOffsetX = 5;
        w.m_nOffsetY = 6;
        w.m_nBlockX = 3;
        w.m_nBlockY = 4;
        w.m_nCharaId = 7;
        EXPECT_EQ(w.Update(nullptr, 0, t.world), 0);
        EXPECT_EQ(w.m_nX, k.nX) << "placement " << k.nPlacement;
        EXPECT_EQ(w.m_nY, k.nY) << "placement " << k.nPlacement;
    }
}

TEST(MessageWindow, StageFixedWindowsMoveWithTheStage)
{
    cMsgWorld t;
    t.world.m_ScrollX.m_dPos = 100.0;
    // Centre, not screen-fixed: saved in stage terms and moved with the scroll.
    cMessageWin w = Window(0, 0);
    w.Update(nullptr, 0, t.world);
    EXPECT_EQ(w.m_nX, 270);
    t.world.m_ScrollX.m_dPos = 140.0;
    w.Update(nullptr, 0, t.world);
    EXPECT_EQ(w.m_nX, 230);
    // Stage position with the screen-fixed flag: stays where it appeared.
    cMessageWin s = Window(8, 1);
    s.Update(nullptr, 0, t.world);
    const int32_t nFirst = s.m_nX;
    t.world.m_ScrollX.m_dPos = 200.0;
    s.Update(nullptr, 0, t.world);
    EXPECT_EQ(s.m_nX, nFirst);
}

TEST(MessageWindow, KeepInsideNeverCoversTheStatusBar)
{
    cMsgWorld t;
    const struct {
        int32_t nBlockX, nBlockY;
        int32_t nX, nY;
    } cases[] = {
        {-2, -2, 0, 20}, {0, 0, 0, 20}, {19, 14, 540, 448}, {19, 15, 540, 460}, {5, 5, 160, 160},
    };
    for (const auto& k : cases) {
        cMessageWin w = Window(7);
        w.m_bKeepInside = 1;
        w.m_nBlockX = k.nBlockX;
        w.m_nBlockY = k.nBlockY;
        w.Update(nullptr, 0, t.world);
        EXPECT_EQ(w.m_nX, k.nX);
        EXPECT_EQ(w.m_nY, k.nY);
    }
}

TEST(MessageWindow, TimedWindowsCountOnlyOutsideHoldsUnlessAsked)
{
    cMsgWorld t;
    cMessageWin w = Window(0);
    w.m_nDisplayMode = 2;
    w.m_nDisplayTime = 2;
    EXPECT_EQ(w.Update(nullptr, 1, t.world), 0); // held: no count
    EXPECT_EQ(w.m_nDisplayTime, 2);
    EXPECT_EQ(w.Update(nullptr, 0, t.world), 0);
    EXPECT_EQ(w.Update(nullptr, 0, t.world), 0);
    EXPECT_EQ(w.Update(nullptr, 0, t.world), 1); // below 0: ended
    cMessageWin h = Window(0);
    h.m_nDisplayMode = 2;
    h.m_nDisplayTime = 0;
    h.m_bCountWhileHeld = 1;
    EXPECT_EQ(h.Update(nullptr, 1, t.world), 1);
}

TEST(MessageWindow, TextWindowOfARemovedCharacterEnds)
{
    cMsgWorld t;
    cMessageList list;
    cMessageSetup setup;
    setup.m_nKind = 1;
    setup.m_strTemplate = "abc";
    setup.m_nPlacement = 1;
    setup.m_nCharaId = 55;
    setup.m_nDisplayMode = 1;
    cChara& c = t.world.m_Charas.Emplace(t.world);
    c.m_nId = 55;
    const int32_t h = list.Show(setup, 0, 0, t.world);
    ASSERT_NE(h, 0);
    EXPECT_EQ(list.FindById(0), 0); // no ID: not found by one
    list.UpdateAll(nullptr, 0, t.world);
    EXPECT_EQ(list.Size(), 1u);
    t.world.m_Charas.Erase(c);
    list.UpdateAll(nullptr, 0, t.world);
    EXPECT_EQ(list.Size(), 0u);
    // An icon keeps its last position instead.
    setup.m_nKind = 2;
    cChara& d = t.world.m_Charas.Emplace(t.world);
    d.m_nId = 55;
    list.Show(setup, 0, 0, t.world);
    list.UpdateAll(nullptr, 0, t.world);
    t.world.m_Charas.Erase(d);
    list.UpdateAll(nullptr, 0, t.world);
    EXPECT_EQ(list.Size(), 1u);
}

TEST(MessageWindow, SetupMeasuresTheTextAndFindsByIdAndSize)
{
    cMsgWorld t;
    cMessageList list;
    cMessageSetup setup;
    setup.m_nKind = 1;
    setup.m_strTemplate = "HP #C5\nab";
    setup.m_bSubstitute = 1;
    setup.m_bHasId = 1;
    setup.m_nId = 9;
    const int32_t h = list.Show(setup, 0, 0, t.world);
    cMessageWin* p = list.Get(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->m_strText, "HP 42\nab");
    // Font 1: 16 dots a character and a line; 2 added each way.
    EXPECT_EQ(p->m_nWidth, 5 * FontDescs[1].nCharPitch + 2);
    EXPECT_EQ(p->m_nHeight, 2 * FontDescs[1].nLinePitch + 2);
    EXPECT_EQ(p->m_bOpening, 1); // key-wait windows open over 10 frames
    EXPECT_EQ(list.FindById(9), h);
    EXPECT_EQ(list.SizeMatches(h, "HP #C6\nab", 1, t.world), 1); // "HP -7" is as wide
    EXPECT_EQ(list.SizeMatches(h, "HP #C6_4\nab", 1, t.world), 0);
    // Replacing keeps the place in the list and gives a new handle.
    const int32_t h2 = list.Show(setup, h, 0, t.world);
    EXPECT_NE(h2, h);
    EXPECT_EQ(list.Size(), 1u);
    list.Close(h2);
    EXPECT_EQ(list.Size(), 0u);
}

} // namespace
