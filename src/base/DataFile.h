// The stream under every data file: little-endian fields, no padding.
// Reading is bounded: the stream knows how many bytes are left, and no length
// is taken beyond them. A count read before the end of the file is acted on
// (a list cut short still gets its n elements, those the file does not reach
// at their defaults), but those the file has no room for take memory from a
// budget per file, so that no count makes more than memory holds. The first
// failure is sticky (every later read fails too), and it is reported once to
// the report log with the file's name, so a record's Load override may read
// on without checking each field and test the result once.
#pragma once
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class cAtomicFile;
}

class cDataFile {
public:
    // The longest string a save writes, terminator included: the format's save
    // buffer is 5,120 bytes. Reading takes any length the file holds.
    static constexpr int32_t kMaxStringL = 5120;
    // Lists nest (flows hold commands hold conditions ...); a hostile file
    // must not recurse without end.
    static constexpr int kMaxNest = 32;
    // The smallest block a record element can have: member count and string count.
    static constexpr size_t kMinBlockBytes = 8;
    // Memory that the elements of lists the file ends inside, made all the same
    // at their defaults, may take in all (per file). A real file cut short
    // stays inside it: a stage cut right after the count of a million placed
    // blocks makes those blocks in 160 MB.
    static constexpr size_t kMaxUnheldBytes = size_t(256) << 20;
    // The budget a stream opened from now on starts with: kMaxUnheldBytes in
    // the player. The fuzz drivers lower it, because each hostile input that
    // announces a large count would otherwise make (and save again) that much,
    // and the reading they look at is the same at any budget.
    static void SetUnheldBudget(size_t nBytes) { s_nUnheldBudget.store(nBytes, std::memory_order_relaxed); }

    ~cDataFile();
    cDataFile(const cDataFile&) = delete;
    cDataFile& operator=(const cDataFile&) = delete;

    // Reading from a game file (whole, positioned at 0) or from bytes in memory
    // (copied). Null when the file cannot be opened.
    static std::unique_ptr<cDataFile> OpenRead(const std::string& sjisName);
    static std::unique_ptr<cDataFile> OpenMemory(const void* pData, size_t nSize, const std::string& strName);
    // Writing through an atomic replace (Close commits) or into memory (Bytes()).
    static std::unique_ptr<cDataFile> OpenWrite(const std::string& sjisName);
    static std::unique_ptr<cDataFile> OpenMemoryWrite(const std::string& strName = "(memory)");

    bool IsWriting() const { return m_bWriting; }
    bool Failed() const { return m_bFailed; }
    const std::string& Name() const { return m_strName; }
    size_t Left() const { return m_nSize - m_nPos; } // reading: bytes not yet read
    size_t Offset() const { return m_nPos; }

    // Marks the stream broken; the first call writes the report line.
    void Fail(const char* szWhy);
    // Marks the stream as not read, without a report line (the caller
    // reports): a game file is then remembered as not read whole.
    void Refuse();

    // Reading. Each returns false (and reads nothing) when the stream failed
    // or fewer bytes are left than asked for.
    bool Read(void* pData, size_t nBytes)
    {
        if (!InWindow(nBytes) && !Fill(nBytes)) return false;
        if (nBytes) std::memcpy(pData, Window(), nBytes);
        m_nPos += nBytes;
        return true;
    }
    // The next nBytes bytes, skipped over; null (and nothing read, the stream
    // not failed by it) when the stream failed or fewer are left.
    const uint8_t* Take(size_t nBytes)
    {
        if (!InWindow(nBytes) && (nBytes > Left() || !Fill(nBytes))) return nullptr;
        const uint8_t* p = Window();
        m_nPos += nBytes;
        return p;
    }
    // The next nBytes when the window already holds them, nothing read; null otherwise.
    const uint8_t* Peek(size_t nBytes) const { return InWindow(nBytes) ? Window() : nullptr; }
    static int32_t Int32At(const uint8_t* p)
    {
        return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    // A list count of 0 where a list may still nest, read; false (nothing read) for any
    // other, which the list's own reading then takes.
    bool ReadEmptyList()
    {
        if (!MayNest() || !InWindow(4) || Int32At(Window()) != 0) return false;
        m_nPos += 4;
        return true;
    }
    // Passes over nBytes; false (the stream failed) when fewer are left.
    bool Skip(size_t nBytes)
    {
        if (!InWindow(nBytes) && !Fill(nBytes)) return false;
        m_nPos += nBytes;
        return true;
    }
    bool ReadInt32(int32_t& n)
    {
        uint8_t b[4] = {};
        if (!Read(b, 4)) return false;
        n = Int32At(b);
        return true;
    }
    // An element count, 0 or more (a negative one fails the stream). The file
    // need not hold that many elements, but those it has no room for (at
    // least nMinElemBytes each, 1 if 0) must fit, at nElemBytes each in
    // memory, in what is left of kMaxUnheldBytes; a count beyond that no
    // memory could hold, and it fails the stream too.
    bool ReadCount(int32_t& nCount, size_t nMinElemBytes, size_t nElemBytes)
    {
        int32_t n;
        if (!ReadInt32(n)) return false;
        if (n < 0) {
            Fail("count out of range");
            return false;
        }
        const size_t nRoom = Left() / (nMinElemBytes ? nMinElemBytes : 1);
        const size_t nUnheld = static_cast<size_t>(n) > nRoom ? static_cast<size_t>(n) - nRoom : 0;
        if (nUnheld > m_nUnheldLeft / (nElemBytes ? nElemBytes : 1)) {
            Fail("count too large for memory");
            return false;
        }
        nCount = n;
        return true;
    }
    // Of nWanted elements of nElemBytes each that a list whose reading
    // stopped early still lacks, how many may be made: all of them while the
    // budget lasts (kMaxUnheldBytes), then as many as it still holds.
    size_t TakeUnheld(size_t nWanted, size_t nElemBytes)
    {
        const size_t nMay = std::min(nWanted, m_nUnheldLeft / (nElemBytes ? nElemBytes : 1));
        m_nUnheldLeft -= nMay * nElemBytes;
        return nMay;
    }
    // A string field: int32 L, then L bytes; the text is taken up to its first
    // 0 byte (L = 1 and L = 0 give the empty text). A string the file ends
    // inside keeps what it held; a negative L fails the stream.
    bool ReadString(std::string& str)
    {
        // Most strings in a file are empty: L = 1 and nothing follows.
        if (InWindow(4)) {
            const uint8_t* b = Window();
            if (b[0] == 1 && b[1] == 0 && b[2] == 0 && b[3] == 0) {
                m_nPos += 4;
                str.clear();
                return true;
            }
        }
        return ReadLongString(str);
    }

    // Writing.
    bool Write(const void* pData, size_t nBytes);
    bool WriteInt32(int32_t n);
    // L = length + 1, then the text and its 0 byte unless the text is empty;
    // the text written is the first SavedLength(str) bytes.
    bool WriteString(const std::string& str);
    // What of a string a file can hold: up to its first 0 byte, at most
    // kMaxStringL - 1 bytes, never ending on the first byte of a two-byte character.
    static size_t SavedLength(const std::string& str);

    // The bytes written so far (memory writers).
    const std::vector<uint8_t>& Bytes() const { return m_vOut; }

    // A list read here may hold lists of its own (the nesting is below kMaxNest).
    bool MayNest() const { return m_nNest < kMaxNest; }
    // One level deeper into nested lists; beyond kMaxNest the stream fails.
    bool EnterNest()
    {
        if (m_bFailed) return false;
        if (m_nNest >= kMaxNest) {
            Fail("lists nested too deep");
            return false;
        }
        ++m_nNest;
        return true;
    }
    void LeaveNest()
    {
        if (m_nNest > 0) --m_nNest;
    }

    // Closes; for a file writer, commits it. 1 when everything read or written
    // went well and the file now holds it. A game file that could not be read
    // whole is remembered (see KeepDamagedCopy).
    int Close();

    // Game files that were opened but not read whole (cut short, broken, or
    // of a newer version) in this run. The first write over such a file first
    // copies its old bytes beside it, as NAME.damaged (a copy that exists
    // already is never replaced), and the report log says so.
    static void NoteReadInPart(const std::string& sjisName);
    static bool WasReadInPart(const std::string& sjisName);
    // Makes the copy when sjisName was read in part and has none yet; called
    // by OpenWrite. False only when a copy was due and could not be made.
    static bool KeepDamagedCopy(const std::string& sjisName);

private:
    cDataFile() = default;
    // A file is read through a window of this many bytes (more when one field needs more).
    static constexpr size_t kWindowBytes = size_t(1) << 18;
    bool InWindow(size_t nBytes) const { return !m_bFailed && !m_bWriting && nBytes <= m_nWindowEnd - m_nPos; }
    const uint8_t* Window() const { return m_vIn.data() + (m_nPos - m_nWindowStart); }
    // Makes the window hold the next nBytes; false (the stream failed) when they are not there.
    bool Fill(size_t nBytes);
    bool ReadLongString(std::string& str);

    std::string m_strName;
    bool m_bWriting = false;
    bool m_bFailed = false;
    bool m_bClosed = false;
    bool m_bGameFile = false; // read from a game file (not from memory)
    int m_nNest = 0;
    // Reading: from m_fp (file) through the window m_vIn, which holds the
    // bytes from offset m_nWindowStart to m_nWindowEnd; bytes in memory are one
    // window. m_nSize is the total.
    FILE* m_fp = nullptr;
    std::vector<uint8_t> m_vIn;
    size_t m_nWindowStart = 0;
    size_t m_nWindowEnd = 0;
    size_t m_nSize = 0;
    size_t m_nPos = 0;
    size_t m_nUnheldLeft = s_nUnheldBudget.load(std::memory_order_relaxed);
    static inline std::atomic<size_t> s_nUnheldBudget{kMaxUnheldBytes};
    // Writing: buffered in memory, written whole on Close.
    std::vector<uint8_t> m_vOut;
    std::unique_ptr<platform::cAtomicFile> m_pAtomic;
};

// Scope of one nested list level on a reading stream.
class cDataNest {
public:
    explicit cDataNest(cDataFile* pFile) : m_pFile(pFile), m_bOk(pFile->EnterNest()) {}
    ~cDataNest()
    {
        if (m_bOk) m_pFile->LeaveNest();
    }
    cDataNest(const cDataNest&) = delete;
    cDataNest& operator=(const cDataNest&) = delete;
    explicit operator bool() const { return m_bOk; }

private:
    cDataFile* m_pFile;
    bool m_bOk;
};
