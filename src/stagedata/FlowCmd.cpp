#include "stagedata/FlowCmd.h"

#include <algorithm>

#include "base/Text.h"
#include "stagedata/Vocab.h"

namespace {

// Parameters are file values: arithmetic on them wraps rather than overflowing.
int32_t AddWrap(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }

// Brings a parameter list to n entries: zeros appended, the excess dropped.
void BringTo(cCheckedVector<int32_t>& v, int32_t n) { v.resize(static_cast<size_t>(n), 0); }

// Brings the list to n, moves parameters i..n-2 up one place (the last is
// overwritten) and puts v at i.
void InsertAt(cCheckedVector<int32_t>& v, int32_t n, int32_t i, int32_t nValue)
{
    BringTo(v, n);
    for (int32_t j = n - 1; j > i; --j) v.At(j) = v.At(j - 1);
    v.At(i) = nValue;
}

// The parameters as the conversion rows see them. The editor always wrote the
// count each row expects; a row reaching past a shorter list marks the command
// broken (the load fails) instead of working on parameter 0.
class cRowParams {
public:
    explicit cRowParams(cCheckedVector<int32_t>& v) : m_v(v) {}
    int32_t& operator[](int32_t i)
    {
        if (i >= 0 && static_cast<size_t>(i) < m_v.size()) return m_v[static_cast<size_t>(i)];
        m_bShort = true;
        m_nSpare = 0;
        return m_nSpare;
    }
    bool IsShort() const { return m_bShort; }

private:
    cCheckedVector<int32_t>& m_v;
    bool m_bShort = false;
    int32_t m_nSpare = 0;
};

// Status operation: statuses were inserted after nBound - 1 (see the condition records).
void ShiftStatusOperation(cRowParams& p, int32_t nBound)
{
    if (p[0] == 0 && p[3] != 2 && p[4] >= nBound) p[4] = AddWrap(p[4], 1);
    if (p[6] == 2 && p[12] != 2 && p[13] >= nBound) p[13] = AddWrap(p[13], 1);
}

int32_t AtMost(int64_t n, int32_t nMax) { return static_cast<int32_t>(std::min<int64_t>(n, nMax)); }

const tCmdKindRow* KindTable(int8_t nNumbering, int32_t& nRows)
{
    if (nNumbering == cFlowCmd::kFullNumbering) {
        nRows = kCmdKinds;
        return CmdKindTable;
    }
    if (nNumbering == cFlowCmd::kShortNumbering) {
        nRows = kItemCmdKinds;
        return ItemCmdKindTable;
    }
    nRows = 0;
    return nullptr;
}

} // namespace

cFlowCmd::cFlowCmd()
{
    SetupMembers(DATA_VERSION);
    Reset();
}

cFlowCmd::cFlowCmd(const cFlowCmd& other)
    : cDataRec(other), m_nNumbering(other.m_nNumbering), m_nKind(other.m_nKind), m_vParam(other.m_vParam),
      m_strText(other.m_strText), m_nTime(other.m_nTime), m_nTimeStep(other.m_nTimeStep),
      m_bNoWait(other.m_bNoWait), m_nSound(other.m_nSound), m_bSoundOnScreenOnly(other.m_bSoundOnScreenOnly),
      m_nAnim(other.m_nAnim), m_vFlow(other.m_vFlow)
{
    SetupMembers(DATA_VERSION);
    DeepCopyEdMove(m_pMove, other.m_pMove);
    DeepCopyEdShot(m_pShot, other.m_pShot);
    DeepCopyCondList(m_pCondList, other.m_pCondList);
}

cFlowCmd& cFlowCmd::operator=(const cFlowCmd& other)
{
    if (this == &other) return *this;
    cDataRec::operator=(other);
    m_nNumbering = other.m_nNumbering;
    m_nKind = other.m_nKind;
    m_vParam = other.m_vParam;
    m_strText = other.m_strText;
    m_nTime = other.m_nTime;
    m_nTimeStep = other.m_nTimeStep;
    m_bNoWait = other.m_bNoWait;
    m_nSound = other.m_nSound;
    m_bSoundOnScreenOnly = other.m_bSoundOnScreenOnly;
    m_nAnim = other.m_nAnim;
    DeepCopyEdMove(m_pMove, other.m_pMove);
    DeepCopyEdShot(m_pShot, other.m_pShot);
    DeepCopyCondList(m_pCondList, other.m_pCondList);
    // A copy first: other may live inside this command's own flows.
    cCheckedVector<cFlow> vFlow(other.m_vFlow);
    m_vFlow.swap(vFlow);
    return *this;
}

cFlowCmd::~cFlowCmd() = default;

void cFlowCmd::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_nNumbering, 1);
    AddMember(&m_nKind, 1);
    AddMember(&m_nTime, 1);
    AddMember(&m_nTimeStep, 1);
    AddMember(&m_bNoWait, 1);
    AddMember(&m_nSound, 1);
    AddMember(&m_bSoundOnScreenOnly, 1);
    AddMember(&m_nAnim, 1);
    AddString(&m_strText);
}

void cFlowCmd::Reset()
{
    Clear();
    m_pMove.reset();
    m_pShot.reset();
    m_pCondList.reset();
    m_bSoundOnScreenOnly = 1;
}

int32_t cFlowCmd::FullKind() const
{
    return m_nNumbering == kShortNumbering ? m_nKind + kShortKindOffset : m_nKind;
}

bool cFlowCmd::IsKindInTable() const
{
    int32_t nRows = 0;
    KindTable(m_nNumbering, nRows);
    return m_nKind >= 0 && m_nKind < nRows;
}

int cFlowCmd::Load(cDataFile* pFile)
{
    // A command the file ends inside keeps what was read and is converted and
    // checked all the same, so play never meets one its kind cannot use.
    const int bOk = ReadParts(pFile);
    if (nFileVersion < 834 && !ConvertOldVersion()) pFile->Fail("flow command parameters too few for their kind");
    if (ShouldRemoveTestPlayFlows()) RemoveTestPlayFlows(m_vFlow);
    if (!Validate()) {
        std::string strWhy;
        FormatStr(strWhy, "flow command kind %d outside numbering %d", m_nKind, m_nNumbering);
        pFile->Fail(strWhy.c_str());
    }
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cFlowCmd::ReadParts(cDataFile* pFile)
{
    if (!cDataRec::Load(pFile)) return 0;

    // Each part follows its flag; any non-zero flag means the part is there.
    int32_t bFlag = 0;
    if (!pFile->ReadInt32(bFlag)) return 0;
    m_pMove.reset();
    if (bFlag) {
        MakeEdMove(m_pMove);
        if (!m_pMove->Load(pFile)) return 0;
    }
    if (!pFile->ReadInt32(bFlag)) return 0;
    m_pShot.reset();
    if (bFlag) {
        MakeEdShot(m_pShot);
        if (!m_pShot->Load(pFile)) return 0;
    }
    if (nFileVersion >= 764) {
        if (!pFile->ReadInt32(bFlag)) return 0;
        m_pCondList.reset();
        if (bFlag) {
            MakeCondList(m_pCondList);
            if (!m_pCondList->Load(pFile)) return 0;
        }
    }
    if (!LoadFlowList(pFile, m_vFlow)) return 0;

    // The parameters are brought to the count, then read as far as the file goes.
    return LoadValueList(pFile, m_vParam, eListFill::kKeep);
}

int cFlowCmd::ConvertOldVersion()
{
    const int32_t v = nFileVersion;
    const bool bFull = m_nNumbering != kShortNumbering; // rows marked "full only" skip the short numbering
    int32_t k = FullKind(); // before 734 this is the stored kind
    cCheckedVector<int32_t>& vParam = m_vParam;
    cRowParams p(vParam);

    if (v < 145 && k == 17) BringTo(vParam, 9);
    if (v < 166 && k == 35) {
        BringTo(vParam, 2);
        p[1] = 1;
    }
    if (v < 168 && k == 22) ShiftStatusOperation(p, 10);
    if (v < 189 && k == 21) InsertAt(vParam, 16, 2, 0);
    if (v < 194 && k == 31) InsertAt(vParam, 15, 6, 1);
    if (v < 195 && (k == 29 || k == 30)) InsertAt(vParam, 3, 1, 0);
    if (v < 203 && bFull && (k == 14 || k == 15)) vParam.clear();
    if (v < 203 && bFull && k == 16) BringTo(vParam, 4);
    if (v < 203 && k == 22) ShiftStatusOperation(p, 5);
    if (v < 210 && k == 23 && p[0] != 2 && p[1] >= 6) p[1] = AddWrap(p[1], 1);
    if (v < 219 && k == 25 && p[0] == 3) p[1] = AtMost(int64_t{p[1]} + 1, 119);
    if (v < 220 && bFull && k == 11 && m_pShot)
        m_pShot->m_nGraphic = static_cast<int16_t>(AtMost(m_pShot->m_nGraphic + 1, 119));
    if (v < 514 && bFull && k == 5 && m_pMove) {
        m_pMove->m_nAngle = 0;
        m_pMove->m_nAngleStep = 0;
        m_pMove->m_bMirrorAngle = 1;
    }
    if (v < 545 && k == 19) {
        BringTo(vParam, 18);
        p[10] = 1;
    }
    if (v < 545 && k == 31) {
        BringTo(vParam, 15);
        p[11] = 0;
    }
    if (v < 546 && k == 19) p[10] = (p[0] == 0 || p[0] == 7) ? 1 : 0;
    if (v < 547 && k == 19) {
        BringTo(vParam, 18);
        p[11] = 0;
        p[12] = 0;
        p[13] = 0;
        p[14] = 1;
        p[15] = 0;
    }
    if (v < 547 && k == 31) {
        BringTo(vParam, 15);
        p[12] = 0;
        p[13] = 0;
    }
    if (v < 556 && k == 19) {
        BringTo(vParam, 18);
        p[16] = 1;
    }
    if (v < 722 && k == 17 && p[0] > 1) p[0] = AddWrap(p[0], 1);
    if (v < 723 && k == 19) {
        BringTo(vParam, 18);
        p[17] = 0;
    }
    if (v < 723 && k == 31) {
        BringTo(vParam, 15);
        p[14] = 0;
    }
    if (v < 726 && k == 37) {
        BringTo(vParam, 5);
        p[0] = 11;
    }
    if (v < 727 && k == 37 && p[0] == 11)
        for (int32_t nStep : {1, 2, 3, 13, 14, 15, 16})
            if (p[1] > nStep) p[1] = AddWrap(p[1], 1);
    // Before 734 the kinds above 23 were one lower; the arrange command's
    // target kind moves with them.
    if (v < 734) {
        if (k > 23) {
            m_nKind = static_cast<int8_t>(m_nKind + 1);
            k = FullKind();
        }
        if (k == 38 && p[0] > 23) p[0] = AddWrap(p[0], 1);
    }
    if (v < 747 && k == 21) {
        BringTo(vParam, 16);
        p[10] = 0;
        p[11] = 1;
        p[14] = 0;
    }
    if (v < 760 && bFull && k == 16) {
        BringTo(vParam, 4);
        p[3] = 0;
    }
    if (v < 764 && bFull && k == 16) {
        MakeCondList(m_pCondList);
        m_pCondList->m_bEnabled = 0;
    }
    if (v < 767 && bFull && k == 9 && p[0] > 3) p[0] = AddWrap(p[0], 6);
    if (v < 767 && k == 20 && m_pMove && m_pMove->m_nTargetMode > 1)
        m_pMove->m_nTargetMode = static_cast<int8_t>(m_pMove->m_nTargetMode + 3);
    if (v < 767 && k == 21) InsertAt(vParam, 16, 0, 0);
    if (v < 767 && k == 22) {
        if (p[0] == 0 && p[3] > 1) p[3] = AddWrap(p[3], 3);
        if (p[6] == 2 && p[12] > 1) p[12] = AddWrap(p[12], 3);
    }
    if (v < 767 && k == 23 && p[0] > 1) p[0] = AddWrap(p[0], 3);
    if (v < 820 && k == 23) BringTo(vParam, 5);
    return p.IsShort() ? 0 : 1;
}

int cFlowCmd::Validate()
{
    if (IsDbRefOutOfRange(DB_ANIM, m_nAnim)) m_nAnim = 0;
    if (IsDbRefOutOfRange(DB_SOUND, m_nSound)) m_nSound = 0;

    int32_t nRows = 0;
    const tCmdKindRow* pTable = KindTable(m_nNumbering, nRows);
    if (!pTable || m_nKind < 0 || m_nKind >= nRows) return 0;
    BringTo(m_vParam, pTable[m_nKind].nParams);

    cCheckedVector<int32_t>& p = m_vParam;
    auto Check = [&p](int32_t i, eDatabase eDb, int32_t nReset) {
        if (IsDbRefOutOfRange(eDb, p.At(i))) p.At(i) = nReset;
    };
    switch (FullKind()) {
    case 26:
        if (p.At(0) == 4) Check(1, DB_CHARA_BMP, 1);
        break;
    case 27: Check(0, DB_ANIMSET, 0); break;
    case 28: Check(0, DB_ANIM, 1); break;
    case 29: Check(0, DB_EFFECT, 1); break;
    case 30: Check(0, DB_CHARA_EFFECT, 1); break;
    case 31: Check(0, DB_SCR_EFFECT, 1); break;
    case 32: Check(0, DB_PICTURE, 1); break;
    case 35: Check(0, DB_SOUND, 1); break;
    case 36: Check(0, DB_BGM, 1); break;
    default: break;
    }

    // A sword command lasts as long as its sword type's frames.
    const cDbRefProvider* pProvider = GetDbRefProvider();
    if (m_nNumbering == kFullNumbering && m_nKind == 12 && m_pShot && pProvider) {
        if (IsDbRefOutOfRange(DB_SWORD, m_pShot->m_nMoveKind)) m_pShot->m_nMoveKind = 0;
        if (!IsDbRefOutOfRange(DB_SWORD, m_pShot->m_nMoveKind)) {
            std::vector<int32_t> vTimes;
            pProvider->GetSwordFrameTimes(static_cast<uint32_t>(m_pShot->m_nMoveKind), vTimes);
            int64_t nSum = 0;
            for (int32_t nTime : vTimes) nSum = std::min<int64_t>(nSum + nTime, 9999);
            m_nTime = static_cast<int16_t>(nSum);
        }
    }

    int bOk = 1;
    for (auto& flow : m_vFlow)
        if (!flow.Validate()) bOk = 0;
    return bOk;
}

void cFlowCmd::CheckPaletteRefs(const tPaletteCounts& counts)
{
    auto OutOf = [](int32_t n, uint32_t nCount) { return static_cast<uint32_t>(n) >= nCount; };
    const int32_t k = FullKind();
    if (m_nNumbering == kFullNumbering && m_pShot) {
        cEdShot& shot = *m_pShot;
        if ((k == 11 || k == 12) && (shot.m_nItemSource == 1 || shot.m_nItemSource == 2) &&
            OutOf(shot.m_nItem, counts.nItems[shot.m_nItemSource - 1])) {
            shot.m_nItemSource = 0;
            shot.m_nItem = 0;
        }
        if ((k == 13 || k == 14 || k == 15) && (shot.m_nSummonPalette == 0 || shot.m_nSummonPalette == 1)) {
            const uint32_t* pCounts = k == 13 ? counts.nBlocks : (k == 14 ? counts.nCharas : counts.nItems);
            if (OutOf(shot.m_nSummonNumber, pCounts[shot.m_nSummonPalette])) shot.m_nSummonNumber = 1;
        }
    }
    if (k == 25 && IsKindInTable() && m_vParam.size() >= 2) {
        int32_t nPalette = m_vParam.At(0);
        if ((nPalette == 0 || nPalette == 1) && OutOf(m_vParam.At(1), counts.nItems[nPalette])) m_vParam.At(1) = 1;
    }
    for (auto& flow : m_vFlow) flow.CheckPaletteRefs(counts);
}

int cFlowCmd::Save(cDataFile* pFile)
{
    if (!Validate()) {
        pFile->Fail("flow command kind outside its numbering");
        return 0;
    }
    if (!cDataRec::Save(pFile)) return 0;
    pFile->WriteInt32(m_pMove ? 1 : 0);
    if (m_pMove && !m_pMove->Save(pFile)) return 0;
    pFile->WriteInt32(m_pShot ? 1 : 0);
    if (m_pShot && !m_pShot->Save(pFile)) return 0;
    pFile->WriteInt32(m_pCondList ? 1 : 0);
    if (m_pCondList && !m_pCondList->Save(pFile)) return 0;
    if (!SaveRecordList(pFile, m_vFlow)) return 0;
    pFile->WriteInt32(static_cast<int32_t>(m_vParam.size()));
    if (!m_vParam.empty()) pFile->Write(m_vParam.data(), m_vParam.size() * sizeof(int32_t));
    return pFile->Failed() ? 0 : 1;
}

void DeepCopyCondList(std::shared_ptr<cCondList>& pTarget, const std::shared_ptr<cCondList>& pSource)
{
    pTarget.reset();
    if (!pSource) return;
    MakeCondList(pTarget);
    pTarget->m_bEnabled = pSource->m_bEnabled;
    pTarget->m_nMode = pSource->m_nMode;
    pTarget->m_vCond = pSource->m_vCond;
}
