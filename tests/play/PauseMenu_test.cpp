// The pause menu: its items by game mode, from the project texts 19 to 22,
// and its window's place centred on x (16 dots a character, one of margin).
#include "PlayTestEnv.h"

#include "play/PauseMenu.h"
#include "platform/input.h"
#include "platform/messages.h"

using namespace play_test;

namespace {

std::vector<std::string> EnabledCaptions(const cCheckedVector<cCmd>& v)
{
    std::vector<std::string> out;
    for (const cCmd& c : v)
        if (c.m_Enabled) out.push_back(c.m_Caption);
    return out;
}

cCheckedVector<cCmd> Items(std::initializer_list<std::pair<int32_t, const char*>> items)
{
    cCheckedVector<cCmd> v;
    for (const auto& [bOn, szCaption] : items) {
        cCmd c;
        c.m_Enabled = bOn;
        c.m_Caption = szCaption;
        v.push_back(c);
    }
    return v;
}

const char kQuit[] = "\x82\xB5\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xA4";     // しゅうりょう
const char kResume[] = "\x82\xC2\x82\xC3\x82\xAF\x82\xE9";                 // つづける
const char kRetry[] = "\x83\x8A\x83\x67\x83\x89\x83\x43";                  // リトライ
const char kToMap[] = "\x83\x7D\x83\x62\x83\x76\x82\xD6\x96\xDF\x82\xE9"; // マップへ戻る

} // namespace

TEST_F(cPlayTest, PauseMenuItemsByGameMode)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    struct tCase {
        int32_t nMode, bStoryRetry, bStoryToMap, bChallengeRetry, bCleared;
        std::vector<std::string> vCaptions;
    };
    const tCase cases[] = {
        // Free stage and replay: title, resume, retry.
        {2, 0, 0, 0, 0, {kQuit, kResume, kRetry}},
        {3, 0, 0, 0, 0, {kQuit, kResume, kRetry}},
        // Story: retry and the map each by its switch, and only once the stage was cleared.
        {0, 0, 0, 0, 1, {kQuit, kResume}},
        {0, 1, 1, 0, 0, {kQuit, kResume}},
        {0, 1, 0, 0, 1, {kQuit, kResume, kRetry}},
        {0, 1, 1, 0, 1, {kQuit, kResume, kRetry, kToMap}},
        // Challenge: retry only when switched on and the stage's record is cleared; never the map.
        {1, 0, 0, 1, 0, {kQuit, kResume}},
        {1, 0, 1, 1, 1, {kQuit, kResume, kRetry}},
        {1, 0, 0, 0, 1, {kQuit, kResume}},
    };
    for (const tCase& c : cases) {
        // Story stage 5 and challenge stage 5 (record 4), cleared or not.
        SaveData.m_nStageNo = 5;
        SaveData.m_vStageClear.At(5) = c.bCleared;
        SaveData.m_vChallenge.resize(10);
        SaveData.m_vChallenge.At(4).m_bCleared = c.bCleared;
        SceneManager.m_nGameMode = c.nMode;
        SystemData.m_StoryPauseRetry = c.bStoryRetry;
        SystemData.m_StoryPauseToMap = c.bStoryToMap;
        SystemData.m_ChallengePauseRetry = c.bChallengeRetry;
        scene.BuildPauseMenu();
        ASSERT_EQ(scene.m_PauseMenu.size(), 4u);
        EXPECT_EQ(EnabledCaptions(scene.m_PauseMenu), c.vCaptions) << c.nMode;
        // Every item carries its caption, enabled or not.
        EXPECT_EQ(scene.m_PauseMenu[3].m_Caption, kToMap);
    }
}

TEST(PauseMenu, WindowIsCentredOnX)
{
    struct tCase {
        cCheckedVector<cCmd> vItems;
        int32_t nX;
    };
    const tCase cases[] = {
        // Longest enabled caption 6 characters: 320 - (7 x 16) / 2.
        {Items({{1, kQuit}, {1, kResume}, {1, kRetry}, {0, kToMap}}), 264},
        // 4 characters: 320 - 40; a disabled longer caption does not count.
        {Items({{0, kQuit}, {1, kResume}, {1, kRetry}}), 280},
        // Half-width characters count one each too: "Quit" is 4.
        {Items({{1, "Quit"}, {1, "Go"}}), 280},
        // 7 characters: (8 x 16) / 2 = 64.
        {Items({{1, "Abcdefg"}}), 256},
        // Nothing to show: x unchanged.
        {Items({}), 320},
        {Items({{0, kQuit}, {0, kResume}}), 320},
        {Items({{1, ""}, {1, ""}}), 320},
    };
    for (const tCase& c : cases) EXPECT_EQ(GetCmdMenuX(320, c.vItems), c.nX);
}

// The pause key, the cursor on "resume" at entry, decide and cancel.
TEST_F(cPlayTest, PauseAndBack)
{
    MakeStage(20, 15);
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PLAY;
    scene.Run();
    platform::test_input::SetKey(0x20, true);
    scene.Run();
    platform::test_input::SetKey(0x20, false);
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_PAUSE);
    EXPECT_EQ(scene.m_nSavedState, cPlayScene::STATE_PLAY);
    const int32_t nFrames = scene.m_World.m_nFrameCount;
    scene.Run(); // the menu opens on "resume"
    EXPECT_EQ(curMenu.m_pCur->nRow, 1);
    EXPECT_EQ(scene.m_World.m_nFrameCount, nFrames); // the stage stands
    vController.At(0).m_wButton = 1; // decide
    scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_PLAY);
    EXPECT_EQ(scene.m_bHoldButtons, 1);
    // The held button is kept from play until released.
    scene.Run();
    EXPECT_EQ(vController.At(0).m_wButton, 0);
    EXPECT_EQ(scene.m_bHoldButtons, 1);

    // Cancel (button 2) goes back too.
    scene.m_nState = cPlayScene::STATE_PAUSE;
    scene.m_nSubState = 0;
    vController.At(0).Reset();
    scene.Run();
    vController.At(0).m_wButton = 2;
    scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_PLAY);
}

// The first item ends the player when it was started with a stage file.
TEST_F(cPlayTest, FirstPauseItemClosesAStageGivenAtStart)
{
    MakeStage(20, 15);
    g_bStageAtStart = 1;
    cPlayScene& scene = Start();
    scene.m_nState = cPlayScene::STATE_PAUSE;
    scene.Run();
    curMenu.m_pCur->nRow = 0;
    vController.At(0).m_wButton = 1;
    platform::TakeRecordedMessages();
    scene.Run();
    EXPECT_EQ(scene.m_nState, cPlayScene::STATE_FADEOUT);
    bool bClose = false;
    for (const auto& msg : platform::TakeRecordedMessages()) bClose = bClose || msg.nMsg == platform::WM_CLOSE;
    EXPECT_TRUE(bClose);
}
