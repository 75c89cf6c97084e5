#include "platform/wave.h"

#include "platform/fs.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

constexpr uint32_t kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr uint32_t kList = MakeFourCC('L', 'I', 'S', 'T');

} // namespace

bool cMmioFile::Open(std::string_view sjisPath)
{
    Close();
    return ReadWholeFile(sjisPath, m_vBytes, kMaxFileBytes);
}

void cMmioFile::OpenMemory(const uint8_t* pData, size_t nSize)
{
    Close();
    if (nSize > kMaxFileBytes) return; // opens as an empty file
    m_vBytes.assign(pData, pData + nSize);
}

void cMmioFile::Close()
{
    m_vBytes.clear();
    m_vBytes.shrink_to_fit();
    m_nPos = 0;
}

bool cMmioFile::Descend(tMmChunk& ck, const tMmChunk* pParent, uint32_t nFlags)
{
    const uint64_t nFileEnd = m_vBytes.size();
    uint64_t nEnd = nFileEnd;
    if (pParent) nEnd = std::min<uint64_t>(nFileEnd, uint64_t(pParent->dwDataOffset) + pParent->cksize);

    uint64_t nPos = m_nPos;
    while (nPos + 8 <= nEnd) {
        const uint8_t* p = m_vBytes.data() + nPos;
        uint32_t nId = Le32(p);
        uint32_t nSize = Le32(p + 4);
        uint64_t nData = nPos + 8;
        bool bForm = nId == kRiff || nId == kList;
        uint32_t nType = 0;
        if (bForm && nData + 4 <= nEnd) nType = Le32(p + 8);

        bool bMatch;
        if (nFlags & kFindRiff) bMatch = nId == kRiff && nType == ck.fccType;
        else if (nFlags & kFindChunk) bMatch = nId == ck.ckid;
        else bMatch = true;
        if (bMatch && bForm && nData + 4 > nEnd) bMatch = false; // no room for the form type
        if (bMatch) {
            ck.ckid = nId;
            ck.cksize = nSize;
            ck.fccType = bForm ? nType : 0;
            ck.dwDataOffset = static_cast<uint32_t>(nData);
            m_nPos = static_cast<size_t>(bForm ? nData + 4 : nData);
            return true;
        }
        // Chunks start on even offsets: an odd size is followed by a pad byte.
        nPos = nData + nSize + (nSize & 1);
    }
    return false;
}

bool cMmioFile::Ascend(const tMmChunk& ck)
{
    uint64_t nNext = uint64_t(ck.dwDataOffset) + ck.cksize + (ck.cksize & 1);
    m_nPos = static_cast<size_t>(std::min<uint64_t>(nNext, m_vBytes.size()));
    return true;
}

int32_t cMmioFile::Read(void* pOut, int32_t nBytes)
{
    if (nBytes <= 0) return 0;
    size_t n = std::min<size_t>(size_t(nBytes), BytesLeft());
    if (n) std::memcpy(pOut, m_vBytes.data() + m_nPos, n);
    m_nPos += n;
    return static_cast<int32_t>(n);
}

void ReadWaveFormat(const uint8_t* pBytes, size_t nBytes, WAVEFORMATEX& format)
{
    uint8_t b[kWaveFormatBytes] = {};
    std::memcpy(b, pBytes, std::min<size_t>(nBytes, sizeof b));
    // Only the fields the bytes cover change, as a raw copy into the struct would.
    if (nBytes >= 2) format.wFormatTag = Le16(b);
    if (nBytes >= 4) format.nChannels = Le16(b + 2);
    if (nBytes >= 8) format.nSamplesPerSec = Le32(b + 4);
    if (nBytes >= 12) format.nAvgBytesPerSec = Le32(b + 8);
    if (nBytes >= 14) format.nBlockAlign = Le16(b + 12);
    if (nBytes >= 16) format.wBitsPerSample = Le16(b + 14);
    if (nBytes >= 18) format.cbSize = Le16(b + 16);
}

} // namespace platform
