// A list read past its end, wherever the player reads a list by index: the
// report line "err V[index] ( count , size of one element )", one close per
// read, and the play goes on with element 0 (a spare default element for an
// empty list). One row per place: the row damages the list it reads, makes
// the read and checks what element 0 did there. The front-end rows run the
// demo game through the headless runner, which stops at the close.
#include "FrontEndRun.h"
#include "play/PlayTestEnv.h"

#include "flow/FlowInterp.h"
#include "flow/HeroCmds.h"
#include "flow/ParamTable.h"
#include "flow/PresentCmds.h"
#include "objects/CharaBase.h"
#include "objects/CharaDraw.h"
#include "platform/messages.h"
#include "project/Database.h"
#include "project/RankFile.h"
#include "project/StepTables.h"
#include "project/WorldMap.h"
#include "scenes/GameStart.h"
#include "sound/SoundEffect.h"
#include "stagedata/Anim.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace front_test;

std::string Line(int32_t nIndex, size_t nCount, size_t nSize)
{
    return "err V[" + std::to_string(nIndex) + "] ( " + std::to_string(nCount) + " , " + std::to_string(nSize) +
           " )";
}

size_t TakeCloses()
{
    size_t n = 0;
    for (const auto& m : platform::TakeRecordedMessages())
        if (m.nMsg == platform::WM_CLOSE) ++n;
    return n;
}

// The database lists the rows change, kept and put back.
struct cDatabaseLists {
    void Keep()
    {
        vAnimSet = Database.m_vAnimSet;
        vAnim = Database.m_vAnim;
        vEffect = Database.m_vEffect;
        vCharaEffect = Database.m_vCharaEffect;
        vScrEffect = Database.m_vScrEffect;
        vPicture = Database.m_vPicture;
    }
    void PutBack() const
    {
        Database.m_vAnimSet = vAnimSet;
        Database.m_vAnim = vAnim;
        Database.m_vEffect = vEffect;
        Database.m_vCharaEffect = vCharaEffect;
        Database.m_vScrEffect = vScrEffect;
        Database.m_vPicture = vPicture;
    }
    cCheckedVector<cAnimSet> vAnimSet;
    cCheckedVector<cAnim> vAnim;
    cCheckedVector<cEffectAnimDef> vEffect;
    cCheckedVector<cCharaEffectDef> vCharaEffect;
    cCheckedVector<cScrEffectDef> vScrEffect;
    cCheckedVector<cPictureDef> vPicture;
};

// A play scene that keeps the file of every picture it is asked to show.
class cRowScene : public play_test::cCountingScene {
public:
    int32_t ShowPicture(const cPictureSetup& setup, int32_t) override
    {
        m_vPictureFiles.push_back(setup.m_strFile);
        return 0;
    }
    std::vector<std::string> m_vPictureFiles;
};

cFlowCmd Cmd(int32_t nKind, std::vector<int32_t> vParam)
{
    cFlowCmd cmd;
    cmd.m_nKind = static_cast<int8_t>(nKind);
    cmd.m_vParam.assign(vParam.begin(), vParam.end());
    return cmd;
}

cFlow FlowWithId(int32_t nId)
{
    cFlow flow;
    flow.m_nID = static_cast<int8_t>(nId);
    return flow;
}

std::vector<int32_t> FlowIds(const cCharaBase& c)
{
    std::vector<int32_t> v;
    for (const cFlow& f : c.m_Def.m_vFlow) v.push_back(f.m_nID);
    return v;
}

class cShortListTest : public cFrontEndTest {
protected:
    void SetUp() override
    {
        cFrontEndTest::SetUp();
        m_Database.Keep();
        m_AnimSteps = AnimSteps;
        m_EffectSteps = EffectSteps;
        m_WorldMap = WorldMap;
        m_strSystemFile = m_folder.ReadFile("data/System.dat");
        m_strMapFile = m_folder.ReadFile("data/WorldMap.dat");
    }
    void TearDown() override
    {
        m_pScene.reset();
        m_Database.PutBack();
        AnimSteps = m_AnimSteps;
        EffectSteps = m_EffectSteps;
        WorldMap = m_WorldMap;
        Stage = cStage();
        play_test::ResetGame();
    }

    // A fresh game on a small stage, the demo's own files, the report log emptied.
    void Fresh()
    {
        m_folder.WriteFile("data/System.dat", m_strSystemFile);
        m_folder.WriteFile("data/WorldMap.dat", m_strMapFile);
        play_test::ResetGame();
        Database.SetDefaults();
        BuildAnimTable(AnimSteps, Database.m_vAnim);
        BuildEffectTable(EffectSteps, Database.m_vEffect);
        play_test::MakeStage(20, 15);
        m_pScene.reset();
        m_folder.OpenReport();
        // Posts are recorded, whatever window an earlier test left installed.
        platform::SetMainWindowPoster(nullptr);
        platform::TakeRecordedMessages();
    }
    // The play scene on the stage, with the flow interpreter.
    cRowScene& Scene()
    {
        m_pScene = std::make_unique<cRowScene>();
        InstallFlowEngine(m_pScene->m_World);
        m_pScene->SetStage(0, 1);
        return *m_pScene;
    }
    cHero& Hero() { return *m_pScene->m_World.PlayerHero(); }
    cChara& Chara() { return play_test::AddChara(m_pScene->m_World, 400, 400, 32, 32, false); }

    // The runner over the demo: its output and report log.
    void RunDemo(const std::string& strKeys, int nFrames)
    {
        std::filesystem::remove(std::filesystem::path(m_folder.Path()) / "Report_Game.txt");
        m_strOut = Run(strKeys, nFrames);
        m_strRunReport = m_folder.ReadFile("Report_Game.txt");
    }
    // A story in slot 1 with the token at (x, y) and three lives.
    void SaveSlot(int32_t x, int32_t y)
    {
        ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
        cSaveData save;
        save.ResetForNewGame();
        save.m_nMapX = save.m_nMenuCol = x;
        save.m_nMapY = save.m_nMenuRow = y;
        save.m_nSlot = 0;
        save.m_nLives = 3;
        save.m_nLivesShown = 4;
        ASSERT_TRUE(save.SaveFile("user_data\\story\\Story01.dat"));
    }

    std::unique_ptr<cRowScene> m_pScene;
    std::string m_strOut, m_strRunReport;
    cDatabaseLists m_Database;
    tStepTables m_AnimSteps, m_EffectSteps;
    cWorldMap m_WorldMap;
    std::string m_strSystemFile, m_strMapFile;
};

TEST_F(cShortListTest, EveryListReadPastItsEndIsReportedClosesAndUsesElementZero)
{
    const std::string kText0 = "text zero";
    auto ShortTexts = [&](size_t n) {
        SystemData.m_Texts.resize(n);
        SystemData.m_Texts.At(0) = kText0;
    };
    const size_t kTextSize = sizeof(std::string);

    struct tRow {
        const char* szPlace;
        bool bRunner; // the demo through the runner, which stops at the first close
        std::function<void()> fnRead;
        std::vector<std::string> vLines;
        std::function<void()> fnUsed;
    };
    const tRow rows[] = {
        // ---- the play screens' texts
        {"pause menu, texts 19 to 22", false,
         [&] {
             ShortTexts(22);
             Scene().BuildPauseMenu();
         },
         {Line(22, 22, kTextSize)},
         [&] { EXPECT_EQ(m_pScene->m_PauseMenu.At(3).m_Caption, kText0); }},
        {"caption line of a stage given at start, text 27", false,
         [&] {
             g_bStageAtStart = 1;
             ShortTexts(27);
             Scene().DrawPlayScreen(1, 0, 1, 1);
         },
         {Line(27, 27, kTextSize)}, nullptr},
        {"result hint, text 28", false,
         [&] {
             ShortTexts(28);
             cRowScene& s = Scene();
             s.m_bPlaceReached = 1;
             s.StateResult();
         },
         {Line(28, 28, kTextSize)}, nullptr},
        // ---- rankings
        {"ranking title, the genre's caption", false,
         [&] {
             ShortTexts(9);
             SystemData.m_RankRules.At(0).m_On = 0; // no hint (text 25)
             tPanelOps vOps;
             LayoutRanking(vOps, cRankList(), 0, 0, 4, -1, 0, 1);
             ASSERT_GE(vOps.size(), 2u);
             EXPECT_EQ(vOps[1].strText, "Ranking     " + kText0);
         },
         {Line(9, 9, kTextSize)}, nullptr},
        {"ranking hint, text 25", false,
         [&] {
             ShortTexts(25);
             SystemData.m_RankRules.At(0).m_On = 1;
             SystemData.m_RankRules.At(0).m_Genres.assign({1, 1, 0, 0, 0});
             tPanelOps vOps;
             LayoutRanking(vOps, cRankList(), 0, 0, 0, -1, 0, 1);
             EXPECT_EQ(vOps.back().strText, kText0);
         },
         {Line(25, 25, kTextSize)}, nullptr},
        {"result panel, a genre switch of a rule of three genres", false,
         [&] {
             SystemData.m_RankRules.At(2).m_Genres.assign({1, 0, 0});
             Stage.m_vResultItem.assign({0, 0, 0, 1, 0});
             tPanelOps vOps;
             const int32_t anPlaces[5] = {-1, -1, -1, -1, -1};
             LayoutResultPanel(vOps, 0, 0, anPlaces, 2, 0);
             // Genre 3 shown, as genre 0's switch is on: its caption, "残りHP".
             ASSERT_GE(vOps.size(), 2u);
             EXPECT_EQ(vOps[1].strText, SystemData.m_Texts.At(8));
         },
         {Line(3, 3, 1)}, nullptr},
        {"ranking genre step, a rule of three genres", false,
         [&] {
             SystemData.m_RankRules.At(0).m_Genres.assign({1, 0, 0});
             SaveData.m_nRankGenre = 2;
             SaveData.StepRankGenre(0, 1);
         },
         // Genre 3 reads genre 0's switch, which is on: the step stops there.
         {Line(3, 3, 1)}, [&] { EXPECT_EQ(SaveData.m_nRankGenre, 3); }},
        // ---- lives
        {"new story, the infinite-lives list empty", false,
         [&] {
             SystemData.m_InfiniteLives.clear();
             SystemData.m_StartLives.assign({5});
             NewStoryGame();
         },
         {Line(0, 0, 4)}, [&] { EXPECT_EQ(SaveData.m_nLivesShown, 5); }},
        {"save slot and challenge file lives rule, infinite lives", false,
         [&] {
             SystemData.m_InfiniteLives.assign({1});
             SaveData.m_nLives = 3;
             SaveData.ApplyLivesRule(1);
         },
         {Line(1, 1, 4)}, [&] { EXPECT_EQ(SaveData.m_nLives, 999999); }},
        {"save slot and challenge file lives rule, start lives", false,
         [&] {
             SystemData.m_InfiniteLives.assign({0, 0});
             SystemData.m_StartLives.assign({5});
             SaveData.m_nLives = 999999;
             SaveData.ApplyLivesRule(1);
         },
         {Line(1, 1, 4)}, [&] { EXPECT_EQ(SaveData.m_nLives, 5); }},
        // ---- play progress
        {"story pause menu, the stage cleared flag", false,
         [&] {
             SceneManager.m_nGameMode = 0;
             SystemData.m_StoryPauseRetry = 1;
             SystemData.m_StoryPauseToMap = 0;
             SaveData.m_vStageClear.assign({1, 0, 0});
             SaveData.m_nStageNo = 5;
             Scene().BuildPauseMenu();
         },
         {Line(5, 3, 4)}, [&] { EXPECT_EQ(m_pScene->m_PauseMenu.At(2).m_Enabled, 1); }},
        {"challenge pause menu, the record of the previous stage", false,
         [&] {
             SceneManager.m_nGameMode = 1;
             SystemData.m_ChallengePauseRetry = 1;
             SaveData.m_vChallenge.resize(2);
             SaveData.m_vChallenge.At(0).m_bCleared = 1;
             SaveData.m_nStageNo = 4;
             Scene().BuildPauseMenu();
         },
         {Line(3, 2, sizeof(cChallengeRec))}, [&] { EXPECT_EQ(m_pScene->m_PauseMenu.At(2).m_Enabled, 1); }},
        {"story clear, the stage cleared flag", false,
         [&] {
             SceneManager.m_nTitleChoice = 0;
             SaveData.m_vStageClear.assign({0, 0, 0});
             SaveData.m_nStageNo = 5;
             Scene().DecideAfterPlay();
         },
         {Line(5, 3, 4)}, [&] { EXPECT_EQ(SaveData.m_vStageClear, (cCheckedVector<int32_t>{1, 0, 0})); }},
        {"challenge clear, the course's record", false,
         [&] {
             m_folder.WriteFile("user_data/challenge/.keep", "");
             SceneManager.m_nTitleChoice = 2;
             SystemData.m_ChallengeCount = 2;
             SaveData.m_vChallenge.resize(2);
             SaveData.m_nStageNo = 4;
             SaveData.m_nGameScore = 70;
             Scene().DecideAfterPlay();
         },
         // The progress is saved, which sizes the records to the course count again.
         {Line(3, 2, sizeof(cChallengeRec))},
         [&] {
             EXPECT_EQ(SaveData.m_vChallenge.At(0).m_bCleared, 1);
             EXPECT_EQ(SaveData.m_vChallenge.At(0).m_nBest, 70);
             // The runner rows start the challenge without progress.
             std::filesystem::remove(std::filesystem::path(m_folder.Path()) / "user_data/challenge/Challenge.dat");
         }},
        {"entry variable of the stage, past the common variables", false,
         [&] {
             SaveData.m_bCourse = 1;
             SaveData.m_nCourse = 2000;
             SaveData.m_nCoursePart = 6;
             SaveData.ApplyEntryVariable();
         },
         {Line(2000, 1001, 4)}, [&] { EXPECT_EQ(SaveData.m_vCommonVar.At(0), 6); }},
        // ---- status bar and gauges
        {"status bar of four entries", false,
         [&] {
             SystemData.m_DisplayItems.resize(4);
             cRowScene& s = Scene();
             s.m_bStatusBar = 1;
             s.DrawPlayScreen(1, 0, 1, 0);
         },
         {Line(4, 4, sizeof(cDisplayItem))}, nullptr},
        {"gauge alarm of a character, two entries", false,
         [&] {
             SystemData.m_DisplayItems.resize(2);
             Scene();
             cChara& c = Chara();
             c.m_HpGauge.m_nFrames = 30;
             c.DrawHpGauge(nullptr);
         },
         {Line(2, 2, sizeof(cDisplayItem))}, nullptr},
        // ---- carry-over
        {"carry-over restore, ten flags and item 23 on", false,
         [&] {
             SystemData.m_CarryItems.assign(25, 0);
             SystemData.m_CarryItems.At(23) = 1;
             SaveData.m_bCarryValid = 1;
             SaveData.m_vCarryFlag.assign(10, 0);
             SaveData.m_vCarryFlag.At(0) = 1;
             SaveData.m_vCarry.At(0).m_nLives = 7;
             SaveData.m_nLives = 2;
             SaveData.RestoreCarryOver(0, Stage.m_vChara.At(0), Stage);
         },
         // Flag 0 stands in for flag 23: the stored lives come back.
         {Line(23, 10, 4)}, [&] { EXPECT_EQ(SaveData.m_nLives, 7); }},
        {"carry-over store, ten flags and item 23 on", false,
         [&] {
             SystemData.m_CarryItems.assign(25, 0);
             SystemData.m_CarryItems.At(23) = 1;
             SaveData.m_vCarryFlag.assign(10, 0);
             SaveData.StoreCarryOver(0, cEdChara(), 0, 0, 0, 0, 0, 0, 8, 0);
         },
         {Line(23, 10, 4)},
         [&] {
             ASSERT_EQ(SaveData.m_vCarryFlag.size(), 10u);
             EXPECT_EQ(SaveData.m_vCarryFlag.At(0), 1);
             EXPECT_EQ(SaveData.m_vCarry.At(0).m_nLives, 8);
         }},
        {"carry-over of HP, no carried record", false,
         [&] {
             SystemData.m_CarryItems.assign(25, 0);
             SystemData.m_CarryItems.At(11) = 1;
             SaveData.m_bCarryValid = 1;
             SaveData.m_vCarryFlag.assign(25, 1);
             SaveData.m_vCarry.clear();
             int32_t nHp = 9, nSp = 9;
             SaveData.RestoreCarryOver2(0, nHp, nSp);
             // The spare record's HP, 0.
             EXPECT_EQ(nHp, 0);
             EXPECT_EQ(nSp, 9);
         },
         {Line(0, 0, sizeof(cCarryRec))}, nullptr},
        {"carry-over clearing, ten flags and item 23 cleared", false,
         [&] {
             SystemData.m_CarryClear.assign(25, 0);
             SystemData.m_CarryClear.At(23) = 1;
             SaveData.m_vCarryFlag.assign(10, 1);
             SaveData.ClearCarryFlags();
         },
         {Line(23, 10, 4)},
         [&] { EXPECT_EQ(SaveData.m_vCarryFlag, (cCheckedVector<int32_t>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1})); }},
        // ---- world map entries
        {"world-map entry, its variable 2000", false,
         [&] {
             cMapEntry e;
             e.m_CondVar = 2000;
             e.m_CondValue = 7;
             e.m_CondOp = 0;
             SaveData.m_vCommonVar.At(0) = 7;
             EXPECT_EQ(e.Applies(SaveData.m_vStageClear, SaveData.m_vCommonVar, 0), 1);
         },
         {Line(2000, 1001, 4)}, nullptr},
        {"world-map entry, its needed flag 1500", false,
         [&] {
             cMapEntry e;
             e.m_NeedFlag = 1500;
             EXPECT_EQ(e.Applies(SaveData.m_vStageClear, SaveData.m_vCommonVar, 0), 1);
         },
         {Line(1500, 1000, 4)}, nullptr},
        // ---- databases
        {"animation command, the animation database empty", false,
         [&] {
             Database.m_vAnim.clear();
             BuildAnimTable(AnimSteps, Database.m_vAnim);
             cRowScene& s = Scene();
             cChara& c = Chara();
             cFlowCmd cmd = Cmd(28, {3});
             InstallFlowEngine(s.m_World).Table().CmdHandler(28)(c, cmd);
             EXPECT_EQ(c.m_AnimOverrides.size(), 1u);
         },
         {Line(3, 0, sizeof(tStepTable))}, nullptr},
        {"effect command, the effect database empty", false,
         [&] {
             Database.m_vEffect.clear();
             BuildEffectTable(EffectSteps, Database.m_vEffect);
             cRowScene& s = Scene();
             cChara& c = Chara();
             cFlowCmd cmd = Cmd(29, {4, 0, 0, 0, 0, 0, 100, 0});
             InstallFlowEngine(s.m_World).Table().CmdHandler(29)(c, cmd);
         },
         // The command's entry, the animation's cell size and its step table.
         {Line(4, 0, sizeof(cEffectAnimDef)), Line(4, 0, sizeof(cEffectAnimDef)), Line(4, 0, sizeof(tStepTable))},
         nullptr},
        {"effect hold, the effect database empty", false,
         [&] {
             Database.m_vEffect.clear();
             // The spare effect's one frame of a tenth of a second.
             EXPECT_EQ(EffectHoldFrames(2), 6);
         },
         {Line(2, 0, sizeof(cEffectAnimDef))}, nullptr},
        {"picture command, the picture database empty", false,
         [&] {
             Database.m_vPicture.clear();
             cRowScene& s = Scene();
             cChara& c = Chara();
             cFlowCmd cmd = Cmd(32, {3, 0, 0, 0, 0, 0, 0, 100, 1, 10, 0, 0, 0, 0, 0});
             InstallFlowEngine(s.m_World).Table().CmdHandler(32)(c, cmd);
             EXPECT_EQ(s.m_vPictureFiles, std::vector<std::string>{""});
         },
         {Line(3, 0, sizeof(cPictureDef))}, nullptr},
        {"screen effect, the screen-effect database empty", false,
         [&] {
             Database.m_vScrEffect.clear();
             cRowScene& s = Scene();
             s.m_Effects.m_Screen.m_nNumber = 3;
             s.DrawPlayScreen(1, 0, 1, 0);
             // The spare's kind 0: draws nothing and runs on.
             EXPECT_EQ(s.m_Effects.m_Screen.m_nNumber, 3);
         },
         {Line(3, 0, sizeof(cScrEffectDef))}, nullptr},
        {"animation set of a character, the set database empty", false,
         [&] {
             Scene();
             cChara& c = Chara();
             Database.m_vAnimSet.clear();
             c.SetAnimSet(2, 1);
         },
         {Line(2, 0, sizeof(cAnimSet))}, nullptr},
        // ---- flows, the stage set-up and the objects
        {"flow change of one parameter", false,
         [&] {
             Scene();
             cCheckedVector<cFlow> vFlows{FlowWithId(2), FlowWithId(3), FlowWithId(2)};
             Hero().SetFlows(vFlows, 0, -1);
             cFlowCmd cmd = Cmd(1, {2});
             ChangeFlows(Hero(), cmd, 1);
         },
         // Parameter 0, 2, stands for the flow ID: the flows of ID 2 go, not every flow.
         {Line(1, 1, 4)}, [&] { EXPECT_EQ(FlowIds(Hero()), std::vector<int32_t>{3}); }},
        {"arrange entry of four elements", false,
         [&] {
             Scene();
             cChara& c = Chara();
             SaveData.m_vCommonVar.At(26) = 40;
             cFlowCmd cmd = Cmd(26, {1, 5, 0});
             // Kind 26, graphic number (index 0, p1), set (0), from a common variable: the
             // missing variable index stands in as element 0, 26.
             ChangeParam(cmd, cArrangeEntry{26, 0, 0, 0}, c);
             EXPECT_EQ(cmd.m_vParam.At(1), 40);
         },
         {Line(4, 4, 4)}, nullptr},
        {"carried item past the placed items", false,
         [&] {
             cEdItem item;
             item.m_nColumn = 15;
             item.m_nRow = 5;
             item.m_strName = "item zero";
             Stage.m_vItem.push_back(item);
             cEdChara carrier;
             carrier.m_nType = 1;
             carrier.m_nGraphic = 2;
             carrier.m_nColumn = 8;
             carrier.m_nRow = 5;
             carrier.m_nCarriedItem = 5;
             Stage.m_vChara.push_back(carrier);
             StageSnapshot = Stage;
             Scene();
         },
         // The item and its used flag are read; item 0 is carried and flagged as used.
         {Line(5, 1, sizeof(cEdItem)), Line(5, 1, 1)},
         [&] {
             const cPlayWorld& w = m_pScene->m_World;
             ASSERT_EQ(w.m_Charas.Count(), 1u);
             EXPECT_EQ(w.m_Charas[0]->m_Item.m_Def.m_strName, "item zero");
             EXPECT_EQ(w.m_Items.Count(), 0u);
         }},
        {"target slot 5", false,
         [&] {
             Scene();
             cChara& c = Chara();
             cChara& d = Chara();
             c.SetTargetSlot(5, &d, 1);
             EXPECT_EQ(c.Target(0), &d);
             ASSERT_EQ(d.BackLinks().size(), 1u);
             EXPECT_EQ(d.BackLinks()[0].m_pHolder, &c);
             EXPECT_EQ(d.BackLinks()[0].m_nSlot, 0);
         },
         // Target() reads slot 0 in range; the fill reads slot 5.
         {Line(5, 4, sizeof(cCharaBase*))}, nullptr},
        {"sight group 75 of a character", false,
         [&] {
             Scene();
             cChara& c = Chara();
             c.m_Def.m_bSightMember = 1;
             c.m_Def.m_nSightGroup = 75;
             c.m_bOnScreen = 1;
             c.m_bSkipViewX = c.m_bSkipViewY = 1;
             cCheckedVector<uint8_t> vGroups(60, 0);
             EXPECT_EQ(c.CheckInView(vGroups), 1);
             EXPECT_EQ(vGroups.At(0), 1);
         },
         {Line(75, 60, 1)}, nullptr},
        // ---- the element sizes of the records' 32-bit layouts
        {"sound entry 40 of 17", false,
         [&] {
             cCheckedVector<DSSOUNDDATA> vSounds(17);
             vSounds.At(40);
         },
         {Line(40, 17, 284)}, nullptr},
        {"frame 3 of an effect of one frame", false,
         [&] {
             cCheckedVector<cIntPairRec> vFrames(1);
             vFrames.At(3);
         },
         {Line(3, 1, 44)}, nullptr},
        // ---- front-end scenes, through the runner over the demo
        {"challenge start, the infinite lives of one mode", true,
         [&] {
             ASSERT_TRUE(SystemData.LoadFile(GetPath(PATH_SYSTEM)));
             SystemData.m_InfiniteLives.assign({1});
             ASSERT_TRUE(SystemData.SaveFile(GetPath(PATH_SYSTEM)));
             RunDemo("12 DOWN\n14 DOWN\n16 Z\n40 Z\n", 60);
         },
         {Line(1, 1, 4)}, [&] { EXPECT_EQ(JsonField(m_strOut, "lives_shown"), "999999") << m_strOut; }},
        {"world-map stage start, the start lives empty", true,
         [&] {
             ASSERT_TRUE(SystemData.LoadFile(GetPath(PATH_SYSTEM)));
             SystemData.m_StoryKeepLives = 0;
             SystemData.m_StartLives.clear();
             ASSERT_TRUE(SystemData.SaveFile(GetPath(PATH_SYSTEM)));
             SaveSlot(9, 7);
             RunDemo("12 DOWN\n15 Z\n20 Z\n45 RIGHT\n47 RIGHT\n49 RIGHT\n51 RIGHT\n55 UP\n59 Z\n", 80);
         },
         {Line(0, 0, 4)}, [&] { EXPECT_EQ(JsonField(m_strOut, "lives_shown"), "0") << m_strOut; }},
        {"world-map stage, its cleared flag 1500", true,
         [&] {
             ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
             cMapNode* pNode = WorldMap.FindNode(13, 7);
             ASSERT_NE(pNode, nullptr);
             cMapEntry& e = pNode->m_Entries.At(0);
             ASSERT_EQ(e.m_Kind, cMapEntry::KIND_STAGE);
             e.m_ClearFlag = 1500;
             e.m_FreePass = 0;
             ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));
             SaveSlot(13, 7);
             RunDemo("12 DOWN\n15 Z\n20 Z\n", 60);
         },
         // Flag 0 stands in: the stage counts as cleared and does not start by itself.
         {Line(1500, 1000, 4)},
         [&] {
             EXPECT_EQ(JsonField(m_strOut, "scene"), "1") << m_strOut;
             EXPECT_EQ(JsonField(m_strOut, "map"), "[13,7]");
         }},
        {"world-map cell, a map without chips", true,
         [&] {
             ASSERT_TRUE(WorldMap.LoadFile(GetPath(PATH_WORLD_MAP)));
             WorldMap.m_Chips.clear();
             ASSERT_TRUE(WorldMap.SaveFile(GetPath(PATH_WORLD_MAP)));
             SaveSlot(9, 7);
             RunDemo("12 DOWN\n15 Z\n20 Z\n45 UP\n", 60);
         },
         // The spare chip does not block: the token steps up.
         {Line(0, 0, sizeof(cMapChip))}, [&] { EXPECT_EQ(JsonField(m_strOut, "map"), "[9,6]") << m_strOut; }},
    };

    for (const tRow& row : rows) {
        SCOPED_TRACE(row.szPlace);
        Fresh();
        row.fnRead();
        std::string strLines;
        for (const std::string& s : row.vLines) strLines += s + "\n";
        if (row.bRunner) {
            EXPECT_EQ(JsonField(m_strOut, "end"), "\"close\"") << m_strOut;
            std::string strErr;
            for (size_t nAt = m_strRunReport.find("err V["); nAt != std::string::npos;
                 nAt = m_strRunReport.find("err V[", nAt + 1))
                strErr += m_strRunReport.substr(nAt, m_strRunReport.find('\n', nAt) + 1 - nAt);
            EXPECT_EQ(strErr, strLines);
        } else {
            EXPECT_EQ(m_folder.ReportText(), strLines);
            EXPECT_EQ(TakeCloses(), row.vLines.size());
        }
        if (row.fnUsed) row.fnUsed();
    }
}

} // namespace
