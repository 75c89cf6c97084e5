// "data\System.dat" from hostile bytes: whatever a load leaves (whole, cut or
// refused part-way) must be a record every screen can index, whose save loads
// back whole and saves to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/DataRec.h"
#include "project/SystemData.h"
#include "stagedata/DbRefs.h"

namespace {

// A music database of 12 entries, so the scene music clamp runs.
class cFuzzDb : public cDbRefProvider {
public:
    uint32_t GetCount(eDatabase) const override { return 12; }
    void GetSwordFrameTimes(uint32_t, std::vector<int32_t>& vTimes) const override { vTimes.clear(); }
    int IsTestPlay() const override { return 0; }
    int KeepTestPlayFlows() const override { return 0; }
};

std::vector<uint8_t> SaveToBytes(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) std::abort();
    return pFile->Bytes();
}

int LoadFromBytes(cDataRec& rec, const void* pData, size_t nSize)
{
    cDataFile* pFile = OpenDataFileReadMemory(pData, nSize, "data\\System.dat");
    if (!pFile) return 0;
    int bOk = rec.Load(pFile);
    return CloseDataFile(pFile) && bOk;
}

void Use(cSystemData& d)
{
    // A file may hold shorter lists than a new project's: every lookup the
    // player makes must stay inside what was read.
    for (int32_t i = 0; i + 1 < cSystemData::kTexts; ++i) d.GetTextMenuX(320, i, 2, i & 1);
    for (int32_t nMode = 0; nMode < cSystemData::kModes; ++nMode) d.CountRankGenres(nMode);
    for (int32_t n = 0; n < static_cast<int32_t>(d.m_DisplayItems.size()); ++n)
        for (int32_t nMax : {0, 1, -7, 100, INT32_MIN}) d.IsLowValue(n, d.m_DisplayItems.At(n).m_Threshold, nMax);
    cCmd::GetCmdNum(cCmd::CountEnabled(d.m_MapMenu), d.m_MapMenu);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static cFuzzDb s_db;
    SetDbRefProvider(&s_db);
    cSystemData d;
    LoadFromBytes(d, pData, nSize);
    Use(d);
    const std::vector<uint8_t> first = SaveToBytes(d);
    cSystemData again;
    if (!LoadFromBytes(again, first.data(), first.size())) std::abort();
    Use(again);
    if (SaveToBytes(again) != first) std::abort();
    SetDbRefProvider(nullptr);
    return 0;
}
