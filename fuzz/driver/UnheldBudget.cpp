// Linked into every fuzz target. A hostile input that announces a large count
// makes that many default elements, up to the reading stream's budget; at the
// player's 256 MiB each such input would take seconds to make, save and read
// again, and the fuzzer would spend its time there. The reading itself is the
// same at any budget (base.DataRec tests the budget), so the fuzzers run with
// a small one.
#include "base/DataFile.h"

namespace {

const bool kSmallBudget = [] {
    cDataFile::SetUnheldBudget(size_t(64) << 10);
    return true;
}();

} // namespace
