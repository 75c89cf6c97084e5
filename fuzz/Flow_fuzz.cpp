// Flow, command, condition-list and key-step records from hostile bytes.
// Input: one selector byte, then a data file (version first). Bit 0..1 of the
// selector picks the record, bit 2 installs a small database provider so the
// checks have something to clamp against. A record that loads must save, and
// its saved bytes must load and save again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/DataRec.h"
#include "stagedata/Flow.h"

namespace {

class cFuzzDb : public cDbRefProvider {
public:
    uint32_t GetCount(eDatabase eDb) const override { return 3 + static_cast<uint32_t>(eDb); }
    void GetSwordFrameTimes(uint32_t nSword, std::vector<int32_t>& vTimes) const override
    {
        vTimes.assign(nSword + 1, static_cast<int16_t>(4000 - 3000 * static_cast<int>(nSword)));
    }
    int IsTestPlay() const override { return 0; }
    int KeepTestPlayFlows() const override { return 0; }
};

std::vector<uint8_t> Save(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) return {};
    return pFile->Bytes();
}

template <class tRec>
void Run(const uint8_t* pData, size_t nSize)
{
    tRec rec;
    cDataFile* pFile = OpenDataFileReadMemory(pData, nSize, "fuzz.stg4");
    if (!pFile) return;
    int bOk = rec.Load(pFile);
    bOk = CloseDataFile(pFile) && bOk;
    if (!bOk) return;

    std::vector<uint8_t> vFirst = Save(rec);
    if (vFirst.empty()) abort(); // a record that loaded must save
    tRec again;
    pFile = OpenDataFileReadMemory(vFirst.data(), vFirst.size(), "fuzz-saved.stg4");
    if (!pFile || !again.Load(pFile) || !CloseDataFile(pFile)) abort();
    if (Save(again) != vFirst) abort();
    tRec copy(again);
    if (Save(copy) != vFirst) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1) return 0;
    static cFuzzDb db;
    const uint8_t nSelect = pData[0];
    SetDbRefProvider((nSelect & 4) ? &db : nullptr);
    switch (nSelect & 3) {
    case 0: Run<cFlow>(pData + 1, nSize - 1); break;
    case 1: Run<cFlowCmd>(pData + 1, nSize - 1); break;
    case 2: Run<cCondList>(pData + 1, nSize - 1); break;
    default: Run<cFlowSub>(pData + 1, nSize - 1); break;
    }
    SetDbRefProvider(nullptr);
    return 0;
}
