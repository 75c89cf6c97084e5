// Test-side writer of standard MIDI files, byte by byte from the file
// format's tables (independent of the reader under test).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace smf_test {

inline std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}
inline std::string Be16(uint32_t v) { return {char(v >> 8), char(v)}; }

// Variable-length quantity, most significant group first.
inline std::string Var(uint32_t v)
{
    std::string s(1, char(v & 0x7F));
    while (v >>= 7) s.insert(s.begin(), char(0x80 | (v & 0x7F)));
    return s;
}

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes) s += char(b);
    return s;
}

// A track: events as delta + raw bytes (the test decides on running status).
struct cTrack {
    std::string strEvents;
    cTrack& Ev(uint32_t nDelta, std::initializer_list<int> bytes)
    {
        strEvents += Var(nDelta) + Bytes(bytes);
        return *this;
    }
    cTrack& Raw(const std::string& s)
    {
        strEvents += s;
        return *this;
    }
    cTrack& End(uint32_t nDelta = 0) { return Ev(nDelta, {0xFF, 0x2F, 0x00}); }
    std::string Chunk() const { return "MTrk" + Be32(uint32_t(strEvents.size())) + strEvents; }
};

inline std::string Header(uint32_t nFormat, uint32_t nTracks, uint32_t nDivision, uint32_t nLength = 6)
{
    return "MThd" + Be32(nLength) + Be16(nFormat) + Be16(nTracks) + Be16(nDivision);
}

inline std::string File(uint32_t nFormat, uint32_t nDivision, const std::vector<cTrack>& vTracks)
{
    std::string s = Header(nFormat, uint32_t(vTracks.size()), nDivision);
    for (const cTrack& t : vTracks) s += t.Chunk();
    return s;
}

// The expected format-0 image: header, then the given event bytes.
inline std::string Image(uint32_t nDivision, const std::string& strEvents)
{
    return Header(0, 1, nDivision) + "MTrk" + Be32(uint32_t(strEvents.size())) + strEvents;
}

} // namespace smf_test
