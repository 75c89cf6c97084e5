#include "project/RankFile.h"

#include <algorithm>

#include "base/Log.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "project/PathTable.h"
#include "project/SaveData.h"

// ---- cRankEntry ----

cRankEntry::cRankEntry()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cRankEntry::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_bUsed);
    AddString(&m_strName);
    AddMember(&m_nValue);
}

// ---- cRankList ----

cRankList::cRankList()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_vEntries.resize(kEntries);
}

void cRankList::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_bHigherBetter);
}

int cRankList::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    return LoadRecordList(pFile, m_vEntries) && bOk;
}

int cRankList::Save(cDataFile* pFile) { return cDataRec::Save(pFile) && SaveRecordList(pFile, m_vEntries); }

// ---- cRankFile ----

cRankFile::cRankFile()
{
    SetupMembers(DATA_VERSION);
    Reset();
}

void cRankFile::SetupMembers(int32_t) { ResetMembers(); }

void cRankFile::Reset()
{
    Clear();
    m_vLists.assign(kGenres, cRankList());
    static const int32_t kHigherBetter[kGenres] = {1, 1, 0, 1, 1};
    for (int32_t g = 0; g < kGenres; ++g) m_vLists[static_cast<size_t>(g)].m_bHigherBetter = kHigherBetter[g];
}

int cRankFile::Load(cDataFile* pFile)
{
    const int32_t v = nFileVersion;
    int bOk = cDataRec::Load(pFile);
    // The lists below both counts are read over the ones held (after
    // LoadRanking's reset, five empty lists, each ranking its genre's way),
    // so a list a cut file never reaches keeps its order.
    bOk = !pFile->Failed() && LoadRecordList(pFile, m_vLists, eListFill::kKeep) && bOk;
    // Files of 180 and before kept fewer lists: five, the new ones empty, and
    // HP and SP rank higher values first. Later files keep the lists and
    // entries they hold.
    if (v <= 180) {
        m_vLists.resize(kGenres);
        m_vLists[3].m_bHigherBetter = 1;
        m_vLists[4].m_bHigherBetter = 1;
    }
    return bOk;
}

int cRankFile::Save(cDataFile* pFile) { return cDataRec::Save(pFile) && SaveRecordList(pFile, m_vLists); }

cRankList& cRankFile::List(int32_t nGenre) { return m_vLists.At(nGenre); }

// ---- Files ----

int MakeRankFileName(std::string& strName, int32_t nGameMode, const std::string& strStage, int32_t bCourse,
                     int32_t nCourse, int32_t nPart)
{
    strName.clear();
    if (nGameMode < 0 || nGameMode > 2) return 0;
    std::string strStem = strStage;
    if (nGameMode == 0) AppendCourseSuffix(strStem, bCourse, nCourse, nPart);
    // Only the file part of the stage's name: a ranking always lands in its
    // mode's folder (a "/" counts as a folder too, as the file system reads it).
    size_t nFrom = 0;
    for (size_t i = 0; i < strStem.size(); ++i) {
        if (IsDoubleByteChar(strStem.c_str() + i)) {
            ++i;
            continue;
        }
        if (strStem[i] == '\\' || strStem[i] == '/') nFrom = i + 1;
    }
    strStem.erase(0, nFrom);
    FormatStr(strName, "%s%s%s", GetRankFolder(nGameMode), strStem.c_str(), GetExt(EXT_RANKING));
    if (strName.size() >= static_cast<size_t>(kMaxPath)) {
        LogReport("ranking file name too long for stage \"%.64s\"", strStage.c_str());
        strName.clear();
        return 0;
    }
    return 1;
}

int LoadRanking(cRankFile& rank, int32_t nGameMode, const std::string& strStage, int32_t bCourse, int32_t nCourse,
                int32_t nPart)
{
    std::string strName;
    if (MakeRankFileName(strName, nGameMode, strStage, bCourse, nCourse, nPart)) {
        // Read as far as the file goes, over five empty lists.
        rank.Reset();
        if (rank.LoadFile(strName)) return 1;
    }
    // No name, missing or newer: the scenes show empty lists.
    rank.Reset();
    return 0;
}

int SaveRanking(cRankFile& rank, int32_t nGameMode, const std::string& strStage, int32_t bCourse, int32_t nCourse,
                int32_t nPart)
{
    std::string strName;
    if (!MakeRankFileName(strName, nGameMode, strStage, bCourse, nCourse, nPart)) return 0;
    return rank.SaveFile(strName);
}

int LoadRanking(cRankFile& rank, int32_t nGameMode, const cSaveData& save)
{
    return LoadRanking(rank, nGameMode, save.m_strStage, save.m_bCourse, save.m_nCourse, save.m_nCoursePart);
}

int SaveRanking(cRankFile& rank, int32_t nGameMode, const cSaveData& save)
{
    return SaveRanking(rank, nGameMode, save.m_strStage, save.m_bCourse, save.m_nCourse, save.m_nCoursePart);
}

// ---- Lists ----

int32_t FindRankPos(const cRankList& list, int32_t nValue)
{
    for (size_t i = 0; i < list.m_vEntries.size(); ++i) {
        const cRankEntry& e = list.m_vEntries[i];
        if (!e.m_bUsed) return static_cast<int32_t>(i);
        // Equal values do not beat each other: the older result stays ahead.
        if (list.m_bHigherBetter ? nValue > e.m_nValue : nValue < e.m_nValue) return static_cast<int32_t>(i);
    }
    return -1;
}

void InsertRankEntry(cRankList& list, const std::string& strName, int32_t nValue)
{
    const int32_t nPos = FindRankPos(list, nValue);
    cRankEntry e;
    e.m_bUsed = 1;
    e.m_strName = strName;
    e.m_nValue = nValue;
    if (nPos < 0) list.m_vEntries.push_back(e);
    else list.m_vEntries.insert(list.m_vEntries.begin() + nPos, e);
    list.m_vEntries.pop_back();
}

void FormatFrameTime(std::string& out, int32_t nHundredths)
{
    std::string strMin, strSec, strHund;
    FormatNumber(strMin, nHundredths / 6000, 2, 1, 0);
    FormatNumber(strSec, nHundredths / 100 % 60, 2, 1, 0);
    FormatNumber(strHund, nHundredths % 100, 2, 1, 0);
    FormatStr(out, "%s:%s.%s", strMin.c_str(), strSec.c_str(), strHund.c_str());
}
