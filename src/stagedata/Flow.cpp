#include "stagedata/Flow.h"

namespace {

// Depth of LoadFlowList calls on this thread, for the nesting cap.
thread_local int32_t t_nFlowNest = 0;

class cFlowNestGuard {
public:
    cFlowNestGuard() { ++t_nFlowNest; }
    ~cFlowNestGuard() { --t_nFlowNest; }
    cFlowNestGuard(const cFlowNestGuard&) = delete;
    cFlowNestGuard& operator=(const cFlowNestGuard&) = delete;
};

} // namespace

// ---- cFlowSub

cFlowSub::cFlowSub()
{
    SetupMembers(DATA_VERSION);
    Reset();
}

void cFlowSub::Reset()
{
    Clear();
    m_vKeyState.assign(kKeyStates, 0);
}

void cFlowSub::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_nFacingRelative, 1);
    AddMember(&m_nMinFrames, 1);
    AddMember(&m_nMaxFrames, 1);
    AddMember(&m_bAnyDuration, 1);
    AddMember(&m_nKeyMode, 1);
}

int cFlowSub::Load(cDataFile* pFile)
{
    if (!cDataRec::Load(pFile)) return 0;
    // The key states are brought to the count, then read as far as the file goes.
    return LoadValueList(pFile, m_vKeyState, eListFill::kKeep);
}

int cFlowSub::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    pFile->WriteInt32(static_cast<int32_t>(m_vKeyState.size()));
    pFile->Write(m_vKeyState.data(), m_vKeyState.size());
    return pFile->Failed() ? 0 : 1;
}

// ---- cFlow

cFlow::cFlow()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_nKeyGap = 3;
}

cFlow::cFlow(const cFlow& other) = default;

cFlow& cFlow::operator=(const cFlow& other)
{
    if (this == &other) return *this;
    // A copy first: other may live inside this flow's own commands.
    cFlow copy(other);
    cDataRec::operator=(copy);
    m_strName = std::move(copy.m_strName);
    m_nID = copy.m_nID;
    m_nGroup = copy.m_nGroup;
    m_bTestPlayOnly = copy.m_bTestPlayOnly;
    m_vCond = std::move(copy.m_vCond);
    m_nCondMode = copy.m_nCondMode;
    m_bStayTrue = copy.m_bStayTrue;
    m_nTrigger = copy.m_nTrigger;
    m_bPartnerAsTarget = copy.m_bPartnerAsTarget;
    m_nTargetSlot = copy.m_nTargetSlot;
    m_nKeyGap = copy.m_nKeyGap;
    m_bKeyHold = copy.m_bKeyHold;
    m_vKeyStep = std::move(copy.m_vKeyStep);
    m_vCmd = std::move(copy.m_vCmd);
    return *this;
}

cFlow::~cFlow() = default;

void cFlow::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_nID, 1);
    AddMember(&m_nGroup, 1);
    AddMember(&m_bTestPlayOnly, 1);
    AddMember(&m_nCondMode, 1);
    AddMember(&m_bStayTrue, 1);
    AddMember(&m_nTrigger, 1);
    if (nVersion >= 762) AddMember(&m_bPartnerAsTarget, 1);
    if (nVersion >= 767) AddMember(&m_nTargetSlot, 1);
    AddMember(&m_nKeyGap, 1);
    AddMember(&m_bKeyHold, 1);
    if (nVersion >= 676) AddString(&m_strName);
}

int cFlow::Load(cDataFile* pFile)
{
    // A flow the file ends inside keeps what was read and goes through the
    // steps after reading all the same.
    int bOk = cDataRec::Load(pFile);
    bOk = bOk && LoadCondList(pFile, m_vCond);
    bOk = bOk && LoadFlowSubList(pFile, m_vKeyStep);
    bOk = bOk && LoadFlowCmdList(pFile, m_vCmd);

    if (nFileVersion < 834) {
        // Triggers were inserted at 132 (after 10), 164 (after 4) and 762 (after 17).
        if (nFileVersion <= 131 && m_nTrigger >= 11) m_nTrigger = static_cast<int8_t>(m_nTrigger + 1);
        if (nFileVersion < 163 && m_nTrigger != 0) m_nGroup = 0;
        if (nFileVersion < 164 && m_nTrigger >= 5) m_nTrigger = static_cast<int8_t>(m_nTrigger + 2);
        if (nFileVersion < 762 && m_nTrigger >= 18) m_nTrigger = static_cast<int8_t>(m_nTrigger + 3);
    }
    m_strName.clear();
    if (!Validate()) pFile->Fail("flow command kind outside its numbering");
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cFlow::Save(cDataFile* pFile)
{
    if (!Validate()) {
        pFile->Fail("flow command kind outside its numbering");
        return 0;
    }
    if (!cDataRec::Save(pFile)) return 0;
    if (!SaveCondList(pFile, m_vCond)) return 0;
    if (!SaveRecordList(pFile, m_vKeyStep)) return 0;
    return SaveRecordList(pFile, m_vCmd);
}

int cFlow::Validate()
{
    int bOk = 1;
    for (auto& cmd : m_vCmd)
        if (!cmd.Validate()) bOk = 0;
    return bOk;
}

void cFlow::CheckPaletteRefs(const tPaletteCounts& counts)
{
    for (auto& cmd : m_vCmd) cmd.CheckPaletteRefs(counts);
}

// ---- lists

int LoadFlowList(cDataFile* pFile, cCheckedVector<cFlow>& vFlow)
{
    if (t_nFlowNest >= kMaxFlowNest) {
        pFile->Fail("flows nested too deeply");
        return 0;
    }
    cFlowNestGuard guard;
    return LoadRecordList(pFile, vFlow);
}

int LoadFlowSubList(cDataFile* pFile, cCheckedVector<cFlowSub>& vSub) { return LoadRecordList(pFile, vSub); }

int LoadFlowCmdList(cDataFile* pFile, cCheckedVector<cFlowCmd>& vCmd) { return LoadRecordList(pFile, vCmd); }

void RemoveTestPlayFlows(cCheckedVector<cFlow>& vFlow)
{
    for (size_t i = 0; i < vFlow.size();) {
        if (vFlow[i].m_bTestPlayOnly != 0) vFlow.erase(vFlow.begin() + static_cast<std::ptrdiff_t>(i));
        else ++i;
    }
}

bool ShouldRemoveTestPlayFlows()
{
    const cDbRefProvider* pProvider = GetDbRefProvider();
    return pProvider && !pProvider->IsTestPlay() && pProvider->KeepTestPlayFlows() == 0;
}
