// OGG bytes through the OGG player: what it loads is played, looped and
// rewound through the mixer (offline: no device is opened; the decoder thread
// is given its time before each block, so a run repeats); what it refuses
// must leave nothing loaded and give its report line. Most inputs get their
// page checksums mended first, so mutations reach the Vorbis decoder instead
// of stopping at the first page whose checksum no longer fits.
#include "platform/audio.h"
#include "platform/audiomix.h"
#include "platform/oggplayer.h"
#include "platform/report.h"

#include "../tests/sound/MakeOgg.h" // the page checksum

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Writes the right checksum into every whole page that starts where the last one ended.
void MendPageChecksums(std::vector<uint8_t>& v)
{
    size_t p = 0;
    while (p + 27 <= v.size() && std::memcmp(v.data() + p, "OggS", 4) == 0) {
        size_t nSegs = v[p + 26];
        if (p + 27 + nSegs > v.size()) return;
        size_t nBody = 0;
        for (size_t i = 0; i < nSegs; ++i) nBody += v[p + 27 + i];
        size_t nPage = 27 + nSegs + nBody;
        if (p + nPage > v.size()) return;
        std::memset(v.data() + p + 22, 0, 4);
        uint32_t crc = ogg_test::OggPageCrc(v.data() + p, nPage);
        for (int b = 0; b < 4; ++b) v[p + 22 + size_t(b)] = uint8_t(crc >> (8 * b));
        p += nPage;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static int nReported = 0;
    static platform::cVoxPlayer* pPlayer = [] {
        platform::SetAudioOffline(true);
        platform::SetReportSink([](const std::string&) { ++nReported; });
        return new platform::cVoxPlayer;
    }();

    std::vector<uint8_t> vBytes(pData, pData + nSize);
    if (nSize % 4 != 0) MendPageChecksums(vBytes);
    int nBefore = nReported;
    bool bLoaded = pPlayer->LoadBytes(std::move(vBytes), "fuzz.ogg");
    if (bLoaded != pPlayer->IsLoaded()) __builtin_trap();
    if (!bLoaded) {
        if (nReported != nBefore + 1) __builtin_trap(); // a refusal is never silent
        return 0;
    }
    pPlayer->SetLoop(int(nSize % 3));
    pPlayer->Play();
    std::vector<int32_t> vMix(2 * 512);
    for (int i = 0; i < 8 && pPlayer->IsPlaying(); ++i) {
        pPlayer->WaitDecoderIdle();
        platform::MixAudioSources(vMix.data(), 512, i % 2 ? 44100 : 22050);
        if (i == 4) { // a rewind mid-tune
            pPlayer->Stop();
            pPlayer->Play();
        }
    }
    pPlayer->Stop();
    // The decoder reads ahead after the rewind and may meet a cut and report
    // it: that line belongs to this input, not to the next one's refusal.
    pPlayer->WaitDecoderIdle();
    return 0;
}
