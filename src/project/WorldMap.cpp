#include "project/WorldMap.h"

#include <algorithm>
#include <cstdlib>

#include "base/Log.h"
#include "base/Paths.h"

const char* const MapKindNames[4] = {"\x83\x8f\x81\x5b\x83\x8b\x83\x68", "\x93\xb9", "\x95\xc7", ""};
const char* const MapAfterClearNames[4] = {"\x82\xb5\x82\xc8\x82\xa2",
                                           "\x32\x8e\xfc\x96\xda\x82\xd6\x93\xcb\x93\xfc",
                                           "\x83\x5e\x83\x43\x83\x67\x83\x8b\x82\xd6\x96\xdf\x82\xe9", ""};

namespace {

const char* const kWorldName = "\x83\x8f\x81\x5b\x83\x8b\x83\x68";         // "ワールド"
const char* const kDefaultNodeName = "\x83\x66\x83\x74\x83\x48\x83\x8b\x83\x67"; // "デフォルト"
const char* const kChipBlocked = "\x88\xda\x93\xae\x95\x73\x89\xc2";        // "移動不可"
const char* const kChipOpen = "\x88\xda\x93\xae\x89\xc2";                    // "移動可"

// The number of halvings that bring nWidth - 1 to 0.
int32_t ShiftForWidth(int32_t nWidth)
{
    int32_t nShift = 0;
    for (uint32_t n = static_cast<uint32_t>(nWidth) - 1u; n; n >>= 1) ++nShift;
    return nShift;
}

// x + (y << nShift) in 32 bits, wrapping.
int32_t IndexOf(int32_t x, int32_t y, int32_t nShift)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x) + (static_cast<uint32_t>(y) << nShift));
}

} // namespace

int CompareMapCond(int32_t nValue, int32_t nOperand, int32_t nOp)
{
    // Divisibility on the absolute value, in 64 bits so INT_MIN has one.
    const int64_t nAbs = std::llabs(static_cast<int64_t>(nValue));
    switch (nOp) {
    case 0: return nValue == nOperand;
    case 1: return nValue != nOperand;
    case 2: return nValue >= nOperand;
    case 3: return nValue <= nOperand;
    case 4: return nValue > nOperand;
    case 5: return nValue < nOperand;
    case 6: return nOperand == 0 || nAbs % nOperand == 0;
    case 7: return nOperand != 0 && nAbs % nOperand != 0;
    default: return 0;
    }
}

// ---- cMapChip ----

cMapChip::cMapChip()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cMapChip::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_Extra);
    AddMember(&m_Blocks);
    AddMember(&m_Cell);
    AddString(&m_Name);
    AddString(&m_Text2);
}

// ---- cMapEntry ----

cMapEntry::cMapEntry()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cMapEntry::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_Kind);
    AddMember(&m_Icon);
    AddMember(&m_ClearFlag);
    AddMember(&m_FreePass);
    AddMember(&m_Replay);
    AddMember(&m_AfterClear);
    AddMember(&m_NeedFlag);
    AddMember(&m_CondVar);
    AddMember(&m_CondValue);
    AddMember(&m_CondOp);
    if (nVersion >= 209) AddMember(&m_NeedTotal);
    if (nVersion >= 758) {
        AddMember(&m_CourseOn);
        AddMember(&m_Course);
        AddMember(&m_Part);
    }
    AddString(&m_Caption);
    AddString(&m_StageFile);
}

void cMapEntry::SetDefaults()
{
    Clear();
    m_Course = 1;
}

int cMapEntry::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    if (v <= 208) m_NeedTotal = 0;
    return bOk;
}

int cMapEntry::Applies(const cCheckedVector<int32_t>& vStageClear, const cCheckedVector<int32_t>& vCommonVar,
                       int32_t nTotalScore) const
{
    if (m_NeedFlag > 0 && !vStageClear.At(m_NeedFlag)) return 0;
    if (m_CondVar != 0 && !CompareMapCond(vCommonVar.At(m_CondVar), m_CondValue, m_CondOp)) return 0;
    return nTotalScore >= m_NeedTotal ? 1 : 0;
}

// ---- cMapNode ----

cMapNode::cMapNode()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_Entries.resize(1);
}

void cMapNode::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_X);
    AddMember(&m_Y);
    AddString(&m_Name);
}

int cMapNode::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    return LoadRecordList(pFile, m_Entries) && bOk;
}

int cMapNode::Save(cDataFile* pFile)
{
    return cDataRec::Save(pFile) && SaveRecordList(pFile, m_Entries);
}

const cMapEntry* cMapNode::FindEntry(const cCheckedVector<int32_t>& vStageClear,
                                     const cCheckedVector<int32_t>& vCommonVar, int32_t nTotalScore) const
{
    for (const cMapEntry& e : m_Entries)
        if (e.Applies(vStageClear, vCommonVar, nTotalScore)) return &e;
    return nullptr;
}

// ---- cWorldMap ----

cWorldMap::cWorldMap()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cWorldMap::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_Width);
    AddMember(&m_Height);
    AddMember(&m_Pitch);
    AddMember(&m_PitchShift);
    AddMember(&m_StartX);
    AddMember(&m_StartY);
    AddMember(&m_BackColour);
    AddMember(&m_ShowBackPicture);
    AddString(&m_Name);
    AddString(&m_BackPictureFile);
}

void cWorldMap::SetDefaults()
{
    Clear();
    m_Chips.clear();
    m_Grid.clear();
    m_Nodes.clear();
    m_NamedNodes.clear();
    m_Name = kWorldName;
    m_StartX = 9;
    m_StartY = 7;
    m_BackColour = 16;
    m_ShowBackPicture = 0;
    SetSize(20, 15);
    m_NamedNodes.resize(1);
    m_NamedNodes[0].m_Name = kDefaultNodeName;
}

int cWorldMap::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    bOk = bOk && LoadRecordList(pFile, m_Chips);
    bOk = bOk && LoadValueList(pFile, m_Grid, eListFill::kFresh);
    bOk = bOk && LoadRecordList(pFile, m_Nodes);
    bOk = bOk && LoadRecordList(pFile, m_NamedNodes);

    // Files before 812 name their cells by the ten standard chips.
    if (v < 812) {
        m_Chips.resize(kStandardChips);
        for (int32_t i = 0; i < kStandardChips; ++i) {
            cMapChip& chip = m_Chips[static_cast<size_t>(i)];
            chip.m_Cell = i;
            chip.m_Blocks = i < 5 ? 1 : 0;
            chip.m_Name = i < 5 ? kChipBlocked : kChipOpen;
            chip.m_Text2.clear();
        }
    }
    // Whatever was read, what follows keeps the grid, the start and the nodes usable.
    Validate();
    return bOk;
}

int cWorldMap::Save(cDataFile* pFile)
{
    Validate();
    return cDataRec::Save(pFile) && SaveRecordList(pFile, m_Chips) && [&] {
        pFile->WriteInt32(static_cast<int32_t>(m_Grid.size()));
        for (int32_t nCell : m_Grid) pFile->WriteInt32(nCell);
        return !pFile->Failed();
    }() && SaveRecordList(pFile, m_Nodes) && SaveRecordList(pFile, m_NamedNodes);
}

int cWorldMap::SetSize(int32_t nWidth, int32_t nHeight)
{
    if (nWidth == 0 || nHeight == 0) {
        DebugBoxF("SetSize()\x82\xc5 0 \x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81\x49");
        return 0;
    }
    if (nWidth < 0 || nHeight < 0 || nWidth > kMaxSide || nHeight > kMaxSide) {
        LogReport("world map size %d x %d refused (1 to %d cells a side)", nWidth, nHeight, kMaxSide);
        return 0;
    }
    const cCheckedVector<int32_t> vOld = m_Grid;
    const int32_t nOldWidth = m_Width, nOldHeight = m_Height, nOldShift = GridShift();
    if (!vOld.empty())
        DebugBoxF("nBeforeWidth = %d,nBeforePitch = %d,nBeforePitch_Shift = %d", m_Width, m_Pitch, m_PitchShift);

    m_Width = nWidth;
    m_Height = nHeight;
    m_PitchShift = ShiftForWidth(nWidth);
    m_Pitch = 1 << m_PitchShift;
    m_Grid.assign(static_cast<size_t>(m_Height) << m_PitchShift, 0);

    const int32_t nRows = std::min(nOldHeight, nHeight);
    const int32_t nCols = std::min(nOldWidth, nWidth);
    for (int32_t y = 0; y < nRows; ++y)
        for (int32_t x = 0; x < nCols; ++x)
            m_Grid[static_cast<size_t>(GridIndex(x, y))] = vOld.At(IndexOf(x, y, nOldShift));
    return 1;
}

int32_t cWorldMap::GridShift() const
{
    // A stored shift that a 32-bit shift cannot take: the width's own.
    return m_PitchShift >= 0 && m_PitchShift < 32 ? m_PitchShift : std::min(ShiftForWidth(m_Width), 31);
}

int32_t cWorldMap::GridIndex(int32_t x, int32_t y) const { return IndexOf(x, y, GridShift()); }

void cWorldMap::Validate()
{
    // A size from the file is kept within 1..kMaxSide in memory, so that the
    // check below and every reader's cell arithmetic stay small.
    if (m_Width < 1 || m_Height < 1 || m_Width > kMaxSide || m_Height > kMaxSide) {
        LogReport("world map size %d x %d out of range; kept within 1 to %d", m_Width, m_Height, kMaxSide);
        m_Width = std::clamp(m_Width, 1, kMaxSide);
        m_Height = std::clamp(m_Height, 1, kMaxSide);
    }
    // 1. The start cell is kept below the size.
    if (m_StartX >= m_Width) m_StartX = m_Width - 1;
    if (m_StartY >= m_Height) m_StartY = m_Height - 1;
    // 2. Cells naming no chip (compared unsigned, so negative values too) become 0.
    // The grid stays as the file laid it out; a cell it does not hold is a bad index.
    for (int32_t y = 0; y < m_Height; ++y)
        for (int32_t x = 0; x < m_Width; ++x) {
            int32_t& nCell = m_Grid.At(GridIndex(x, y));
            if (static_cast<uint32_t>(nCell) >= m_Chips.size()) nCell = 0;
        }
    // 3. Nodes at or beyond the size are dropped.
    std::erase_if(m_Nodes, [&](const cMapNode& node) { return node.m_X >= m_Width || node.m_Y >= m_Height; });
}

cMapNode* cWorldMap::FindNode(int32_t x, int32_t y)
{
    for (cMapNode& node : m_Nodes)
        if (node.m_X == x && node.m_Y == y) return &node;
    return nullptr;
}

int cWorldMap::IsStageOnMap(const std::string& strName, int32_t bCourseOn, int32_t nCourse, int32_t nPart) const
{
    for (const cMapNode& node : m_Nodes)
        for (const cMapEntry& e : node.m_Entries) {
            if (e.m_Kind != cMapEntry::KIND_STAGE) continue;
            std::string strStage = e.m_StageFile;
            RemoveExtensionStr(strStage);
            // The last "-1" pair ends a numbered name: "map-1-1" stands as "map-1.".
            const size_t nPair = strStage.rfind("-1");
            if (nPair != std::string::npos) strStage.resize(nPair);
            strStage += '.';
            if (strStage != strName) continue;
            if (!bCourseOn) {
                if (e.m_CourseOn == 0) return 1;
            } else if (e.m_CourseOn != 0 && e.m_Course == nCourse && e.m_Part == nPart) {
                return 1;
            }
        }
    return 0;
}

int32_t cWorldMap::CellIndex(int32_t x, int32_t y) const
{
    const int32_t nCol = std::clamp(x, 0, std::max(m_Width - 1, 0));
    return y >= 0 ? GridIndex(nCol, std::min(y, std::max(m_Height - 1, 0))) : nCol;
}

const cMapChip& cWorldMap::ChipAt(int32_t x, int32_t y) const { return m_Chips.At(m_Grid.At(CellIndex(x, y))); }
