// Writing the project's records: each is saved into memory through its own
// Save and written twice, under "data\" and under "default\".
#include "Records.h"

#include "DemoFile.h"

#include "base/DataRec.h"
#include "project/Database.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool WriteBoth(const char* szPath, const std::vector<uint8_t>& vBytes)
{
    static const char kData[] = "data\\";
    if (std::strncmp(szPath, kData, sizeof kData - 1) != 0) {
        std::fprintf(stderr, "mkdemo: %s is not a project file\n", szPath);
        return false;
    }
    const std::string strDefault = std::string("default\\") + (szPath + sizeof kData - 1);
    bool bOk = WriteDemoFile(szPath, vBytes.data(), vBytes.size());
    return WriteDemoFile(strDefault, vBytes.data(), vBytes.size()) && bOk;
}

// A data file in memory: the version, then what fnWrite writes.
template <class F>
bool WriteDataFile(const char* szPath, F&& fnWrite)
{
    auto pFile = cDataFile::OpenMemoryWrite(szPath);
    pFile->WriteInt32(DATA_VERSION);
    if (!fnWrite(pFile.get()) || pFile->Failed()) {
        std::fprintf(stderr, "mkdemo: cannot save %s\n", szPath);
        return false;
    }
    return WriteBoth(szPath, pFile->Bytes());
}

} // namespace

bool WriteProjectRecord(const char* szPath, cDataRec& rec)
{
    return WriteDataFile(szPath, [&](cDataFile* pFile) { return rec.Save(pFile) != 0; });
}

bool WriteProjectList(const char* szPath, cDatabase& db, int32_t nList)
{
    return WriteDataFile(szPath, [&](cDataFile* pFile) { return db.WriteList(nList, pFile) != 0; });
}

const char* StageFileOnDisk(const char* szFile, char* szBuf, int nBufSize)
{
    std::snprintf(szBuf, size_t(nBufSize), "%s_%d", szFile, int(DATA_VERSION));
    return szBuf;
}

bool WriteRecords()
{
    // Every group is attempted, so one run names every file it could not write.
    bool bOk = WriteDatabases();
    bOk = WriteSystemData() && bOk;
    bOk = WriteCommonPalette() && bOk;
    bOk = WriteStages() && bOk;
    bOk = WriteShowcaseStages() && bOk;
    bOk = WriteRuleStages() && bOk;
    bOk = WriteOverlayStages() && bOk;
    bOk = WriteLegacyStages() && bOk;
    bOk = WriteScreenRuleStages() && bOk;
    bOk = WriteLegacyPlayStages() && bOk;
    bOk = WriteWorldMap() && bOk;
    return bOk;
}
