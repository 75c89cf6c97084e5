// What every moving object shares: the keep-area test of the removal rules,
// the circular and wave step, and the velocity toward a point, with the
// correction for the stage's automatic scroll. The movement commands, the
// shots, the hero and the play frame call them. (Speeds in dots per second
// become steps with SpeedToStep, objects/Units.h.)
#pragma once
#include <cstdint>

class cOutRule;
class cPlayWorld;
class cScrollAxis;
class cStage;
class cStageObj;

// The screen centre of an object: draw-rectangle left (top) plus half its cell.
int32_t ScreenCentreX(const cStageObj& obj);
int32_t ScreenCentreY(const cStageObj& obj);

// An axis scrolls by itself now: auto speed not 0 and not stopped at a limit.
int32_t AxisRuns(const cScrollAxis& axis);
// The axis' automatic step, 0 while it is at a limit.
double AxisAutoStep(const cScrollAxis& axis);

// 1 when the object lies outside the area the rule keeps (the sides that are
// switched on, with their margins around the view), or touches the outermost
// dot of the map; an object on screen never does.
int32_t IsOutsideKeepArea(const cStageObj& obj, const cOutRule& rule);

// One step of a circling or waving move: the speed for the phase before the
// step, then the phase advances by dStep and wraps once at 360 x b. The phase
// counts degrees times sub-steps.
double CircleStep(const cStage& stage, int32_t nRadius, int32_t nAngleRate, double& dPhase, double dStep,
                  double dOffset);
// Its twin: the change of that speed over the step.
double CircleStepAccel(const cStage& stage, int32_t nRadius, int32_t nAngleRate, double& dPhase, double dStep,
                       double dOffset);

// The velocity from a point toward another at a speed (a negative speed flees
// diagonally unless bNoFlee), corrected for the automatic scroll as the mover
// is or is not synchronised with it; nDir 0 none, 1 left, 2 right. 1 when
// bArrive and the point is within one step on both axes.
int32_t AimVelocity(cPlayWorld& world, double& dVx, double& dVy, int32_t& nDir, const cStageObj* pMover,
                    double dFromX, double dFromY, double dToX, double dToY, double dSpeed, int32_t bKeepSynced,
                    int32_t bNoFlee, int32_t bArrive);

// The step along one axis toward a coordinate; 1 when bArrive and the
// distance left is strictly less than the speed.
int32_t ApproachStepX(cPlayWorld& world, double& dVx, double& dVy, int32_t& nDir, const cStageObj* pMover,
                      double dFromX, double dToX, double dSpeed, int32_t bKeepSynced, int32_t bArrive);
int32_t ApproachStepY(cPlayWorld& world, double& dVx, double& dVy, int32_t& nDir, const cStageObj* pMover,
                      double dFromY, double dToY, double dSpeed, int32_t bKeepSynced, int32_t bArrive);

// The direction code of a pressed-key index (0..9) for a character facing
// nFacing (1 right): the movement commands' and the shots' input direction.
// A replay keeps the rule of the version that recorded it.
int32_t DirFromInput(const cPlayWorld& world, int32_t nIndex, int32_t bRule, int32_t nFacing);
