// Standard MIDI files of format 0 or 1, rebuilt in memory as one format-0
// track with the events of every track merged by time and a status byte
// before every event.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/wave.h"

// Variable-length quantities: ReadVarLen gives the bytes read (1 to 4), 0 when
// all four carry the continuation bit or the bytes end first; WriteVarLen the
// bytes written, 0 (nothing written) from 2^28 on.
int ReadVarLen(const uint8_t* pBytes, size_t nAvail, uint32_t& dwValue);
int WriteVarLen(uint8_t* pBytes, uint32_t dwValue);

class cSmfFile {
public:
    static constexpr uint32_t kImageHeader = 22; // the events start here
    // Files are read whole, bounded as sound effects are; a larger one is
    // refused before anything is allocated.
    static constexpr size_t kMaxFileBytes = platform::cMmioFile::kMaxFileBytes;

    explicit cSmfFile(const char* szFileName);
    virtual ~cSmfFile() = default;
    cSmfFile(const cSmfFile&) = delete;
    cSmfFile& operator=(const cSmfFile&) = delete;

    bool HasImage() const { return !m_vImage.empty(); }
    const std::vector<uint8_t>& Image() const { return m_vImage; }
    const std::string& Name() const { return m_strName; }

    // The reader core over bytes already read: the image, or false with a
    // report line naming the file.
    bool CheckHeader(const uint8_t* pData, size_t nSize);

protected:
    cSmfFile() = default; // nothing read yet (the reader core alone)

    struct tNode {
        uint32_t dwTime;       // absolute, in ticks
        uint8_t nStatus;
        const uint8_t* pBytes; // the event's bytes after the status
        uint32_t nLength;
    };
    using tTrack = std::vector<tNode>;

    void Load(const char* szFileName);
    bool BuildImage(const uint8_t* pData, size_t nSize);
    bool ParseTracks(const uint8_t* pData, size_t nSize, int nTracks, std::vector<tTrack>& vTracks, size_t& nCount);
    static std::vector<const tNode*> MergeTracks(const std::vector<tTrack>& vTracks, size_t nCount);
    bool WriteImage(const uint8_t* pData, const std::vector<const tNode*>& vEvents);

    std::vector<uint8_t> m_vImage; // empty: the file could not be read or was refused
    std::string m_strName;
};
