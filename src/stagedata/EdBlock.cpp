#include "stagedata/EdBlock.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

// The block's registered members in file order: what SetupMembers registers and what a
// plain entry is decoded into, so that the two cannot disagree.
template <auto... kMember>
struct tMemberList {
    static constexpr size_t kCount = sizeof...(kMember);
    static constexpr size_t kBytes = (sizeof(std::declval<cEdBlock&>().*kMember) + ...);
    template <class F>
    static void ForEach(cEdBlock& b, F&& f)
    {
        (f(b.*kMember), ...);
    }
    // The members' bytes as they lie in a file, at offsets known when compiling.
    static void Decode(cEdBlock& b, const uint8_t* p)
    {
        ((std::memcpy(&(b.*kMember), p, sizeof(b.*kMember)), p += sizeof(b.*kMember)), ...);
    }
};

using tBlockMembers = tMemberList<
    &cEdBlock::m_nInheritSource,
    &cEdBlock::m_nInheritIndex,
    &cEdBlock::m_nCondMode,
    &cEdBlock::m_bStayOn,
    &cEdBlock::m_nGraphic,
    &cEdBlock::m_nGraphicKind,
    &cEdBlock::m_nGraphicSub,
    &cEdBlock::m_nDrawLayer,
    &cEdBlock::m_bHidden,
    &cEdBlock::m_bMarkShown,
    &cEdBlock::m_nMarkIcon,
    &cEdBlock::m_nHitType,
    &cEdBlock::m_nGroup,
    &cEdBlock::m_nFloorKind,
    &cEdBlock::m_nFloorValue,
    &cEdBlock::m_nItemSource,
    &cEdBlock::m_nItemIndex,
    &cEdBlock::m_bProtected>;
constexpr int32_t kBlockStrings = 1; // m_strName, registered after the members

// A plain entry: member count, members, string count, L = 1 of the empty name, column, row,
// flag count, the flags, condition count.
constexpr size_t kPlainFlagsAt = 4 + tBlockMembers::kBytes + 8 + 8;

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
    tBlockMembers::ForEach(*this, [this](auto& member) { AddMember(&member); });
    AddString(&m_strName);
}

cEdBlock::cEdBlock(const cEdBlock& def, tPlainEntry entry) noexcept : cDataRec(def)
{
    // Every member and the placement come from the entry; the name and conditions stay empty.
    const uint8_t* p = entry.pBytes;
    tBlockMembers::Decode(*this, p + 4);
    std::memcpy(&m_nColumn, p + kPlainFlagsAt - 8, 2);
    std::memcpy(&m_nRow, p + kPlainFlagsAt - 6, 2);
    const size_t nFlags = static_cast<size_t>(cDataFile::Int32At(p + kPlainFlagsAt - 4));
    m_vInheritFlag.assign(p + kPlainFlagsAt, p + kPlainFlagsAt + nFlags);
}

size_t cEdBlock::PlainEntryBytes(const cDataFile& file)
{
    const uint8_t* p = file.Peek(kPlainFlagsAt);
    if (!p || cDataFile::Int32At(p) != static_cast<int32_t>(tBlockMembers::kCount)) return 0;
    const uint8_t* pStr = p + 4 + tBlockMembers::kBytes;
    if (cDataFile::Int32At(pStr) != kBlockStrings || cDataFile::Int32At(pStr + 4) != 1) return 0;
    const int32_t nFlags = cDataFile::Int32At(p + kPlainFlagsAt - 4);
    if (nFlags < 0 || nFlags > static_cast<int32_t>(cSmallBytes::kInline)) return 0;
    const size_t nBytes = kPlainFlagsAt + static_cast<size_t>(nFlags) + 4;
    // The empty condition list is read as one only where a list may still nest.
    p = file.Peek(nBytes);
    if (!p || cDataFile::Int32At(p + nBytes - 4) != 0 || !file.MayNest()) return 0;
    return nBytes;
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
    FinishLoad(nVersion);
    return bOk && !pFile->Failed() ? 1 : 0;
}

void cEdBlock::FinishLoad(int32_t nVersion)
{
    if (nVersion < 219) ConvertOldShotGraphic(m_nGraphicKind, m_nGraphic);
    InheritParams();
    Validate();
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
