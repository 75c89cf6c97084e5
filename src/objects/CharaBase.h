// The part that heroes and other characters share on top of the stage object:
// the definition copy with its statuses, links to other characters (four
// targets, a parent and the reverse links that keep them consistent), flows
// and their run states, HP and SP with gauges, knock-back, invincibility,
// contact with blocks and two hit areas.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "base/CheckedContainer.h"
#include "project/EffectTables.h"
#include "objects/FlowRun.h"
#include "objects/StageObj.h"
#include "stagedata/EdChara.h"

class cAnimSet;
class cBlockCell;
class cCharaWatch;
class cCond;
class cFlow;
class cFlowSub;
class cInputState;
class cItem;
class cOutRule;
class cShot;
struct cSheetCell;
struct DDSURFACEDATA;

// A reverse link: pHolder holds this character in target slot nSlot (0..3), or
// has it as parent (slot 4).
struct cBackLink {
    class cCharaBase* m_pHolder = nullptr;
    int32_t m_nSlot = 0;
    bool operator==(const cBackLink&) const = default;
};

// A shot that refers to this character: kind 0 it homes on it, kind 4 it is owned by it.
struct cShotLink {
    cShot* m_pShot = nullptr;
    int32_t m_nKind = 0;
    bool operator==(const cShotLink&) const = default;
};

constexpr int32_t kParentSlot = 4;
constexpr int32_t kTargetSlots = 4;

// An attacker that cannot hit again until its time runs out.
struct cImmunity {
    int32_t m_nId = 0;
    int32_t m_nSteps = 0;
};

// The HP or SP gauge shown above a character after a change.
struct cGauge {
    int32_t m_nFrames = 0;   // frames left to show (120 when started)
    double m_dChange = 0.0;  // the change, in gauge units
    double m_dDrain = 0.0;   // change drained per frame
    int32_t m_nLength = 0;   // gauge length in units, 50 = full
};

// An animation started by a flow and played over the base sequence.
struct cAnimOverride {
    cAnimSeq m_Seq;
    int32_t m_bPriority = 0;
    int32_t m_nRemaining = 0; // ticks left to show
    int32_t m_nHold = 0;
    int32_t m_nRunId = 0;
    int32_t m_bPaused = 0;
};

// The fields of the character-base part other than the links, apart so that
// CopyState copies every one of them, those added later included.
struct cCharaBaseState {
    cCharaBaseState();

    int32_t m_bActsForParent = 0;  // damage and impact dealt are credited to the parent
    int32_t m_nParentFlowId = 0;
    cEdChara m_Def;                // the character's own definition copy: its statuses and flows
    int32_t m_nNextRunId = 0;
    cCheckedVector<cFlowRun> m_FlowRuns;     // one per flow of m_Def, in the same order
    cCheckedVector<uint8_t> m_GroupRunning;   // 27 flow groups
    cCheckedVector<uint8_t> m_GroupStopQueued;
    cCheckedVector<uint8_t> m_GroupStarted;
    int32_t m_bStopQueued = 0;
    int32_t m_bDeletePending = 0;
    double m_dHomeX = 0.0;         // where the character was placed or spawned
    double m_dHomeY = 0.0;
    // The movement commands' request of the frame; the hero reads them as its
    // animation request (flag, sequence, priority).
    int32_t m_nScrollReq = 0;
    int32_t m_nScrollMode = 0;
    int32_t m_nScrollPrio = 0;
    double m_dKnockVx = 0.0;       // knock-back per sub-step, decaying toward 0
    double m_dKnockVy = 0.0;
    int32_t m_bKnocked = 0;
    double m_dLastKnockVy = 0.0;   // vertical knock-back already in m_dVy
    int32_t m_bNoGravity = 0;
    int32_t m_nJumpState = 0;
    int32_t m_bInAir = 0;
    int32_t m_bJumpEnded = 0;
    int32_t m_bFalling = 0;
    int32_t m_nJumpAux = 0;
    int32_t m_bCeilingHit = 0;
    int32_t m_nLandAux = 0;
    int32_t m_bHeroAirborne = 0;
    // 2 once a summoned block was placed solid over the character. Nothing
    // in play reads it back; it is kept with the rest of the character's state.
    int32_t m_nBlockOverlap = 0;
    // Not a link: set by the block rules every sub-step, and reset by the set-up.
    cBlockCell* m_pFootBlock = nullptr;
    int32_t m_nLandCell = -1;      // block-map index of the cell last landed on, -1 none
    // m_nLandCell as the sub-step began: the block item event tells a step
    // onto another block by it, after this sub-step's landing has moved on.
    int32_t m_nPrevLandCell = -1;
    int32_t m_nRideAux = 0;
    int32_t m_bFixScreenX = 0;
    int32_t m_bFixScreenY = 0;
    int32_t m_nFixScreenX = 0;
    int32_t m_nFixScreenY = 0;
    int32_t m_bDying = 0;
    int32_t m_nDeathFrames = 0;
    int32_t m_bHitLeft = 0;
    int32_t m_bHitRight = 0;
    int32_t m_bHitTop = 0;
    int32_t m_bHitBottom = 0;
    int32_t m_bLeftRide = 0;
    int32_t m_bRiding = 0;
    int32_t m_nRideAux2 = 0;
    int32_t m_nRideAux3 = 0;
    cRectD m_rcRideRef;
    cRectD m_rcPrev;               // x, y, right and bottom at the start of the sub-step
    int32_t m_nHp = 0;
    cGauge m_HpGauge;
    int32_t m_nSp = 0;
    cGauge m_SpGauge;
    cCheckedVector<int32_t> m_Vars; // 9; entries 1..8 are "v1".."v8"
    int32_t m_nInvincible = 0;     // sub-steps
    std::list<cImmunity> m_Immunity;
    std::list<cAnimOverride> m_AnimOverrides;
    cCharaEffect m_Effect;
    int32_t m_bVanished = 0;
    int32_t m_bAppearFlag = 0;
    int32_t m_nSightDots = 0;
    int32_t m_bHiddenThisFrame = 0;
    cHitArea m_BodyArea;           // touching, body attacks, hit effects
    cHitArea m_ShotArea;           // shots
    // Set by the block rules when a block character (not the one ridden)
    // pushed the character from the side, with that block character's id and
    // its x then; the ground turn-back movement turns on it and clears it.
    int32_t m_bWallContact = 0;
    int32_t m_nWallObjId = -1;
    double m_dWallObjX = 0.0;
    // The side on which a block of the map last hit the character: 0 left,
    // 1 right (the direction command's choices 10 and 11 face it or away).
    int32_t m_nLastDirX = 0;
};

class cCharaBase : public cStageObj, public cCharaBaseState {
public:
    static constexpr int32_t kFlowGroups = 27;
    static constexpr int32_t kVars = 9;

    explicit cCharaBase(cPlayWorld& world);
    ~cCharaBase() override;

    // Character-base forms of the stage object's operations. The body and shot
    // areas (and ExtraArea) follow the box: their places scale, their edges
    // follow x and y.
    void ApplyScale(int32_t nScale) override;
    void RefreshBoxX() override;
    void RefreshBoxY() override;
    int32_t AdjustYForScale(int32_t nNew, int32_t nOld, int32_t nFlag) override;
    void SetScreenCentre(int32_t x, int32_t y) override;
    int32_t ArriveAt(int32_t x, int32_t y, cFlowCmdRun* pRun) override;
    void SetScreenCentreX(int32_t x) override;
    int32_t ArriveAtX(int32_t x, cFlowCmdRun* pRun) override;
    void SetScreenCentreY(int32_t y) override;
    int32_t ArriveAtY(int32_t y, cFlowCmdRun* pRun) override;

    // Virtual operations that exist from the character base on, in the order of
    // their table.
    // The whole run-time state of another character; the copy's own links are
    // registered with its targets and parent.
    virtual void CopyState(const cCharaBase& other);
    virtual cItem* GetHeldItem() { return nullptr; }
    virtual int32_t ClampX() { return 0; }
    virtual int32_t ClampY() { return 0; }
    virtual int32_t MoveX() { return 0; }
    virtual int32_t MoveY() { return 0; }
    virtual int32_t ProcessFlows(int32_t) { return 0; }
    virtual void Jump(cFlowCmdRun*) {}

    // Set-up and links.
    void Setup(const cEdChara* pDef, double dHomeX, double dHomeY, int32_t nNumber);
    void InitLinks(cCharaBase* pParent);
    void Unlink();
    // Keeps the slot and the reverse links in step (also the target command's rule).
    void SetTargetSlot(int32_t nSlot, cCharaBase* pObj, int32_t bReplace);
    cCharaBase* Target(int32_t nSlot) const;
    cCharaBase* Parent() const { return m_pParent; }
    const std::vector<cBackLink>& BackLinks() const { return m_BackLinks; }
    // Shot links (kind 0 the shot homes on this character, 4 it owns the shot),
    // kept by the shot's own link calls (cShot::SetLinks, LinkTarget, ...).
    // Their order is not kept; copy them before removing shots while walking.
    const std::vector<cShotLink>& ShotLinks() const { return m_ShotLinks; }
    // Adds the link unless the shot has it already.
    void AddShotLink(cShot* pShot, int32_t nKind);
    void RemoveShotLink(cShot* pShot, int32_t nKind);

    void SetAnimSet(int32_t nSet, int32_t bForce);
    void SetCell(int32_t nColumn, int32_t nRow, int32_t nFlag);
    void SetCellX(int32_t nColumn);
    void SetCellY(int32_t nRow, int32_t nFlag);
    void SetHitAreaGeometry(int32_t bStand, int32_t nWidth, int32_t nHeight);
    // The giant status, 1 to 10.
    int32_t Scale() const { return m_Def.m_nScale; }

    // Physics of one sub-step.
    void ClearContactFlags();
    void ApplyGravity();
    int32_t IsStanding() const;
    void LandOnBlock();
    void HitCeiling();
    void LeaveRide(int32_t bFlag);
    void SavePrevPos();
    void RestorePrevPos();

    // Hit points and skill points: 1 when the value fell to 0.
    int32_t ChangeHp(int32_t nDelta, int32_t bForce, int32_t bGauge);
    void ShowHpGauge(int32_t nDelta);
    int32_t ChangeSp(int32_t nDelta, int32_t bGauge);
    void ShowSpGauge(int32_t nDelta);

    // Knock-back.
    void ApplyImpact(int8_t nPower, double dDx, double dDy);
    void ApplyBodyImpact(const cCharaBase& attacker);
    void ApplyShotImpact(const cShot& shot);
    void ApplyKnockbackY();
    void DecayKnockbackX();
    void DecayKnockbackY();

    // Invincibility.
    void StartInvincible();
    void StartInvincibleFrom(int32_t nId);
    void TickInvincible();
    int32_t IsInvincible() const { return m_nInvincible > 0 ? 1 : 0; }
    int32_t IsImmuneTo(int32_t nId) const;

    // Hits and death: 1 when the HP reached 0 / the play ends.
    int32_t TakeBodyHit(cCharaBase& attacker);
    int32_t TakeShotHit(cShot& shot);
    void FireBodyHitTriggers(cCharaBase& attacker);
    void FireShotHitTriggers(cShot& shot);
    int32_t Die();

    // Jumps under the stage's gravity (negative is upwards).
    double JumpSpeedForHeight(double dHeight) const;
    double JumpSpeedForHbl(int8_t nHbl) const;
    int32_t JumpTimeForHbl(int8_t nHbl) const;

    // The keep-area rule and moves toward a point (objects/Movement.cpp).
    int32_t IsOutsideKeepArea(const cOutRule& rule) const;
    // The target point of a charge or homing move: the screen centre plus the
    // run's target offset, on the axes the movement record lets move.
    void GetMoveTarget(double& dX, double& dY, const cFlowCmdRun& run) const;
    // The run's velocity toward the point; on arrival with stop-on-arrival the
    // character is put there (ArriveAt...) and that result is returned.
    int32_t MoveTowardXY(cFlowCmdRun& run, cStageObj* pMover, double dToX, double dToY, int32_t bKeepSynced,
                         int32_t bArrive);
    int32_t MoveTowardX(cFlowCmdRun& run, cStageObj* pMover, double dToX, int32_t bKeepSynced, int32_t bArrive);
    int32_t MoveTowardY(cFlowCmdRun& run, cStageObj* pMover, double dToY, int32_t bKeepSynced, int32_t bArrive);

    // Flows (objects/CharaFlows.cpp).
    // Installs flows with their loops unrolled and their runs and animations
    // prepared. Without bInsert vFlows is the definition copy's own list and
    // replaces every run; with it copies of vFlows go before flow nAt, or after
    // the last one when nAt is not an index. The number of flows given.
    int32_t SetFlows(cCheckedVector<cFlow>& vFlows, int32_t bInsert, int32_t nAt);
    // Stops flow i, drops its animations and takes the flow and its run out.
    void RemoveFlow(int32_t i);
    // Every flow with that ID (8-bit), or every flow for ID 0; the index of the
    // first one removed (0 for ID 0), -1 when none had it.
    int32_t RemoveFlowsById(int32_t nId);
    void AssignFlowRuns(const cCheckedVector<cFlowRun>& vRuns);
    void RelinkFlowRuns();

    // Triggers. The index 0..9 of the first direction slot pressed now.
    static int32_t FirstPressedKey(const cInputState& input);
    // Once per play frame: the offered and started flags of the runs and groups.
    void ResetTriggerFlags();
    void FireTrigger(int32_t n);
    // Offers every idle flow of trigger n; the partner goes into the flow's
    // target slot when it asks for it, and a flow ID of 1 or more lets only
    // the flows of that ID start.
    void FireTriggerEx(int32_t n, cCharaBase* pPartner, int32_t nFlowId);

    // Key conditions, on the command buffers of the player's hero.
    // 1 when the flow may start (with the edge latch of the run).
    int32_t KeyCondGate(cFlowRun& run);
    int32_t KeyCondsMatch(cFlowRun& run, const std::vector<cFlowSub*>& vConds, int32_t nGap);
    // One key condition against the newest entries of the controller only.
    int32_t KeyCondNow(const cInputState& input, const cFlowSub& cond) const;

    // Conditions about a character, for the condition engine
    // (objects/CharaConds.cpp).
    int32_t CheckStatusCond(const cCond& cond);
    int32_t CheckStateCond(const cCond& cond);
    int32_t CheckAreaCond(const cCond& cond);

    // Animations started by flows, by the run id of the flow.
    // Once per flows pass: the scheduled flow animations whose pass has come.
    void StartFlowAnims();
    void DeleteFlowAnims(int32_t nRunId);
    void PauseFlowAnims(int32_t nRunId);
    void ResumeFlowAnims(int32_t nRunId);

    // Drawing (objects/CharaDraw.cpp); a null target runs the same updates.
    // The base cell offset of the graphic and the tint while invincible.
    void FrameBase(cSheetCell& sel, int32_t& nBase) const;
    // The frame to draw; outside a hold the animations advance one tick.
    int32_t AnimFrame(int32_t bHold);
    void Draw(DDSURFACEDATA* lpTarget, int32_t bHold);
    // 1 when the dying display is over.
    int32_t DrawDying(DDSURFACEDATA* lpTarget, int32_t bHold);
    void RunEffectOnly(int32_t bHold);
    void DrawHpGauge(DDSURFACEDATA* lpTarget);
    void DrawSpGauge(DDSURFACEDATA* lpTarget);

    void HashState(cStateHash& hash) const;

protected:
    // The movement of one sub-step that heroes and other characters share.
    // The x speed: the knock-back's, else the movement command's (decelerated,
    // then AdjustCmdSpeedX) added on.
    void TakeSpeedX();
    // The y speed alike (a command moves only a flyer), the step with the
    // stage clamp of nMode, then ClampY: 7 when a walker left the stage at the
    // bottom (it fell out), else the step's code.
    int32_t StepY(int32_t nMode);
    // Hooks for the hero: its floor changes a walking command's speed, and its
    // item box follows the box as well.
    virtual void AdjustCmdSpeedX() {}
    virtual cHitArea* ExtraArea() { return nullptr; }

    // The frame's flows pass that heroes and other characters share. First the
    // interpreter context is this character, the frame's speeds are the
    // automatic scroll's step when synchronised (a walker's y speed is left as
    // it is) and the frame's requests are cleared. bOldFlyerScrolls: in old
    // projects, which ignore the synchronisation, a flyer moves with the
    // scroll all the same (the hero's rule).
    void BeginFlowPass(int32_t bOldFlyerScrolls);
    // Every running flow stepped once, in order, and stopped when its last
    // command is done. 1 when the pass is to end at once: the character is to
    // go (bVanishEnds with its vanish request, or out of hit points after a flow
    // other than a death flow), or, watched by pSelf, it is gone.
    int32_t StepFlowRuns(int32_t bDying, int32_t bVanishEnds, cCharaWatch* pSelf);
    // The interpreter context left pointing at no run; nResult passed through.
    // Static: the pass may end after a run removed the character itself.
    static int32_t LeaveFlowPass(cPlayWorld& world, int32_t nResult);
    // After the runs: the flows marked for deletion go, the queued group stops
    // take effect, and without a movement request the base animation becomes
    // the standing or flying one.
    void EndFlowPass();

private:
    void ScheduleFlowAnims(cFlowRun& run);
    void RemoveBackLink(cCharaBase* pHolder, int32_t nSlot);
    void AddBackLinkOnce(cCharaBase* pHolder, int32_t nSlot);
    int32_t SettingFor(int32_t nHero, int32_t nChara) const { return m_nControl == 0 ? nHero : nChara; }

    cCheckedVector<cCharaBase*> m_Targets; // 4 slots; slot 0 starts as the player's hero
    cCharaBase* m_pParent = nullptr;
    std::vector<cBackLink> m_BackLinks;
    std::vector<cShotLink> m_ShotLinks;
};

// Around a change of a character's body or shot area: counts it in the
// world's m_nAreaMoves when either area has moved or changed size.
class cAreasSeen {
public:
    explicit cAreasSeen(cCharaBase& c) : m_Chara(c), m_Body(c.m_BodyArea.Rect()), m_Shot(c.m_ShotArea.Rect()) {}
    ~cAreasSeen();
    cAreasSeen(const cAreasSeen&) = delete;
    cAreasSeen& operator=(const cAreasSeen&) = delete;

private:
    cCharaBase& m_Chara;
    cRectD m_Body;
    cRectD m_Shot;
};

// Loop commands of a command list (kind 39, or 24 in the hero numbering)
// unrolled: the first one (0 when there is none), and all of them.
int32_t UnrollFirstLoop(cCheckedVector<cFlowCmd>& vCmds);
void UnrollLoops(cCheckedVector<cFlowCmd>& vCmds);
// Loops of loops multiply a command list; a loop repeats only as often as
// the list then still fits in this much memory (counted by fixed figures
// per command, with what it carries: the result depends on the flow alone).
// It is the budget of one data file's unheld elements.
constexpr size_t kMaxUnrolledBytes = size_t(256) << 20;
// The memory bound of unrolling from now on: kMaxUnrolledBytes in the
// player. Tests of the bound lower it rather than make 256 MB of commands.
void SetUnrollBudget(size_t nBytes);

// Builds a character's base animation from an animation set: one looping
// sequence per animation, every step locked, times in ticks (tenths x 6).
void BuildAnimSetSequences(const cAnimSet& set, cAnimSeq& seq);
