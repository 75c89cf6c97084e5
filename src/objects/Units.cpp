#include "objects/Units.h"

#include "base/Trunc.h"
#include "stagedata/Stage.h"

int32_t HblToDot(int8_t n) { return (n * 32) / 2; }

double PercentAccelToStep(const cStage& stage, int16_t a) { return a * 0.01 / stage.m_dSubStepsSq; }

double SpeedToStep(const cStage& stage, double v) { return v / stage.m_dSubSteps * 0.016666666666666666; }

double TenthsToStep(const cStage& stage, int32_t nTenths) { return nTenths * 0.1 / stage.m_dSubSteps; }

int32_t RiseSteps(const cStage& stage, double dVy)
{
    return TruncToInt(stage.m_dSubSteps - dVy / stage.m_dGravityPerStep);
}
