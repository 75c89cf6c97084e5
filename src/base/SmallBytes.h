// A byte list that keeps up to kInline bytes inside its owner and only longer
// lists on the heap: the inherit flags of a definition, of which a stage holds
// one set per placed block (a million on a large map), so that placing and
// copying a block allocates nothing. The element access is the checked access
// of cCheckedVector.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace checked_detail {
void ReportBadIndex(char cKind, int32_t nIndex, size_t nCount, size_t nElemSize);
} // namespace checked_detail

class cSmallBytes {
public:
    static constexpr uint32_t kInline = 16;

    cSmallBytes() = default;
    cSmallBytes(size_t n, uint8_t v) { assign(n, v); }
    cSmallBytes(std::initializer_list<uint8_t> list) { assign(list.begin(), list.end()); }
    cSmallBytes(const cSmallBytes& other) { assign(other.begin(), other.end()); }
    cSmallBytes(cSmallBytes&& other) noexcept { Take(other); }
    cSmallBytes& operator=(const cSmallBytes& other)
    {
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    cSmallBytes& operator=(cSmallBytes&& other) noexcept
    {
        if (this != &other) {
            Free();
            Take(other);
        }
        return *this;
    }
    ~cSmallBytes() { Free(); }

    size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    uint8_t* data() { return m_nCap > kInline ? m_pHeap : m_buf; }
    const uint8_t* data() const { return m_nCap > kInline ? m_pHeap : m_buf; }
    uint8_t* begin() { return data(); }
    uint8_t* end() { return data() + m_nSize; }
    const uint8_t* begin() const { return data(); }
    const uint8_t* end() const { return data() + m_nSize; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    const uint8_t& operator[](size_t i) const { return data()[i]; }

    uint8_t& At(int32_t nIndex)
    {
        if (nIndex >= 0 && static_cast<size_t>(nIndex) < m_nSize) return data()[nIndex];
        checked_detail::ReportBadIndex('V', nIndex, m_nSize, 1);
        if (m_nSize) return data()[0];
        static uint8_t s_spare;
        s_spare = 0;
        return s_spare;
    }

    void clear() { m_nSize = 0; }
    // New bytes are set to v; the caller bounds n (by what a file holds).
    void resize(size_t n, uint8_t v = 0)
    {
        Reserve(n);
        if (n > m_nSize) std::memset(data() + m_nSize, v, n - m_nSize);
        m_nSize = static_cast<uint32_t>(n);
    }
    void assign(size_t n, uint8_t v)
    {
        m_nSize = 0;
        resize(n, v);
    }
    void assign(const uint8_t* pFirst, const uint8_t* pLast)
    {
        const size_t n = static_cast<size_t>(pLast - pFirst);
        if (n > m_nCap) {
            // pFirst may point into this list: copy before freeing.
            cSmallBytes copy;
            copy.Reserve(n);
            std::memcpy(copy.data(), pFirst, n);
            copy.m_nSize = static_cast<uint32_t>(n);
            *this = static_cast<cSmallBytes&&>(copy);
            return;
        }
        if (n <= kInline) MoveShort(data(), pFirst, n);
        else std::memmove(data(), pFirst, n);
        m_nSize = static_cast<uint32_t>(n);
    }
    void assign(uint8_t* pFirst, uint8_t* pLast) { assign(static_cast<const uint8_t*>(pFirst), pLast); }
    template <class tIt>
        requires(!std::is_integral_v<tIt>)
    void assign(tIt first, tIt last)
    {
        clear();
        for (; first != last; ++first) push_back(static_cast<uint8_t>(*first));
    }
    void push_back(uint8_t v)
    {
        Reserve(m_nSize + size_t(1));
        data()[m_nSize++] = v;
    }
    uint8_t* insert(uint8_t* pAt, uint8_t v)
    {
        const size_t nAt = static_cast<size_t>(pAt - data());
        Reserve(m_nSize + size_t(1));
        uint8_t* p = data();
        std::memmove(p + nAt + 1, p + nAt, m_nSize - nAt);
        p[nAt] = v;
        ++m_nSize;
        return p + nAt;
    }
    void SetAll(uint8_t v)
    {
        if (m_nSize) std::memset(data(), v, m_nSize);
    }

    // Which of the first min(size, nMax) bytes are not 0, byte i as bit i; nMax at most 64.
    uint64_t NonZeroBits(size_t nMax) const
    {
        const size_t n = std::min<size_t>(m_nSize, std::min<size_t>(nMax, 64));
        const uint8_t* p = data();
        if (n <= kInline) {
            // The first 16 bytes are always there (the capacity is never below kInline) and were
            // written as two groups of eight (MoveShort): read as they were written, so that the
            // reads need not wait for the writes to reach the cache.
            const uint64_t nBits = NonZeroBits8(p) | NonZeroBits8(p + 8) << 8;
            return nBits & ((uint64_t(1) << n) - 1);
        }
        // Eight bytes at a time; a last partial group is the eight bytes that end the list.
        uint64_t nBits = 0;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) nBits |= NonZeroBits8(p + i) << i;
        if (i < n) nBits |= NonZeroBits8(p + n - 8) << (n - 8);
        return nBits;
    }

    bool operator==(const cSmallBytes& other) const
    {
        return m_nSize == other.m_nSize && (m_nSize == 0 || std::memcmp(data(), other.data(), m_nSize) == 0);
    }

private:
    // n bytes (at most 16) moved to pTo, which has room for 16, as two groups of eight (zeros
    // past n), both read before either is written (the ranges may overlap). A library move of
    // a few bytes may store them so that a read of the groups right after must wait.
    static void MoveShort(uint8_t* pTo, const uint8_t* pFrom, size_t n)
    {
        static_assert(kInline == 16);
        uint64_t w0 = 0, w1 = 0;
        if (n >= 8) {
            w0 = Load<uint64_t>(pFrom);
            if (n > 8) w1 = Load<uint64_t>(pFrom + n - 8) >> (8 * (16 - n));
        } else if (n >= 4) {
            // The two halves overlap on equal bytes: or-ing them changes nothing there.
            w0 = Load<uint32_t>(pFrom) | uint64_t(Load<uint32_t>(pFrom + n - 4)) << (8 * (n - 4));
        } else if (n >= 2) {
            w0 = Load<uint16_t>(pFrom) | uint64_t(Load<uint16_t>(pFrom + n - 2)) << (8 * (n - 2));
        } else if (n) {
            w0 = *pFrom;
        }
        std::memcpy(pTo, &w0, 8);
        std::memcpy(pTo + 8, &w1, 8);
    }
    template <class tWord>
    static tWord Load(const uint8_t* p)
    {
        tWord w;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    static uint64_t NonZeroBits8(const uint8_t* p)
    {
        static_assert(std::endian::native == std::endian::little); // byte i is bits 8i..8i+7
        constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
        const uint64_t w = Load<uint64_t>(p);
        // The top bit of each byte set when the byte is not 0 (no carry crosses a byte), then
        // those eight bits gathered into the top byte, byte i as bit i.
        const uint64_t nTop = (((w & kLow7) + kLow7) | w) & ~kLow7;
        return (nTop * 0x0002040810204081ull) >> 56;
    }
    void Reserve(size_t n)
    {
        if (n <= m_nCap) return;
        const size_t nCap = std::max<size_t>(n, size_t(m_nCap) * 2);
        auto* p = new uint8_t[nCap];
        if (m_nSize) std::memcpy(p, data(), m_nSize);
        Free();
        m_pHeap = p;
        m_nCap = static_cast<uint32_t>(nCap);
    }
    void Free()
    {
        if (m_nCap > kInline) delete[] m_pHeap;
        m_nCap = kInline;
    }
    void Take(cSmallBytes& other)
    {
        m_nSize = other.m_nSize;
        m_nCap = other.m_nCap;
        if (m_nCap > kInline) m_pHeap = other.m_pHeap;
        else std::memcpy(m_buf, other.m_buf, m_nSize);
        other.m_nCap = kInline;
        other.m_nSize = 0;
    }

    union {
        uint8_t m_buf[kInline] = {};
        uint8_t* m_pHeap;
    };
    uint32_t m_nSize = 0;
    uint32_t m_nCap = kInline;
};
