// The standard MIDI file reader and the stream-event builder on hostile bytes:
// every image that is accepted is converted buffer by buffer to its end.
#include "platform/midi.h"
#include "sound/MidiStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

class cFuzzSmf : public cSmfFile {
public:
    cFuzzSmf() = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    cFuzzSmf smf;
    if (!smf.CheckHeader(pData, nSize)) return 0;
    const std::vector<uint8_t>& vImage = smf.Image();
    if (!cMidiStream::CheckEvents(vImage)) return 0;
    std::vector<char> vBuffer(cMidiStream::kBufferSize);
    platform::MIDIHDR hdr{};
    hdr.lpData = vBuffer.data();
    hdr.dwBufferLength = cMidiStream::kBufferSize;
    uint32_t nPos = cSmfFile::kImageHeader;
    uint32_t dwCarry = 0;
    uint32_t nEnd = uint32_t(vImage.size());
    while (nPos < nEnd) {
        uint32_t n = cMidiStream::BuildEvents(vImage.data(), nEnd, nPos, hdr, dwCarry);
        if (n == 0 && hdr.dwBytesRecorded == 0) __builtin_trap(); // no progress: a player would stall
        if (hdr.dwBytesRecorded > hdr.dwBufferLength) __builtin_trap();
        nPos += n;
    }
    return 0;
}
