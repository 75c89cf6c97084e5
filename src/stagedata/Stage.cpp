#include "stagedata/Stage.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <type_traits>

#include "base/Log.h"
#include "base/Trunc.h"
#include "stagedata/Inherit.h"

namespace {

// Lowers a scroll limit to nMax (computed wide: a broken width must not overflow).
void LowerTo(int32_t& nLimit, int64_t nMax)
{
    if (nLimit > nMax) nLimit = static_cast<int32_t>(std::max<int64_t>(nMax, std::numeric_limits<int32_t>::min()));
}

// The old entry of a list being read again gives way to the new one in its place, so that
// a large list is gone over once, not emptied and then refilled. A copy that cannot be made
// (no memory) ends the program: the slot would hold no entry.
template <class T, class... tArgs>
T& ReplaceEntry(T& old, const tArgs&... args) noexcept
{
    old.T::~T(); // the list holds no derived records
    return *std::construct_at(&old, args...);
}

// Entry i of a list that held nOld entries when its reading began.
template <class T, class... tArgs>
T& PlaceEntry(cCheckedVector<T>& vList, size_t i, size_t nOld, const tArgs&... args)
{
    return i < nOld ? ReplaceEntry(vList[i], args...) : vList.emplace_back(args...);
}

// Each entry is a copy of the default definition, then read; fnEach(T&) runs on
// every entry read whole. When the reading stops early, the entry the file
// ends inside stays as far as it was read and every later one of the count is
// a default definition.
template <class T, class F>
int LoadPlacedList(cDataFile* pFile, cCheckedVector<T>& vList, F&& fnEach)
{
    int32_t n = 0;
    if (!pFile->ReadCount(n, T::kMinFileBytes + 4, ElementBytes<T>())) return 0;
    cDataNest nest(pFile);
    if (!nest) return 0;
    const size_t nCount = static_cast<size_t>(n);
    if (vList.size() > nCount) vList.erase(vList.begin() + n, vList.end());
    const size_t nOld = vList.size();
    vList.reserve(std::min(nCount, pFile->Left() / (T::kMinFileBytes + 4))); // what the file can hold
    const T& def = DefaultDefinition<T>();
    const int32_t nVersion = nFileVersion;
    size_t i = 0;
    for (; i < nCount; ++i) {
        int32_t nIgnored = 0; // always 0 in files
        if (!pFile->ReadInt32(nIgnored)) break;
        if constexpr (std::is_same_v<T, cEdBlock>) {
            // A large map is mostly blocks in their usual shape: each built from its bytes at once.
            if (const size_t nBytes = cEdBlock::PlainEntryBytes(*pFile)) {
                T& rec = PlaceEntry(vList, i, nOld, def, cEdBlock::tPlainEntry{pFile->Take(nBytes)});
                rec.FinishLoad(nVersion);
                fnEach(rec);
                continue;
            }
        }
        T& rec = PlaceEntry(vList, i, nOld, def);
        if (!rec.Load(pFile)) {
            pFile->Fail("list element refused");
            ++i;
            break;
        }
        fnEach(rec);
    }
    if (i == nCount) return 1;
    for (; i < nOld; ++i) ReplaceEntry(vList[i], def);
    const size_t nMake = pFile->TakeUnheld(nCount - vList.size(), ElementBytes<T>());
    vList.reserve(vList.size() + nMake);
    for (size_t k = 0; k < nMake; ++k) vList.emplace_back(def);
    return 0;
}

template <class T>
int LoadPlacedList(cDataFile* pFile, cCheckedVector<T>& vList)
{
    return LoadPlacedList(pFile, vList, [](T&) {});
}

template <class T>
int SavePlacedList(cDataFile* pFile, cCheckedVector<T>& vList)
{
    pFile->WriteInt32(static_cast<int32_t>(vList.size()));
    for (auto& def : vList) {
        pFile->WriteInt32(0);
        if (!def.Save(pFile)) return 0;
    }
    return pFile->Failed() ? 0 : 1;
}

int SaveResultItems(cDataFile* pFile, cCheckedVector<int32_t>& vItem)
{
    pFile->WriteInt32(static_cast<int32_t>(vItem.size()));
    if (!vItem.empty()) pFile->Write(vItem.data(), vItem.size() * sizeof(int32_t));
    return pFile->Failed() ? 0 : 1;
}

} // namespace

int32_t SubStepsOfSpeedLevel(int32_t nLevel)
{
    if (nLevel < 1) return 1;
    return nLevel >= 11 && nLevel <= 19 ? nLevel - 10 : nLevel;
}

cStage::cStage()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cStage::SetupMembers(int32_t v)
{
    ResetMembers();
    AddString(&m_strName);
    AddMember(&m_nWidth);
    AddMember(&m_nStored2);
    AddMember(&m_nStored3);
    AddMember(&m_nHeight);
    for (int32_t& n : m_bScrollLimit) AddMember(&n);
    for (int32_t& n : m_nScrollLimit) AddMember(&n);
    AddMember(&m_nFrameRate);
    AddMember(&m_bTimeLimit);
    AddMember(&m_nTimeLimit);
    AddMember(&m_nTimeWarning);
    AddMember(&m_bAutoScrollX);
    AddMember(&m_bAutoScrollY);
    AddMember(&m_nAutoScrollSpeedX);
    AddMember(&m_nAutoScrollSpeedY);
    AddMember(&m_dGravity);
    AddMember(&m_nSpeedLevel);
    AddMember(&m_nContactSteps);
    AddMember(&m_nBgm);
    if (v >= 166) AddMember(&m_nBgmValue);
    if (v >= 199) AddMember(&m_bKeepTune);
    AddMember(&m_bLayeredDraw);
    AddMember(&m_bCarryStatus);
    AddMember(&m_bStoreStatus);
    if (v >= 183) AddMember(&m_bStatusBar);
    if (v >= 184) AddMember(&m_bNoResultPanel);
    AddMember(&m_bReady1);
    if (v >= 225) AddMember(&m_bReady2);
    AddMember(&m_bClearPicture);
    AddMember(&m_bGameOverPicture);
    if (v >= 200)
        for (int32_t& n : m_nHeroBox) AddMember(&n); // 36-39
    for (int i = 0; i < 8; ++i)                       // 40-47
        if (v >= 155 || (i != 2 && i != 3)) AddMember(&m_nHeroJudge[i]);
    if (v >= 200)
        for (int32_t& n : m_bHeroBoxBottom) AddMember(&n); // 48-49
    if (v >= 155)
        for (int32_t& n : m_nHeroJudgeSet) AddMember(&n); // 50-51
    for (int i = 0; i < 8; ++i)                            // 52-59
        if (v >= 200 || (i != 0 && i != 4)) AddMember(&m_nOverlay[i]);
    for (int i = 0; i < 14; ++i) { // 60-73
        const int32_t nMember = 60 + i;
        if (v < 200 && (nMember <= 63 || nMember == 70 || nMember == 71)) continue;
        if (v < 155 && (nMember == 66 || nMember == 67 || nMember == 72 || nMember == 73)) continue;
        AddMember(&m_nCharaArea[i]);
    }
    for (int32_t& n : m_nItemBox) AddMember(&n);
    for (int32_t& n : m_nShotBox) AddMember(&n);
    AddMember(&m_nStored84);
    AddMember(&m_nBoundX);
    AddMember(&m_nBoundY);
    AddMember(&m_nSubSteps);
    AddMember(&m_dSubSteps);
    AddMember(&m_dSubStepsSq);
    AddMember(&m_dSpeedLimit);
    AddMember(&m_dGravityPerStep);
    AddMember(&m_dSpeedLimitPerStep);
    AddMember(&m_nSubSteps8);
    AddMember(&m_bContactOnScreen);
    AddMember(&m_nCharaShotImmunity);
    AddMember(&m_nCharaInvincible);
    AddMember(&m_nHeroShotImmunity);
    AddMember(&m_nHeroInvincible);
}

void cStage::SetHitAreaDefaults()
{
    static const int32_t kHeroBox[4] = {16, 24, 16, 16};
    static const int32_t kHeroJudge[8] = {16, 24, 16, 16, 12, 8, 16, 16};
    static const int32_t kCharaArea[14] = {16, 24, 16, 16, 12, 24, 12, 16, 30, 30, 1, 0, 1, 0};
    std::copy(std::begin(kHeroBox), std::end(kHeroBox), m_nHeroBox);
    std::copy(std::begin(kHeroJudge), std::end(kHeroJudge), m_nHeroJudge);
    m_bHeroBoxBottom[0] = 1;
    m_bHeroBoxBottom[1] = 0;
    m_nHeroJudgeSet[0] = 1;
    m_nHeroJudgeSet[1] = 0;
    std::fill(std::begin(m_nOverlay), std::end(m_nOverlay), 0);
    std::copy(std::begin(kCharaArea), std::end(kCharaArea), m_nCharaArea);
    m_nItemBox[0] = 28;
    m_nItemBox[1] = 28;
    std::fill(std::begin(m_nShotBox), std::end(m_nShotBox), 16);
}

void cStage::SetDefaults()
{
    Clear();
    m_vBlockPalette.assign(1, cEdBlock());
    m_vCharaPalette.assign(1, cEdChara());
    m_vItemPalette.assign(1, cEdItem());
    m_vBlock.clear();
    m_vChara.clear();
    m_vItem.clear();
    m_vLayer.assign(1, cBgLayer());
    m_vLayer[0].m_bFill = 1;
    m_vResultItem.assign(5, 1);
    for (int i = 0; i < 3; ++i) m_Rule[i].Set(0, 0, 0, 0, 0, 0, 0, 0);
    m_Rule[3].Set(1, 1, 1, 1, 0, 0, 0, 0);
    m_Rule[4].Set(1, 1, 1, 1, 10, 10, 10, 10);
    m_nFrameRate = 60;
    m_nTimeLimit = 200;
    m_nTimeWarning = 20;
    m_dGravity = 0.4;
    m_nSpeedLevel = 10;
    m_bLayeredDraw = 1;
    m_bStatusBar = 1;
    m_bReady2 = 1;
    m_bClearPicture = 1;
    m_bGameOverPicture = 1;
    m_bContactOnScreen = 1;
    m_nCharaShotImmunity = 30;
    m_nHeroShotImmunity = 30;
    SetHitAreaDefaults();
    m_nStored84 = 1;
}

int cStage::ReadLayerList(cDataFile* pFile) { return LoadRecordList(pFile, m_vLayer); }

int cStage::ReadVarNameList(cDataFile* pFile) { return LoadRecordList(pFile, m_vVarName); }

int cStage::LoadBody(cDataFile* pFile, int32_t v)
{
    if (!cDataRec::Load(pFile)) return 0;

    if (!LoadValueList(pFile, m_vResultItem, eListFill::kKeep)) return 0;

    for (cOutRule& rule : m_Rule)
        if (!rule.Load(pFile)) return 0;

    int bOk = LoadPaletteList(pFile, m_vBlockPalette, m_nBlockFill);
    bOk = bOk && LoadPaletteList(pFile, m_vCharaPalette, m_nCharaFill);
    bOk = bOk && LoadPaletteList(pFile, m_vItemPalette, m_nItemFill);
    // Whatever the file holds as entry 0, it is the empty definition.
    MakeEmptyEntries(m_vBlockPalette, m_vCharaPalette, m_vItemPalette);
    if (!bOk) return 0;

    // A placed block is brought into shape as it is read, while it is in the cache, when
    // the normalisation after loading cannot change the outcome: its own Load has checked
    // its link, and its item link is final once the item palette it names can grow no more
    // (the running stage's palettes grow to two entries there).
    m_bPlacedBlocksChecked = GetRunningStage() != this || m_vItemPalette.size() >= 2;
    const bool bCheckItems = m_bPlacedBlocksChecked;
    if (!LoadPlacedList(pFile, m_vBlock, [bCheckItems](cEdBlock& block) {
            if (bCheckItems) block.CheckItemLink(); // its Load has validated the rest
        })) {
        m_bPlacedBlocksChecked = false;
        return 0;
    }
    if (!LoadPlacedList(pFile, m_vChara)) return 0;
    if (!LoadPlacedList(pFile, m_vItem)) return 0;
    if (!ReadLayerList(pFile)) return 0;
    if (!ReadVarNameList(pFile)) return 0;
    // Files before 173 end here. The mark is compared before loading, not here.
    if (v > 172) {
        int32_t nEndMark = 0;
        if (!pFile->ReadInt32(nEndMark)) return 0;
    }
    return 1;
}

void cStage::ConvertOldVersion(int32_t v)
{
    if (v < 155) {
        m_nHeroJudge[2] = m_nHeroJudge[0];
        m_nHeroJudge[3] = m_nHeroJudge[1];
        m_nCharaArea[6] = m_nCharaArea[4];
        m_nCharaArea[7] = m_nCharaArea[5];
        m_nHeroJudgeSet[0] = 0;
        m_nHeroJudgeSet[1] = 0;
        m_nCharaArea[12] = 0;
        m_nCharaArea[13] = 0;
    }
    if (v < 166) m_nBgmValue = 1;
    if (v < 181) {
        m_vResultItem.resize(5, 0);
        m_vResultItem[3] = 0;
        m_vResultItem[4] = 0;
    }
    if (v < 183) m_bStatusBar = 1;
    if (v < 184) m_bNoResultPanel = 0;
    if (v < 199) m_bKeepTune = 0;
    if (v < 200) {
        m_nHeroBox[0] = 16;
        m_nHeroBox[1] = 24;
        m_nHeroBox[2] = 16;
        m_nHeroBox[3] = 16;
        m_bHeroBoxBottom[0] = 1;
        m_bHeroBoxBottom[1] = 0;
        m_nOverlay[0] = 0;
        m_nOverlay[4] = 5;
        m_nCharaArea[0] = 16;
        m_nCharaArea[1] = 30;
        m_nCharaArea[2] = 16;
        m_nCharaArea[3] = 30;
        m_nCharaArea[10] = 1;
        m_nCharaArea[11] = 1;
    }
    if (v < 225) m_bReady2 = 0;
    if (v < 754) m_vVarName.resize(kVarNames);
}

int cStage::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = LoadBody(pFile, v);
    if (v < 834) ConvertOldVersion(v);
    if (m_nSpeedLevel < 1)
        LogReport("stage file \"%s\": speed level %d runs one sub-step a frame", pFile->Name().c_str(),
                  m_nSpeedLevel);
    NormalizeSettingsAndPalettes();
    if (!m_bPlacedBlocksChecked) NormalizeDefinitions(m_vBlock);
    m_bPlacedBlocksChecked = false;
    NormalizeDefinitions(m_vChara);
    NormalizeDefinitions(m_vItem);
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cStage::Save(cDataFile* pFile)
{
    Normalize();
    if (!cDataRec::Save(pFile)) return 0;
    SaveResultItems(pFile, m_vResultItem);
    for (cOutRule& rule : m_Rule) rule.Save(pFile);
    if (!SavePalettes(pFile, m_vBlockPalette, m_vCharaPalette, m_vItemPalette)) return 0;
    if (!SavePlacedList(pFile, m_vBlock)) return 0;
    if (!SavePlacedList(pFile, m_vChara)) return 0;
    if (!SavePlacedList(pFile, m_vItem)) return 0;
    SaveRecordList(pFile, m_vLayer);
    SaveRecordList(pFile, m_vVarName);
    pFile->WriteInt32(STAGE_END_MARK);
    return pFile->Failed() ? 0 : 1;
}

int cStage::SaveSnapshot(cDataFile* pFile, cStage& snapshot)
{
    Normalize();
    if (!snapshot.cDataRec::Save(pFile)) return 0;
    SaveResultItems(pFile, snapshot.m_vResultItem);
    for (cOutRule& rule : snapshot.m_Rule) rule.Save(pFile);
    if (!SavePalettes(pFile, m_vBlockPalette, m_vCharaPalette, m_vItemPalette)) return 0;
    if (!SavePlacedList(pFile, m_vBlock)) return 0;
    if (!SavePlacedList(pFile, m_vChara)) return 0;
    if (!SavePlacedList(pFile, m_vItem)) return 0;
    SaveRecordList(pFile, snapshot.m_vLayer);
    SaveRecordList(pFile, snapshot.m_vVarName);
    pFile->WriteInt32(STAGE_END_MARK);
    return pFile->Failed() ? 0 : 1;
}

void cStage::Normalize()
{
    NormalizeSettingsAndPalettes();
    NormalizeDefinitions(m_vBlock);
    NormalizeDefinitions(m_vChara);
    NormalizeDefinitions(m_vItem);
}

void cStage::NormalizeSettingsAndPalettes()
{
    LowerTo(m_nScrollLimit[0], int64_t{m_nWidth} - kScreenColumns);
    LowerTo(m_nScrollLimit[1], int64_t{m_nWidth} - 1);
    LowerTo(m_nScrollLimit[2], int64_t{m_nHeight} - kScreenRows);
    LowerTo(m_nScrollLimit[3], int64_t{m_nHeight} - 1);

    // The running record is meant, whichever record is being normalised.
    cStage* pRunning = GetRunningStage();
    if (!pRunning) pRunning = this;
    pRunning->SetSpeedLevel(pRunning->m_nSpeedLevel);

    if (IsDbRefOutOfRange(DB_BGM, m_nBgm)) m_nBgm = 0;

    NormalizePalettes(m_vBlockPalette, m_vCharaPalette, m_vItemPalette);
}

int32_t cStage::FindHero() const
{
    for (size_t i = 0; i < m_vChara.size(); ++i)
        if (m_vChara[i].m_nGraphic != 0 && m_vChara[i].m_nType == 0) return static_cast<int32_t>(i);
    return -1;
}

void cStage::SetSpeedLevel(int32_t nLevel)
{
    // The level stays what the stage holds; only the sub-steps of a level below 1 are guarded.
    m_nSpeedLevel = nLevel;
    const bool bFast = nLevel >= 11 && nLevel <= 19;
    const int32_t s = SubStepsOfSpeedLevel(nLevel);
    m_nSubSteps = s;
    m_dSubSteps = static_cast<double>(s);
    m_nTimeUnit = WrapInt32(int64_t{6} * s);
    m_dSubStepsSq = static_cast<double>(s) * s;
    m_dSpeedLimit = bFast ? 60.0 : 6.0 * s;
    m_nSubSteps8 = WrapInt32(int64_t{8} * s);
    m_dSpeedLimitPerStep = m_dSpeedLimit / s;
    m_dGravityPerStep = m_dGravity / m_dSubStepsSq;
}
