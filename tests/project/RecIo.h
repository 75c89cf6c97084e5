// Reading and writing records over bytes in memory, for the player-data tests.
#pragma once
#include <string>

#include "base/DataRec.h"

namespace rec_io {

// 1 read whole, 0 read as far as it goes, -1 refused (no version or newer).
inline int LoadBytes(cDataRec& rec, const std::string& strBytes)
{
    cDataFile* pFile = OpenDataFileReadMemory(strBytes.data(), strBytes.size(), "test.dat");
    if (!pFile) return -1;
    int bOk = rec.Load(pFile);
    return CloseDataFile(pFile) && bOk ? 1 : 0;
}

inline std::string SaveBytes(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) return {};
    return std::string(pFile->Bytes().begin(), pFile->Bytes().end());
}

} // namespace rec_io
