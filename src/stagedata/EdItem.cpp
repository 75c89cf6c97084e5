#include "stagedata/EdItem.h"

#include <algorithm>

#include "stagedata/EdBlock.h"
#include "stagedata/Inherit.h"

namespace {

using tItemCopy = void (*)(cEdItem& d, const cEdItem& s);

void CopyOffsetX(cEdItem& d, const cEdItem& s) { d.m_nOffsetX = s.m_nOffsetX; }
void CopyOffsetY(cEdItem& d, const cEdItem& s) { d.m_nOffsetY = s.m_nOffsetY; }
void CopySettingC(cEdItem& d, const cEdItem& s) { d.m_nSettingC = s.m_nSettingC; }
void CopyHidden(cEdItem& d, const cEdItem& s) { d.m_bHidden = s.m_bHidden; }
void CopyScale(cEdItem& d, const cEdItem& s) { d.m_nScale = s.m_nScale; }
void CopyPickUp(cEdItem& d, const cEdItem& s) { d.m_nPickUpMode = s.m_nPickUpMode; }
void CopyPopUp(cEdItem& d, const cEdItem& s) { d.m_bPopUp = s.m_bPopUp; }
void CopySound(cEdItem& d, const cEdItem& s) { d.m_nSound = s.m_nSound; }
void CopyCmds(cEdItem& d, const cEdItem& s) { d.m_vCmd = s.m_vCmd; }

const tItemCopy ItemInheritTable[cEdItem::kInheritFlags] = {
    InheritName<cEdItem>, InheritConds<cEdItem>, CopyOffsetX, CopyOffsetY, InheritGraphic<cEdItem>,
    CopySettingC,         CopyHidden,            InheritMark<cEdItem>, CopyScale, CopyPickUp,
    CopyPopUp,            CopySound,             CopyCmds,
};

} // namespace

cEdItem::cEdItem()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cEdItem::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_nInheritSource);
    AddMember(&m_nInheritIndex);
    AddMember(&m_nCondMode);
    AddMember(&m_bStayOn);
    AddMember(&m_nOffsetX);
    AddMember(&m_nOffsetY);
    AddMember(&m_nGraphic);
    AddMember(&m_nGraphicKind);
    AddMember(&m_nGraphicSub);
    AddMember(&m_nSettingC);
    AddMember(&m_bHidden);
    AddMember(&m_bMarkShown);
    AddMember(&m_nMarkIcon);
    AddMember(&m_bPopUp); // registered before the pick-up mode: it comes first in a file
    AddMember(&m_nPickUpMode);
    AddMember(&m_nScale);
    AddMember(&m_nSound);
    AddString(&m_strName);
}

void cEdItem::SetDefaults()
{
    Clear();
    m_vInheritFlag.assign(kInheritFlags, 0);
    m_nGraphicKind = 2;
    m_nGraphic = 0;
    m_bPopUp = 1;
    m_nScale = 1;
    m_nSettingC = 6;
}

int cEdItem::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    LoadPlacement(pFile, m_nColumn, m_nRow, nullptr, m_vInheritFlag);
    if (!pFile->Failed()) LoadCondList(pFile, m_vCond);
    if (!pFile->Failed()) LoadFlowCmdList(pFile, m_vCmd);
    if (v < 219) ConvertOldShotGraphic(m_nGraphicKind, m_nGraphic);
    InheritParams();
    Validate();
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cEdItem::Save(cDataFile* pFile)
{
    Validate();
    if (!cDataRec::Save(pFile)) return 0;
    SavePlacement(pFile, m_nColumn, m_nRow, nullptr, m_vInheritFlag);
    SaveCondList(pFile, m_vCond);
    SaveRecordList(pFile, m_vCmd);
    return pFile->Failed() ? 0 : 1;
}

void cEdItem::Validate()
{
    if (IsItemLinkOutOfRange(m_nInheritSource, m_nInheritIndex)) {
        m_nInheritSource = 0;
        m_nInheritIndex = 0;
    }
    if (m_nScale <= 0) m_nScale = 1;
    if (IsDbRefOutOfRange(DB_SOUND, m_nSound)) m_nSound = 0;
    for (auto& cmd : m_vCmd) cmd.Validate();
}

void cEdItem::CheckPaletteRefs()
{
    const tPaletteCounts counts = GetPaletteCounts();
    for (auto& cmd : m_vCmd) cmd.CheckPaletteRefs(counts);
}

void cEdItem::InheritParams() { ApplyInheritLink(*this, PaletteItem, ItemInheritTable); }
