// Shared by the player-file fuzz targets: a record read from hostile bytes
// that loads must save, load and save again to the same bytes; one that does
// not load must still save without harm.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/DataRec.h"

namespace player_fuzz {

inline std::vector<uint8_t> SaveToBytes(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) return {};
    return pFile->Bytes();
}

inline int LoadFromBytes(cDataRec& rec, const void* pData, size_t nSize)
{
    cDataFile* pFile = OpenDataFileReadMemory(pData, nSize, "fuzz.dat");
    if (!pFile) return 0;
    int bOk = rec.Load(pFile);
    return CloseDataFile(pFile) && bOk;
}

template <class tRec>
void RoundTrip(const uint8_t* pData, size_t nSize)
{
    DATA_VERSION = 834;
    tRec rec;
    if (!LoadFromBytes(rec, pData, nSize)) {
        SaveToBytes(rec);
        return;
    }
    const std::vector<uint8_t> first = SaveToBytes(rec);
    if (first.empty()) std::abort();
    tRec again;
    if (!LoadFromBytes(again, first.data(), first.size())) std::abort();
    if (SaveToBytes(again) != first) std::abort();
}

} // namespace player_fuzz
