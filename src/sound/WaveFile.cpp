// ReadWaveFile: a RIFF "WAVE" file of PCM samples into a WAVEDATA.
#include "sound/SoundEffect.h"

#include "base/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kWave = platform::MakeFourCC('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = platform::MakeFourCC('f', 'm', 't', ' ');
constexpr uint32_t kData = platform::MakeFourCC('d', 'a', 't', 'a');

// "%s の読み込みに失敗しました…\n不正なファイルです。"
constexpr const char* kNotWaveText = "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82"
                                     "\xDC\x82\xB5\x82\xBD\x81" "c\n\x95s\x90\xB3\x82\xC8\x83t\x83@\x83" "C\x83\x8B"
                                     "\x82\xC5\x82\xB7\x81" "B";
// "%s の読み込みに失敗しました…\n対応していない形式か、不正なwavファイルです。\n本ソフトではPCM形式のみ再生できます。"
constexpr const char* kBadFormatText =
    "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "c\n"
    "\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x8C`\x8E\xAE\x82\xA9\x81" "A\x95s\x90\xB3\x82\xC8"
    "wav\x83t\x83@\x83" "C\x83\x8B\x82\xC5\x82\xB7\x81" "B\n\x96{\x83\\\x83t\x83g\x82\xC5\x82\xCDPCM\x8C`\x8E\xAE"
    "\x82\xCC\x82\xDD\x8D\xC4\x90\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81" "B";
// "%s の読み込みに失敗しました…\nPCM形式以外の形式です。\n本ソフトではPCM形式のみ再生できます。"
constexpr const char* kNotPcmText =
    "%s \x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "c\n"
    "PCM\x8C`\x8E\xAE\x88\xC8\x8AO\x82\xCC\x8C`\x8E\xAE\x82\xC5\x82\xB7\x81" "B\n\x96{\x83\\\x83t\x83g\x82\xC5\x82"
    "\xCDPCM\x8C`\x8E\xAE\x82\xCC\x82\xDD\x8D\xC4\x90\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81" "B";

bool ReadWave(platform::cMmioFile& mmio, const char* szFileName, WAVEDATA& wave)
{
    platform::tMmChunk riff;
    riff.fccType = kWave;
    if (!mmio.Descend(riff, nullptr, platform::cMmioFile::kFindRiff)) {
        LogBoth(kNotWaveText, szFileName);
        return false;
    }

    platform::tMmChunk fmt;
    fmt.ckid = kFmt;
    if (!mmio.Descend(fmt, &riff, platform::cMmioFile::kFindChunk)) return false;
    uint8_t formatBytes[platform::kWaveFormatBytes] = {};
    if (fmt.cksize > platform::kWaveFormatBytes ||
        mmio.Read(formatBytes, int32_t(fmt.cksize)) != int32_t(fmt.cksize)) {
        LogBoth(kBadFormatText, szFileName);
        return false;
    }
    platform::ReadWaveFormat(formatBytes, fmt.cksize, wave.format);
    if (wave.format.wFormatTag != platform::WAVE_FORMAT_PCM) {
        LogBoth(kNotPcmText, szFileName);
        return false;
    }

    mmio.Ascend(fmt);
    platform::tMmChunk data;
    data.ckid = kData;
    if (!mmio.Descend(data, &riff, platform::cMmioFile::kFindChunk)) return false;
    // A size that claims more than the file holds plays what is there.
    uint32_t nSize = uint32_t(std::min<size_t>(data.cksize, mmio.BytesLeft()));
    if (nSize == 0) return false;
    uint8_t* pData = static_cast<uint8_t*>(std::malloc(nSize));
    if (!pData) return false;
    mmio.Read(pData, int32_t(nSize));
    wave.data = pData;
    wave.size = nSize;
    return true;
}

} // namespace

bool ReadWaveFile(const char* szFileName, WAVEDATA& wave)
{
    std::memset(&wave.format, 0, sizeof wave.format);
    platform::cMmioFile mmio;
    if (!mmio.Open(szFileName ? szFileName : "")) return false;
    return ReadWave(mmio, szFileName, wave);
}

bool ReadWaveBytes(const uint8_t* pBytes, size_t nSize, const char* szFileName, WAVEDATA& wave)
{
    std::memset(&wave.format, 0, sizeof wave.format);
    platform::cMmioFile mmio;
    mmio.OpenMemory(pBytes, nSize);
    return ReadWave(mmio, szFileName, wave);
}

void FreeWaveData(WAVEDATA& wave)
{
    std::free(wave.data);
    wave.data = nullptr;
    wave.size = 0;
}
