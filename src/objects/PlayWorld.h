// The shared state of one play: the objects on the stage, the block map, the
// scroll axes, the stage variables, the interpreter context, the counters and
// flags of the play frame, and the play's random generator.
//
// How objects reach the world:
// - The play scene (play/) owns one cPlayWorld and hands it down by reference;
//   objects (objects/) and flows (flow/) never include play/.
// - Every stage object is constructed with the world it lives in and keeps it
//   (cStageObj::World()); free functions take a cPlayWorld&. There is no global
//   world: tests build their own, and two plays never share state, but for the
//   block map: the play scene hands its world the run's map (the global
//   BlockMap), whose cells and condition latches outlive a play scene; a
//   world made without one has a map of its own.
// - The running stage record is reached through m_pStage (the play scene points
//   it at the global running stage; tests at their own). Project data that is
//   not per stage (databases, system record, play progress) stays in project/
//   and is read through objects/ProjectLink.h.
// - What objects ask of the play scene (effects, messages, the hold loop, play
//   rules that live in play/) goes through m_pServices (objects/PlayServices.h);
//   what a character's flows ask of the interpreter goes through m_pFlowEngine
//   (objects/FlowEngine.h). Both default to stand-ins that report the missing
//   step in the report log.
// - The play draws random numbers only from m_Random, through DDRandom; nothing
//   else draws from it.
// - Lists keep insertion order and stable addresses (cObjList); anything that
//   may remove objects (a flow pass, the hold loop) is walked by index under a
//   walk guard, never with a pointer or iterator kept across it.
// - HashState feeds every field that play changes into a state hash, so two
//   runs can be compared frame by frame; add new fields to it.
#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/CheckedContainer.h"
#include "base/Random.h"
#include "base/Trunc.h"
#include "objects/ObjList.h"
#include "objects/ScrollAxis.h"
#include "objects/ShotList.h"
#include "stagedata/EdBlock.h"

class cCharaBase;
class cChara;
class cFlowCmdRun;
class cFlowEngine;
class cFlowRun;
class cHero;
class cItem;
class cPlayServices;
class cShot;
class cStage;
class cStateHash;

// What the nested hold loop waits for.
class cWaitRec {
public:
    // Delay 10 for a key wait (kind 1, value set) unless bSkipDelay.
    void Set(int32_t nKind, int32_t nValue, int32_t nFrames, int32_t bSkipDelay);

    int32_t m_nKind = 0;    // 1 decide button after a message, 4 timed notice
    int32_t m_nDelay = 0;   // frames during which input is ignored
    int32_t m_nValue = 0;   // nonzero: wait for the decide button
    int32_t m_nFrames = 0;  // frames to wait when value is 0
    int32_t m_nCounter = 0;
};

// A position kept by the block-summon patterns.
struct cSummonPos {
    int32_t m_nX = 0;
    int32_t m_nY = 0;
};

class cPlayWorld {
public:
    static constexpr int32_t kLayers = 8;       // character layers and shot factions
    static constexpr int32_t kStageVars = 1000;
    static constexpr int32_t kWakeGroups = 60;
    static constexpr int32_t kMapMargin = 10;   // cells around the stage on every side

    // pBlockMap: the block map to work on; none, a map of the world's own.
    explicit cPlayWorld(cCheckedVector<cBlockCell>* pBlockMap = nullptr);
    ~cPlayWorld();
    cPlayWorld(const cPlayWorld&) = delete;
    cPlayWorld& operator=(const cPlayWorld&) = delete;

    // The play's one random source: an integer between a and b inclusive, in
    // either order, from the run-time library's generator.
    int32_t DDRandom(int32_t a, int32_t b) { return m_Random.Range(a, b); }

    // The running stage record; every object rule reads the stage through it.
    cStage& Stage() const { return *m_pStage; }
    cPlayServices& Services() const { return *m_pServices; }
    cFlowEngine& FlowEngine() const { return *m_pFlowEngine; }
    // Element 0 of the heroes: the player's hero, or none.
    cHero* PlayerHero() const { return m_Heroes.First(); }

    // Block-map cell index of a column and row (margins included): column +
    // (row << row shift), in 32-bit arithmetic, wrapping; a cell that
    // is not on the map is caught by the checked access of the block map.
    int32_t CellIndex(int32_t nColumn, int32_t nRow) const
    {
        return WrapInt32(int64_t{nColumn} + (int64_t{nRow} << (m_ScrollX.m_nShift & 31)));
    }

    // The time left as the screen, the flows, the totals and the rankings read
    // it: a limit of 1,000 s or more starts the count above 999 and the first
    // counted second brings it down to 999, but no reader sees more than that.
    int32_t TimeLeftShown() const { return m_nTimeLeft < 999 ? m_nTimeLeft : 999; }

    // Empties the objects, the layers and the faction lists (the first step of a
    // stage set-up); links between characters are undone by their destructors.
    void ClearObjects();

    void HashState(cStateHash& hash) const;

    // Connections.
    cStage* m_pStage = nullptr;
    cPlayServices* m_pServices = nullptr;   // never null: a stand-in until the play scene sets itself
    cFlowEngine* m_pFlowEngine = nullptr;   // never null: a stand-in until the interpreter is installed
    std::unique_ptr<cFlowEngine> m_pFlowEngineOwner; // the installed interpreter (InstallFlowEngine)

    // Objects.
    cObjList<cHero> m_Heroes;   // element 0 is the player's hero
    cObjList<cChara> m_Charas;
    cObjList<cItem> m_Items;
    cObjList<cShot> m_Shots;    // add and erase through cShotList (objects/ShotList.h)
    cCheckedVector<std::list<cCharaBase*>> m_Layers;   // 8 draw layers; not owning
    cCheckedVector<cShotFaction> m_ShotFactions;       // 8 factions; not owning (objects/ShotList.h)

private:
    cCheckedVector<cBlockCell> m_OwnBlockMap; // used when the world is given no map

public:
    cCheckedVector<cBlockCell>& m_BlockMap;   // column + (row << m_ScrollX.m_nShift)

    // View.
    cScrollAxis m_ScrollX;
    cScrollAxis m_ScrollY;

    // Variables.
    cCheckedVector<int32_t> m_StageVars;   // 1,000, zero at every stage set-up
    cCheckedVector<uint8_t> m_WakeGroups;  // 60, cleared every sub-step

    // Interpreter context, set and cleared by the flow pass.
    cCharaBase* m_pCurObj = nullptr;
    cFlowRun* m_pCurFlowRun = nullptr;
    cFlowCmdRun* m_pCurCmdRun = nullptr;
    int32_t m_bHeroCmd = 0;        // set by the hero and item command handlers
    int32_t m_nFlowDepth = 0;      // flow runs nested inside one another now (cFlowNest)
    int32_t m_nFlowNestedRuns = 0; // runs begun since the outermost one began (cFlowNest)

    // Requests and flags of the play frame.
    int32_t m_nEndRequest = 0;     // 0 none, 1 stage cleared, 2 hero died
    int32_t m_bStatusChanged = 0;  // a status changed during a flow pass
    int32_t m_bContactPass = 0;    // the object-versus-object contact pass runs
    int32_t m_nNextStageNo = 0;    // named by the stage-clear command, 0 none
    int32_t m_nPlaybackVersion = 0; // data version of the replay being played back, 0 live play
    std::string m_strNextStage;    // file named by the stage-clear command, with "." appended
    cWaitRec m_Wait;

    // Counters.
    int32_t m_nHeroCount = 0;
    int32_t m_nSubStep = 0;        // sub-step being run, 1..N (0 before the first)
    int32_t m_nSubStepCount = 0;   // sub-steps since the stage was set up
    int32_t m_nFrameCount = 0;     // play frames since the stage was set up
    int32_t m_nPlayFrames = 0;
    int32_t m_nPlayTime = 0;       // hundredths of a second, at most 599,999
    int32_t m_nTimeLeft = 0;       // seconds, the count (read through TimeLeftShown); 999 without a time limit
    int32_t m_bNoTimeLimit = 0;
    cCheckedVector<int32_t> m_ContactSteps; // per sub-step: shots meet characters
    int32_t m_nNextCharaId = 0;
    int32_t m_nNextItemId = 0;
    int32_t m_nNextShotId = 0;
    int32_t m_bCharaRuleA = 0;     // removal rule 0 in force
    int32_t m_bCharaRuleB = 0;     // removal rule 1 in force
    int32_t m_bItemRule = 0;       // removal rule 2 in force
    std::vector<cSummonPos> m_SummonPositions;

    // The block characters of m_Charas in list order, as the play's block rules
    // last listed them; listed again whenever m_Charas gains or loses a slot
    // (the block-character flag of a character never changes).
    std::vector<cChara*> m_BlockCharas;
    // Changes of the characters' body and shot areas so far (not play state):
    // the contact pass keeps its grids of a layer while this stands still.
    uint64_t m_nAreaMoves = 0;
    // Changes of the shots' hit areas so far (not play state), for the same pass.
    uint64_t m_nShotMoves = 0;
    // Shots flagged for removal during a contact pass so far, and the count
    // when the pass last erased every flagged shot (not play state).
    uint64_t m_nShotRemoveRequests = 0;
    uint64_t m_nShotRemoveRequestsSwept = 0;
    uint64_t m_nBlockCharaRemovals = UINT64_MAX;
    size_t m_nBlockCharaSlots = 0;

    // The play's random generator, reseeded at every stage set-up.
    uint32_t m_nSeed = 0;
    cRandom m_Random;
};
