#include "play/PlayLinks.h"

#include <algorithm>
#include <climits>

#include "app/AppHooks.h"
#include "app/Input.h"
#include "app/SceneManager.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "objects/Shot.h"
#include "objects/ShotList.h"
#include "objects/Movement.h"
#include "objects/Units.h"
#include "play/Replay.h"
#include "project/Globals.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "app/AppInit.h"
#include "stagedata/EdChara.h"
#include "stagedata/EdItem.h"
#include "stagedata/Stage.h"

// ---- The project system record ----

std::string SysText(int32_t n)
{
    if (n < 0 || n >= static_cast<int32_t>(SystemData.m_Texts.size())) return std::string();
    return SystemData.m_Texts[static_cast<size_t>(n)];
}

int32_t SysDeathDisplay() { return SystemData.m_DeathDisplay; }
int32_t SysStoryContinueMenu() { return SystemData.m_StoryContinueMenu; }
int32_t SysStoryPauseRetry() { return SystemData.m_StoryPauseRetry; }
int32_t SysStoryPauseToMap() { return SystemData.m_StoryPauseToMap; }
int32_t SysChallengePauseRetry() { return SystemData.m_ChallengePauseRetry; }
int32_t SysReplayOn() { return SystemData.m_ReplayOn; }
int32_t SysPauseHidesPlay() { return SystemData.m_PauseHidesPlay; }

int32_t SysStartLives(int32_t nGameMode)
{
    const cCheckedVector<int32_t>& vInfinite = SystemData.m_InfiniteLives;
    if (nGameMode >= 0 && nGameMode < static_cast<int32_t>(vInfinite.size()) && vInfinite[static_cast<size_t>(nGameMode)])
        return 999999;
    const cCheckedVector<int32_t>& v = SystemData.m_StartLives;
    if (nGameMode < 0 || nGameMode >= static_cast<int32_t>(v.size())) return 0;
    return v[static_cast<size_t>(nGameMode)];
}

int32_t SysLegacy763A() { return SystemData.m_Legacy763A; }
int32_t SysLegacy763B() { return SystemData.m_Legacy763B; }
int32_t SysLegacy818A() { return SystemData.m_Legacy818A; }

// ---- The play progress ----

int32_t ProgressLives() { return SaveData.m_nLives; }
int32_t ProgressScore() { return SaveData.m_nScore; }
int32_t ProgressGameScore() { return SaveData.m_nGameScore; }
void SetProgressLives(int32_t nLives) { SaveData.m_nLives = nLives; }
int32_t ProgressGameMode() { return SceneManager.m_nGameMode; }
void ResetStageScore() { SaveData.m_nScore = 0; }

void ResetProgressTotals()
{
    SaveData.m_nGameScore = 0;
    SaveData.m_nSumTimeLeft = 0;
    SaveData.m_nSumPlayTime = 0;
    SaveData.m_nSumHp = 0;
    SaveData.m_nSumSp = 0;
}

void ResetProgressForNewPlay(int32_t nGameMode)
{
    SaveData.m_nScore = 0;
    SaveData.m_nLives = SysStartLives(nGameMode);
    ResetProgressTotals();
}


int32_t ProgressStageCleared()
{
    const int32_t n = SaveData.m_nStageNo;
    return n >= 0 && n < static_cast<int32_t>(SaveData.m_vStageClear.size()) && SaveData.m_vStageClear[static_cast<size_t>(n)];
}

// The challenge record of the stage number counted from 1: record number - 1.
int32_t ProgressPrevChallengeCleared()
{
    const int32_t n = SaveData.m_nStageNo - 1;
    return n >= 0 && n < static_cast<int32_t>(SaveData.m_vChallenge.size()) &&
           SaveData.m_vChallenge[static_cast<size_t>(n)].m_bCleared;
}

void SetProgressMapReturn(int32_t bOn) { SaveData.m_bMapReturn = bOn; }
int32_t ProgressNumbered() { return SaveData.m_bNumbered; }
void SetProgressNumbered(int32_t bOn) { SaveData.m_bNumbered = bOn; }
void SetProgressBgm(int32_t nBgm) { SaveData.m_nBgm = nBgm; }
int32_t ProgressBgm() { return SaveData.m_nBgm; }

// The stage's entry variable is kept as the "course" triple: switch, variable number, value.
void ApplyEntryVariable()
{
    if (!SaveData.m_bCourse) return;
    const int32_t n = SaveData.m_nCourse;
    if (n >= 0 && n < static_cast<int32_t>(SaveData.m_vCommonVar.size()))
        SaveData.m_vCommonVar[static_cast<size_t>(n)] = SaveData.m_nCoursePart;
}

int32_t ProgressStartPos(int32_t& nColumn, int32_t& nRow, int32_t& nFacing)
{
    if (!SaveData.m_bNextPos) return 0;
    nColumn = SaveData.m_nNextX;
    nRow = SaveData.m_nNextY;
    nFacing = SaveData.m_nNextDir;
    return 1;
}

void StoreStageStart() { SaveData.StoreStageStart(); }

void RestoreStageStart(int32_t bAll)
{
    SaveData.RestoreStageStart(bAll, SceneManager.m_nGameMode, g_bStageAtStart);
}

void ClearCarryFlags(int32_t) { SaveData.ClearCarryFlags(); }
void RestoreCarryOver(cEdChara& def, cStage& stage) { SaveData.RestoreCarryOver(0, def, stage); }
void RestoreCarryOver2(int32_t& nHp, int32_t& nSp) { SaveData.RestoreCarryOver2(0, nHp, nSp); }

void RotatePlayStartCopies()
{
    SaveDataPrevPlay = SaveDataPlayStart;
    SaveDataPlayStart = SaveData;
}

// ---- Replays ----

int32_t ReplayPlayback() { return SceneManager.m_nTitleChoice == 4 ? 1 : 0; }

void RotateReplays(uint32_t nSeed)
{
    ReplayPrev = Replay;
    Replay.Reset();
    Replay.m_nSeed = static_cast<int32_t>(nSeed);
}

void ResetReplays()
{
    Replay.Reset();
    ReplayPrev.Reset();
}

uint32_t ReplaySeed() { return static_cast<uint32_t>(Replay.m_nSeed); }
int32_t ReplayFileVersion() { return Replay.m_nFileVersion; }

// The replay file again, into the running stage, a scratch snapshot (the
// caller restores the settings from the snapshot taken at the first load),
// the replay and the play progress; the cursors start from the beginning.
int32_t ReloadReplayFile(cStage& stage)
{
    cStage scratch;
    const std::string strName = stage.m_strFileName;
    return Replay.LoadReplayFile(strName.c_str(), stage, scratch, SaveData);
}

int32_t PlayReplayFrame(cInputState& input) { return Replay.PlayFrame(input.m_wDir, input.m_wButton); }
void RecordReplayFrame(const cInputState& input) { Replay.RecordFrame(input.m_wDir, input.m_wButton); }

// ---- Rankings, end of play and the front end ----

void LoadRankingForPlay()
{
    LoadRanking(RankFile, SceneManager.m_nGameMode, SaveData.m_strStage, SaveData.m_bCourse, SaveData.m_nCourse,
                SaveData.m_nCoursePart);
}
// The front end starts stage files (it resets the game's progress for them).
int32_t StartFreeStageFromPlay(const char* szFile)
{
    if (!AppHooks.StartFreeStage) {
        ReportMissing("front end: starting the next free stage");
        return 0;
    }
    return AppHooks.StartFreeStage(szFile ? szFile : "");
}

// ---- Objects ----

int32_t PlacementFacing(const cEdChara& def) { return def.m_nStartFacing; }
void SetPlacementFacing(cEdChara& def, int32_t nFacing) { def.m_nStartFacing = static_cast<int8_t>(nFacing); }
int32_t PlacementMembers(const cEdChara& def) { return def.m_nMemberCount; }

void HeroSpawn(cHero& hero, int32_t nId, cEdChara& def, double dCentreX, double dCentreY, int32_t nFlag)
{
    hero.Spawn(nId, def, dCentreX, dCentreY, nFlag);
}

void CharaSpawn(cChara& chara, int32_t nId, cEdChara& def, const cItem* pItem, double dX, double dY, int32_t nMember)
{
    chara.Spawn(nId, def, pItem, dX, dY, nMember);
}

void ItemSetup(cItem& item, int32_t nId, cEdItem& def, int32_t bCarried) { item.Setup(nId, def, bCarried); }
void ItemSetCell(cItem& item, int32_t nColumn, int32_t nRow, int32_t nFlag) { item.SetCell(nColumn, nRow, nFlag); }
void ResetTriggerFlags(cCharaBase& chara) { chara.ResetTriggerFlags(); }
void HeroKeepFacing(cHero& hero) { hero.KeepFacing(); }
void HeroKeepBlockContact(cHero& hero) { hero.KeepBlockContact(); }
int32_t HeroInFlyModeGrace(cHero& hero) { return hero.InFlyModeGrace(); }
// Floor kind 2 forbids jumping: the flag the hero's jump reads.
void HeroSetFloorKind2(cHero& hero, int32_t bOn) { hero.m_bNoJump = bOn ? 1 : 0; }

// The spring's jump: its speed, the jump state and the rise counter.
void HeroSpringJump(cHero& hero, double dSpeed)
{
    hero.m_dVy = dSpeed;
    hero.m_nJumpState = 1;
    hero.m_nJumpAux = RiseSteps(hero.Stage(), dSpeed);
}

int32_t CharaRemovalFlag(const cCharaBase& chara) { return chara.m_bVanished; }
int32_t ItemDefOffsetX(const cEdItem& def) { return def.m_nOffsetX; }
int32_t ItemDefOffsetY(const cEdItem& def) { return def.m_nOffsetY; }

int32_t ItemIsOutsideKeepArea(cItem& item, const cOutRule& rule) { return ::IsOutsideKeepArea(item, rule); }

int32_t ShotSide(const cShot& shot) { return shot.m_nControl == 0 ? 0 : 1; }
int32_t HeroIsNewItemContact(cHero& hero, int32_t nId) { return hero.IsNewItemContact(nId); }
void HeroAddItemContact(cHero& hero, int32_t nId) { hero.AddItemContact(nId); }
void HeroForgetItemContact(cHero& hero, int32_t nId) { hero.ForgetItemContact(nId); }
void HeroShowPopupMessage(cHero& hero, const cItem& item)
{
    hero.ShowPopupMessage(item.m_Def.m_nGraphicKind, item.m_Def.m_nGraphic, item.m_Def.m_nGraphicSub);
}

int32_t HeroRunFlowCmds(cHero& hero, cCheckedVector<cFlowCmd>& cmds) { return hero.RunFlowCmds(cmds); }
int32_t CharaCheckInView(cChara& chara, cCheckedVector<uint8_t>& wakeGroups) { return chara.CheckInView(wakeGroups); }
int32_t CharaIsAwake(cChara& chara, cCheckedVector<uint8_t>& wakeGroups) { return chara.IsAwake(wakeGroups); }
int32_t IsOutsideKeepArea(cCharaBase& chara, const cOutRule& rule) { return chara.IsOutsideKeepArea(rule); }
int32_t ShotIsOutsideKeepArea(cShot& shot, const cOutRule& rule) { return ::IsOutsideKeepArea(shot, rule); }

int32_t ShotUpdateMotion(cShot& shot) { return shot.UpdateMotion(); }
void ShotMoveX(cShot& shot) { shot.MoveX(); }
void ShotMoveY(cShot& shot) { shot.MoveY(); }
int32_t ShotHitsBlock(cShot& shot) { return shot.HitsBlock(); }

void ShotErase(cPlayWorld& world, cShot* pShot)
{
    if (pShot) cShotList::Erase(world, *pShot);
}

// The shot record's settings the contact rules read, by the record's order:
// the removal switch (setting 72, on in a new record: off screen and after a
// hit), the pierce settings for block characters and for characters (109 and
// 110, one value before version 636), breakable (111) and strength (112).
int32_t ShotRemovedOnHit(const cShot& shot) { return shot.m_Def.m_nSetting72; }
int32_t ShotOffscreenRemoval(const cShot& shot) { return shot.m_Def.m_nSetting72; }
int32_t ShotPierce(const cShot& shot, int32_t bBlockChara)
{
    return bBlockChara ? shot.m_Def.m_nSetting109 : shot.m_Def.m_nSetting110;
}
int32_t ShotBreakable(const cShot& shot) { return shot.m_Def.m_nSetting111; }
int32_t ShotStrength(const cShot& shot) { return shot.m_Def.m_nSetting112; }
// A shot attacks for its shooter as a summoned character does for its parent.
int32_t ShotIsAttack(const cShot& shot) { return shot.CreditsOwner(); }
int32_t ShotAttackByte(const cShot& shot) { return shot.CreditFlowId(); }
int32_t ShotFaction(const cShot& shot) { return shot.m_Def.m_nFaction; }

int32_t ShotItem(const cShot& shot, int32_t& nSource, int32_t& nIndex)
{
    if (shot.m_Def.m_nItemSource == 0) return 0;
    nSource = shot.m_Def.m_nItemSource;
    nIndex = shot.m_Def.m_nItem;
    return 1;
}

// DrawDying, DrawGauges and DrawCharaLive: with the play screen (play/PlayScreen.cpp).
