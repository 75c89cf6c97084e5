// The key configuration "user_data\KeyConfig.dat": 108 bytes, read once at
// start-up and never written by the player.
#pragma once
#include <cstddef>
#include <cstdint>

// Device number of the keyboard; other numbers name joysticks from 0.
constexpr int32_t kKeyDeviceKeyboard = 8;
// Joystick codes for the axes; any other code is a mask of joystick buttons.
constexpr uint16_t kJoyXLow = 256;
constexpr uint16_t kJoyXHigh = 512;
constexpr uint16_t kJoyYLow = 1024;
constexpr uint16_t kJoyYHigh = 2048;

struct KEYENTRY {
    int32_t nDevice;
    uint16_t wCode;
    uint16_t wUnused;
};

// The exact image of the file, little-endian.
struct KEYCONFIG {
    KEYENTRY aEntry[12]; // left, right, up, down, then buttons 1 to 8
    int32_t nEntryCount;
    int32_t nJoyCount;
    int32_t bUseConfig; // 0: the fixed keys and joystick 0
};
static_assert(sizeof(KEYENTRY) == 8 && sizeof(KEYCONFIG) == 108);

constexpr size_t kKeyConfigSize = 108;
constexpr int32_t kMaxKeyEntries = 12;

extern KEYCONFIG KeyConfig;

// 0 when the file cannot be opened (the caller then sets the defaults), else 1.
// A short file leaves the missing fields 0. The record is taken as it stands:
// the update reads at most 12 entries and 16 joysticks, and an entry whose
// device or code names nothing there is never pressed.
int ReadKeyConfig(const char* szName, KEYCONFIG& config);
void SetDefaultKeyConfig(KEYCONFIG& config);

// The reader's core, on bytes already read: fills the record (zero first) from up to 108 bytes.
void ParseKeyConfig(const uint8_t* pBytes, size_t nSize, KEYCONFIG& config);
