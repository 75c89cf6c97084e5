#include "project/Database.h"

#include <atomic>
#include <type_traits>
#include <utility>

#include "base/Log.h"
#include "project/PathTable.h"
#include "stagedata/StageLoad.h"

namespace {

const char* BaseName(const char* szPath)
{
    const char* szBase = szPath;
    for (const char* p = szPath; *p; ++p)
        if (*p == '\\' || *p == '/') szBase = p + 1;
    return szBase;
}

bool SameNameIgnoringCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char ca = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a - 'A' + 'a') : *a;
        char cb = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb) return false;
    }
    return *a == *b;
}

} // namespace

cDatabase::cDatabase()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

cDatabase::~cDatabase()
{
    if (GetDbRefProvider() == &m_Refs) SetDbRefProvider(nullptr);
}

void cDatabase::SetupMembers(int32_t /*nVersion*/) { ResetMembers(); }

void cDatabase::SetDefaults()
{
    Clear();
    for (int32_t i = 0; i < LIST_COUNT; ++i) SetListDefaults(i);
}

void cDatabase::SetListDefaults(int32_t nList)
{
    switch (nList) {
    case LIST_ANIMSET:
        m_vAnimSet.assign(1, cAnimSet());
        m_vAnimSet[0].SetDefaults();
        break;
    case LIST_ANIM:
        m_vAnim.assign(2, cAnim());
        m_vAnim[0].m_strName = "\x82\xC8\x82\xB5";                         // なし
        m_vAnim[1].m_strName = "\x83\x41\x83\x4E\x83\x56\x83\x87\x83\x93\x41"; // アクションA
        break;
    case LIST_CHARA_BMP: m_vCharaBmp.assign(2, cCharaBmpDef()); break;
    case LIST_SWORD: m_vSword.assign(1, cSwordTypeDef()); break;
    case LIST_EFFECT: m_vEffect.assign(2, cEffectAnimDef()); break;
    case LIST_CHARA_EFFECT: m_vCharaEffect.assign(2, cCharaEffectDef()); break;
    case LIST_SCR_EFFECT: m_vScrEffect.assign(2, cScrEffectDef()); break;
    case LIST_PICTURE: m_vPicture.assign(2, cPictureDef()); break;
    case LIST_SOUND: m_vSound.assign(2, cSoundDef()); break;
    case LIST_BGM: m_vBgm.assign(2, cBgmDef()); break;
    case LIST_CHARA_EFFECT_WORK: m_vCharaEffectWork.clear(); break;
    case LIST_SCR_EFFECT_WORK: m_vScrEffectWork.clear(); break;
    default: break;
    }
}

const char* cDatabase::FileName(int32_t nList)
{
    return nList >= 0 && nList < kFiles ? PathTable[PATH_DB_ANIME_SET + 2 * nList] : nullptr;
}

int32_t cDatabase::ListOfFileName(const char* szName)
{
    if (!szName) return -1;
    const char* szBase = BaseName(szName);
    for (int32_t i = 0; i < kFiles; ++i)
        if (SameNameIgnoringCase(szBase, BaseName(FileName(i)))) return i;
    return -1;
}

uint32_t cDatabase::Count(int32_t nList) const
{
    return static_cast<uint32_t>(WithList(nList, [](auto& vList) { return static_cast<int>(vList.size()); }));
}

int cDatabase::ReadListFile(int32_t nList, cDataFile* pFile)
{
    if (!pFile || nList < 0 || nList >= kFiles) return 0;
    const int32_t nVersion = nFileVersion;
    const int bOk = WithList(nList, [&](auto& vList) {
        using T = typename std::remove_reference_t<decltype(vList)>::value_type;
        // The list is brought to the count, the records below both sizes
        // staying as they were and being read over, the new ones each a copy
        // of the class's default record; a count that cannot be taken leaves
        // the list as it was.
        const int bWhole = LoadCountedList(
            pFile, vList, eListFill::kKeep, [](int32_t) {},
            [](auto& v) {
                v.emplace_back();
                if constexpr (std::is_same_v<T, cAnimSet>) v.back().SetDefaults();
            },
            [pFile](T& rec, size_t) { return rec.Load(pFile); }, cDataFile::kMinBlockBytes, ElementBytes<T>());
        if (bStripCR)
            for (auto& rec : vList) rec.StripCR();
        return bWhole;
    });
    if (nList == LIST_SWORD && nVersion < 828 && m_vSword.size() > static_cast<size_t>(kOldSwordLimit))
        m_vSword.resize(static_cast<size_t>(kOldSwordLimit));
    return bOk;
}

int cDatabase::WriteList(int32_t nList, cDataFile* pFile)
{
    if (!pFile) return 0;
    return WithList(nList, [&](auto& vList) { return SaveRecordList(pFile, vList); });
}

int cDatabase::SaveListFile(int32_t nList, const char* szName)
{
    if (nList < 0 || nList >= LIST_COUNT) return 0;
    cDataFile* pFile = OpenDataFileWrite(szName);
    if (!pFile) return 0;
    int bOk = WriteList(nList, pFile);
    bOk = CloseDataFile(pFile) && bOk;
    return bOk;
}

int cDatabase::LoadDatabases()
{
    for (int32_t i = 0; i < kFiles; ++i) {
        cDataFile* pFile = OpenDataFileRead(FileName(i));
        if (!pFile) {
            ReportLoadError(FileName(i));
            return 0;
        }
        // A damaged file is not refused: the records read are used, as the
        // editor's data always was, and the report log names the file.
        ReadListFile(i, pFile);
        CloseDataFile(pFile);
    }
    // Index 0 always means no effect, whatever the files hold; an empty list
    // has no entry 0, which the checked access reports.
    m_vCharaEffect.At(0).m_nKind = 0;
    m_vScrEffect.At(0).m_nKind = 0;
    SetDbRefProvider(&m_Refs);
    return 1;
}

void cDatabase::MakeEffectWorkCopies()
{
    cCharaEffectDef charaProto;
    charaProto.Clear();
    charaProto.m_nKind = 1;
    m_vCharaEffectWork.assign(m_vCharaEffect.size(), charaProto);
    for (size_t i = 0; i < m_vCharaEffect.size(); ++i) m_vCharaEffectWork[i] = m_vCharaEffect[i];

    cScrEffectDef scrProto;
    scrProto.Clear();
    scrProto.m_nKind = 1;
    m_vScrEffectWork.assign(m_vScrEffect.size(), scrProto);
    for (size_t i = 0; i < m_vScrEffect.size(); ++i) m_vScrEffectWork[i] = m_vScrEffect[i];
}

void cDatabase::SetPlayFlags(int bTestPlay, int nKeepTestFlows)
{
    m_Refs.m_bFlagsSet = 1;
    m_Refs.m_bTestPlay = bTestPlay;
    m_Refs.m_nKeepTestFlows = nKeepTestFlows;
}

// ---- cDatabase::cRefs

uint32_t cDatabase::cRefs::GetCount(eDatabase eDb) const
{
    // The stage data's numbering is the list order.
    return eDb >= 0 && eDb < DB_COUNT ? m_db.Count(static_cast<int32_t>(eDb)) : 0;
}

void cDatabase::cRefs::GetSwordFrameTimes(uint32_t nSword, std::vector<int32_t>& vTimes) const
{
    vTimes.clear();
    for (const cSwordFrame& frame : m_db.m_vSword.At(static_cast<int32_t>(nSword)).m_vFrame)
        vTimes.push_back(frame.m_nTime);
}

int cDatabase::cRefs::IsTestPlay() const
{
    if (!m_bFlagsSet) {
        // Definitions may be read on the stage loader thread.
        static std::atomic<bool> s_bReported{false};
        if (!s_bReported.exchange(true))
            LogReport("database: the test-play switches are not set yet; test-play flows are kept");
        return 1;
    }
    return m_bTestPlay;
}

int cDatabase::cRefs::KeepTestPlayFlows() const { return m_nKeepTestFlows; }
