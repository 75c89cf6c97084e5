// A running hash over play state, fed field by field each frame so that two
// runs can be compared and the first frame where they differ found. Doubles are
// hashed by bit pattern: 0.1 + 0.2 and 0.3 differ here as they differ in play.
#pragma once
#include <cstdint>
#include <cstring>

class cStateHash {
public:
    void AddBytes(const void* pData, size_t nSize)
    {
        const auto* p = static_cast<const uint8_t*>(pData);
        for (size_t i = 0; i < nSize; ++i) {
            m_nHash ^= p[i];
            m_nHash *= 0x100000001b3ull; // FNV-1a, 64 bits
        }
    }
    void Add(int64_t n) { AddBytes(&n, sizeof(n)); }
    void Add(int32_t n) { Add(static_cast<int64_t>(n)); }
    void Add(uint32_t n) { Add(static_cast<int64_t>(n)); }
    void Add(int16_t n) { Add(static_cast<int64_t>(n)); }
    void Add(int8_t n) { Add(static_cast<int64_t>(n)); }
    void Add(uint8_t n) { Add(static_cast<int64_t>(n)); }
    void Add(double d)
    {
        uint64_t nBits = 0;
        std::memcpy(&nBits, &d, sizeof(nBits));
        AddBytes(&nBits, sizeof(nBits));
    }

    uint64_t Value() const { return m_nHash; }

private:
    uint64_t m_nHash = 0xcbf29ce484222325ull;
};
