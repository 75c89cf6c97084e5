// A record shaped like the system's own: every member width, version-gated
// members (both directions), strings, and lists nested inside lists (a
// recursive node list bounded only by the reader's nesting limit).
// A file that loads must save and load back to the same bytes.
#include "base/DataRec.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class cLeaf : public cDataRec {
public:
    uint8_t m_bFlags[4];
    int16_t m_nSpeed;
    std::string m_strName;
    cLeaf()
    {
        SetupMembers(DATA_VERSION);
        Clear();
    }
    void SetupMembers(int32_t) override
    {
        ResetMembers();
        AddMember(m_bFlags, 4);
        AddMember(&m_nSpeed);
        AddString(&m_strName);
    }
};

class cNode : public cDataRec {
public:
    int32_t m_nKind;
    double m_dRate;
    uint16_t m_nMask;
    std::string m_strText;
    std::vector<cLeaf> m_vLeaves;
    std::vector<cNode> m_vChildren;
    cNode()
    {
        SetupMembers(DATA_VERSION);
        Clear();
        m_nMask = 0xFFFF;
    }
    void SetupMembers(int32_t nVersion) override
    {
        ResetMembers();
        AddMember(&m_nKind);
        AddMember(&m_dRate);
        if (nVersion > 500) AddMember(&m_nMask);
        AddString(&m_strText);
    }
    int Load(cDataFile* pFile) override
    {
        int bOk = cDataRec::Load(pFile);
        bOk = LoadRecordList(pFile, m_vLeaves) && bOk;
        return LoadRecordList(pFile, m_vChildren) && bOk;
    }
    int Save(cDataFile* pFile) override
    {
        return cDataRec::Save(pFile) && SaveRecordList(pFile, m_vLeaves) && SaveRecordList(pFile, m_vChildren);
    }
};

class cTop : public cDataRec {
public:
    int8_t m_nSmall[3];
    uint32_t m_nColor;
    int32_t m_nLater;
    int32_t m_nValues[8];
    std::string m_strTitle, m_strNote;
    std::vector<cNode> m_vNodes;
    std::vector<int32_t> m_vNumbers;
    cTop()
    {
        SetupMembers(DATA_VERSION);
        Clear();
        m_nLater = 7;
    }
    void SetupMembers(int32_t nVersion) override
    {
        ResetMembers();
        AddMember(m_nSmall, 3);
        AddMember(&m_nColor);
        if (nVersion < 300) AddDropped<int16_t>(); // pre-300 files carry an int16 here that is now dropped
        if (nVersion >= 300) AddMember(&m_nLater);
        AddMember(m_nValues, 8);
        AddString(&m_strTitle);
        if (nVersion >= 400) AddString(&m_strNote);
    }
    int Load(cDataFile* pFile) override
    {
        int bOk = cDataRec::Load(pFile);
        bOk = LoadRecordList(pFile, m_vNodes) && bOk;
        // A list of plain values.
        return LoadValueList(pFile, m_vNumbers, eListFill::kFresh) && bOk;
    }
    int Save(cDataFile* pFile) override
    {
        if (!cDataRec::Save(pFile) || !SaveRecordList(pFile, m_vNodes)) return 0;
        pFile->WriteInt32(static_cast<int32_t>(m_vNumbers.size()));
        for (int32_t n : m_vNumbers) pFile->WriteInt32(n);
        return pFile->Failed() ? 0 : 1;
    }
};

std::vector<uint8_t> SaveBytes(cTop& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!rec.Save(pFile.get())) std::abort();
    return pFile->Bytes();
}

int LoadBytes(cTop& rec, const uint8_t* pData, size_t nSize)
{
    cDataFile* pFile = OpenDataFileReadMemory(pData, nSize, "fuzz.dat");
    if (!pFile) return 0;
    int bOk = rec.Load(pFile);
    return CloseDataFile(pFile) && bOk;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    DATA_VERSION = 834;
    bStripCR = 1;
    cTop rec;
    if (!LoadBytes(rec, pData, nSize)) return 0;
    std::vector<uint8_t> first = SaveBytes(rec);
    cTop again;
    if (!LoadBytes(again, first.data(), first.size())) std::abort();
    if (SaveBytes(again) != first) std::abort();
    return 0;
}
