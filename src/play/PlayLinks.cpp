#include "play/PlayLinks.h"

#include <algorithm>
#include <climits>

#include "app/SceneManager.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/Item.h"
#include "objects/PlayWorld.h"
#include "objects/ProjectLink.h"
#include "objects/Shot.h"
#include "project/Globals.h"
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
// Until the play-progress record is built, the lives of the current game are
// kept here so that misses, continues and game over can be played through.

namespace {
int32_t g_nLives = 0;
int32_t g_nLivesStart = 0;
int32_t g_nBgm = 0;
} // namespace

int32_t ProgressLives() { return g_nLives; }
int32_t ProgressScore() { return 0; }
int32_t ProgressGameScore() { return 0; }
void SetProgressLives(int32_t nLives) { g_nLives = nLives; }
int32_t ProgressGameMode() { return SceneManager.m_nGameMode; }

void ResetStageScore() { ReportMissing("play progress: scores"); }
void ResetProgressTotals() { ReportMissing("play progress: totals"); }

void ResetProgressForNewPlay(int32_t nGameMode)
{
    ReportMissing("play progress: scores and totals of a new play");
    g_nLives = SysStartLives(nGameMode);
}

void SetProgressStageNo(int32_t) { ReportMissing("play progress: stage number"); }
int32_t ProgressStageNo() { return 1; }
int32_t ProgressStageCleared() { return 0; }
int32_t ProgressPrevChallengeCleared() { return 0; }
void SetProgressMapReturn(int32_t) { ReportMissing("play progress: return to the world map"); }
int32_t ProgressNumbered() { return 0; }
void SetProgressNumbered(int32_t) {}
void SetProgressBgm(int32_t nBgm) { g_nBgm = nBgm; }
int32_t ProgressBgm() { return g_nBgm; }
void ApplyEntryVariable() {}
int32_t ProgressStartPos(int32_t&, int32_t&, int32_t&) { return 0; }
void StoreStageStart() { g_nLivesStart = g_nLives; }

void RestoreStageStart(int32_t bAll)
{
    ReportMissing("play progress: common variables and score at stage start");
    if (bAll) g_nLives = g_nLivesStart;
}

void ClearCarryFlags(int32_t) { ReportMissing("play progress: carry-over"); }
void RestoreCarryOver(cEdChara&, cStage&) { ReportMissing("play progress: carry-over"); }
void RestoreCarryOver2(int32_t&, int32_t&) { ReportMissing("play progress: carry-over"); }
void RotatePlayStartCopies() { ReportMissing("play progress: copies at play start"); }

// ---- Replays ----

int32_t ReplayPlayback() { return SceneManager.m_nTitleChoice == 4 ? 1 : 0; }
void RotateReplays(uint32_t) { ReportMissing("replays: recording"); }
void ResetReplays() {}

uint32_t ReplaySeed()
{
    ReportMissing("replays: the recorded seed");
    return 0;
}

int32_t ReloadReplayFile(cStage&)
{
    ReportMissing("replays: loading a replay file");
    return 0;
}

int32_t PollReplayKeys() { return 0; }

int32_t PlayReplayFrame(cInputState&)
{
    ReportMissing("replays: playback");
    return 0;
}

void RecordReplayFrame(const cInputState&) {}

// ---- Rankings, end of play and the front end ----

void LoadRankingForPlay() { ReportMissing("rankings"); }
void EndOfPlayRules() { ReportMissing("end of play: totals, extra lives and rankings"); }

void StepResultState() { ReportMissing("end of play: the result screen"); }

int32_t StartFreeStageFromPlay(const char*)
{
    ReportMissing("front end: starting the next free stage");
    return 0;
}

// ---- Conditions ----

int32_t CheckCondList(const cCheckedVector<cCond>&, cCharaBase*, int32_t)
{
    ReportMissing("condition engine (conditions taken as failing)");
    return 0;
}

// ---- Objects ----

int32_t PlacementFacing(const cEdChara& def) { return def.m_nSetting5; }
void SetPlacementFacing(cEdChara& def, int32_t nFacing) { def.m_nSetting5 = static_cast<int8_t>(nFacing); }
int32_t PlacementMembers(const cEdChara& def) { return def.m_nSetting6; }

// Until the hero and the characters spawn themselves, the character base is
// set up (definition copy, HP, SP, statuses) and the id given; their boxes,
// pictures and flows wait for the spawn.
void HeroSpawn(cHero& hero, int32_t nId, const cEdChara& def, double dCentreX, double dCentreY, int32_t nFlag)
{
    ReportMissing("hero: spawn (box, picture and flows)");
    hero.Setup(&def, dCentreX, dCentreY, nFlag);
    hero.m_nId = nId;
    hero.m_nLifeFrames = INT32_MAX;
}

void CharaSpawn(cChara& chara, int32_t nId, const cEdChara& def, const cItem*, double dX, double dY, int32_t nMember,
                cCharaBase*)
{
    ReportMissing("characters: spawn (box, picture, carried item and flows)");
    chara.cCharaBase::Setup(&def, dX, dY, nMember);
    chara.m_nId = nId;
    chara.m_nLifeFrames = INT32_MAX;
}

// Until items set themselves up: the definition copy, the id, no time limit.
void ItemSetup(cItem& item, int32_t nId, cEdItem& def, int32_t bCarried)
{
    ReportMissing("items: set-up (box, picture and commands)");
    item.m_Def = def;
    item.m_nId = nId;
    item.m_nLifeFrames = INT32_MAX;
    item.m_bCarried = bCarried;
}
void ItemSetCell(cItem&, int32_t, int32_t, int32_t) { ReportMissing("items: placement on a cell"); }
void ResetTriggerFlags(cCharaBase&) { ReportMissing("character flows: trigger flags"); }
// The hero's per-sub-step copies and its list of touched items are plain fields.
void HeroKeepFacing(cHero& hero) { hero.m_nPrevFacing = hero.m_nFacing; }
void HeroKeepBlockContact(cHero& hero) { hero.m_pRideAux = hero.m_pRide; }
int32_t HeroInFlyModeGrace(cHero&) { return 0; }
void HeroSetFloorKind2(cHero&, int32_t) { ReportMissing("hero: floor kind 2"); }
void HeroSpringJump(cHero&, double) { ReportMissing("hero: spring floors"); }
int32_t HeroDirLock(const cHero&) { return 0; }
int32_t HeroButtonLock(const cHero&) { return 0; }
void SetWallSide(cCharaBase&, int32_t) {}
void SetBlockOverlap(cCharaBase&, int32_t) { ReportMissing("characters: block-overlap value"); }
int32_t CharaRemovalFlag(const cCharaBase& chara) { return chara.m_bVanished; }
int32_t ItemDefOffsetX(const cEdItem& def) { return def.m_nSettingA; }
int32_t ItemDefOffsetY(const cEdItem& def) { return def.m_nSettingB; }

int32_t ItemIsOutsideKeepArea(cItem&, const cOutRule&)
{
    ReportMissing("movement: keep-area rule");
    return 0;
}

int32_t ShotOffscreenRemoval(const cShot&) { return 1; }
int32_t ShotSide(const cShot& shot) { return shot.m_nControl == 0 ? 0 : 1; }
int32_t HeroIsNewItemContact(cHero& hero, int32_t nId)
{
    return std::find(hero.m_TouchedItems.begin(), hero.m_TouchedItems.end(), nId) == hero.m_TouchedItems.end() ? 1 : 0;
}

void HeroAddItemContact(cHero& hero, int32_t nId) { hero.m_TouchedItems.push_back(nId); }
void HeroForgetItemContact(cHero& hero, int32_t nId) { hero.m_TouchedItems.remove(nId); }
void HeroShowPopupMessage(cHero&, const cItem&) { ReportMissing("hero: pop-up icons"); }

int32_t HeroRunFlowCmds(cHero&, cCheckedVector<cFlowCmd>&)
{
    ReportMissing("hero and item command table (item commands do nothing)");
    return 0;
}

int32_t CharaCheckInView(cChara&, cCheckedVector<uint8_t>&)
{
    ReportMissing("characters: in-view rule");
    return 0;
}

int32_t CharaIsAwake(cChara&, cCheckedVector<uint8_t>&)
{
    ReportMissing("characters: wake rule");
    return 0;
}

int32_t IsOutsideKeepArea(cCharaBase&, const cOutRule&)
{
    ReportMissing("movement: keep-area rule");
    return 0;
}

int32_t ShotIsOutsideKeepArea(cShot&, const cOutRule&)
{
    ReportMissing("movement: keep-area rule");
    return 0;
}

int32_t ShotUpdateMotion(cShot&)
{
    ReportMissing("shots: motion");
    return 0;
}

void ShotMoveX(cShot&) {}
void ShotMoveY(cShot&) {}
int32_t ShotHitsBlock(cShot&) { return 0; }

void ShotErase(cPlayWorld& world, cShot* pShot)
{
    if (!pShot) return;
    for (auto& faction : world.m_ShotFactions) faction.remove(pShot);
    world.m_Shots.Remove(pShot);
}

int32_t ShotRemovedOnHit(const cShot&) { return 1; }
int32_t ShotPierce(const cShot&, int32_t) { return 0; }
int32_t ShotBreakable(const cShot&) { return 0; }
int32_t ShotStrength(const cShot&) { return 0; }
int32_t ShotIsAttack(const cShot&) { return 0; }
int32_t ShotAttackByte(const cShot&) { return 0; }
int32_t ShotFaction(const cShot& shot) { return shot.m_Def.m_nFaction; }
int32_t ShotItem(const cShot&, int32_t&, int32_t&) { return 0; }

int32_t DrawDying(cCharaBase& chara, int32_t)
{
    ReportMissing("character drawing: dying display (it ends at once)");
    (void)chara;
    return 1;
}

void DrawHero(cHero&, int32_t) { ReportMissing("character drawing: the hero"); }
void DrawGauges(cCharaBase&) {}
void DrawCharaLive(cChara&, int32_t) { ReportMissing("character drawing: characters"); }
int32_t CharaShotImmune(const cCharaBase&) { return 0; }
