// Units of movement: what a project author enters (dots, half blocks, tenths
// of a second, hundredths of a dot per frame squared, dots per second) turned
// into what physics uses, per sub-step of the stage's speed level. The
// sub-step values themselves are derived by cStage::SetSpeedLevel.
#pragma once
#include <cstdint>

class cStage;

// n half blocks (signed 8-bit) in dots, computed as (n x 32) / 2.
int32_t HblToDot(int8_t n);
// Hundredths of a dot per frame squared to the change of speed per sub-step:
// a x 0.01 / (b x b).
double PercentAccelToStep(const cStage& stage, int16_t a);
// Dots per second to dots per sub-step: v / b x (1/60), the division by b first.
double SpeedToStep(const cStage& stage, double v);
// Tenths of a dot per frame (movement and shot commands) to dots per sub-step.
double TenthsToStep(const cStage& stage, int32_t nTenths);
// Sub-steps until a jump started with vy reaches its top, plus b: trunc(b - vy / g).
int32_t RiseSteps(const cStage& stage, double dVy);
