// The ten database files from hostile bytes: every input is read as each
// list (a file with no records gives an empty list). A list read whole must save, load and save again to the same bytes;
// the step tables are built from whatever was read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/DataRec.h"
#include "project/Database.h"
#include "project/StepTables.h"

namespace {

std::vector<uint8_t> SaveList(cDatabase& db, int32_t nList)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!db.WriteList(nList, pFile.get())) return {};
    return pFile->Bytes();
}

int ReadList(cDatabase& db, int32_t nList, const void* pData, size_t nSize)
{
    cDataFile* pFile = OpenDataFileReadMemory(pData, nSize, cDatabase::FileName(nList));
    if (!pFile) return -1;
    int bOk = db.ReadListFile(nList, pFile);
    return CloseDataFile(pFile) && bOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    cDatabase db;
    for (int32_t nList = 0; nList < cDatabase::kFiles; ++nList) {
        const int bRead = ReadList(db, nList, pData, nSize);
        if (bRead < 0) continue;
        const std::vector<uint8_t> first = SaveList(db, nList);
        if (bRead == 1) {
            if (first.empty()) std::abort();
            cDatabase again;
            if (ReadList(again, nList, first.data(), first.size()) != 1) std::abort();
            if (SaveList(again, nList) != first) std::abort();
        }
    }
    db.MakeEffectWorkCopies();
    tStepTables vAnim, vEffect;
    BuildAnimTable(vAnim, db.m_vAnim);
    BuildEffectTable(vEffect, db.m_vEffect);
    if (vAnim.size() != db.m_vAnim.size() || vEffect.size() != db.m_vEffect.size()) std::abort();
    return 0;
}
