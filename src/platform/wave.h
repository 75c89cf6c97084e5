// RIFF chunk reading for WAVE files, standing in for the multimedia file I/O
// calls (open, descend, read, ascend). The whole file is read into memory once
// (bounded), and every chunk is clipped to the bytes that really follow it, so
// a size field can never make a read leave the file.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

// The wave format block as it lies in a "fmt " chunk (little-endian, packed
// to 18 bytes in the file; read field by field, never by casting).
struct WAVEFORMATEX {
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};
constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint32_t kWaveFormatBytes = 18; // the file image of WAVEFORMATEX

constexpr uint32_t MakeFourCC(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

struct tMmChunk {
    uint32_t ckid = 0;
    uint32_t cksize = 0;      // as the file states it
    uint32_t fccType = 0;     // form type of "RIFF" and "LIST" chunks
    uint32_t dwDataOffset = 0; // where the chunk's data begins
};

class cMmioFile {
public:
    // Sound effects are short; a larger file is refused before it is read.
    static constexpr size_t kMaxFileBytes = size_t(128) << 20;

    enum : uint32_t { kFindChunk = 0x10, kFindRiff = 0x20 };

    bool Open(std::string_view sjisPath); // a game path; false when unreadable
    void OpenMemory(const uint8_t* pData, size_t nSize);
    void Close();

    // Looks for the chunk from the current position to the end of pParent (or
    // of the file): with kFindRiff a "RIFF" chunk of form ck.fccType, with
    // kFindChunk a chunk with id ck.ckid, otherwise the next chunk. Chunks are
    // word-aligned; a chunk whose size runs past its parent ends the search.
    // On success the position is the chunk's data (after the form type).
    bool Descend(tMmChunk& ck, const tMmChunk* pParent, uint32_t nFlags);
    // Moves past the chunk (and its pad byte).
    bool Ascend(const tMmChunk& ck);
    // Reads up to nBytes from the position; returns the count read.
    int32_t Read(void* pOut, int32_t nBytes);
    // Bytes from the position to the end of the file.
    size_t BytesLeft() const { return m_vBytes.size() - m_nPos; }

private:
    std::vector<uint8_t> m_vBytes;
    size_t m_nPos = 0;
};

// Reads a WAVEFORMATEX from its little-endian file image of nBytes (at most
// 18); fields beyond nBytes are left as they are.
void ReadWaveFormat(const uint8_t* pBytes, size_t nBytes, WAVEFORMATEX& format);

} // namespace platform
