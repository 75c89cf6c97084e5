#include "base/DataRec.h"

#include "base/Log.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <typeinfo>

// Members are read and written as they lie in memory; the format is little-endian.
static_assert(std::endian::native == std::endian::little);

int32_t DATA_VERSION = 834;
int32_t nFileVersion = 0;
int32_t bNewerFile = 0;
int32_t bStripCR = 1;

namespace {

constexpr size_t kMaxName = 259; // the original path buffer holds 260 bytes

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

size_t ByteSize(const DATAMEMBER& m)
{
    if (m.nCount <= 0 || m.nWidth <= 0) return 0;
    return static_cast<size_t>(m.nCount) * static_cast<size_t>(m.nWidth);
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

// Reads the version at the head; refuses a file too short to hold one or
// written by a newer version.
cDataFile* CheckVersion(std::unique_ptr<cDataFile> pFile)
{
    int32_t nVersion = 0;
    if (!pFile || !pFile->ReadInt32(nVersion)) {
        bNewerFile = 0;
        return nullptr;
    }
    nFileVersion = nVersion;
    // Unsigned: a version with its top bit set is newer, not older.
    if (static_cast<uint32_t>(nFileVersion) > static_cast<uint32_t>(DATA_VERSION)) {
        bNewerFile = 1;
        return nullptr;
    }
    bNewerFile = 0;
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

cDataRec::cDataRec(const cDataRec& other)
{
    // The copy has the source's layout: move each address by the distance
    // between the two records.
    const auto* pFrom = reinterpret_cast<const char*>(&other);
    auto* pTo = reinterpret_cast<char*>(this);
    m_vMember.reserve(other.m_vMember.size());
    for (const DATAMEMBER& m : other.m_vMember) {
        DATAMEMBER copy = m;
        copy.pOwner = this;
        copy.pData = pTo + (static_cast<const char*>(m.pData) - pFrom);
        m_vMember.push_back(copy);
    }
    m_vStrMember.reserve(other.m_vStrMember.size());
    for (const DATASTRMEMBER& s : other.m_vStrMember) {
        DATASTRMEMBER copy;
        copy.pOwner = this;
        copy.pString = reinterpret_cast<std::string*>(pTo + (reinterpret_cast<const char*>(s.pString) - pFrom));
        m_vStrMember.push_back(copy);
    }
}

cDataRec& cDataRec::operator=(const cDataRec& other)
{
    // The tables describe this record's own members; values follow in the derived assignment.
    if (this != &other) SetupMembers(DATA_VERSION);
    return *this;
}

void cDataRec::SetupMembers(int32_t) {}

void cDataRec::ResetMembers()
{
    m_vMember.clear();
    m_vStrMember.clear();
}

void cDataRec::Push(void* pData, int32_t nCount, int8_t nWidth)
{
    DATAMEMBER m;
    m.pOwner = this;
    m.pData = pData;
    m.nCount = nCount;
    m.nWidth = nWidth;
    m_vMember.push_back(m);
}

void cDataRec::AddMember(int8_t* pData, int32_t nCount) { Push(pData, nCount, 1); }
void cDataRec::AddMember(uint8_t* pData, int32_t nCount) { Push(pData, nCount, 1); }
void cDataRec::AddMember(int16_t* pData, int32_t nCount) { Push(pData, nCount, 2); }
void cDataRec::AddMember(uint16_t* pData, int32_t nCount) { Push(pData, nCount, 2); }
void cDataRec::AddMember(int32_t* pData, int32_t nCount) { Push(pData, nCount, 4); }
void cDataRec::AddMember(uint32_t* pData, int32_t nCount) { Push(pData, nCount, 4); }
void cDataRec::AddMember(double* pData, int32_t nCount) { Push(pData, nCount, 8); }

void cDataRec::AddString(std::string* pString)
{
    DATASTRMEMBER s;
    s.pOwner = this;
    s.pString = pString;
    m_vStrMember.push_back(s);
}

int cDataRec::LoadMembers(cDataFile* pFile)
{
    int32_t n = 0;
    if (!pFile->ReadInt32(n)) return 0;
    // Fewer members than registered is an older layout; more is a broken file
    // or the wrong record, and is refused before any byte lands in a member.
    if (n < 0 || static_cast<size_t>(n) > m_vMember.size()) {
        pFile->Fail("member count out of range");
        return 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const DATAMEMBER& m = m_vMember[static_cast<size_t>(i)];
        if (!pFile->Read(m.pData, ByteSize(m))) return 0;
    }
    return 1;
}

int cDataRec::Load(cDataFile* pFile)
{
    if (!pFile) return 0;
    SetupMembers(nFileVersion);
    int bOk = LoadMembers(pFile) && LoadStrings(pFile);
    if (nFileVersion != DATA_VERSION) SetupMembers(DATA_VERSION);
    return bOk;
}

int cDataRec::LoadStrings(cDataFile* pFile)
{
    int32_t m = 0;
    int bOk = pFile->ReadInt32(m);
    if (bOk && (m < 0 || static_cast<size_t>(m) > m_vStrMember.size())) {
        pFile->Fail("string count out of range");
        bOk = 0;
    }
    for (int32_t a = 0; bOk && a < m; ++a) {
        std::string str;
        bOk = pFile->ReadString(str);
        if (bOk) *m_vStrMember[static_cast<size_t>(a)].pString = std::move(str);
    }
    if (bStripCR) StripCR();
    return bOk;
}

int cDataRec::Save(cDataFile* pFile)
{
    if (!pFile) return 0;
    SetupMembers(DATA_VERSION);
    pFile->WriteInt32(static_cast<int32_t>(m_vMember.size()));
    for (const DATAMEMBER& m : m_vMember) pFile->Write(m.pData, ByteSize(m));
    return SaveStrings(pFile);
}

int cDataRec::SaveStrings(cDataFile* pFile)
{
    pFile->WriteInt32(static_cast<int32_t>(m_vStrMember.size()));
    for (const DATASTRMEMBER& s : m_vStrMember) {
        // Cut in memory too, as the file will hold it.
        s.pString->resize(cDataFile::SavedLength(*s.pString));
        pFile->WriteString(*s.pString);
    }
    return pFile->Failed() ? 0 : 1;
}

int cDataRec::LoadFile(const char* szName)
{
    cDataFile* pFile = OpenDataFileRead(szName);
    if (!pFile) return 0;
    int bOk = Load(pFile);
    bOk = CloseDataFile(pFile) && bOk;
    return bOk ? 1 : 0;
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
    for (const DATAMEMBER& m : m_vMember)
        if (size_t n = ByteSize(m)) std::memset(m.pData, 0, n);
    for (const DATASTRMEMBER& s : m_vStrMember) s.pString->clear();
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
    size_t nMembers = std::min(m_vMember.size(), other.m_vMember.size());
    for (size_t i = 0; i < nMembers; ++i) {
        const DATAMEMBER& to = m_vMember[i];
        const DATAMEMBER& from = other.m_vMember[i];
        size_t n = std::min(ByteSize(to), ByteSize(from));
        if (n && to.pData != from.pData) std::memmove(to.pData, from.pData, n);
    }
    size_t nStrings = std::min(m_vStrMember.size(), other.m_vStrMember.size());
    for (size_t i = 0; i < nStrings; ++i) *m_vStrMember[i].pString = *other.m_vStrMember[i].pString;
}

void cDataRec::StripCR()
{
    for (const DATASTRMEMBER& s : m_vStrMember) RemoveCR(*s.pString);
}
