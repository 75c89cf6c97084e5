// Test-side writer of RIFF WAVE bytes, field by field from the file layout,
// so the reader is never checked only against itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tw_test {

inline void PutLe16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

inline void PutLe32(std::string& s, uint32_t v)
{
    PutLe16(s, v & 0xFFFF);
    PutLe16(s, v >> 16);
}

constexpr uint32_t kTrueSize = 0xFFFFFFFFu; // write the body's real size

// id, size, body and the pad byte of an odd body.
inline std::string Chunk(const char* szId, const std::string& body, uint32_t nSize = kTrueSize)
{
    std::string s(szId, 4);
    PutLe32(s, nSize == kTrueSize ? uint32_t(body.size()) : nSize);
    s += body;
    if (body.size() & 1) s += '\0';
    return s;
}

// A "fmt " body: 16 bytes, 18 with cbSize, or longer (zero-filled).
inline std::string FmtBody(uint16_t nTag, uint16_t nChannels, uint32_t nRate, uint16_t nBits, size_t nBytes = 16,
                           uint16_t nCbSize = 0)
{
    std::string s;
    uint16_t nAlign = uint16_t(nChannels * nBits / 8);
    PutLe16(s, nTag);
    PutLe16(s, nChannels);
    PutLe32(s, nRate);
    PutLe32(s, nRate * nAlign);
    PutLe16(s, nAlign);
    PutLe16(s, nBits);
    if (nBytes >= 18) PutLe16(s, nCbSize);
    s.resize(nBytes, '\0');
    return s;
}

inline std::string Riff(const std::string& chunks, const char* szForm = "WAVE", uint32_t nSize = kTrueSize)
{
    std::string body = std::string(szForm, 4) + chunks;
    return Chunk("RIFF", body, nSize);
}

inline std::string PcmWave(uint16_t nChannels, uint32_t nRate, uint16_t nBits, const std::string& samples)
{
    return Riff(Chunk("fmt ", FmtBody(1, nChannels, nRate, nBits)) + Chunk("data", samples));
}

inline std::string Samples16(const std::vector<int16_t>& v)
{
    std::string s;
    for (int16_t x : v) PutLe16(s, uint16_t(x));
    return s;
}

} // namespace tw_test
