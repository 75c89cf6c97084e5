// The base of every object on a running stage: identity, facing, animation,
// screen rectangle, position, speeds and hit box in dots, scale, and the
// flags of flying and of the automatic scroll; the per-sub-step motion
// primitives, the clamps to the stage and the block tests.
#pragma once
#include <cmath>
#include <cstdint>
#include <list>

#include "objects/AnimSeq.h"
#include "objects/HitArea.h"

class cCharaBase;
class cCond;
class cFlowCmdRun;
struct DDSURFACEDATA;
class cPlayWorld;
class cScrollAxis;
class cStage;
class cStateHash;

// Used by the diagonal movement and warp commands and the rotating draw modes.
inline const double kSqrt2 = std::sqrt(2.0);
inline const double kInvSqrt2 = 1.0 / std::sqrt(2.0);

// Results of ClampToStageX.
constexpr int32_t kClampInside = 0;     // inside the scroll range
constexpr int32_t kClampOffView = 1;    // outside it, inside the stage range
constexpr int32_t kClampOffStage = 2;   // outside the stage range
constexpr int32_t kClampMapEdge = 3;    // stopped at the map edge (x), at the top of the map (y)
// Further results of ClampToStageY.
constexpr int32_t kClampBelowView = 4;
constexpr int32_t kClampBelowStage = 5;
constexpr int32_t kClampMapBottom = 6;

// The fields of the stage-object part, apart so that copying the part copies
// every field, those added later included.
// The sides an area condition of measure 0..5 reaches from its owner: d dots
// toward the low and / or the high side, on the horizontal or vertical axis.
struct tAreaSides {
    int32_t nBelow, nAbove, bBoth, bVertical;
};
tAreaSides AreaSides(int32_t nMeasure, bool bFacingRight, int32_t d);

struct cStageObjState {
    int32_t m_nId = 0;
    int32_t m_nLifeFrames = 0;    // 2147483647: no time limit
    int32_t m_nFacing = 0;        // 1 right, 0 left
    int16_t m_nNumber = 0;        // clone value within what spawned it
    int32_t m_nGraphic = 0;
    cAnimSeq m_Anim;
    cRect m_rcDraw;               // on the 640 x 480 play screen, edges inclusive
    int32_t m_nDrawOffX = 0;      // scaled: picture edge = position - offset
    int32_t m_nDrawOffY = 0;
    int32_t m_nDrawW = 0;
    int32_t m_nDrawH = 0;
    int32_t m_nBaseDrawOffX = 0;  // the same at scale 1
    int32_t m_nBaseDrawOffY = 0;
    int32_t m_nBaseDrawW = 0;
    int32_t m_nBaseDrawH = 0;
    int32_t m_nControl = 0;       // 0 the player's, 1 computer-controlled
    int32_t m_nPlayerNo = 0;
    int32_t m_nBlockGroup = 0;    // blocks of this group let the object through
    double m_dX = 0.0;            // box left and top, dots
    double m_dY = 0.0;
    double m_dRight = 0.0;        // x + width - 1
    double m_dBottom = 0.0;
    int32_t m_nColL = 0;          // block-map cells of the box edges
    int32_t m_nRowT = 0;
    int32_t m_nColR = 0;
    int32_t m_nRowB = 0;
    double m_dVx = 0.0;           // per sub-step
    double m_dVy = 0.0;
    double m_dCmdVx = 0.0;        // set by a running movement command
    double m_dCmdVy = 0.0;
    double m_dDecel = 0.0;
    int32_t m_bDecelX = 0;
    int32_t m_bDecelY = 0;
    int32_t m_bAutoScrollSync = 0;
    int32_t m_nBoxW = 0;          // scaled
    int32_t m_nBoxH = 0;
    int32_t m_nBaseBoxW = 0;      // at scale 1
    int32_t m_nBaseBoxH = 0;
    int32_t m_bFlying = 0;
    int8_t m_nFlyBlockMode = 0;   // 0 passes blocks, 1 and 2 the two block checks
    int32_t m_bActive = 0;
    int32_t m_bOnScreen = 0;
    int8_t m_bAppearLatched = 0;
};

class cStageObj : public cStageObjState {
public:
    // Every object lives in one world for its whole life.
    explicit cStageObj(cPlayWorld& world);
    // Objects are copied only through CopyFrom (and CopyState of characters).
    cStageObj(const cStageObj&) = delete;
    cStageObj& operator=(const cStageObj&) = delete;

    // Virtual operations, in the order of their table.
    virtual ~cStageObj();
    // Every field of the stage-object part, from an object of any class.
    virtual void CopyFrom(const cStageObj& other);
    // Scaled sizes become new x base sizes; the position moves; ApplyScale.
    virtual void SetScale(int32_t nNew, int32_t nOld, int32_t nFlag);
    virtual void ApplyScale(int32_t) {}
    virtual int32_t AdjustYForScale(int32_t, int32_t, int32_t) { return 0; }
    // Refresh the edges of the object's own areas from x (y).
    virtual void RefreshBoxX() {}
    virtual void RefreshBoxY() {}
    // Screen coordinates of the draw rectangle's centre.
    virtual void SetScreenCentre(int32_t, int32_t) {}
    virtual int32_t ArriveAt(int32_t, int32_t, cFlowCmdRun*) { return 0; }
    virtual void SetScreenCentreX(int32_t) {}
    virtual int32_t ArriveAtX(int32_t, cFlowCmdRun*) { return 0; }
    virtual void SetScreenCentreY(int32_t) {}
    virtual int32_t ArriveAtY(int32_t, cFlowCmdRun*) { return 0; }

    // Arguments as the Part names them: draw offset, box size, draw size.
    // Null tables leave the animation as it is.
    void Setup(int32_t nId, int32_t nControl, int32_t nPlayerNo, int32_t nBlockGroup, int32_t nGraphic,
               const AnimStep* const* ppAnimTables, int32_t nStartSeq, int32_t nDrawOffX, int32_t nDrawOffY,
               int32_t nBoxW, int32_t nBoxH, int32_t nDrawW, int32_t nDrawH, int32_t nFacing, int32_t nFlyMode,
               int32_t nNumber);

    void AdjustForScale(int32_t nNew, int32_t nOld, int32_t nFlag);
    void ShiftXForScale(int32_t nNew, int32_t nOld);
    void SetFlyMode(int32_t nMode);

    int32_t ClampToStageX(int32_t nMode);
    int32_t ClampToStageY(int32_t nMode);
    int32_t MoveStepX(int32_t nMode);
    int32_t MoveStepY(int32_t nMode);
    void ApplyGravity();
    void Decelerate(double& dSpeed, int32_t bOn) const;
    // A knock-back power (half blocks, signed 8-bit) and a direction into two
    // initial speeds; both untouched for power 0.
    void SplitImpactSpeed(double& dVx, double& dVy, int8_t nPower, double dDx, double dDy) const;

    void UpdateScreenRect();
    int32_t IsOnScreen() const;
    int32_t IsOnScreenAxes(int32_t bSkipX, int32_t bSkipY) const;
    int32_t IsInsideStage(int32_t bWhole) const;
    int32_t FacingSign() const { return m_nFacing ? 1 : -1; }
    int32_t HitsBlockAtCorners();
    // The same test; the play frame calls both forms.
    int32_t HitsBlockAtCorners2(int32_t) { return HitsBlockAtCorners(); }

    // The nearest character of the list to the own screen centre, as shots
    // search (objects/TargetSearch.cpp).
    cCharaBase* FindNearestFromCentre(const std::list<cCharaBase*>& list) const;

    // Area conditions (objects/CharaConds.cpp). The range along one axis that
    // an area of nBelow dots toward the low side and nAbove toward the high
    // side covers from the own edge and size (bBoth: the area spreads both ways),
    // and whether another object's draw range [low + offset, high - offset]
    // meets it.
    static void JudgeRange(int32_t nEdge, int32_t nSize, int32_t nBelow, int32_t nAbove, int32_t bBoth,
                           int64_t& nLow, int64_t& nHigh);
    int32_t JudgeArea(int32_t nEdge, int32_t nSize, int32_t nOtherLow, int32_t nOtherHigh, int32_t nOtherOff,
                      int32_t nBelow, int32_t nAbove, int32_t bBoth, int32_t bVertical, const cStageObj& other) const;
    // The test display of one area condition (objects/ConditionAreas.cpp):
    // the edges of the judged range, or the circle, in palette colour nColour.
    void DrawConditionArea(DDSURFACEDATA* lpTarget, const cCond& cond, int32_t nColour);

    // The box as a rectangle (x, y, right, bottom).
    cRectD BoxRect() const { return {m_dX, m_dY, m_dRight, m_dBottom}; }

    cPlayWorld& World() const { return *m_pWorld; }
    cStage& Stage() const;
    const cScrollAxis& ScrollX() const;
    const cScrollAxis& ScrollY() const;

    void HashState(cStateHash& hash) const;

    // Serial number in the owning list (cObjList sets it); not part of the
    // object's state, so never copied or hashed.
    uint64_t m_nListSeq = 0;

private:
    cPlayWorld* m_pWorld;
};
