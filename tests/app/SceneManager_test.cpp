#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/MainWindow.h"
#include "app/AppServices.h"
#include "app/SceneManager.h"
#include "gfx/GfxTestEnv.h"
#include "platform/messages.h"
#include "project/SystemData.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_vEvents;

class cRecordingScene : public cScene {
public:
    explicit cRecordingScene(int32_t nType) : m_nType(nType) { g_vEvents.push_back("+" + std::to_string(nType)); }
    ~cRecordingScene() override { g_vEvents.push_back("-" + std::to_string(m_nType)); }

private:
    int32_t m_nType;
};

class SceneManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        SceneManager.DeleteAllScenes();
        g_vEvents.clear();
        SetSceneFactory([](int32_t nType) -> cScene* {
            if (nType == 3 && bFailChallenge) return nullptr;
            return new cRecordingScene(nType);
        });
        platform::SetMainWindowPoster(nullptr); // posts are recorded
        platform::TakeRecordedMessages();
        tw_test::TakeBoxes();
    }
    void TearDown() override
    {
        SceneManager.DeleteAllScenes();
        SetSceneFactory(nullptr);
        bFailChallenge = false;
    }
    static inline bool bFailChallenge = false;
};

std::string Join(const std::vector<std::string>& v)
{
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

TEST_F(SceneManagerTest, SwitchingTable)
{
    struct tCase {
        const char* szName;
        std::vector<int32_t> vSwitches;
        const char* szEvents; // creations (+) and deletions (-) in order
    };
    const tCase kCases[] = {
        {"first frame creates the scene", {0}, "+0"},
        {"the same type again creates nothing", {0, 0, 0}, "+0"},
        {"a change deletes the old scene, then creates the new", {0, 1}, "+0 -0 +1"},
        {"back to the title makes a new title", {0, 1, 0}, "+0 -0 +1 -1 +0"},
        {"a type above 5 deletes and creates nothing", {4, 6}, "+4 -4"},
        {"a negative type likewise", {5, -1}, "+5 -5"},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szName);
        SceneManager.DeleteAllScenes();
        g_vEvents.clear();
        for (int32_t n : c.vSwitches) SwitchScene(n);
        EXPECT_EQ(Join(g_vEvents), c.szEvents);
    }
}

TEST_F(SceneManagerTest, OnlyTheCurrentSceneExistsAndPlayPointerFollowsIt)
{
    SwitchScene(4);
    EXPECT_NE(SceneManager.m_pPlay, nullptr);
    EXPECT_EQ(lpPlayScene, SceneManager.m_pPlay);
    SceneManager.m_nCurrentType = 4;
    EXPECT_EQ(SceneManager.GetCurrentScene(), SceneManager.m_pPlay);
    SwitchScene(2);
    EXPECT_EQ(SceneManager.m_pPlay, nullptr);
    EXPECT_EQ(lpPlayScene, nullptr);
    EXPECT_NE(SceneManager.m_pSaveSlot, nullptr);
    EXPECT_EQ(SceneManager.m_pTitle, nullptr);
}

TEST_F(SceneManagerTest, DeleteAllScenesKeepsItsOrder)
{
    // Only one scene exists through SwitchScene; fill all six to see the order.
    SceneManager.m_pTitle = new cRecordingScene(0);
    SceneManager.m_pWorldMap = new cRecordingScene(1);
    SceneManager.m_pSaveSlot = new cRecordingScene(2);
    SceneManager.m_pChallenge = new cRecordingScene(3);
    SceneManager.m_pPlay = new cRecordingScene(4);
    SceneManager.m_pOption = new cRecordingScene(5);
    g_vEvents.clear();
    SceneManager.DeleteAllScenes();
    EXPECT_EQ(Join(g_vEvents), "-0 -1 -2 -3 -5 -4");
}

TEST_F(SceneManagerTest, SwitchDeletesInItsOwnOrder)
{
    SceneManager.m_pTitle = new cRecordingScene(0);
    SceneManager.m_pWorldMap = new cRecordingScene(1);
    SceneManager.m_pSaveSlot = new cRecordingScene(2);
    SceneManager.m_pChallenge = new cRecordingScene(3);
    SceneManager.m_pPlay = new cRecordingScene(4);
    SceneManager.m_pOption = new cRecordingScene(5);
    g_vEvents.clear();
    SwitchScene(9);
    EXPECT_EQ(Join(g_vEvents), "-0 -2 -1 -3 -4 -5");
}

TEST_F(SceneManagerTest, FailedCreationShowsOutOfMemoryAndAsksToClose)
{
    bFailChallenge = true;
    SwitchScene(3);
    EXPECT_EQ(SceneManager.m_pChallenge, nullptr);
    auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_EQ(vBoxes[0].strText, "\x83\x81\x83\x82\x83\x8A\x82\xAA\x95\x73\x91\xAB\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x49");
    auto vPosts = platform::TakeRecordedMessages();
    ASSERT_EQ(vPosts.size(), 1u);
    EXPECT_EQ(vPosts[0].nMsg, platform::WM_CLOSE);
}

TEST(SceneManagerBgm, RepeatGuard)
{
    // The test thread is the main thread here, so each send runs inline.
    std::vector<platform::WPARAM> vSent;
    platform::OpenMainQueue([&](uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM) -> platform::LRESULT {
        if (nMsg == UM_BGM) vSent.push_back(wParam);
        return 0;
    });
    struct tCase {
        int32_t nMusic, nLoop;
        bool bSent;
    };
    const tCase kSeq[] = {
        {3, 1, true},     // first request
        {3, 1, false},    // the same looping tune goes on: nothing sent
        {3, 0x100, true}, // the loop flag's low byte is 0
        {3, 1, true},     // the last loop flag was 0
        {0, 1, true},     // music 0 is always sent
        {0, 1, true},
        {5, 1, true},
    };
    cSceneManager sm;
    size_t nExpected = 0;
    int i = 0;
    for (const tCase& c : kSeq) {
        SCOPED_TRACE(i++);
        sm.RequestBgm(c.nMusic, c.nLoop, 2);
        nExpected += c.bSent ? 1 : 0;
        EXPECT_EQ(vSent.size(), nExpected);
    }
    EXPECT_EQ(vSent.back(), 2u);
    platform::CloseMainQueue();
}

// Without pixels a scene's fade counts its angle up to 90 by the fade step as
// given (the fades' own rule): calls that return 0 before the one that ends it.
TEST(SceneFade, WithoutPixelsTheAngleMovesByTheStepAsGiven)
{
    const int32_t nOld = SceneManager.m_nFadeStep;
    const struct {
        int32_t nStep;
        int nOpenCalls; // 40: never ends
    } kCases[] = {{10, 9}, {90, 1}, {7, 13}, {0, 40}, {-10, 40}};
    for (const auto& c : kCases) {
        SceneManager.m_nFadeStep = c.nStep;
        for (int32_t bIn : {1, 0}) {
            double dAngle = 0.0;
            int n = 0;
            while (n < 40 && !StepSceneFade(bIn, false, dAngle)) ++n;
            EXPECT_EQ(n, c.nOpenCalls) << c.nStep << " " << bIn;
        }
    }
    SceneManager.m_nFadeStep = nOld;
}

TEST(PaletteVariant, RotationAndColourFamilies)
{
    uint32_t aPal[256];
    auto Reset = [&] {
        for (int i = 0; i < 256; ++i) aPal[i] = static_cast<uint32_t>(i);
    };
    Reset();
    ApplyPaletteVariant(aPal, 0);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(aPal[i], static_cast<uint32_t>(i));
    Reset();
    ApplyPaletteVariant(aPal, 1);
    EXPECT_EQ(aPal[16], 32u);
    EXPECT_EQ(aPal[207], 31u); // the last group wraps round to the first
    EXPECT_EQ(aPal[15], 15u);
    EXPECT_EQ(aPal[208], 208u);
    Reset();
    ApplyPaletteVariant(aPal, 12);
    for (int i = 16; i < 208; ++i) EXPECT_EQ(aPal[i], static_cast<uint32_t>(16 + (i % 16)));
    Reset();
    ApplyPaletteVariant(aPal, 23);
    for (int i = 16; i < 208; ++i) EXPECT_EQ(aPal[i], static_cast<uint32_t>(192 + (i % 16)));
}

TEST(BlinkColors, Direct3DTableAndPingPong)
{
    ResetBlinkColors();
    AnimateBlinkColorsStep(0, true, false);
    AnimateBlinkColorsStep(0, true, false);
    for (int k = 1; k <= 9; ++k) EXPECT_EQ(BlinkColor[k].dwColor, 0xFF000000u) << k; // step 0: black, full alpha
    EXPECT_EQ(BlinkColor[2].nColorOp, 10);
    EXPECT_EQ(BlinkColor[1].nColorOp, 7);

    ResetBlinkColors();
    // Step 100: levels 0, 100, 200, 200 (turns), 100, 0... table shows the level before each move.
    std::vector<uint32_t> vLevels;
    for (int i = 0; i < 7; ++i) {
        AnimateBlinkColorsStep(100, true, false);
        vLevels.push_back(BlinkColor[1].dwColor & 0xFF);
    }
    EXPECT_EQ(vLevels, (std::vector<uint32_t>{0, 100, 200, 200, 100, 100, 100 + 100}));
    EXPECT_EQ(BlinkColor[8].dwColor, 0xFF000000u | ((200u >> 2) << 16) | 200u);
}

TEST(BlinkColors, NinthColourChangesPhaseAfterEachFall)
{
    ResetBlinkColors();
    // Step 200: 0 -> 200, turn at 200, fall: 200-200 <= 0 completes the fall at once.
    AnimateBlinkColorsStep(200, true, false); // shows 0, rises to 200
    AnimateBlinkColorsStep(200, true, false); // shows 200 red, turns falling
    EXPECT_EQ(BlinkColor[9].dwColor, 0xFFC80000u);
    AnimateBlinkColorsStep(200, true, false); // shows 200 red, completes the fall: phase 1
    AnimateBlinkColorsStep(200, true, false); // shows 200 green
    EXPECT_EQ(BlinkColor[9].dwColor, 0xFF00C800u);
}

// In 8-bit DirectDraw with the project's palette-cycle switch on, the 6th
// call and the 12th (not the 1st and the 7th) turn each group of four
// entries from 208 to 239 by one and send them to the display's palette;
// every other call, every entry outside 208-239, and every call with the
// switch off leave the display as it was.
TEST(BlinkColors, PaletteCycleEverySixthCallOnEntries208To239)
{
    gfx_test::cModeEnv env(gfx_test::eMode::DD8);
    ASSERT_TRUE(env.Ok());
    const tAppHooks savedHooks = AppHooks;
    const int32_t nBackEnd = g_nBackEnd, nDepth = g_nColorDepth;
    InstallAppServices(); // the player's palette cycle and its switch
    g_nBackEnd = BACKEND_DIRECTDRAW;
    g_nColorDepth = 8;
    SystemData.m_PaletteBlink = 1;
    ResetBlinkColors();
    const auto Shown = [] {
        std::vector<uint32_t> v;
        for (int i = 0; i < 256; ++i) {
            const platform::tDDPaletteEntry& e = lpDD->Palette()[i];
            v.push_back(uint32_t(e.r) << 16 | uint32_t(e.g) << 8 | e.b);
        }
        return v;
    };
    const std::vector<uint32_t> vBase = Shown();
    for (int i = 208; i < 239; ++i) ASSERT_NE(vBase[size_t(i)], vBase[size_t(i + 1)]) << i;
    // Turned n times: entry g + k of a group from g shows what g + (k + n) mod 4 showed.
    const auto Turned = [&](int n) {
        std::vector<uint32_t> v = vBase;
        for (int g = 208; g < 240; g += 4)
            for (int k = 0; k < 4; ++k) v[size_t(g + k)] = vBase[size_t(g + (k + n) % 4)];
        return v;
    };
    for (int nCall = 1; nCall <= 12; ++nCall) {
        AnimateBlinkColors();
        EXPECT_EQ(Shown(), Turned(nCall / 6)) << "call " << nCall;
    }
    std::vector<uint32_t> vWork;
    for (const PALETTEENTRY& e : WorkPalette) vWork.push_back(uint32_t(e.peRed) << 16 | uint32_t(e.peGreen) << 8 | e.peBlue);
    EXPECT_EQ(vWork, Turned(2)); // the working palette turned with it
    SystemData.m_PaletteBlink = 0;
    for (int nCall = 13; nCall <= 24; ++nCall) AnimateBlinkColors();
    EXPECT_EQ(Shown(), Turned(2));

    SystemData = cSystemData();
    AppHooks = savedHooks;
    g_nBackEnd = nBackEnd;
    g_nColorDepth = nDepth;
}

TEST(BlinkColors, CyclePaletteGroupsTurnsEachGroupOfFour)
{
    uint32_t aPal[256];
    for (int i = 0; i < 256; ++i) aPal[i] = static_cast<uint32_t>(i);
    CyclePaletteGroups(aPal);
    EXPECT_EQ(aPal[207], 207u);
    EXPECT_EQ(aPal[208], 209u);
    EXPECT_EQ(aPal[211], 208u);
    EXPECT_EQ(aPal[236], 237u);
    EXPECT_EQ(aPal[239], 236u);
    EXPECT_EQ(aPal[240], 240u);
}

// Variants outside the options' 0 to 23, from a hand-edited Option.dat whose
// blend table is there: below 0 as 0 (a rotation by a negative count reads
// before the entries); 24 to 26 take groups 13 to 15 (entries 208 to 255) as
// group n - 11; from 27 on no group is there to take and the palette stays.
TEST(PaletteVariant, VariantsOutsideTheOptionsRange)
{
    const struct {
        int32_t n;
        int nGroupFrom; // -1: the palette as it was
    } kCases[] = {{-1, -1}, {INT32_MIN, -1}, {24, 208}, {26, 240}, {27, -1}, {1000, -1}, {INT32_MAX, -1}};
    for (const auto& c : kCases) {
        uint32_t aPal[256];
        for (int i = 0; i < 256; ++i) aPal[i] = static_cast<uint32_t>(i);
        ApplyPaletteVariant(aPal, c.n);
        for (int i = 0; i < 256; ++i) {
            const bool bPainted = c.nGroupFrom >= 0 && i >= 16 && i < 208;
            EXPECT_EQ(aPal[i], static_cast<uint32_t>(bPainted ? c.nGroupFrom + i % 16 : i)) << c.n << " " << i;
        }
    }
}

// A program built without the scenes makes none: the report names why, and
// the scene's creation fails as an allocation does (the box, WM_CLOSE).
TEST(SceneFactory, WithoutOneTheReportSaysSoAndNoSceneIsMade)
{
    tw_test::cTempGameFolder game;
    game.OpenReport();
    InstallSceneFactory(nullptr);
    SetSceneFactory(nullptr);
    SceneManager.DeleteAllScenes();
    platform::SetMainWindowPoster(nullptr); // posts are recorded
    platform::TakeRecordedMessages();
    tw_test::TakeBoxes();
    SwitchScene(1);
    EXPECT_EQ(SceneManager.m_pWorldMap, nullptr);
    EXPECT_NE(game.ReportText().find("scene 1 : no scene factory is installed\n"), std::string::npos)
        << game.ReportText();
    EXPECT_EQ(tw_test::TakeBoxes().size(), 1u);
    auto vPosts = platform::TakeRecordedMessages();
    ASSERT_EQ(vPosts.size(), 1u);
    EXPECT_EQ(vPosts[0].nMsg, platform::WM_CLOSE);
}

} // namespace
