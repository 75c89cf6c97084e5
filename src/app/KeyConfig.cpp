#include "app/KeyConfig.h"

#include "base/Log.h"
#include "platform/fs.h"

#include <cstdio>
#include <cstring>

KEYCONFIG KeyConfig{};

namespace {

// Arrows left, right, up, down, then Z X C V A S D F.
constexpr uint16_t kDefaultCodes[kMaxKeyEntries] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
constexpr const char* kEntryNames[kMaxKeyEntries] = {
    "left", "right", "up", "down", "button 1", "button 2",
    "button 3", "button 4", "button 5", "button 6", "button 7", "button 8"};

int32_t ReadI32(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Only a configured layout reads the entries and counts, so only it is checked.
int CheckKeyConfig(KEYCONFIG& config, const char* szName)
{
    if (!config.bUseConfig) return 0;
    int nFixed = 0;
    if (config.nEntryCount < 4 || config.nEntryCount > kMaxKeyEntries) {
        LogReport("%s : entry count %d is not 4 to 12; using 12", szName, config.nEntryCount);
        config.nEntryCount = kMaxKeyEntries;
        ++nFixed;
    }
    if (config.nJoyCount < 0 || config.nJoyCount > kMaxKeyJoysticks) {
        LogReport("%s : joystick count %d is not 0 to 16; using 1", szName, config.nJoyCount);
        config.nJoyCount = 1;
        ++nFixed;
    }
    for (int i = 0; i < kMaxKeyEntries; ++i) {
        KEYENTRY& entry = config.aEntry[i];
        bool bKnownDevice = entry.nDevice >= 0 && entry.nDevice < kMaxKeyJoysticks;
        bool bKeyInRange = entry.nDevice != kKeyDeviceKeyboard || entry.wCode <= 255;
        if (bKnownDevice && bKeyInRange) continue;
        if (!bKnownDevice)
            LogReport("%s : %s has unknown device %d; using the default key", szName, kEntryNames[i],
                      entry.nDevice);
        else
            LogReport("%s : %s has key code %u out of range; using the default key", szName, kEntryNames[i],
                      unsigned(entry.wCode));
        entry = KEYENTRY{kKeyDeviceKeyboard, kDefaultCodes[i], 0};
        ++nFixed;
    }
    return nFixed;
}

} // namespace

void SetDefaultKeyConfig(KEYCONFIG& config)
{
    config = KEYCONFIG{};
    for (int i = 0; i < kMaxKeyEntries; ++i) config.aEntry[i] = KEYENTRY{kKeyDeviceKeyboard, kDefaultCodes[i], 0};
    config.nEntryCount = kMaxKeyEntries;
    config.nJoyCount = 1;
    config.bUseConfig = 0;
}

int ParseKeyConfig(const uint8_t* pBytes, size_t nSize, KEYCONFIG& config, const char* szName)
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
    return CheckKeyConfig(config, szName ? szName : "KeyConfig");
}

int ReadKeyConfig(const char* szName, KEYCONFIG& config)
{
    FILE* fp = platform::OpenFile(szName, "rb");
    if (!fp) return 0;
    uint8_t aImage[kKeyConfigSize];
    size_t nRead = std::fread(aImage, 1, kKeyConfigSize, fp);
    std::fclose(fp);
    if (nRead < kKeyConfigSize)
        LogReport("%s : %u of %u bytes; the missing fields read as 0", szName, unsigned(nRead),
                  unsigned(kKeyConfigSize));
    ParseKeyConfig(aImage, nRead, config, szName);
    return 1;
}
