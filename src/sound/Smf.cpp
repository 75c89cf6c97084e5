#include "sound/Smf.h"

#include "base/Log.h"
#include "platform/fs.h"

#include <cstring>
#include <queue>

namespace {

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

const uint8_t kEndOfTrack[2] = {0x2F, 0x00};

} // namespace

int ReadVarLen(const uint8_t* pBytes, size_t nAvail, uint32_t& dwValue)
{
    dwValue = 0;
    for (int i = 0; i < 4; ++i) {
        if (size_t(i) >= nAvail) return 0;
        dwValue = (dwValue << 7) | (pBytes[i] & 0x7F);
        if (!(pBytes[i] & 0x80)) return i + 1;
    }
    return 0;
}

int WriteVarLen(uint8_t* pBytes, uint32_t dwValue)
{
    int n = dwValue < (1u << 7) ? 1 : dwValue < (1u << 14) ? 2 : dwValue < (1u << 21) ? 3 : dwValue < (1u << 28) ? 4 : 0;
    for (int i = 0; i < n; ++i) {
        uint8_t b = uint8_t((dwValue >> (7 * (n - 1 - i))) & 0x7F);
        pBytes[i] = i < n - 1 ? uint8_t(b | 0x80) : b;
    }
    return n;
}

cSmfFile::cSmfFile(const char* szFileName) { Load(szFileName); }

void cSmfFile::Load(const char* szFileName)
{
    m_vImage.clear();
    m_strName = szFileName ? szFileName : "";
    std::vector<uint8_t> vData;
    uint64_t nTooLarge = 0;
    if (m_strName.empty() || !platform::ReadWholeFile(m_strName, vData, kMaxFileBytes, &nTooLarge)) {
        if (nTooLarge) {
            // Midi %s Create ファイルが大きすぎる(%llu バイト)
            LogReport("Midi %s Create \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac"
                      "\x82\xe9(%llu \x83\x6f\x83\x43\x83\x67)",
                      m_strName.c_str(), static_cast<unsigned long long>(nTooLarge));
            return;
        }
        // Midi %s Create ファイルが開けません
        LogReport("Midi %s Create \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1",
                  m_strName.c_str());
        return;
    }
    CheckHeader(vData.data(), vData.size());
}

bool cSmfFile::CheckHeader(const uint8_t* pData, size_t nSize)
{
    m_vImage.clear();
    const char* szName = m_strName.c_str();
    if (nSize < 4 || std::memcmp(pData, "MThd", 4) != 0) {
        LogReport("Midi %s Init \x95\x57\x8f\x80\x4d\x49\x44\x49\x82\xc5\x82\xc8\x82\xa2\x28\x34\x29", szName); // 標準MIDIでない(4)
        return false;
    }
    if (nSize < 8 || Be32(pData + 4) != 6) {
        LogReport("Midi %s Init \x95\x57\x8f\x80\x4d\x49\x44\x49\x82\xc5\x82\xc8\x82\xa2\x28\x36\x29", szName); // 標準MIDIでない(6)
        return false;
    }
    uint32_t nFormat = nSize >= 10 ? Be16(pData + 8) : 0;
    if (nFormat == 2) {
        // 対応フォーマットが2でない
        LogReport("Midi %s Init \x91\xce\x89\x9e\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xaa\x32\x82\xc5\x82\xc8\x82\xa2",
                  szName);
        return false;
    }
    if (nFormat > 2) {
        // 対応フォーマットが0または1でない
        LogReport("Midi %s Init \x91\xce\x89\x9e\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xaa\x30\x82\xdc\x82\xbd"
                  "\x82\xcd\x31\x82\xc5\x82\xc8\x82\xa2",
                  szName);
        return false;
    }
    if (nSize < 18 || std::memcmp(pData + 14, "MTrk", 4) != 0) {
        LogReport("Midi %s Init \x95\x57\x8f\x80\x4d\x49\x44\x49\x82\xc5\x82\xc8\x82\xa2\x28\x34\x29", szName); // 標準MIDIでない(4)
        return false;
    }
    return BuildImage(pData, nSize);
}

bool cSmfFile::BuildImage(const uint8_t* pData, size_t nSize)
{
    int nTracks = int(Be16(pData + 10));
    if (nTracks == 0) {
        LogReport("Midi %s Init \x83\x67\x83\x89\x83\x62\x83\x4e\x82\xaa\x82\xc8\x82\xa2", m_strName.c_str()); // トラックがない
        return false;
    }
    std::vector<tTrack> vTracks;
    size_t nCount = 0;
    if (!ParseTracks(pData, nSize, nTracks, vTracks, nCount)) {
        // トラックが壊れている: the events run past the end of the file
        LogReport("Midi %s Init \x83\x67\x83\x89\x83\x62\x83\x4e\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xe9",
                  m_strName.c_str());
        return false;
    }
    return WriteImage(pData, MergeTracks(vTracks, nCount));
}

bool cSmfFile::ParseTracks(const uint8_t* pData, size_t nSize, int nTracks, std::vector<tTrack>& vTracks, size_t& nCount)
{
    vTracks.assign(size_t(nTracks), tTrack());
    nCount = 0;
    uint32_t dwMaxEnd = 0;
    size_t p = 14;
    for (int t = 0; t < nTracks; ++t) {
        // The chunk header is stepped over unexamined: tracks follow each other
        // directly after their end-of-track event, as the chunk lengths would say.
        if (nSize - p < 8) return false;
        p += 8;
        uint32_t dwTime = 0;
        uint8_t nRunning = 0;
        for (;;) {
            uint32_t dwDelta;
            int n = ReadVarLen(pData + p, nSize - p, dwDelta);
            if (n == 0) return false;
            p += size_t(n);
            dwTime += dwDelta;
            if (p >= nSize) return false;
            uint8_t nStatus = nRunning;
            if (pData[p] & 0x80) nStatus = pData[p++];
            nRunning = nStatus;
            uint64_t nBytes;
            if (nStatus == 0xFF) {
                if (nSize - p < 2) return false;
                if (pData[p] == 0x2F && pData[p + 1] == 0x00) {
                    if (dwTime > dwMaxEnd) dwMaxEnd = dwTime;
                    p += 2;
                    break;
                }
                uint32_t dwLen;
                int nLen = ReadVarLen(pData + p + 1, nSize - p - 1, dwLen);
                if (nLen == 0) return false;
                nBytes = 1 + uint64_t(nLen) + dwLen;
            } else if (nStatus == 0xF0 || nStatus == 0xF7) {
                uint32_t dwLen;
                int nLen = ReadVarLen(pData + p, nSize - p, dwLen);
                if (nLen == 0) return false;
                nBytes = uint64_t(nLen) + dwLen;
            } else if (nStatus >= 0xC0 && nStatus <= 0xDF) {
                nBytes = 1;
            } else {
                nBytes = 2;
            }
            if (nBytes > nSize - p) return false;
            vTracks[size_t(t)].push_back({dwTime, nStatus, pData + p, uint32_t(nBytes)});
            ++nCount;
            p += size_t(nBytes);
        }
    }
    vTracks.back().push_back({dwMaxEnd, 0xFF, kEndOfTrack, 2});
    ++nCount;
    return true;
}

std::vector<const cSmfFile::tNode*> cSmfFile::MergeTracks(const std::vector<tTrack>& vTracks, size_t nCount)
{
    // Each step takes the track whose next event is earliest, the lowest track
    // on a tie; a heap of (time, track) picks the same one.
    using tHead = std::pair<uint32_t, size_t>;
    std::priority_queue<tHead, std::vector<tHead>, std::greater<tHead>> heads;
    std::vector<size_t> vNext(vTracks.size(), 0);
    for (size_t t = 0; t < vTracks.size(); ++t)
        if (!vTracks[t].empty()) heads.push({vTracks[t][0].dwTime, t});
    std::vector<const tNode*> vEvents;
    vEvents.reserve(nCount);
    while (vEvents.size() < nCount && !heads.empty()) {
        size_t t = heads.top().second;
        heads.pop();
        vEvents.push_back(&vTracks[t][vNext[t]]);
        if (++vNext[t] < vTracks[t].size()) heads.push({vTracks[t][vNext[t]].dwTime, t});
    }
    return vEvents;
}

bool cSmfFile::WriteImage(const uint8_t* pData, const std::vector<const tNode*>& vEvents)
{
    std::vector<uint8_t> vImage(kImageHeader);
    std::memcpy(vImage.data(), "MThd\0\0\0\x06\0\0\0\x01", 12);
    vImage[12] = pData[12]; // division, as in the source
    vImage[13] = pData[13];
    std::memcpy(vImage.data() + 14, "MTrk", 4);
    uint32_t dwPrev = 0;
    for (const tNode* pNode : vEvents) {
        uint8_t var[4];
        int n = WriteVarLen(var, pNode->dwTime - dwPrev);
        if (n == 0) {
            // A gap of 2^28 ticks or more (or times that wrapped) cannot be written.
            LogReport("Midi %s Init \x8e\x9e\x8a\xd4\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xe9", m_strName.c_str()); // 時間が長すぎる
            return false;
        }
        dwPrev = pNode->dwTime;
        vImage.insert(vImage.end(), var, var + n);
        vImage.push_back(pNode->nStatus);
        vImage.insert(vImage.end(), pNode->pBytes, pNode->pBytes + pNode->nLength);
    }
    uint32_t nLength = uint32_t(vImage.size() - kImageHeader);
    vImage[18] = uint8_t(nLength >> 24);
    vImage[19] = uint8_t(nLength >> 16);
    vImage[20] = uint8_t(nLength >> 8);
    vImage[21] = uint8_t(nLength);
    m_vImage = std::move(vImage);
    return true;
}
