// Makes a short OGG tune with sox for the tests that play one (skipped when
// sox is missing), and chains tunes into a longer one.
#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace ogg_test {

// A sine of nHz for dSeconds at nRate, nChannels, peak dAmplitude (0..1).
inline bool MakeOgg(const std::string& strHostPath, double dSeconds, int nRate = 44100, int nChannels = 2,
                    double dAmplitude = 0.5, int nHz = 440)
{
    std::string cmd = "sox -q -n -r " + std::to_string(nRate) + " -c " + std::to_string(nChannels) + " -t ogg '" + strHostPath +
                      "' synth " + std::to_string(dSeconds) + " sine " + std::to_string(nHz) + " vol " +
                      std::to_string(dAmplitude) + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

// The page checksum of OGG: CRC-32 with the polynomial 0x04C11DB7, not reflected, starting at 0.
inline uint32_t OggPageCrc(const uint8_t* p, size_t n)
{
    static const std::array<uint32_t, 256> kByte = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ kByte[(crc >> 24) ^ p[i]];
    return crc;
}

// Writes the OGG files vLinks one after another, round after round until at
// least nMinBytes are written: a chained tune. Each link gets a serial number
// of its own (bytes 14-17 of each page) and its pages' checksums (bytes 22-25)
// are made anew. False when a link is not a run of whole pages or the write
// fails.
inline bool WriteChain(const std::string& strHostPath, const std::vector<std::string>& vLinks, uint64_t nMinBytes = 0)
{
    std::ofstream out(strHostPath, std::ios::binary | std::ios::trunc);
    uint32_t nSerial = 0x5E000000u;
    uint64_t nWritten = 0;
    do {
        for (std::string link : vLinks) {
            ++nSerial;
            for (size_t p = 0; p < link.size();) {
                auto* pPage = reinterpret_cast<uint8_t*>(link.data() + p);
                size_t nLeft = link.size() - p;
                if (nLeft < 27 || std::memcmp(pPage, "OggS", 4) != 0 || nLeft < 27u + pPage[26]) return false;
                size_t nPage = 27u + pPage[26];
                for (size_t i = 0; i < pPage[26]; ++i) nPage += pPage[27 + i];
                if (nLeft < nPage) return false;
                for (int b = 0; b < 4; ++b) pPage[14 + b] = uint8_t(nSerial >> (8 * b));
                std::memset(pPage + 22, 0, 4);
                uint32_t nCrc = OggPageCrc(pPage, nPage);
                for (int b = 0; b < 4; ++b) pPage[22 + b] = uint8_t(nCrc >> (8 * b));
                p += nPage;
            }
            out.write(link.data(), std::streamsize(link.size()));
            nWritten += link.size();
        }
    } while (nWritten < nMinBytes && !vLinks.empty());
    return bool(out.flush());
}

} // namespace ogg_test
