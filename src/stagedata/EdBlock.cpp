#include "stagedata/EdBlock.h"

#include <algorithm>

#include "stagedata/Inherit.h"

namespace {

cBlockServices* g_pBlockServices = nullptr;

// One copy operation per inherit flag, in flag order.
using tBlockCopy = void (*)(cEdBlock& dst, const cEdBlock& src);

void CopyLayer(cEdBlock& d, const cEdBlock& s) { d.m_nDrawLayer = s.m_nDrawLayer; }
void CopyHidden(cEdBlock& d, const cEdBlock& s) { d.m_bHidden = s.m_bHidden; }
void CopyHitType(cEdBlock& d, const cEdBlock& s) { d.m_nHitType = s.m_nHitType; }
void CopyGroup(cEdBlock& d, const cEdBlock& s) { d.m_nGroup = s.m_nGroup; }
void CopyFloor(cEdBlock& d, const cEdBlock& s)
{
    d.m_nFloorKind = s.m_nFloorKind;
    d.m_nFloorValue = s.m_nFloorValue;
}
void CopyItem(cEdBlock& d, const cEdBlock& s)
{
    d.m_nItemSource = s.m_nItemSource;
    d.m_nItemIndex = s.m_nItemIndex;
}
void CopyProtected(cEdBlock& d, const cEdBlock& s) { d.m_bProtected = s.m_bProtected; }

const tBlockCopy InheritTable[cEdBlock::kInheritFlags] = {
    InheritName<cEdBlock>, InheritConds<cEdBlock>, InheritGraphic<cEdBlock>, CopyLayer,
    CopyHidden,            InheritMark<cEdBlock>,  CopyHitType,              CopyGroup,
    CopyFloor,             CopyItem,               CopyProtected,
};

} // namespace

void SetBlockServices(cBlockServices* pServices) { g_pBlockServices = pServices; }
cBlockServices* GetBlockServices() { return g_pBlockServices; }

void GetMarkSourcePos(int32_t nIcon, int32_t& nSrcX, int32_t& nSrcY)
{
    nSrcX = (nIcon / 15) * 32;
    nSrcY = (nIcon % 15) * 32;
}

void ConvertOldShotGraphic(int8_t nKind, int16_t& nGraphic)
{
    if (nKind != 3) return;
    nGraphic = static_cast<int16_t>(nGraphic + 1);
    if (nGraphic > 119) nGraphic = 119;
}

cEdBlock::cEdBlock()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_nHitType = 1;
    m_vInheritFlag.assign(kInheritFlags, 0);
    m_nGroup = -1;
    m_nGraphic = 0;
}

void cEdBlock::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_nInheritSource);
    AddMember(&m_nInheritIndex);
    AddMember(&m_nCondMode);
    AddMember(&m_bStayOn);
    AddMember(&m_nGraphic);
    AddMember(&m_nGraphicKind);
    AddMember(&m_nGraphicSub);
    AddMember(&m_nDrawLayer);
    AddMember(&m_bHidden);
    AddMember(&m_bMarkShown);
    AddMember(&m_nMarkIcon);
    AddMember(&m_nHitType);
    AddMember(&m_nGroup);
    AddMember(&m_nFloorKind);
    AddMember(&m_nFloorValue);
    AddMember(&m_nItemSource);
    AddMember(&m_nItemIndex);
    AddMember(&m_bProtected);
    AddString(&m_strName);
}

void cEdBlock::SetDefaults()
{
    Clear();
    m_nHitType = 1;
    m_vInheritFlag.assign(kInheritFlags, 0);
    m_nGroup = -1;
    m_nGraphic = 0;
}

int cEdBlock::Load(cDataFile* pFile)
{
    const int32_t nVersion = nFileVersion;
    // SetupMembers takes no notice of the version: a placed block (a million on a large map)
    // does not register its members again for every file it is read from.
    int bOk = LoadVersionFree(pFile);
    LoadPlacement(pFile, m_nColumn, m_nRow, nullptr, m_vInheritFlag);
    if (!pFile->Failed()) LoadCondList(pFile, m_vCond);
    if (nVersion < 219) ConvertOldShotGraphic(m_nGraphicKind, m_nGraphic);
    InheritParams();
    Validate();
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cEdBlock::Save(cDataFile* pFile)
{
    Validate();
    if (!cDataRec::Save(pFile)) return 0;
    SavePlacement(pFile, m_nColumn, m_nRow, nullptr, m_vInheritFlag);
    SaveCondList(pFile, m_vCond);
    return pFile->Failed() ? 0 : 1;
}

void cEdBlock::Validate()
{
    if (IsBlockLinkOutOfRange(m_nInheritSource, m_nInheritIndex)) {
        m_nInheritSource = 0;
        m_nInheritIndex = 0;
    }
    if (m_nGraphic == 0) {
        m_nHitType = 0;
        m_bProtected = 0;
    }
}

void cEdBlock::CheckItemLink()
{
    if (IsItemLinkOutOfRange(m_nItemSource, m_nItemIndex)) {
        m_nItemSource = 0;
        m_nItemIndex = 0;
    }
}

void cEdBlock::InheritParams() { ApplyInheritLink(*this, PaletteBlock, InheritTable); }

int8_t cEdBlock::GetHitType(int32_t nGroup)
{
    if (!m_vCond.empty()) {
        if (!g_pBlockServices || !g_pBlockServices->CheckBlockConds(*this)) return 0;
    }
    if (static_cast<int32_t>(m_nGroup) == nGroup) return 0;
    return m_nHitType;
}

void cEdBlock::Draw(DDSURFACEDATA* pDest, int32_t x, int32_t y) const
{
    if (!g_pBlockServices) return;
    g_pBlockServices->DrawSheetPicture(pDest, x, y, m_nGraphicKind, m_nGraphic, m_nGraphicSub);
    if (m_bMarkShown == 1) {
        int32_t nSrcX = 0, nSrcY = 0;
        GetMarkSourcePos(m_nMarkIcon, nSrcX, nSrcY);
        g_pBlockServices->DrawMarkPicture(pDest, x, y, nSrcX, nSrcY);
    }
}
