#include "app/KeyConfig.h"

#include "platform/fs.h"

#include <cstdio>
#include <cstring>

KEYCONFIG KeyConfig{};

namespace {

// Arrows left, right, up, down, then Z X C V A S D F.
constexpr uint16_t kDefaultCodes[kMaxKeyEntries] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};

int32_t ReadI32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

void SetDefaultKeyConfig(KEYCONFIG& config)
{
    config = KEYCONFIG{};
    for (int i = 0; i < kMaxKeyEntries; ++i) config.aEntry[i] = KEYENTRY{kKeyDeviceKeyboard, kDefaultCodes[i], 0};
    config.nEntryCount = kMaxKeyEntries;
    config.nJoyCount = 1;
    config.bUseConfig = 0;
}

void ParseKeyConfig(const uint8_t* pBytes, size_t nSize, KEYCONFIG& config)
{
    uint8_t aImage[kKeyConfigSize] = {};
    if (pBytes && nSize) std::memcpy(aImage, pBytes, nSize < kKeyConfigSize ? nSize : kKeyConfigSize);
    config = KEYCONFIG{};
    for (int i = 0; i < kMaxKeyEntries; ++i) {
        config.aEntry[i].nDevice = ReadI32(aImage + 8 * i);
        config.aEntry[i].wCode = ReadU16(aImage + 8 * i + 4);
        config.aEntry[i].wUnused = ReadU16(aImage + 8 * i + 6);
    }
    config.nEntryCount = ReadI32(aImage + 96);
    config.nJoyCount = ReadI32(aImage + 100);
    config.bUseConfig = ReadI32(aImage + 104);
}

int ReadKeyConfig(const char* szName, KEYCONFIG& config)
{
    FILE* fp = platform::OpenFile(szName, "rb");
    if (!fp) return 0;
    uint8_t aImage[kKeyConfigSize];
    // A short file leaves the fields it lacks 0, without a word: the key
    // configuration is the user's own file, never one of the game's.
    size_t nRead = std::fread(aImage, 1, kKeyConfigSize, fp);
    std::fclose(fp);
    ParseKeyConfig(aImage, nRead, config);
    return 1;
}
