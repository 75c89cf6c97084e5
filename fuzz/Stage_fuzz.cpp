// Stage files and the common palette from hostile bytes: every input is read
// as both. A stage that loads must save, load and save again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/DataRec.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"

namespace {

std::vector<uint8_t> SaveToBytes(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) return {};
    return pFile->Bytes();
}

int LoadFromBytes(cDataRec& rec, const void* pData, size_t nSize)
{
    cDataFile* pFile = OpenDataFileReadMemory(pData, nSize, "fuzz.stg4");
    if (!pFile) return 0;
    int bOk = rec.Load(pFile);
    return CloseDataFile(pFile) && bOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    cDefSet common;
    SetCommonPalette(&common);
    cStage stage;
    SetRunningStage(&stage);

    LoadFromBytes(common, pData, nSize);
    SaveToBytes(common);

    if (LoadFromBytes(stage, pData, nSize)) {
        std::vector<uint8_t> first = SaveToBytes(stage);
        if (first.empty()) std::abort();
        cStage again;
        SetRunningStage(&again);
        if (!LoadFromBytes(again, first.data(), first.size())) std::abort();
        if (SaveToBytes(again) != first) std::abort();
    } else {
        // Whatever a failed load left must not crash a save (which may refuse it).
        SaveToBytes(stage);
    }
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);
    return 0;
}
