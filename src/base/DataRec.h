// Versioned data records: the base of every record kept in a data file.
//
// A record class lists its members in file order in SetupMembers(version);
// the base reads and writes them. A file written by an older data version is
// read with that version's member list, then the record is set up again for
// DATA_VERSION, so members added later keep their defaults.
//
// File layout (little-endian, no padding): int32 data version, then the top
// record's block: int32 n, the n members' bytes in order, int32 m, m strings
// (int32 L = length + 1, then the text and a 0 byte when L > 1), followed by
// whatever the record's Save override appends (lists: int32 count, then each
// element's block).
//
// Reading is bounded (see DataFile.h): a file cut short or broken is read as
// far as it goes, the record keeping what it held for everything not read,
// and the report log names the file and where it ended. Load and the list
// helpers return 1 only when everything they were asked to read was there.
#pragma once
#include "base/CheckedContainer.h"
#include "base/DataFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

class cDataRec;

// One registered member: nCount elements of nWidth bytes at pData.
struct DATAMEMBER {
    cDataRec* pOwner = nullptr;
    void* pData = nullptr;
    int32_t nCount = 0;
    int8_t nWidth = 0;
};

// One registered string member (Shift-JIS bytes).
struct DATASTRMEMBER {
    cDataRec* pOwner = nullptr;
    std::string* pString = nullptr;
};

// The current data version; start-up leaves it at 834.
extern int32_t DATA_VERSION;
// Version of the data file opened last by OpenDataFileRead.
extern int32_t nFileVersion;
// 1 when the last OpenDataFileRead refused its file as written by a newer version.
extern int32_t bNewerFile;
// Non-zero: reading strings removes every carriage return. On from the start.
extern int32_t bStripCR;

// Opens a data file under the game folder and reads its version; null when it
// cannot be opened or is newer (bNewerFile, no report line: the caller
// reports). A file too short to hold a version opens as this version's.
// A null or empty name means "err"; names of 260 bytes or more are refused.
cDataFile* OpenDataFileRead(const char* szName);
// The same over bytes in memory (tests, fuzzing); szName is used in reports.
cDataFile* OpenDataFileReadMemory(const void* pData, size_t nSize, const char* szName);
// Starts a data file and writes DATA_VERSION. The file is replaced only when
// CloseDataFile commits it, so a failed save leaves the old file whole.
cDataFile* OpenDataFileWrite(const char* szName);
// Closes (and deletes) a stream that is not null. 1 when every read or write
// on it succeeded and, for a write stream, the file was replaced.
int CloseDataFile(cDataFile* pFile);

// How many distinct tables the records have registered so far (they live as
// long as the process): a bounded number however many files and threads read.
size_t RegisteredLayoutCount();

// A record's tables, kept as offsets from the record: records of one class
// registered for one version share one table, and a copy of a record uses
// its source's table for its own members. Shared tables are never changed.
struct tRecLayout {
    struct tMember {
        uintptr_t nOffset; // from the record, or the address of a value outside it (see OffsetOf)
        int32_t nCount;
        int8_t nWidth;
        size_t nBytes; // nCount x nWidth, 0 for a count or width below 1
    };
    // A block holding every member, as copies of bytes that lie together both
    // in the file and in the record; worked out once, when the table is made.
    struct tRun {
        uintptr_t nTo; // as tMember::nOffset
        uint32_t nFrom; // offset in the block's member bytes
        uint32_t nBytes;
    };
    cCheckedVector<tMember> vMember;
    cCheckedVector<uintptr_t> vStr;
    cCheckedVector<size_t> vEnd; // bytes of members 0..i together
    cCheckedVector<tRun> vRun;
    // Bytes of a block holding every member and only empty strings: both counts,
    // the members' bytes and an L of 1 per string.
    size_t nPlainBytes = 8;
};

class cDataRec {
public:
    cDataRec() = default;
    virtual ~cDataRec()
    {
        if (m_pBuild) DropBuild();
    }
    // Assignment rebinds this record's tables to its own members; the derived
    // class's assignment then copies the values.
    cDataRec& operator=(const cDataRec& other);

    // Rebuilds both tables for the given data version. Empty in the base.
    virtual void SetupMembers(int32_t nVersion);
    // Reads the record's block; an override reads its further content after
    // calling the base (and may read on after a failure: the stream stays failed).
    virtual int Load(cDataFile* pFile);
    // Writes the record's block; an override writes its further content after calling the base.
    virtual int Save(cDataFile* pFile);

    // 1 when the file was opened: the record is read as far as the file goes
    // (what it does not reach keeps its value, and the report log names the
    // file and where it ended); 0 when it cannot be opened or is newer (record
    // unchanged). *pbWhole tells whether the file was read whole.
    int LoadFile(const char* szName, bool* pbWhole = nullptr);
    int LoadFile(const std::string& strName, bool* pbWhole = nullptr) { return LoadFile(strName.c_str(), pbWhole); }
    // 1 when the file was written and replaced; on 0 the old file is untouched.
    int SaveFile(const char* szName);
    int SaveFile(const std::string& strName) { return SaveFile(strName.c_str()); }

    int LoadStrings(cDataFile* pFile);
    int SaveStrings(cDataFile* pFile);

    // Zeroes every member and empties every string.
    void Clear();
    // Copies every registered member and string of a record of the same class.
    void CopyFrom(const cDataRec& other);
    // Removes carriage returns from the strings of the table as it is.
    void StripCR();

    // The tables as they stand, with this record's addresses.
    cCheckedVector<DATAMEMBER> Members() const;
    cCheckedVector<DATASTRMEMBER> StrMembers() const;

protected:
    // Load for a record whose SetupMembers registers the same members for every
    // data version: the tables it holds (those of DATA_VERSION) serve any file,
    // so the block is read without registering them again.
    int LoadVersionFree(cDataFile* pFile) { return pFile && LoadBlock(pFile) ? 1 : 0; }

    // Copying (only a derived record's copy, never a slice) takes the
    // source's tables onto the copy's own members.
    cDataRec(const cDataRec& other) : m_pLayout(&other.Layout()) {}

    // For SetupMembers overrides. Flags are uint8_t, never bool: a file byte
    // may hold any value.
    void ResetMembers()
    {
        if (m_pLayout == EmptyLayout()) TakeClassLayout();
        if (m_pBuild) DropBuild();
        m_nMatched = 0;
        m_nStrMatched = 0;
        m_bOpen = true;
        m_nMatchLimit = static_cast<uint16_t>(std::min<size_t>(m_pLayout->vMember.size(), UINT16_MAX));
        m_nStrMatchLimit = static_cast<uint16_t>(std::min<size_t>(m_pLayout->vStr.size(), UINT16_MAX));
    }
    void AddMember(int8_t* pData, int32_t nCount = 1) { Push(pData, nCount, 1); }
    void AddMember(uint8_t* pData, int32_t nCount = 1) { Push(pData, nCount, 1); }
    void AddMember(int16_t* pData, int32_t nCount = 1) { Push(pData, nCount, 2); }
    void AddMember(uint16_t* pData, int32_t nCount = 1) { Push(pData, nCount, 2); }
    void AddMember(int32_t* pData, int32_t nCount = 1) { Push(pData, nCount, 4); }
    void AddMember(uint32_t* pData, int32_t nCount = 1) { Push(pData, nCount, 4); }
    void AddMember(double* pData, int32_t nCount = 1) { Push(pData, nCount, 8); }
    // nCount values of type T that an old version stored where later versions
    // keep nothing: read and dropped. No memory holds them, so the table does
    // not depend on where a value lives or which thread reads the file.
    template <class T>
    void AddDropped(int32_t nCount = 1)
    {
        static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
        PushEntry(kDropped, nCount, static_cast<int8_t>(sizeof(T)));
    }
    void AddString(std::string* pString)
    {
        const uintptr_t nOffset = OffsetOf(pString);
        // Registering what the current table already holds costs a comparison only.
        if (m_nStrMatched < m_nStrMatchLimit && m_pLayout->vStr[m_nStrMatched] == nOffset) {
            ++m_nStrMatched;
            return;
        }
        AddStringSlow(nOffset);
    }

private:
    // Where an entry lies: a member is an offset from the record, which a copy
    // shares; a value outside the record is kept by its address, marked by the
    // top bit, which no user-space address has. Dropped bytes lie nowhere: the
    // mark alone, whose address is null.
    static constexpr uintptr_t kOutside = uintptr_t(1) << (sizeof(uintptr_t) * 8 - 1);
    static constexpr uintptr_t kDropped = kOutside;
    // No record is this large: an "offset" beyond it is a value registered with
    // AddMember that does not lie in the record, and is kept by address too.
    static constexpr uintptr_t kMaxRecordBytes = uintptr_t(1) << 24;
    uintptr_t OffsetOf(const void* p) const
    {
        const uintptr_t nOffset = reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(this);
        return nOffset < kMaxRecordBytes ? nOffset : (reinterpret_cast<uintptr_t>(p) | kOutside);
    }
    void Push(void* pData, int32_t nCount, int8_t nWidth) { PushEntry(OffsetOf(pData), nCount, nWidth); }
    void PushEntry(uintptr_t nOffset, int32_t nCount, int8_t nWidth)
    {
        if (m_nMatched < m_nMatchLimit) {
            const tRecLayout::tMember& m = m_pLayout->vMember[m_nMatched];
            if (m.nOffset == nOffset && m.nWidth == nWidth && m.nCount == nCount) {
                ++m_nMatched;
                return;
            }
        }
        PushSlow(nOffset, nCount, nWidth);
    }
    void* AddressAt(uintptr_t nOffset) const
    {
        return reinterpret_cast<void*>((nOffset & kOutside) ? (nOffset & ~kOutside)
                                                            : reinterpret_cast<uintptr_t>(this) + nOffset);
    }
    std::string* StringAt(uintptr_t nOffset) const { return static_cast<std::string*>(AddressAt(nOffset)); }
    void PushSlow(uintptr_t nOffset, int32_t nCount, int8_t nWidth);
    void AddStringSlow(uintptr_t nOffset);
    void DropBuild() const;
    // A fresh record starts from the table its class registered last.
    void TakeClassLayout();
    // Starts a table of this record's own from what matched so far.
    void Diverge() const;
    // Ends a set-up: the table registered becomes the record's (shared) table.
    const tRecLayout& Layout() const { return m_bOpen ? SettleLayout() : *m_pLayout; }
    const tRecLayout& SettleLayout() const;
    void StripCR(const tRecLayout& layout);
    int LoadMembers(cDataFile* pFile);
    // Members and strings, as LoadMembers and LoadStrings; the strings lose their
    // carriage returns even when the file ends inside the members.
    int LoadBlock(cDataFile* pFile)
    {
        if (LoadPlainBlock(pFile)) return 1;
        const int bMembers = LoadMembers(pFile);
        return LoadStrings(pFile) && bMembers;
    }
    // The usual block, all in the stream's window, every member there and every
    // string empty, read in one pass; false (nothing read) for any other.
    bool LoadPlainBlock(cDataFile* pFile);
    // Before registering for an older version: start from the table this
    // class registered for it last, so that matching it costs comparisons only.
    void HintOldLayout(int32_t nVersion) const;
    void RememberOldLayout(int32_t nVersion) const;

    // mutable: the tables are settled on first use, also by const readers.
    mutable const tRecLayout* m_pLayout = EmptyLayout();
    mutable tRecLayout* m_pBuild = nullptr; // owned: a table being registered that differs from m_pLayout
    // Entries registered so far that equal m_pLayout's, and how far they may go on
    // matching (0 unless open and not building; a table beyond 65,535 entries is
    // matched that far and built from there).
    mutable uint16_t m_nMatched = 0;
    mutable uint16_t m_nMatchLimit = 0;
    mutable uint16_t m_nStrMatched = 0;
    mutable uint16_t m_nStrMatchLimit = 0;
    mutable bool m_bOpen = false; // registering since ResetMembers

    static const tRecLayout* EmptyLayout()
    {
        static const tRecLayout s_empty;
        return &s_empty;
    }
};

// Lists. Each reads an int32 element count n (see cDataFile::ReadCount) one
// nesting level deeper, then the n elements in order. A count read before the
// end of the file is acted on: when the reading stops early (the file ends,
// or is broken), the elements not read are made all the same and keep their
// defaults, so the list has its n elements. A list whose count is never read
// keeps what it held. Each returns 1 when everything was read.

// How a list is filled: emptied first, every element starting from its
// default; or resized, the elements below both sizes staying as they were
// and being read over.
enum class eListFill { kFresh, kKeep };

// The memory one default element of a list takes, for the budget of elements
// a file does not hold: a record whose default holds more than itself says so
// in kDefaultHeldBytes.
template <class T>
constexpr size_t ElementBytes()
{
    if constexpr (requires { T::kDefaultHeldBytes; }) return sizeof(T) + T::kDefaultHeldBytes;
    else return sizeof(T);
}

// fnCounted(n) runs once the count is taken, before the list changes;
// fnMake(list) appends one default element; fnLoad(element, i) reads element
// i (0 refuses it, which fails the stream). Each element takes at least
// nMinElemBytes in the file and nElemBytes in memory.
template <class tList, class C, class M, class L>
int LoadCountedList(cDataFile* pFile, tList& list, eListFill eFill, C&& fnCounted, M&& fnMake, L&& fnLoad,
                    size_t nMinElemBytes, size_t nElemBytes)
{
    int32_t n = 0;
    if (!pFile->ReadCount(n, nMinElemBytes, nElemBytes)) return 0;
    cDataNest nest(pFile);
    if (!nest) return 0;
    fnCounted(n);
    const size_t nCount = static_cast<size_t>(n);
    if (eFill == eListFill::kFresh) list.clear();
    else if (list.size() > nCount) list.erase(list.begin() + n, list.end());
    for (size_t i = 0; i < nCount && !pFile->Failed(); ++i) {
        if (i == list.size()) fnMake(list);
        if (!fnLoad(list[i], i)) pFile->Fail("list element refused");
    }
    if (list.size() < nCount) {
        const size_t nMake = pFile->TakeUnheld(nCount - list.size(), nElemBytes);
        list.reserve(list.size() + nMake);
        for (size_t k = 0; k < nMake; ++k) fnMake(list);
    }
    return pFile->Failed() ? 0 : 1;
}

// A list of records (a vector of a cDataRec class), each a default-constructed
// element read by its own Load.
template <class tList>
int LoadRecordList(cDataFile* pFile, tList& list, eListFill eFill = eListFill::kFresh)
{
    using T = typename tList::value_type;
    if (eFill == eListFill::kFresh && pFile->ReadEmptyList()) { // most lists in a file are empty
        list.clear();
        return 1;
    }
    return LoadCountedList(
        pFile, list, eFill, [](int32_t) {}, [](tList& l) { l.emplace_back(); },
        [pFile](T& rec, size_t) { return rec.Load(pFile); }, cDataFile::kMinBlockBytes, ElementBytes<T>());
}

// A list of plain values (integers or bytes, little-endian as in memory):
// the values before the end of the file are read, one the file ends inside
// keeps what it held.
template <class tVec>
int LoadValueList(cDataFile* pFile, tVec& v, eListFill eFill)
{
    using T = std::remove_reference_t<decltype(v[0])>;
    static_assert(std::is_trivially_copyable_v<T>);
    int32_t n = 0;
    if (!pFile->ReadCount(n, sizeof(T), sizeof(T))) return 0;
    const size_t nCount = static_cast<size_t>(n);
    const size_t nHeld = std::min(nCount, pFile->Left() / sizeof(T));
    if (eFill == eListFill::kFresh) v.clear();
    if (v.size() > nCount) v.resize(nCount);
    if (v.size() < nHeld) v.resize(nHeld);
    if (nHeld) {
        const uint8_t* p = pFile->Take(nHeld * sizeof(T));
        if (!p) return 0;
        std::memcpy(static_cast<void*>(v.data()), p, nHeld * sizeof(T));
    }
    if (nHeld < nCount) {
        pFile->Skip(sizeof(T)); // fails: the file ends inside the list
        if (v.size() < nCount) v.resize(v.size() + pFile->TakeUnheld(nCount - v.size(), sizeof(T)));
    }
    return pFile->Failed() ? 0 : 1;
}

template <class tList>
int SaveRecordList(cDataFile* pFile, tList& list)
{
    if (!pFile->WriteInt32(static_cast<int32_t>(list.size()))) return 0;
    for (auto& rec : list)
        if (!rec.Save(pFile)) return 0;
    return 1;
}
