// The demo's project data, written through the record classes' own Save:
// the ten databases, "System.dat", the common palette, the stages and the
// world map, each under "data\" and, the same bytes, under "default\" (the
// folder the player restores "data\" from).
//
// The numbers below are where things sit in the databases and the common
// palette, for the records that point at them. Entry 0 of each database is
// its "none" (the player never plays sound 0, tune 0 stops the music, effect
// 0 is no effect), except the animation sets and the sword types, whose
// entry 0 is used.
#pragma once
#include <cstddef>
#include <cstdint>

#include "Sound.h"
#include "Tunes.h"

class cDataRec;
class cDatabase;
class cDefSet;
class cStage;
class cSystemData;
class cWorldMap;

// Everything; false when a file cannot be written (named on stderr).
bool WriteRecords();

// The groups, in the order they are written.
bool WriteDatabases();
bool WriteSystemData();
bool WriteCommonPalette();
bool WriteStages();
// The drawing showcase free stages (Showcase.cpp): two stage files.
bool WriteShowcaseStages();
constexpr int kShowcaseStages = 2;
// The free stages that each show one rule of play (RuleStages.cpp).
bool WriteRuleStages();
constexpr int kRuleStageCount = 23;
// The hero's box overlay, on and off (OverlayStages.cpp): two stage files.
bool WriteOverlayStages();
constexpr int kOverlayStages = 2;
// The rules that older projects keep by their system record's switches (LegacyStages.cpp).
bool WriteLegacyStages();
constexpr int kLegacyStages = 10;
// The death display, hit credit, item icons, gauges, sights and background
// layers (ScreenRuleStages.cpp).
bool WriteScreenRuleStages();
constexpr int kScreenRuleStages = 10;
// The rules of play older projects keep by switches of their system record
// (LegacyPlayStages.cpp).
bool WriteLegacyPlayStages();
constexpr int kLegacyPlayStages = 10;
bool WriteWorldMap();

// ---- the databases --------------------------------------------------------------

// Animation sets: the four base animations of each (standing, walking,
// flying, flying while moving) as cells of a character row.
enum eDemoAnimSet : int16_t {
    kAnimSetWalker, // stands, walks; flies with the flapping cells
    kAnimSetFlyer,  // always the flapping cells
    kAnimSetWaving, // always the waving cells (flag, platform lamp)
    kAnimSetStill,  // one standing cell
    kAnimSetCount
};
// Animations the commands play over the base ones.
enum eDemoAnim : int16_t { kAnimNone, kAnimJump, kAnimAttack, kAnimHurt, kAnimCount };
enum eDemoCharaBmp : int32_t { kCharaBmpNone, kCharaBmpCast, kCharaBmpCount };
enum eDemoEffect : int16_t { kEffectNone, kEffectBurst, kEffectSparkle, kEffectCount };
enum eDemoCharaEffect : int16_t {
    kCharaEffectNone, kCharaEffectBlink, kCharaEffectBurst, kCharaEffectSpin, kCharaEffectTurnA, kCharaEffectTurnB,
    kCharaEffectCount
};
enum eDemoScrEffect : int16_t { kScrEffectNone, kScrEffectShake, kScrEffectWave, kScrEffectCount };
enum eDemoPicture : int32_t { kPictureNone, kPictureWelcome, kPictureCount };
// Sound database record k plays as user sound k (record 0 never plays).
constexpr int16_t DemoSound(eUserSound e) { return int16_t(1 + e); }
constexpr int32_t kSoundRecords = 1 + kUserSoundCount;
// Music database record n (0 stops the music).
constexpr int32_t DemoBgm(eTune e) { return 1 + e; }
constexpr int32_t kBgmRecords = 1 + kTuneCount;

// Fills a database with the demo's entries (all ten lists; the two working
// copies stay empty).
void BuildDatabases(cDatabase& db);

// ---- "System.ini" and "System.dat" -------------------------------------------------

// The player's settings, ending with "Exit": Direct3D in a window, no start-up dialog.
bool WriteSystemIni();

constexpr const char kDemoGameTitle[] = "Tarnwick Demo";
constexpr int32_t kChallengeCourses = 1;
// Lives of the story and the challenge (game modes 0 and 1; free stages keep
// unlimited lives) and the score step of an extra life.
constexpr int32_t kModeStory = 0, kModeChallenge = 1;
constexpr int32_t kDemoLives = 3;
constexpr int32_t kExtraLifeScore = 1000;
void BuildSystemData(cSystemData& sys);

// ---- the common palette -----------------------------------------------------------

enum eCommonBlock : int16_t {
    kBlkNone, kBlkGrass, kBlkDirt, kBlkRocky, kBlkBrick, kBlkStone, kBlkQuestion, kBlkCrate, kBlkMetal,
    kBlkCastle, kBlkCloud, kBlkSpring, kBlkSpikes, kBlkLavaTop, kBlkLava,
    // Scenery: drawn, never in the way.
    kBlkBush, kBlkFlower, kBlkFence, kBlkTrunk, kBlkLeaves, kBlkWindow, kBlkTorch, kBlkDoor, kBlkDoorTop,
    kBlkCastleBack,
    kBlkCount
};
enum eCommonChara : int16_t {
    kChrNone, kChrHero, kChrSlime, kChrFrog, kChrCannon, kChrBat, kChrMushroom, kChrPlatform, kChrCount
};
enum eCommonItem : int16_t { kItmNone, kItmCoin, kItmGem, kItmHeart, kItmCount };

// Character layers: a character's group is its layer; shots hit every layer
// but their own faction's, and characters of one layer never touch.
constexpr int8_t kLayerHero = 0;
constexpr int8_t kLayerEnemy = 1;

// Jump heights and speeds the stages are laid out for.
constexpr int32_t kHeroJumpHbl = 7;   // half blocks: clears three blocks
constexpr int32_t kSpringHbl = 13;    // half blocks
// Stage variable that counts the coins taken (shown by the hero's counter).
constexpr int32_t kCoinVar = 1;

void BuildCommonPalette(cDefSet& common);

// ---- stages -------------------------------------------------------------------------

struct tDemoStage {
    const char* szFile; // as the world map and the challenge scene name it (no version)
    // False (named on stderr) when the stage's map does not lay out.
    bool (*fnBuild)(cStage& stage, const cDefSet& common);
};
// The story road in order, then the challenge course's parts.
constexpr int kStoryStages = 3;
constexpr int kCourseParts = 3;
extern const tDemoStage kDemoStages[kStoryStages + kCourseParts];
// Builds each stage of a list over the common palette and saves it; false
// when any of them could not be built or written (every one is tried).
bool WriteStageList(const tDemoStage* pStages, size_t nStages);

// The file a stage is saved as: its name with the data version appended to
// the extension ("Meadow.stg4" becomes "Meadow.stg4_834"), the newest the
// player looks for.
const char* StageFileOnDisk(const char* szFile, char* szBuf, int nBufSize);

// ---- world map ---------------------------------------------------------------------

void BuildWorldMap(cWorldMap& map);

// ---- writing -------------------------------------------------------------------------

// Saves a record as a data file (version, then the record's Save) to
// "data\" + szPath and "default\" + szPath.
bool WriteProjectRecord(const char* szPath, cDataRec& rec);
// The same for one database list.
bool WriteProjectList(const char* szPath, cDatabase& db, int32_t nList);
