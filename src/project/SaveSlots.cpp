#include "project/SaveSlots.h"

#include "base/Log.h"
#include "base/Text.h"
#include "base/Trunc.h"
#include "platform/clock.h"
#include "platform/fs.h"
#include "project/Globals.h"
#include "project/PathTable.h"

namespace {

SYSTEMTIME LocalTimeNow()
{
    platform::tLocalTime t{};
    platform::GetLocalTime(t);
    SYSTEMTIME st;
    st.wYear = t.nYear;
    st.wMonth = t.nMonth;
    st.wDayOfWeek = t.nDayOfWeek;
    st.wDay = t.nDay;
    st.wHour = t.nHour;
    st.wMinute = t.nMinute;
    st.wSecond = t.nSecond;
    st.wMilliseconds = t.nMilliseconds;
    return st;
}

// Reads a progress file. A file read whole loads over the caller's record, as
// any record loads: what an older version does not hold keeps its value. One
// that ends early is read into a fresh record instead, so what it does not
// reach is a new game's, never the game held before. 0 (the record
// unchanged) when the file cannot be opened or is newer.
int LoadProgress(cSaveData& rec, const char* szName)
{
    cSaveData scratch;
    bool bWhole = false;
    if (!scratch.LoadFile(szName, &bWhole)) {
        // A first challenge has no file yet: say so, not that it is unreadable.
        LogReport(platform::FileExists(szName) ? "%s cannot be read" : "%s is missing", szName);
        return 0;
    }
    if (bWhole) {
        cSaveData over = rec;
        bool bAgain = false;
        if (over.LoadFile(szName, &bAgain) && bAgain) scratch = over;
    }
    rec = scratch;
    return 1;
}

} // namespace

cSaveSlot::cSaveSlot()
{
    SetupMembers(DATA_VERSION);
    Clear();
}

void cSaveSlot::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_bPresent);
}

void cSaveSlot::SetFrom(const cSaveData& rec)
{
    m_bPresent = 1;
    m_Time = rec.m_SaveTime;
}

void MakeStoryFileName(std::string& strName, int32_t nSlot)
{
    // A slot outside the list names a file of its own ("Story100.dat",
    // "Story00.dat", "Story-01.dat"), never another slot's; the number wraps
    // as a 32-bit one.
    std::string strNumber;
    FormatNumber(strNumber, WrapInt32(int64_t{nSlot} + 1), 2, 1, 0);
    FormatStr(strName, "%s%s.dat", GetPath(PATH_STORY_SAVE), strNumber.c_str());
}

void ScanSaveSlots(cCheckedVector<cSaveSlot>& vSlots)
{
    cSaveData scratch;
    for (size_t i = 0; i < vSlots.size(); ++i) {
        cSaveSlot& slot = vSlots[i];
        slot.m_bPresent = 0;
        std::string strName;
        MakeStoryFileName(strName, static_cast<int32_t>(i));
        cDataFile* pFile = OpenDataFileRead(strName.c_str());
        if (!pFile) continue;
        // Each file on a fresh record, its time included (a new game keeps
        // the time): a short one must not show the time of the one before.
        scratch.ResetForNewGame();
        scratch.m_SaveTime = SYSTEMTIME();
        scratch.Load(pFile);
        // A file that opens holds a game, however far it reads (the report log says where it ends).
        CloseDataFile(pFile);
        slot.SetFrom(scratch);
    }
}

void cSaveData::ApplyLivesRule(int32_t nMode)
{
    if (SystemData.m_InfiniteLives.At(nMode)) {
        m_nLivesShown = m_nLives = kUnlimitedLives;
    } else if (m_nLives == kUnlimitedLives) {
        m_nLives = SystemData.m_StartLives.At(nMode);
    }
}

int cSaveData::SaveToSlot(int32_t nSlot)
{
    std::string strName;
    MakeStoryFileName(strName, nSlot);
    m_SaveTime = LocalTimeNow();
    const int bWritten = SaveFile(strName.c_str());
    cSaveSlot& slot = SaveSlots.At(nSlot);
    // Shown as saved only once the file holds the game.
    if (!bWritten) return 0;
    slot.SetFrom(*this);
    return 1;
}

int cSaveData::LoadFromSlot(int32_t nSlot)
{
    std::string strName;
    MakeStoryFileName(strName, nSlot);
    // A slot listed whose file is gone by now is refused, not played on the game held before.
    if (!LoadProgress(*this, strName.c_str())) return 0;
    ApplyLivesRule(0);
    return 1;
}

int cSaveData::LoadChallenge()
{
    if (!LoadProgress(*this, GetPath(PATH_CHALLENGE_SAVE))) return 0;
    ApplyLivesRule(1);
    return 1;
}

int cSaveData::SaveChallenge() { return SaveFile(GetPath(PATH_CHALLENGE_SAVE)); }

void LayoutSaveSlots(tPanelOps& vOps, int32_t x, int32_t y, const cCheckedVector<cSaveSlot>& vSlots, int32_t nFirst,
                     int32_t nCount)
{
    // Positions in 32 bits, wrapping.
    tPanelOp window;
    window.eOp = tPanelOp::WINDOW;
    window.x = x;
    window.y = y;
    window.w = 320;
    window.h = WrapInt32(int64_t{nCount} * 16);
    vOps.push_back(window);
    for (int32_t r = 0; r < nCount; ++r) {
        const int32_t yRow = WrapInt32(int64_t{y} + int64_t{16} * r);
        if (r != nCount - 1) {
            tPanelOp line;
            line.eOp = tPanelOp::LINE;
            line.x = x;
            line.y = WrapInt32(int64_t{yRow} + 15);
            line.w = 320;
            line.h = 1;
            vOps.push_back(line);
        }
        // Rows end past the list; a row before it reads its entry through the
        // checked access like any other index.
        const int64_t nEntry = int64_t{nFirst} + r;
        if (nEntry >= static_cast<int64_t>(vSlots.size())) break;
        tPanelOp text;
        text.eOp = tPanelOp::TEXT;
        text.x = x + 16;
        text.y = yRow;
        FormatStr(text.strText, "%d", static_cast<int32_t>(nEntry + 1));
        vOps.push_back(text);
        const cSaveSlot& slot = vSlots.At(static_cast<int32_t>(nEntry));
        if (!slot.m_bPresent) continue;
        const SYSTEMTIME& t = slot.m_Time;
        text.x = x + 64;
        FormatStr(text.strText, "%04d/%02d/%02d %02d:%02d\n", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
        vOps.push_back(text);
    }
}

void DrawSaveSlots(DDSURFACEDATA* lpSD, int32_t x, int32_t y, const cCheckedVector<cSaveSlot>& vSlots,
                   int32_t nFirst, int32_t nCount)
{
    tPanelOps vOps;
    LayoutSaveSlots(vOps, x, y, vSlots, nFirst, nCount);
    DrawPanelOps(lpSD, vOps);
}
