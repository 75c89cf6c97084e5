#include "project/SystemData.h"

#include "base/Log.h"
#include "base/Text.h"
#include "gfx/Device.h"
#include "project/FixedTables.h"
#include "project/SystemTexts.h"
#include "stagedata/DbRefs.h"

#include <algorithm>
#include <cstring>

namespace {

// "Insert x at i": the elements from i on move up one place, the last one
// drops out, and x takes place i; the list keeps its size.
template <class T>
void InsertKeepSize(cCheckedVector<T>& v, size_t i, const T& x)
{
    if (i >= v.size()) return;
    std::move_backward(v.begin() + static_cast<std::ptrdiff_t>(i), v.end() - 1, v.end());
    v[i] = x;
}

// Lists of raw values: int32 n, then n elements; the list becomes n fresh
// elements, read as far as the file goes.
template <class T>
int LoadValues(cDataFile* pFile, cCheckedVector<T>& v)
{
    return LoadValueList(pFile, v, eListFill::kFresh);
}

template <class T>
void SaveValues(cDataFile* pFile, const cCheckedVector<T>& v)
{
    pFile->WriteInt32(static_cast<int32_t>(v.size()));
    for (const T& x : v) pFile->Write(&x, sizeof(T));
}

int LoadStringList(cDataFile* pFile, cCheckedVector<std::string>& v)
{
    return LoadCountedList(
        pFile, v, eListFill::kFresh, [](int32_t) {}, [](cCheckedVector<std::string>& l) { l.emplace_back(); },
        [pFile](std::string& str, size_t) { return ReadString(pFile, str); }, 4, sizeof(std::string));
}

void SaveStringList(cDataFile* pFile, const cCheckedVector<std::string>& v)
{
    pFile->WriteInt32(static_cast<int32_t>(v.size()));
    for (const std::string& str : v) WriteString(pFile, str);
}

} // namespace

// ---- strings of the lists

int ReadString(cDataFile* pFile, std::string& str)
{
    int32_t nL = 0;
    if (!pFile->ReadInt32(nL)) return 0;
    // L = 0 reads nothing, and a buffer without bytes holds no text.
    if (nL == 1 || nL == 0) {
        str.clear();
        return 1;
    }
    // The length is unsigned: a negative one runs far beyond any file. A string
    // the file ends inside keeps what it held.
    if (static_cast<uint32_t>(nL) > pFile->Left()) {
        pFile->Fail("the file ends inside a string");
        return 0;
    }
    const char* p = reinterpret_cast<const char*>(pFile->Take(static_cast<size_t>(nL)));
    if (!p) return 0;
    str.assign(p, strnlen(p, static_cast<size_t>(nL)));
    return 1;
}

int WriteString(cDataFile* pFile, const std::string& str) { return pFile->WriteString(str) ? 1 : 0; }

// ---- cDisplayItem

cDisplayItem::cDisplayItem()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cDisplayItem::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddMember(&m_Show, 1);
    AddMember(&m_Icon, 1);
    AddMember(&m_Width, 1);
    if (nVersion >= 204) AddMember(&m_ShowNumber, 1);
    if (nVersion >= 587) {
        AddMember(&m_Threshold, 1);
        AddMember(&m_ThresholdPercent, 1);
    }
    AddString(&m_Caption);
}

int cDisplayItem::Load(cDataFile* pFile)
{
    const int32_t nVersion = nFileVersion;
    const int bOk = cDataRec::Load(pFile);
    if (nVersion < 204) m_ShowNumber = 1;
    return bOk;
}

// ---- cRankRule

cRankRule::cRankRule()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_Genres.assign(kGenres, 0);
}

void cRankRule::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_On, 1);
}

int cRankRule::Load(cDataFile* pFile)
{
    if (!cDataRec::Load(pFile)) return 0;
    return LoadValues(pFile, m_Genres);
}

int cRankRule::Save(cDataFile* pFile)
{
    if (!cDataRec::Save(pFile)) return 0;
    SaveValues(pFile, m_Genres);
    return pFile->Failed() ? 0 : 1;
}

// ---- cIniKey

cIniKey::cIniKey()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cIniKey::SetupMembers(int32_t /*nVersion*/)
{
    ResetMembers();
    AddMember(&m_IsText, 1);
    AddMember(&m_Number, 1);
    AddString(&m_Key);
    AddString(&m_Text);
}

void cIniKey::SetNumber(const char* szKey, int32_t nValue)
{
    m_Key = szKey ? szKey : "";
    m_IsText = 0;
    m_Number = nValue;
}

void cIniKey::SetText(const char* szKey, const char* szText)
{
    m_Key = szKey ? szKey : "";
    m_Text = szText ? szText : "";
    m_IsText = 1;
}

// ---- cSystemData

cSystemData::cSystemData()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cSystemData::SetupMembers(int32_t nVersion)
{
    ResetMembers();
    AddString(&m_Title);
    // File order; each member from the first data version that stores it.
    if (nVersion >= 185) AddMember(&m_ExtraLifeOn, 1);
    AddMember(&m_ExtraLifeScore, 1);
    AddMember(&m_PauseHidesPlay, 1);
    AddMember(&m_FontSwitch, 1);
    if (nVersion >= 205) AddMember(&m_FontFace, 1);
    if (nVersion >= 170) AddMember(&m_FontSetting, 1);
    if (nVersion >= 113) AddMember(&m_KeepTestFlows, 1);
    if (nVersion >= 184) AddMember(&m_ReplayOn, 1);
    if (nVersion >= 157) AddMember(&m_TitleMenuPicture, 1);
    if (nVersion >= 821) AddMember(&m_UseSaveSlots, 1);
    AddMember(&m_StoryKeepLives, 1);
    if (nVersion >= 191) AddMember(&m_StoryContinueMenu, 1);
    if (nVersion >= 191) AddMember(&m_MapShowLives, 1);
    AddMember(&m_ChallengeCount, 1);
    AddMember(&m_ChallengeAllOpen, 1);
    if (nVersion >= 167) AddMember(&m_MapShowScore, 1);
    if (nVersion >= 167) AddMember(&m_SlotShowTotal, 1);
    if (nVersion >= 188) AddMember(&m_StoryRestoreVars, 1);
    if (nVersion >= 224) AddMember(&m_StoryPauseRetry, 1);
    if (nVersion >= 167) AddMember(&m_ChallengeShowHigh, 1);
    if (nVersion >= 167) AddMember(&m_ChallengeShowTotal, 1);
    if (nVersion >= 188) AddMember(&m_ChallengeRestoreVars, 1);
    if (nVersion >= 224) AddMember(&m_ChallengePauseRetry, 1);
    if (nVersion >= 188) AddMember(&m_FreeRestoreVars, 1);
    if (nVersion >= 192) AddMember(&m_StartStageRestoreVars, 1);
    if (nVersion >= 187) {
        AddMember(&m_FullColour, 1);
        AddMember(&m_KeyColourR, 1);
        AddMember(&m_KeyColourG, 1);
        AddMember(&m_KeyColourB, 1);
    }
    if (nVersion >= 214) AddMember(&m_Legacy214, 1);
    // Files of versions 221 to 259 hold one more value after m_Legacy214: read and dropped.
    if (nVersion >= 221 && nVersion <= 259) AddDropped<int32_t>(1);
    if (nVersion >= 261) AddMember(&m_Legacy261, 1);
    if (nVersion >= 272) AddMember(&m_DeathDisplay, 1);
    if (nVersion >= 287) AddMember(&m_DrawSwitch287, 1);
    if (nVersion >= 515) AddMember(&m_BlinkStep, 1);
    if (nVersion >= 289) AddMember(&m_PaletteBlink, 1);
    if (nVersion >= 757) AddMember(&m_StoryPauseToMap, 1);
    if (nVersion >= 525) AddMember(&m_Legacy525, 1);
    if (nVersion >= 555) AddMember(&m_Legacy555, 1);
    if (nVersion >= 637) AddMember(&m_Legacy637, 1);
    if (nVersion >= 669) AddMember(&m_Legacy669, 1);
    if (nVersion >= 677) AddMember(&m_Legacy677, 1);
    if (nVersion >= 695) AddMember(&m_Legacy695, 1);
    if (nVersion >= 696) AddMember(&m_Legacy696, 1);
    if (nVersion >= 697) AddMember(&m_Legacy697, 1);
    if (nVersion >= 721) AddMember(&m_Legacy721, 1);
    if (nVersion >= 728) AddMember(&m_Legacy728, 1);
    if (nVersion >= 733) AddMember(&m_Legacy733, 1);
    if (nVersion >= 744) AddMember(&m_Legacy744, 1);
    if (nVersion >= 749) AddMember(&m_Legacy749, 1);
    if (nVersion >= 752) AddMember(&m_Legacy752, 1);
    if (nVersion >= 763) AddMember(&m_Legacy763A, 1);
    if (nVersion >= 763) AddMember(&m_Legacy763B, 1);
    if (nVersion >= 768) AddMember(&m_Legacy768, 1);
    if (nVersion >= 773) AddMember(&m_Legacy773, 1);
    if (nVersion >= 781) AddMember(&m_Legacy781, 1);
    if (nVersion >= 782) AddMember(&m_Legacy782, 1);
    if (nVersion >= 783) AddMember(&m_Legacy783, 1);
    if (nVersion >= 793) AddMember(&m_Legacy793, 1);
    if (nVersion >= 805) AddMember(&m_Legacy805, 1);
    if (nVersion >= 808) AddMember(&m_Legacy808, 1);
    if (nVersion >= 818) AddMember(&m_Legacy818A, 1);
    if (nVersion >= 818) AddMember(&m_Legacy818B, 1);
    if (nVersion >= 819) AddMember(&m_Legacy819, 1);
    if (nVersion >= 822) AddMember(&m_Legacy822, 1);
    if (nVersion >= 827) AddMember(&m_Legacy827, 1);
    if (nVersion >= 831) AddMember(&m_Legacy831, 1);
    if (nVersion >= 833) AddMember(&m_Legacy833, 1);
    if (nVersion >= 670) AddMember(&m_DepthD3D, 1);
    if (nVersion >= 670) AddMember(&m_DepthDD, 1);
}

int cSystemData::Load(cDataFile* pFile)
{
    if (!pFile) return 0;
    const int32_t v = nFileVersion;
    // The lists in file order; one that the file's version lacks keeps what
    // it held, and so does every list after a failure.
    int bOk = cDataRec::Load(pFile);
    auto next = [&](bool bPresent, auto&& fnRead) {
        if (bOk && bPresent) bOk = fnRead() && !pFile->Failed();
    };
    next(true, [&] { return LoadValues(pFile, m_CarryItems); });
    next(v >= 501, [&] { return LoadValues(pFile, m_CarryClear); });
    next(true, [&] { return LoadRecordList(pFile, m_DisplayItems); });
    next(true, [&] { return LoadValues(pFile, m_StartLives); });
    next(v >= 191, [&] { return LoadValues(pFile, m_InfiniteLives); });
    next(v >= 186, [&] { return LoadRecordList(pFile, m_RankRules); });
    next(true, [&] { return LoadStringList(pFile, m_Texts); });
    next(true, [&] { return LoadStringList(pFile, m_SystemSounds); });
    next(true, [&] { return LoadValues(pFile, m_SceneBgm); });
    next(v >= 202, [&] { return LoadValues(pFile, m_SceneBgmKeep); });
    next(true, [&] { return LoadRecordList(pFile, m_TitleMenu); });
    next(true, [&] { return LoadRecordList(pFile, m_MapMenu); });
    next(true, [&] { return LoadRecordList(pFile, m_OptionMenu); });
    next(v >= 674, [&] { return LoadStringList(pFile, m_RankModeNames); });
    next(true, [&] { return LoadRecordList(pFile, m_IniKeys); });

    // Also after a file cut short: what was read gets the same treatment. The
    // lists stay as long as the file and the upgrade steps make them.
    if (v < 834) Upgrade(v);
    ClampSceneBgm();
    return bOk ? 1 : 0;
}

void cSystemData::Upgrade(int32_t v)
{
    auto resizeTexts = [this] { m_Texts.resize(kTexts); };
    auto resizeKeys = [this] { m_IniKeys.resize(kIniKeys); };

    if (v < 113) m_KeepTestFlows = 0;
    if (v < 157) m_TitleMenuPicture = 0;
    if (v < 167) m_MapShowScore = m_SlotShowTotal = m_ChallengeShowHigh = m_ChallengeShowTotal = 1;
    if (v < 168) {
        m_CarryItems.resize(kCarryItems);
        InsertKeepSize<uint8_t>(m_CarryItems, 16, 1);
    }
    if (v < 169) {
        m_MapMenu.resize(kMapMenu);
        cCmd autoSave;
        autoSave.m_Enabled = 1;
        autoSave.m_Caption = DefaultMapMenu[1]; // オートセーブ
        InsertKeepSize(m_MapMenu, 1, autoSave);
        resizeTexts();
        InsertKeepSize<std::string>(m_Texts, 12, DefaultTexts[TEXT_NO_SAVE_SLOT]);
        InsertKeepSize<std::string>(m_Texts, 12, DefaultTexts[TEXT_AUTOSAVE_ON + 1]);
        InsertKeepSize<std::string>(m_Texts, 12, DefaultTexts[TEXT_AUTOSAVE_ON]);
    }
    if (v < 170) m_FontSetting = 0;
    if (v < 181) {
        for (size_t i = 0; i < m_RankRules.size() && i < static_cast<size_t>(kModes); ++i) {
            cRankRule& r = m_RankRules[i];
            r.m_Genres.resize(cRankRule::kGenres);
            r.m_Genres[3] = 0;
            r.m_Genres[4] = 0;
        }
        resizeTexts();
        InsertKeepSize<std::string>(m_Texts, 8, DefaultTexts[8]); // 残りHP
        InsertKeepSize<std::string>(m_Texts, 9, DefaultTexts[9]); // 残りSP
    }
    if (v < 184) m_ReplayOn = 1;
    if (v < 185) m_ExtraLifeOn = 1;
    if (v < 187) {
        m_FullColour = 0;
        m_KeyColourR = 0;
        m_KeyColourG = 177;
        m_KeyColourB = 0;
    }
    if (v < 188) m_StoryRestoreVars = m_ChallengeRestoreVars = m_FreeRestoreVars = 1;
    if (v < 191) {
        m_InfiniteLives.assign({0, 0, 0, 1});
        m_StoryContinueMenu = 0;
        m_MapShowLives = 0;
    }
    if (v < 192) m_StartStageRestoreVars = 1;
    if (v < 193) {
        resizeTexts();
        InsertKeepSize<std::string>(m_Texts, 22, DefaultTexts[TEXT_CONTINUE_FIRST]);     // リトライ
        InsertKeepSize<std::string>(m_Texts, 23, DefaultTexts[TEXT_CONTINUE_FIRST + 1]); // マップへ戻る
    }
    if (v < 201) {
        m_CarryItems.resize(kCarryItems);
        InsertKeepSize<uint8_t>(m_CarryItems, 14, 0);
    }
    if (v < 202) m_SceneBgmKeep.assign(kSceneBgms, 1);
    if (v < 205) m_FontFace = 60;
    if (v < 210) {
        m_CarryItems.resize(kCarryItems);
        InsertKeepSize<uint8_t>(m_CarryItems, 9, 0);
    }
    if (v < 214) m_Legacy214 = 1;
    if (v < 224) m_StoryPauseRetry = m_ChallengePauseRetry = 0;
    if (v < 261) m_Legacy261 = 1;
    if (v < 272) m_DeathDisplay = 0;
    if (v < 286) {
        resizeKeys();
        cIniKey key;
        key.SetNumber("Direct3D", 1);
        InsertKeepSize(m_IniKeys, 0, key);
        // Only the number: a key 3 kept as a text key stays one.
        cIniKey& vsync = m_IniKeys[3];
        if (vsync.m_Number >= 3) vsync.m_Number = 2;
    }
    if (v < 287) m_DrawSwitch287 = 0;
    if (v < 289) m_PaletteBlink = m_FullColour == 0 ? 1 : 0;
    if (v < 501) m_CarryClear.assign(kCarryItems, 0);
    if (v < 515) m_BlinkStep = 16;
    if (v < 525) m_Legacy525 = 1;
    if (v < 555) m_Legacy555 = 1;
    if (v < 567) {
        resizeKeys();
        cIniKey key;
        key.SetNumber("DD_VideoStretch", 0);
        InsertKeepSize(m_IniKeys, 4, key);
    }
    if (v < 568) {
        resizeKeys();
        cIniKey key;
        key.SetNumber("D3D_FontCache", 0);
        InsertKeepSize(m_IniKeys, 4, key);
        key.SetNumber("DD_FontCache", 1);
        InsertKeepSize(m_IniKeys, 5, key);
    }
    if (v < 587) {
        m_DisplayItems.resize(kDisplayItems);
        for (size_t i : {2u, 3u}) {
            m_DisplayItems[i].m_Threshold = 33;
            m_DisplayItems[i].m_ThresholdPercent = 1;
        }
    }
    if (v < 637) m_Legacy637 = v <= 616 ? 1 : 0;
    if (v < 669) m_Legacy669 = 1;
    if (v < 670) {
        m_DepthD3D = 0;
        m_DepthDD = 2;
    }
    if (v < 672) {
        resizeKeys();
        m_IniKeys[9].SetNumber("English", 0);
    }
    if (v < 677) m_Legacy677 = 1;
    if (v < 695) m_Legacy695 = 1;
    if (v < 696) m_Legacy696 = 1;
    if (v < 697) m_Legacy697 = 1;
    if (v < 721) m_Legacy721 = 1;
    if (v < 728) m_Legacy728 = 1;
    if (v < 733) m_Legacy733 = 1;
    if (v < 744) m_Legacy744 = 1;
    if (v < 749) m_Legacy749 = 1;
    if (v < 752) m_Legacy752 = 1;
    if (v < 756) {
        resizeTexts();
        InsertKeepSize<std::string>(m_Texts, 22, DefaultTexts[22]); // マップへ戻る
    }
    if (v < 757) m_StoryPauseToMap = 0;
    if (v < 763) m_Legacy763A = m_Legacy763B = 1;
    if (v < 768) m_Legacy768 = 1;
    if (v < 773) m_Legacy773 = 1;
    if (v < 781) m_Legacy781 = 1;
    if (v < 782) m_Legacy782 = 1;
    if (v < 783) m_Legacy783 = 1;
    if (v < 793) m_Legacy793 = 1;
    if (v < 805) m_Legacy805 = 1;
    if (v < 808) m_Legacy808 = 1;
    if (v < 818) m_Legacy818A = m_Legacy818B = 1;
    if (v < 819) m_Legacy819 = 1;
    if (v < 821) m_UseSaveSlots = 0;
    if (v < 822) m_Legacy822 = 1;
    if (v < 827) m_Legacy827 = 1;
    if (v < 831) m_Legacy831 = 1;
    if (v >= 817 && v <= 832) m_Legacy833 = 1;
}

int cSystemData::Save(cDataFile* pFile)
{
    if (!pFile) return 0;
    ClampSceneBgm();
    if (!cDataRec::Save(pFile)) return 0;
    SaveValues(pFile, m_CarryItems);
    SaveValues(pFile, m_CarryClear);
    SaveRecordList(pFile, m_DisplayItems);
    SaveValues(pFile, m_StartLives);
    SaveValues(pFile, m_InfiniteLives);
    SaveRecordList(pFile, m_RankRules);
    SaveStringList(pFile, m_Texts);
    SaveStringList(pFile, m_SystemSounds);
    SaveValues(pFile, m_SceneBgm);
    SaveValues(pFile, m_SceneBgmKeep);
    SaveRecordList(pFile, m_TitleMenu);
    SaveRecordList(pFile, m_MapMenu);
    SaveRecordList(pFile, m_OptionMenu);
    SaveStringList(pFile, m_RankModeNames);
    SaveRecordList(pFile, m_IniKeys);
    return pFile->Failed() ? 0 : 1;
}

void cSystemData::ClampSceneBgm()
{
    const cDbRefProvider* pDb = GetDbRefProvider();
    if (!pDb) {
        // Without the music database there is nothing to check against.
        static bool s_bReported = false;
        if (!s_bReported) LogReport("ClampSceneBgm: no music database is loaded; scene music left unchecked");
        s_bReported = true;
        return;
    }
    const uint32_t nMusic = pDb->GetCount(DB_BGM);
    for (int32_t& n : m_SceneBgm)
        if (static_cast<uint32_t>(n) >= nMusic) n = 0;
}

int32_t cSystemData::CountRankGenres(int32_t nMode)
{
    cRankRule& rule = m_RankRules.At(nMode);
    if (!rule.m_On) return 0;
    int32_t n = 0;
    for (uint8_t b : rule.m_Genres)
        if (b) ++n;
    return n;
}

int32_t cSystemData::GetTextMenuX(int32_t x, int32_t nFirst, int32_t nCount, int32_t bCursorGap)
{
    int32_t w = 0;
    for (int32_t i = 0; i < nCount; ++i) w = std::max(w, CountMbChars(m_Texts.At(nFirst + i).c_str()));
    if (bCursorGap) ++w;
    return x - w * 8;
}

void cSystemData::DrawTextMenu(int32_t x, int32_t y, int32_t nFirst, int32_t nCount, int32_t bCursorGap)
{
    if (nCount <= 0) return;
    std::string strLines;
    int32_t w = 0;
    for (int32_t i = 0; i < nCount; ++i) {
        const std::string& strText = m_Texts.At(nFirst + i);
        w = std::max(w, CountMbChars(strText.c_str()));
        AppendStrF(strLines, bCursorGap ? " %s\n" : "%s\n", strText.c_str());
    }
    if (bCursorGap) ++w;
    // The texts as they stand: a "%" in a project's text is not a format.
    Fonts[1].PrintfWindow(&BackBuffer, x, y, w * 16, nCount * 16, "%s", strLines.c_str());
}

int32_t cSystemData::IsLowValue(int32_t n, int32_t nValue, int32_t nMax)
{
    const cDisplayItem& d = m_DisplayItems.At(n);
    if (!d.m_ThresholdPercent) return nValue <= d.m_Threshold ? 1 : 0;
    // A maximum of 0 gives what the division by zero always gave (an
    // infinite or undefined percentage), without dividing: low only below 0.
    if (nMax == 0) return nValue < 0 ? 1 : 0;
    return d.m_Threshold >= nValue * 100.0 / nMax ? 1 : 0;
}
