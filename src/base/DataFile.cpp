#include "base/DataFile.h"

#include "base/Log.h"
#include "platform/fs.h"
#include "platform/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace {

// Files read in part, by host path (one file has one, whatever letter case
// the game's paths use). Stage files are read on the loader thread.
struct tReadInPart {
    std::mutex mutex;
    std::set<std::string> names;
};

tReadInPart& ReadInPart()
{
    static tReadInPart* s_p = new tReadInPart; // never destroyed: saves may run at exit
    return *s_p;
}

std::string HostKey(const std::string& sjisName)
{
    std::string strHost;
    return platform::ResolvePath(sjisName, strHost) ? strHost : sjisName;
}

} // namespace

cDataFile::~cDataFile() { Close(); }

std::unique_ptr<cDataFile> cDataFile::OpenRead(const std::string& sjisName)
{
    FILE* fp = platform::OpenFile(sjisName, "rb");
    if (!fp) return nullptr;
    // The size bounds every count read later; a stream that cannot tell it is unusable.
    long nEnd = -1;
    if (std::fseek(fp, 0, SEEK_END) == 0) nEnd = std::ftell(fp);
    if (nEnd < 0 || std::fseek(fp, 0, SEEK_SET) != 0) {
        std::fclose(fp);
        LogReport("data file \"%s\" cannot be read", sjisName.c_str());
        return nullptr;
    }
    std::unique_ptr<cDataFile> pFile(new cDataFile);
    pFile->m_strName = sjisName;
    pFile->m_bGameFile = true;
    pFile->m_fp = fp;
    pFile->m_nSize = static_cast<size_t>(nEnd);
    return pFile;
}

std::unique_ptr<cDataFile> cDataFile::OpenMemory(const void* pData, size_t nSize, const std::string& strName)
{
    std::unique_ptr<cDataFile> pFile(new cDataFile);
    pFile->m_strName = strName;
    if (nSize) pFile->m_vIn.assign(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + nSize);
    pFile->m_nSize = nSize;
    pFile->m_nWindowEnd = nSize;
    return pFile;
}

std::unique_ptr<cDataFile> cDataFile::OpenWrite(const std::string& sjisName)
{
    if (!KeepDamagedCopy(sjisName)) return nullptr;
    auto pAtomic = std::make_unique<platform::cAtomicFile>();
    if (!pAtomic->Open(sjisName)) return nullptr;
    std::unique_ptr<cDataFile> pFile(new cDataFile);
    pFile->m_strName = sjisName;
    pFile->m_bWriting = true;
    pFile->m_pAtomic = std::move(pAtomic);
    return pFile;
}

std::unique_ptr<cDataFile> cDataFile::OpenMemoryWrite(const std::string& strName)
{
    std::unique_ptr<cDataFile> pFile(new cDataFile);
    pFile->m_strName = strName;
    pFile->m_bWriting = true;
    return pFile;
}

void cDataFile::Fail(const char* szWhy)
{
    if (m_bFailed) return;
    m_bFailed = true;
    if (m_bWriting) LogReport("data file \"%s\" could not be written: %s", m_strName.c_str(), szWhy);
    else LogReport("data file \"%s\" is broken at byte %zu: %s", m_strName.c_str(), m_nPos, szWhy);
}

bool cDataFile::Fill(size_t nBytes)
{
    if (m_bFailed || m_bWriting) return false;
    if (nBytes > Left()) {
        Fail("the file ends early");
        return false;
    }
    if (nBytes <= m_nWindowEnd - m_nPos) return true;
    if (!m_fp) {
        Fail("read error");
        return false;
    }
    // Fields are taken from memory, a window at a time: one buffered stream
    // call per field costs far more than the copy.
    const size_t nKeep = m_nWindowEnd - m_nPos;
    const size_t nWant = std::min(std::max(nBytes, kWindowBytes), Left());
    if (m_vIn.size() < nWant) m_vIn.resize(nWant);
    if (nKeep) std::memmove(m_vIn.data(), Window(), nKeep);
    const size_t nRead = nWant - nKeep;
    m_nWindowStart = m_nPos;
    m_nWindowEnd = m_nPos + nKeep;
    if (std::fread(m_vIn.data() + nKeep, 1, nRead, m_fp) != nRead) {
        Fail("read error");
        return false;
    }
    m_nWindowEnd += nRead;
    return true;
}

void cDataFile::Refuse() { m_bFailed = true; }

bool cDataFile::ReadLongString(std::string& str)
{
    int32_t nL;
    if (!ReadInt32(nL)) return false;
    // Any length the file holds: only saving cuts strings to the format's buffer.
    // A negative length is no string at all (no buffer of that size can be
    // made); L = 0 reads nothing, and a buffer without bytes holds no text.
    if (nL < 0) {
        Fail("string length out of range");
        return false;
    }
    if (nL <= 1) {
        str.clear();
        return true;
    }
    if (static_cast<size_t>(nL) > Left()) {
        Fail("the file ends inside a string");
        return false;
    }
    if (!InWindow(static_cast<size_t>(nL)) && !Fill(static_cast<size_t>(nL))) return false;
    const char* p = reinterpret_cast<const char*>(Window());
    str.assign(p, strnlen(p, static_cast<size_t>(nL)));
    m_nPos += static_cast<size_t>(nL);
    return true;
}

bool cDataFile::Write(const void* pData, size_t nBytes)
{
    if (m_bFailed || !m_bWriting || m_bClosed) return false;
    const auto* p = static_cast<const uint8_t*>(pData);
    m_vOut.insert(m_vOut.end(), p, p + nBytes);
    return true;
}

bool cDataFile::WriteInt32(int32_t n)
{
    auto u = static_cast<uint32_t>(n);
    const uint8_t b[4] = {uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
    return Write(b, 4);
}

size_t cDataFile::SavedLength(const std::string& str)
{
    size_t nLen = strnlen(str.c_str(), str.size());
    if (nLen < static_cast<size_t>(kMaxStringL)) return nLen;
    // Too long for the format: cut on a character boundary.
    size_t nCut = 0;
    for (size_t i = 0; i < static_cast<size_t>(kMaxStringL) - 1;) {
        size_t nStep = platform::IsSjisLeadByte(static_cast<uint8_t>(str[i])) ? 2 : 1;
        if (i + nStep > static_cast<size_t>(kMaxStringL) - 1) break;
        i += nStep;
        nCut = i;
    }
    return nCut;
}

bool cDataFile::WriteString(const std::string& str)
{
    size_t nLen = SavedLength(str);
    if (!WriteInt32(static_cast<int32_t>(nLen + 1))) return false;
    if (nLen == 0) return true;
    const uint8_t zero = 0;
    return Write(str.data(), nLen) && Write(&zero, 1);
}

void cDataFile::NoteReadInPart(const std::string& sjisName)
{
    tReadInPart& reg = ReadInPart();
    std::lock_guard<std::mutex> lock(reg.mutex);
    reg.names.insert(HostKey(sjisName));
}

bool cDataFile::WasReadInPart(const std::string& sjisName)
{
    tReadInPart& reg = ReadInPart();
    std::lock_guard<std::mutex> lock(reg.mutex);
    return reg.names.count(HostKey(sjisName)) != 0;
}

bool cDataFile::KeepDamagedCopy(const std::string& sjisName)
{
    const std::string strKey = HostKey(sjisName);
    {
        tReadInPart& reg = ReadInPart();
        std::lock_guard<std::mutex> lock(reg.mutex);
        if (!reg.names.count(strKey)) return true;
    }
    const std::string strCopy = sjisName + ".damaged";
    bool bKept = true;
    if (platform::FileExists(strCopy)) {
        LogReport("data file \"%s\" was not read whole; the copy \"%s\" made before is kept as it is", sjisName.c_str(),
                  strCopy.c_str());
    } else {
        std::vector<uint8_t> vOld;
        // A file that is gone has nothing left to keep.
        if (platform::FileExists(sjisName)) {
            bKept = platform::ReadWholeFile(sjisName, vOld, size_t(1) << 31) &&
                    platform::AtomicWriteFile(strCopy, vOld.data(), vOld.size());
        }
        if (bKept)
            LogReport("data file \"%s\" was not read whole; its old bytes are kept as \"%s\"", sjisName.c_str(),
                      strCopy.c_str());
        else
            LogReport("data file \"%s\" was not read whole and its old bytes cannot be copied to \"%s\"; it is not "
                      "replaced",
                      sjisName.c_str(), strCopy.c_str());
    }
    if (bKept) {
        tReadInPart& reg = ReadInPart();
        std::lock_guard<std::mutex> lock(reg.mutex);
        reg.names.erase(strKey);
    }
    return bKept;
}

int cDataFile::Close()
{
    if (m_bClosed) return m_bFailed ? 0 : 1;
    m_bClosed = true;
    if (m_bGameFile && m_bFailed) NoteReadInPart(m_strName);
    if (m_fp) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    if (m_pAtomic) {
        // A failed record never replaces the file it was meant to update.
        bool bOk = !m_bFailed;
        FILE* fp = m_pAtomic->Stream();
        if (bOk && !m_vOut.empty() && std::fwrite(m_vOut.data(), 1, m_vOut.size(), fp) != m_vOut.size()) {
            platform::NoteWriteError(errno);
            bOk = false;
        }
        if (bOk) bOk = m_pAtomic->Commit();
        else m_pAtomic->Abort();
        if (!bOk) Fail("write error");
        m_pAtomic.reset();
    }
    return m_bFailed ? 0 : 1;
}
