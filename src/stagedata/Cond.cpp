#include "stagedata/Cond.h"

cCond::cCond()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cCond::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    if (nVersion >= 110) {
        AddMember(&m_nKind, 1);
        AddMember(&m_nValue, 1);
        AddMember(&m_nRandLow, 1);
        AddMember(&m_nRandHigh, 1);
        AddMember(&m_nSubject, 1);
        AddMember(&m_nItem, 1);
        AddMember(&m_nLeftKind, 1);
        AddMember(&m_nLeftVarKind, 1);
        AddMember(&m_nIndex, 1);
        AddMember(&m_nRightSource, 1);
        AddMember(&m_nRightSubject, 1);
        AddMember(&m_nRightItem, 1);
        AddMember(&m_nRightVarKind, 1);
        AddMember(&m_nRightIndex, 1);
        AddMember(&m_nOperator, 1);
        AddMember(&m_nPercentMode, 1);
        AddMember(&m_nMeasure, 1);
    } else {
        AddMember(&m_nKind, 1);
        AddMember(&m_nValue, 1);
        // Two int16 where later versions keep other members: one member, read and dropped.
        AddDropped<int16_t>(2);
        AddMember(&m_nOperator, 1);
        if (nVersion >= 43) AddMember(&m_nPercentMode, 1);
        AddMember(&m_nMeasure, 1);
    }
}

// The block below version 110. The two dropped int16 are registered as one
// member, so the block counts 6 members (5 before 43). A count one higher is
// the same bytes with the two int16 counted as two members; both forms load.
int cCond::LoadOldBlock(cDataFile* pFile)
{
    SetupMembers(nFileVersion);
    struct tField {
        void* pData; // null: read and dropped
        size_t nBytes;
    };
    tField field[8] = {};
    size_t nFields = 0;
    for (const DATAMEMBER& m : Members())
        if (nFields < 7) field[nFields++] = {m.pData, static_cast<size_t>(m.nCount) * static_cast<size_t>(m.nWidth)};
    int32_t n = 0;
    int bOk = pFile->ReadInt32(n);
    if (bOk && n == static_cast<int32_t>(nFields) + 1) {
        for (size_t i = nFields; i > 3; --i) field[i] = field[i - 1];
        field[2].nBytes = 2;
        field[3] = {nullptr, 2};
        ++nFields;
    }
    if (bOk && n > static_cast<int32_t>(nFields)) {
        pFile->Fail("member count out of range");
        bOk = 0;
    }
    // A negative count holds no member; the strings are read (and stripped) whatever came before.
    for (int32_t i = 0; bOk && i < n; ++i) {
        const tField& f = field[static_cast<size_t>(i)];
        bOk = f.pData ? pFile->Read(f.pData, f.nBytes) : pFile->Skip(f.nBytes);
    }
    bOk = LoadStrings(pFile) && bOk;
    SetupMembers(DATA_VERSION);
    return bOk;
}

int cCond::Load(cDataFile* pFile)
{
    // A condition the file ends inside is converted as far as it was read.
    const int bOk = nFileVersion < 110 ? LoadOldBlock(pFile) : cDataRec::Load(pFile);
    if (nFileVersion < 834) ConvertOldVersion();
    return bOk && !pFile->Failed() ? 1 : 0;
}

void cCond::ConvertOldVersion()
{
    if (nFileVersion < 160 && m_nKind >= 5) m_nKind = static_cast<int8_t>(m_nKind + 2);
    if (nFileVersion < 161 && m_nKind == 6 && m_nItem == 2) m_nOperator = static_cast<int8_t>(m_nOperator ^ 1);
    // Statuses were inserted at 168 (after index 9) and at 203 (after index 4).
    auto ShiftStatuses = [this](int32_t nBound) {
        if (m_nLeftKind == 0 && m_nSubject != 2 && m_nItem >= nBound) m_nItem = static_cast<int8_t>(m_nItem + 1);
        if (m_nRightSource == 2 && m_nRightSubject != 2 && m_nRightItem >= nBound)
            m_nRightItem = static_cast<int8_t>(m_nRightItem + 1);
    };
    if (nFileVersion < 168 && m_nKind == 4) ShiftStatuses(10);
    if (nFileVersion < 203 && m_nKind == 4) ShiftStatuses(5);
    if (nFileVersion < 210 && m_nKind == 5 && m_nSubject != 2 && m_nItem >= 6) m_nItem = static_cast<int8_t>(m_nItem + 1);
    if (nFileVersion < 657 && m_nKind == 7) m_nSubject = 0;
    if (nFileVersion < 745 && m_nKind == 7) m_nLeftKind = 0;
    if (nFileVersion < 746 && m_nKind == 7) {
        m_nRightSource = 1;
        m_nRightSubject = 1;
    }
    // Before 767 the subjects were itself, target, system: room for targets 2..4.
    if (nFileVersion < 767 && (m_nKind == 4 || m_nKind == 5)) {
        if (m_nSubject >= 2) m_nSubject = static_cast<int8_t>(m_nSubject + 3);
        if (m_nRightSubject >= 2) m_nRightSubject = static_cast<int8_t>(m_nRightSubject + 3);
    }
}

int cCond::Save(cDataFile* pFile) { return cDataRec::Save(pFile); }

cCondList::cCondList()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cCondList::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_bEnabled, 1);
    AddMember(&m_nMode, 1);
}

int cCondList::Load(cDataFile* pFile)
{
    if (!cDataRec::Load(pFile)) return 0;
    // Versions 764 and 765 stored the switch and mode alone.
    if (nFileVersion >= 766) return LoadCondList(pFile, m_vCond);
    return 1;
}

int cCondList::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    return SaveCondList(pFile, m_vCond);
}

void MakeCondList(std::shared_ptr<cCondList>& pHolder) { pHolder = std::make_shared<cCondList>(); }

int LoadCondListItems(cDataFile* pFile, cCheckedVector<cCond>& vCond) { return LoadRecordList(pFile, vCond); }

int SaveCondList(cDataFile* pFile, cCheckedVector<cCond>& vCond) { return SaveRecordList(pFile, vCond); }
