#include "flow/Progress.h"

#include "objects/ProjectLink.h"

// The play-progress record is not part of the build yet: flows work on a record
// of a new game kept here, and the report log says so once.
namespace {
struct cProgressStandIn {
    cCheckedVector<int32_t> m_vCommonVar = cCheckedVector<int32_t>(1001, 0);
    int32_t m_nScore = 0;
    int32_t m_nLives = 0;
};

cProgressStandIn& StandIn()
{
    static cProgressStandIn progress;
    ReportMissing("play progress (flows use a record of their own for common variables, score and lives)");
    return progress;
}
} // namespace

cCheckedVector<int32_t>& CommonVars() { return StandIn().m_vCommonVar; }
int32_t& GameScore() { return StandIn().m_nScore; }
int32_t& GameLives() { return StandIn().m_nLives; }
