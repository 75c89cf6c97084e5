#include "base/DataRec.h"

#include "base/Log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <typeindex>
#include <typeinfo>

// Members are read and written as they lie in memory; the format is little-endian.
static_assert(std::endian::native == std::endian::little);

int32_t DATA_VERSION = 834;
int32_t nFileVersion = 0;
int32_t bNewerFile = 0;
int32_t bStripCR = 1;

namespace {

constexpr size_t kMaxName = 259; // a path buffer of MAX_PATH, 260 bytes

// Null, empty and over-long names are settled here; false refuses the name.
bool CheckName(const char*& szName)
{
    if (!szName || !*szName) szName = "err";
    if (std::strlen(szName) > kMaxName) {
        LogReport("data file name too long: \"%.64s...\"", szName);
        return false;
    }
    return true;
}

size_t ByteSize(int32_t nCount, int8_t nWidth)
{
    if (nCount <= 0 || nWidth <= 0) return 0;
    return static_cast<size_t>(nCount) * static_cast<size_t>(nWidth);
}

void RemoveCR(std::string& str)
{
    size_t j = 0;
    for (char c : str)
        if (c != '\r') str[j++] = c;
    str.resize(j);
}

} // namespace

namespace {

// Reads the version at the head; refuses a file written by a newer version.
cDataFile* CheckVersion(std::unique_ptr<cDataFile> pFile)
{
    bNewerFile = 0;
    if (!pFile) return nullptr;
    if (pFile->Left() < 4) {
        // Too short to hold a version: it opens all the same, and the reading
        // stops at its end. No version was read, so none is acted on: the
        // record is read as this version's, which converts nothing.
        pFile->Take(pFile->Left());
        nFileVersion = DATA_VERSION;
        return pFile.release();
    }
    int32_t nVersion = 0;
    if (!pFile->ReadInt32(nVersion)) return nullptr;
    nFileVersion = nVersion;
    // Unsigned: a version with its top bit set is newer, not older.
    if (static_cast<uint32_t>(nFileVersion) > static_cast<uint32_t>(DATA_VERSION)) {
        bNewerFile = 1;
        // Refused like a file that cannot be opened, without a word here (the
        // caller reports); a save over it keeps a copy of its bytes first.
        pFile->Refuse();
        return nullptr;
    }
    return pFile.release();
}

} // namespace

cDataFile* OpenDataFileRead(const char* szName)
{
    if (!CheckName(szName)) {
        bNewerFile = 0;
        return nullptr;
    }
    return CheckVersion(cDataFile::OpenRead(szName));
}

cDataFile* OpenDataFileReadMemory(const void* pData, size_t nSize, const char* szName)
{
    return CheckVersion(cDataFile::OpenMemory(pData, nSize, szName ? szName : "(memory)"));
}

cDataFile* OpenDataFileWrite(const char* szName)
{
    if (!CheckName(szName)) return nullptr;
    std::unique_ptr<cDataFile> pFile = cDataFile::OpenWrite(szName);
    if (!pFile) return nullptr;
    pFile->WriteInt32(DATA_VERSION);
    return pFile.release();
}

int CloseDataFile(cDataFile* pFile)
{
    if (!pFile) return 0;
    int bOk = pFile->Close();
    delete pFile;
    return bOk;
}

namespace {

struct tLayoutLess {
    static bool MemberLess(const tRecLayout::tMember& a, const tRecLayout::tMember& b)
    {
        if (a.nOffset != b.nOffset) return a.nOffset < b.nOffset;
        if (a.nCount != b.nCount) return a.nCount < b.nCount;
        return a.nWidth < b.nWidth;
    }
    bool operator()(const tRecLayout* a, const tRecLayout* b) const
    {
        if (a->vStr != b->vStr) return a->vStr < b->vStr;
        return std::lexicographical_compare(a->vMember.begin(), a->vMember.end(), b->vMember.begin(),
                                            b->vMember.end(), MemberLess);
    }
};

// Every table registered so far, one copy each, and the last one per class.
// Records on the stage loader thread and the main thread register at once.
struct tLayoutRegistry {
    std::mutex mutex;
    std::vector<std::unique_ptr<tRecLayout>> vOwned;
    std::set<const tRecLayout*, tLayoutLess> layouts;
    std::map<std::type_index, const tRecLayout*> byClass;
};

tLayoutRegistry& Registry()
{
    // Never destroyed: records with static storage may outlive any order of destruction.
    static tLayoutRegistry* s_pRegistry = new tLayoutRegistry;
    return *s_pRegistry;
}

// The ends of the members and the copy plan of a whole block.
void PlanLayout(tRecLayout& layout, uintptr_t nOutside)
{
    layout.vEnd.clear();
    layout.vRun.clear();
    size_t nEnd = 0;
    for (const tRecLayout::tMember& m : layout.vMember) {
        const size_t nFrom = nEnd;
        layout.vEnd.push_back(nEnd += m.nBytes);
        if (m.nBytes == 0 || m.nOffset == nOutside) continue; // nothing, or dropped
        if (!layout.vRun.empty()) {
            tRecLayout::tRun& last = layout.vRun.back();
            // Adjacent in the file and in the record: one copy.
            if (!(m.nOffset & nOutside) && !(last.nTo & nOutside) && last.nFrom + last.nBytes == nFrom &&
                last.nTo + last.nBytes == m.nOffset) {
                last.nBytes += static_cast<uint32_t>(m.nBytes);
                continue;
            }
        }
        layout.vRun.push_back({m.nOffset, static_cast<uint32_t>(nFrom), static_cast<uint32_t>(m.nBytes)});
    }
    layout.nPlainBytes = 8 + nEnd + 4 * layout.vStr.size();
}

// A few bytes copied without a call: two overlapping moves cover any length up to twice their width.
inline void CopyBytes(uint8_t* pTo, const uint8_t* pFrom, size_t n)
{
    if (n >= 8) {
        if (n > 16) {
            std::memcpy(pTo, pFrom, n);
            return;
        }
        std::memcpy(pTo, pFrom, 8);
        std::memcpy(pTo + n - 8, pFrom + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(pTo, pFrom, 4);
        std::memcpy(pTo + n - 4, pFrom + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(pTo, pFrom, 2);
        std::memcpy(pTo + n - 2, pFrom + n - 2, 2);
    } else if (n) {
        *pTo = *pFrom;
    }
}

// The tables each class registered for an older version, found again for the
// next record of that class read from a file of that version. Only a hint (the
// record's registration still decides), so a per-thread cache of shared tables will do.
struct tOldLayoutHint {
    const std::type_info* pType = nullptr;
    int32_t nVersion = 0;
    const tRecLayout* pLayout = nullptr;
};
constexpr size_t kOldLayoutHints = 16;
thread_local tOldLayoutHint t_oldLayoutHints[kOldLayoutHints];

tOldLayoutHint& OldLayoutSlot(const std::type_info& type, int32_t nVersion)
{
    const size_t nHash = (reinterpret_cast<uintptr_t>(&type) >> 4) * 31u + static_cast<uint32_t>(nVersion);
    return t_oldLayoutHints[nHash % kOldLayoutHints];
}

} // namespace

size_t RegisteredLayoutCount()
{
    tLayoutRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.vOwned.size();
}

void cDataRec::HintOldLayout(int32_t nVersion) const
{
    const std::type_info& type = typeid(*this);
    const tOldLayoutHint& hint = OldLayoutSlot(type, nVersion);
    if (hint.pLayout && hint.nVersion == nVersion && *hint.pType == type) m_pLayout = hint.pLayout;
}

void cDataRec::RememberOldLayout(int32_t nVersion) const
{
    const std::type_info& type = typeid(*this);
    OldLayoutSlot(type, nVersion) = {&type, nVersion, &Layout()};
}

cDataRec& cDataRec::operator=(const cDataRec& other)
{
    // The tables describe this record's own members; values follow in the derived assignment.
    if (this != &other) SetupMembers(DATA_VERSION);
    return *this;
}

void cDataRec::SetupMembers(int32_t) {}

void cDataRec::DropBuild() const
{
    delete m_pBuild;
    m_pBuild = nullptr;
    m_nMatchLimit = 0; // matching resumes at the next ResetMembers
    m_nStrMatchLimit = 0;
}

void cDataRec::TakeClassLayout()
{
    tLayoutRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.byClass.find(std::type_index(typeid(*this)));
    if (it != reg.byClass.end()) m_pLayout = it->second;
}

void cDataRec::Diverge() const
{
    bool bAll = false;
    if (!m_bOpen) {
        // Registering without ResetMembers appends to the table as it is.
        m_bOpen = true;
        m_nMatched = 0;
        m_nStrMatched = 0;
        bAll = true;
    }
    if (!m_pBuild) m_pBuild = new tRecLayout;
    m_nMatchLimit = 0; // building from here on
    m_nStrMatchLimit = 0;
    const size_t nMembers = bAll ? m_pLayout->vMember.size() : m_nMatched;
    const size_t nStrings = bAll ? m_pLayout->vStr.size() : m_nStrMatched;
    m_pBuild->vMember.assign(m_pLayout->vMember.begin(), m_pLayout->vMember.begin() + static_cast<std::ptrdiff_t>(nMembers));
    m_pBuild->vStr.assign(m_pLayout->vStr.begin(), m_pLayout->vStr.begin() + static_cast<std::ptrdiff_t>(nStrings));
}

void cDataRec::PushSlow(uintptr_t nOffset, int32_t nCount, int8_t nWidth)
{
    if (!m_pBuild || !m_bOpen) Diverge();
    m_pBuild->vMember.push_back({nOffset, nCount, nWidth, ByteSize(nCount, nWidth)});
}

void cDataRec::AddStringSlow(uintptr_t nOffset)
{
    if (!m_pBuild || !m_bOpen) Diverge();
    m_pBuild->vStr.push_back(nOffset);
}

const tRecLayout& cDataRec::SettleLayout() const
{
    if (!m_bOpen) return *m_pLayout;
    if (!m_pBuild) {
        if (m_nMatched == m_pLayout->vMember.size() && m_nStrMatched == m_pLayout->vStr.size()) {
            m_bOpen = false;
            m_nMatchLimit = 0;
            m_nStrMatchLimit = 0;
            return *m_pLayout;
        }
        Diverge(); // fewer entries than the table: only the part registered
    }
    m_bOpen = false;
    PlanLayout(*m_pBuild, kOutside);
    tLayoutRegistry& reg = Registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    auto it = reg.layouts.find(m_pBuild);
    if (it == reg.layouts.end()) {
        reg.vOwned.push_back(std::make_unique<tRecLayout>(std::move(*m_pBuild)));
        it = reg.layouts.insert(reg.vOwned.back().get()).first;
    }
    DropBuild();
    m_pLayout = *it;
    reg.byClass[std::type_index(typeid(*this))] = m_pLayout;
    return *m_pLayout;
}

cCheckedVector<DATAMEMBER> cDataRec::Members() const
{
    const tRecLayout& layout = Layout();
    cCheckedVector<DATAMEMBER> v;
    v.reserve(layout.vMember.size());
    for (const tRecLayout::tMember& m : layout.vMember) {
        DATAMEMBER dm;
        dm.pOwner = const_cast<cDataRec*>(this);
        dm.pData = AddressAt(m.nOffset);
        dm.nCount = m.nCount;
        dm.nWidth = m.nWidth;
        v.push_back(dm);
    }
    return v;
}

cCheckedVector<DATASTRMEMBER> cDataRec::StrMembers() const
{
    const tRecLayout& layout = Layout();
    cCheckedVector<DATASTRMEMBER> v;
    v.reserve(layout.vStr.size());
    for (uintptr_t nOffset : layout.vStr) {
        DATASTRMEMBER ds;
        ds.pOwner = const_cast<cDataRec*>(this);
        ds.pString = StringAt(nOffset);
        v.push_back(ds);
    }
    return v;
}

int cDataRec::LoadMembers(cDataFile* pFile)
{
    const tRecLayout& layout = Layout();
    int32_t n = 0;
    if (!pFile->ReadInt32(n)) return 0;
    // Fewer members than registered is an older layout (a negative count holds
    // none); more is a broken file or the wrong record, and is refused before
    // any byte lands in a member.
    if (n > 0 && static_cast<size_t>(n) > layout.vMember.size()) {
        pFile->Fail("member count out of range");
        return 0;
    }
    if (n <= 0) return 1;
    const size_t nBytes = layout.vEnd[static_cast<size_t>(n) - 1];
    if (const uint8_t* p = pFile->Take(nBytes)) {
        // All there: copied without a check per member, by the plan when the block is whole.
        if (static_cast<size_t>(n) == layout.vMember.size()) {
            for (const tRecLayout::tRun& r : layout.vRun)
                CopyBytes(static_cast<uint8_t*>(AddressAt(r.nTo)), p + r.nFrom, r.nBytes);
            return 1;
        }
        for (int32_t i = 0; i < n; ++i) {
            const tRecLayout::tMember& m = layout.vMember[static_cast<size_t>(i)];
            if (void* pTo = AddressAt(m.nOffset)) CopyBytes(static_cast<uint8_t*>(pTo), p, m.nBytes);
            p += m.nBytes;
        }
        return 1;
    }
    // The file ends inside the block: the members before the end are read, and
    // of the one it ends inside the elements before the end; an element the
    // file ends inside keeps its value.
    for (int32_t i = 0; i < n; ++i) {
        const tRecLayout::tMember& m = layout.vMember[static_cast<size_t>(i)];
        void* pTo = AddressAt(m.nOffset);
        if (pFile->Left() < m.nBytes && !pFile->Failed()) {
            const size_t nWhole = pFile->Left() / static_cast<size_t>(m.nWidth) * static_cast<size_t>(m.nWidth);
            if (pTo) pFile->Read(pTo, nWhole);
            pFile->Skip(m.nBytes - (pTo ? nWhole : 0)); // fails: the file ends here
            return 0;
        }
        if (pTo ? !pFile->Read(pTo, m.nBytes) : !pFile->Skip(m.nBytes)) return 0;
    }
    return 1;
}

bool cDataRec::LoadPlainBlock(cDataFile* pFile)
{
    const tRecLayout& layout = Layout();
    const uint8_t* p = pFile->Peek(layout.nPlainBytes);
    if (!p) return false;
    const size_t nMembers = layout.vMember.size();
    const size_t nMemberBytes = nMembers ? layout.vEnd[nMembers - 1] : 0;
    if (cDataFile::Int32At(p) != static_cast<int32_t>(nMembers)) return false;
    const uint8_t* pStr = p + 4 + nMemberBytes;
    const size_t nStrings = layout.vStr.size();
    if (cDataFile::Int32At(pStr) != static_cast<int32_t>(nStrings)) return false;
    for (size_t a = 0; a < nStrings; ++a)
        if (cDataFile::Int32At(pStr + 4 + 4 * a) != 1) return false;
    for (const tRecLayout::tRun& r : layout.vRun)
        CopyBytes(static_cast<uint8_t*>(AddressAt(r.nTo)), p + 4 + r.nFrom, r.nBytes);
    // Every string of the table is empty now: nothing to strip.
    for (uintptr_t nOffset : layout.vStr) StringAt(nOffset)->clear();
    pFile->Take(layout.nPlainBytes);
    return true;
}

int cDataRec::Load(cDataFile* pFile)
{
    if (!pFile) return 0;
    const int32_t nVersion = nFileVersion;
    if (nVersion == DATA_VERSION) {
        SetupMembers(nVersion);
        return LoadBlock(pFile);
    }
    const tRecLayout* pCurrent = &Layout();
    HintOldLayout(nVersion);
    SetupMembers(nVersion);
    int bOk = LoadBlock(pFile);
    RememberOldLayout(nVersion);
    m_pLayout = pCurrent; // matched again below
    SetupMembers(DATA_VERSION);
    return bOk;
}

int cDataRec::LoadStrings(cDataFile* pFile)
{
    const tRecLayout& layout = Layout();
    int32_t m = 0;
    int bOk = pFile->ReadInt32(m);
    // A negative count holds no string; more than registered is refused.
    if (bOk && m > 0 && static_cast<size_t>(m) > layout.vStr.size()) {
        pFile->Fail("string count out of range");
        bOk = 0;
    }
    for (int32_t a = 0; bOk && a < m; ++a) bOk = pFile->ReadString(*StringAt(layout.vStr[static_cast<size_t>(a)]));
    if (bStripCR) StripCR(layout);
    return bOk;
}

int cDataRec::Save(cDataFile* pFile)
{
    if (!pFile) return 0;
    SetupMembers(DATA_VERSION);
    const tRecLayout& layout = Layout();
    pFile->WriteInt32(static_cast<int32_t>(layout.vMember.size()));
    for (const tRecLayout::tMember& m : layout.vMember) {
        if (const void* pFrom = AddressAt(m.nOffset)) {
            pFile->Write(pFrom, m.nBytes);
            continue;
        }
        // Dropped bytes (only tables of older versions have them) are written as zeros.
        for (size_t i = 0; i < m.nBytes; ++i) pFile->Write("", 1);
    }
    return SaveStrings(pFile);
}

int cDataRec::SaveStrings(cDataFile* pFile)
{
    const tRecLayout& layout = Layout();
    pFile->WriteInt32(static_cast<int32_t>(layout.vStr.size()));
    for (uintptr_t nOffset : layout.vStr) {
        std::string& str = *StringAt(nOffset);
        // Cut in memory too, as the file will hold it.
        str.resize(cDataFile::SavedLength(str));
        pFile->WriteString(str);
    }
    return pFile->Failed() ? 0 : 1;
}

int cDataRec::LoadFile(const char* szName, bool* pbWhole)
{
    if (pbWhole) *pbWhole = false;
    cDataFile* pFile = OpenDataFileRead(szName);
    if (!pFile) return 0;
    // Read as far as the file goes; where it ended is in the report log.
    int bOk = Load(pFile);
    bOk = CloseDataFile(pFile) && bOk;
    if (pbWhole) *pbWhole = bOk != 0;
    return 1;
}

int cDataRec::SaveFile(const char* szName)
{
    cDataFile* pFile = OpenDataFileWrite(szName);
    if (!pFile) return 0;
    int bOk = Save(pFile);
    bOk = CloseDataFile(pFile) && bOk;
    return bOk ? 1 : 0;
}

void cDataRec::Clear()
{
    SetupMembers(DATA_VERSION);
    const tRecLayout& layout = Layout();
    for (const tRecLayout::tMember& m : layout.vMember)
        if (void* p = AddressAt(m.nOffset)) std::memset(p, 0, m.nBytes);
    for (uintptr_t nOffset : layout.vStr) StringAt(nOffset)->clear();
}

void cDataRec::CopyFrom(const cDataRec& other)
{
    if (this == &other) return;
    // Another class has another layout: copying entry by entry would write past its members.
    if (typeid(*this) != typeid(other)) {
        LogReport("CopyFrom between different records: %s, %s", typeid(*this).name(), typeid(other).name());
        return;
    }
    SetupMembers(DATA_VERSION);
    const_cast<cDataRec&>(other).SetupMembers(DATA_VERSION);
    const tRecLayout& to = Layout();
    const tRecLayout& from = other.Layout();
    size_t nMembers = std::min(to.vMember.size(), from.vMember.size());
    for (size_t i = 0; i < nMembers; ++i) {
        void* pTo = AddressAt(to.vMember[i].nOffset);
        const void* pFrom = other.AddressAt(from.vMember[i].nOffset);
        size_t n = std::min(to.vMember[i].nBytes, from.vMember[i].nBytes);
        if (n && pTo && pFrom && pTo != pFrom) std::memmove(pTo, pFrom, n);
    }
    size_t nStrings = std::min(to.vStr.size(), from.vStr.size());
    for (size_t i = 0; i < nStrings; ++i) *StringAt(to.vStr[i]) = *other.StringAt(from.vStr[i]);
}

void cDataRec::StripCR() { StripCR(Layout()); }

void cDataRec::StripCR(const tRecLayout& layout)
{
    for (uintptr_t nOffset : layout.vStr) {
        std::string& str = *StringAt(nOffset);
        if (!str.empty() && std::memchr(str.data(), '\r', str.size())) RemoveCR(str);
    }
}
