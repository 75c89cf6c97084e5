// What the play scene calls in the parts of the game built beside it: the
// project's system record and play progress, the replays and rankings, the
// front end's stage start, the condition engine, and the object operations of
// heroes, characters, items and shots.
//
// Each call is one small function here, so that the play rules read as the
// rules they are and do not care which piece is connected yet. A step whose
// piece is not built writes "not connected: ..." to the report log once
// (ReportMissing) and answers as an empty project or a quiet object would:
// the play goes on and says what it skipped.
#pragma once
#include <cstdint>
#include <string>

class cCharaBase;
class cChara;
class cCond;
class cEdChara;
class cEdItem;
class cFlowCmd;
class cHero;
class cInputState;
class cItem;
class cOutRule;
class cShot;
class cStage;
class cPlayWorld;
template <class T>
class cCheckedVector;

// ---- The project system record ----

// Text n of the record's text list; "" when there is none.
std::string SysText(int32_t n);
// The record's switches the play reads.
int32_t SysDeathDisplay();
int32_t SysStoryContinueMenu();
int32_t SysStoryPauseRetry();
int32_t SysStoryPauseToMap();
int32_t SysChallengePauseRetry();
int32_t SysReplayOn();
int32_t SysPauseHidesPlay();
// Starting lives of a game mode (999,999 where the project makes them unlimited).
int32_t SysStartLives(int32_t nGameMode);
// The legacy switches named with a letter (m_Legacy763A, m_Legacy763B, m_Legacy818A).
int32_t SysLegacy763A();
int32_t SysLegacy763B();
int32_t SysLegacy818A();

// ---- The play progress (SaveData and its two copies) ----

int32_t ProgressLives();
// The score of this play and of the game.
int32_t ProgressScore();
int32_t ProgressGameScore();
void SetProgressLives(int32_t nLives);
int32_t ProgressGameMode();
// m_nScore, the score of the current play.
void ResetStageScore();
// The five totals (score, time left, play time, HP, SP).
void ResetProgressTotals();
// What a new play of a game resets (StartNewPlay: lives, score, totals, counter).
void ResetProgressForNewPlay(int32_t nGameMode);
// Story: the current stage's cleared flag; challenge: the first value of the
// record of the previous stage number.
int32_t ProgressStageCleared();
int32_t ProgressPrevChallengeCleared();
void SetProgressMapReturn(int32_t bOn);
int32_t ProgressNumbered();
void SetProgressNumbered(int32_t bOn);
void SetProgressBgm(int32_t nBgm);
int32_t ProgressBgm();
// The common variable of the entry variable, when the progress carries one.
void ApplyEntryVariable();
// The start position a stage-clear command stored (column, row, facing); 0 without one.
int32_t ProgressStartPos(int32_t& nColumn, int32_t& nRow, int32_t& nFacing);
void StoreStageStart();
void RestoreStageStart(int32_t bAll);
void ClearCarryFlags(int32_t n);
// The carried status applied to the hero's placement (definition) and its HP and SP.
void RestoreCarryOver(cEdChara& def, cStage& stage);
void RestoreCarryOver2(int32_t& nHp, int32_t& nSp);
// SaveDataPrevPlay := SaveDataPlayStart, SaveDataPlayStart := SaveData.
void RotatePlayStartCopies();

// ---- Replays ----

// Title choice 4: a replay is played back.
int32_t ReplayPlayback();
// ReplayPrev := Replay; Replay emptied and given the seed.
void RotateReplays(uint32_t nSeed);
void ResetReplays();
uint32_t ReplaySeed();
// The data version of the replay file being played back (0 for a recorded play).
int32_t ReplayFileVersion();
// Reloads the replay file named by the running stage into Replay, the snapshot
// and SaveData; 0 on failure.
int32_t ReloadReplayFile(cStage& stage);
// F1 and F2 while a stage runs; 1 when a key was handled.
int32_t PollReplayKeys();
// The recorded words of the next frame into the controller; 1 at the end of the replay.
int32_t PlayReplayFrame(cInputState& input);
void RecordReplayFrame(const cInputState& input);

// ---- Rankings, end of play and the front end ----

void LoadRankingForPlay();
// Starts the stage file named by the running stage (free-stage chain); 0 on failure.
int32_t StartFreeStageFromPlay(const char* szFile);

// ---- Objects ----

// A placement's facing at spawn and its member count (copies - 1).
int32_t PlacementFacing(const cEdChara& def);
void SetPlacementFacing(cEdChara& def, int32_t nFacing);
int32_t PlacementMembers(const cEdChara& def);

void HeroSpawn(cHero& hero, int32_t nId, cEdChara& def, double dCentreX, double dCentreY, int32_t nFlag);
void CharaSpawn(cChara& chara, int32_t nId, cEdChara& def, const cItem* pItem, double dX, double dY, int32_t nMember);
void ItemSetup(cItem& item, int32_t nId, cEdItem& def, int32_t bCarried);
void ItemSetCell(cItem& item, int32_t nColumn, int32_t nRow, int32_t nFlag);
void ResetTriggerFlags(cCharaBase& chara);
void HeroKeepFacing(cHero& hero);
void HeroKeepBlockContact(cHero& hero);
int32_t HeroInFlyModeGrace(cHero& hero);
// The floor-kind-2 flag the hero's movement reads.
void HeroSetFloorKind2(cHero& hero, int32_t bOn);
// A spring floor: the jump at that speed (jump state and rise counter).
void HeroSpringJump(cHero& hero, double dSpeed);
// The removal flag of a character (set by its flows, the vanish command, MoveX/MoveY codes).
int32_t CharaRemovalFlag(const cCharaBase& chara);
// An item definition's x and y offsets in dots.
int32_t ItemDefOffsetX(const cEdItem& def);
int32_t ItemDefOffsetY(const cEdItem& def);
int32_t ItemIsOutsideKeepArea(cItem& item, const cOutRule& rule);
// A shot's off-screen removal switch and its side (0 the player's).
int32_t ShotOffscreenRemoval(const cShot& shot);
int32_t ShotSide(const cShot& shot);
int32_t HeroIsNewItemContact(cHero& hero, int32_t nId);
void HeroAddItemContact(cHero& hero, int32_t nId);
void HeroForgetItemContact(cHero& hero, int32_t nId);
void HeroShowPopupMessage(cHero& hero, const cItem& item);
int32_t HeroRunFlowCmds(cHero& hero, cCheckedVector<cFlowCmd>& cmds);
int32_t CharaCheckInView(cChara& chara, cCheckedVector<uint8_t>& wakeGroups);
int32_t CharaIsAwake(cChara& chara, cCheckedVector<uint8_t>& wakeGroups);
int32_t IsOutsideKeepArea(cCharaBase& chara, const cOutRule& rule);
int32_t ShotIsOutsideKeepArea(cShot& shot, const cOutRule& rule);
// A shot's sub-step: 1 when it is to be removed.
int32_t ShotUpdateMotion(cShot& shot);
void ShotMoveX(cShot& shot);
void ShotMoveY(cShot& shot);
int32_t ShotHitsBlock(cShot& shot);
// Removes the shot from its faction's list and the shot list, and destroys it.
void ShotErase(cPlayWorld& world, cShot* pShot);
// A shot's removal switch: 0 never removed on a hit; its pierce settings for
// block characters and for characters; whether it breaks and its strength.
int32_t ShotRemovedOnHit(const cShot& shot);
int32_t ShotPierce(const cShot& shot, int32_t bBlockChara);
int32_t ShotBreakable(const cShot& shot);
int32_t ShotStrength(const cShot& shot);
int32_t ShotIsAttack(const cShot& shot);
int32_t ShotAttackByte(const cShot& shot);
int32_t ShotFaction(const cShot& shot);
// A shot's item (source, index); 0 when it carries none.
int32_t ShotItem(const cShot& shot, int32_t& nSource, int32_t& nIndex);
// The dying display of one frame (pixels only with a target); nonzero when it is over.
int32_t DrawDying(cCharaBase& chara, int32_t bHold);
void DrawGauges(cCharaBase& chara);
// The drawing of a character that is not dying (on screen or animated off it).
void DrawCharaLive(cChara& chara, int32_t bHold);
