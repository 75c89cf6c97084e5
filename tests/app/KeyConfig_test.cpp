#include "app/Input.h"
#include "app/KeyConfig.h"

#include "base/Log.h"
#include "platform/input.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The file written field by field, little-endian, independently of the reader.
struct tFileEntry {
    int32_t nDevice;
    uint16_t wCode;
};

void PutI32(std::string& s, int32_t n)
{
    for (int i = 0; i < 4; ++i) s.push_back(char((uint32_t(n) >> (8 * i)) & 0xFF));
}

void PutU16(std::string& s, uint16_t n)
{
    s.push_back(char(n & 0xFF));
    s.push_back(char(n >> 8));
}

std::string KeyConfigBytes(const tFileEntry (&entries)[12], int32_t nEntryCount, int32_t nJoyCount, int32_t bUse)
{
    std::string s;
    for (const auto& e : entries) {
        PutI32(s, e.nDevice);
        PutU16(s, e.wCode);
        PutU16(s, 0xCDCD); // unused, left as the tool wrote it
    }
    PutI32(s, nEntryCount);
    PutI32(s, nJoyCount);
    PutI32(s, bUse);
    return s;
}

const tFileEntry kCustom[12] = {
    {8, 'J'}, {8, 'L'}, {8, 'I'}, {8, 'K'}, {0, 0x0001}, {0, 0x0002}, {1, 256},
    {1, 2048}, {8, 0x20}, {8, 0x10}, {8, 0x0D}, {8, 0x1B},
};

class KeyConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string strLog = folder.Path() + "/Report_Game.txt";
        OpenReportLog(strLog.c_str());
    }
    std::string Log() const { return folder.ReadFile("Report_Game.txt"); }
    tw_test::cTempGameFolder folder;
    KEYCONFIG config{};
};

TEST_F(KeyConfigTest, MissingFileGivesDefaults)
{
    config.nJoyCount = 99;
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 0);
    SetDefaultKeyConfig(config);
    const uint16_t aCodes[12] = {37, 39, 38, 40, 90, 88, 67, 86, 65, 83, 68, 70};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(config.aEntry[i].nDevice, 8) << i;
        EXPECT_EQ(config.aEntry[i].wCode, aCodes[i]) << i;
    }
    EXPECT_EQ(config.nEntryCount, 12);
    EXPECT_EQ(config.nJoyCount, 1);
    EXPECT_EQ(config.bUseConfig, 0);
    EXPECT_EQ(Log(), "");
}

TEST_F(KeyConfigTest, CustomFileIsTakenAsItStands)
{
    folder.WriteFile("User_Data/keyconfig.DAT", KeyConfigBytes(kCustom, 10, 2, 1)); // any letter case
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(config.aEntry[i].nDevice, kCustom[i].nDevice) << i;
        EXPECT_EQ(config.aEntry[i].wCode, kCustom[i].wCode) << i;
    }
    EXPECT_EQ(config.aEntry[3].wUnused, 0xCDCD);
    EXPECT_EQ(config.nEntryCount, 10);
    EXPECT_EQ(config.nJoyCount, 2);
    EXPECT_EQ(config.bUseConfig, 1);
    EXPECT_EQ(Log(), "");

    // Bytes past 108 are not read.
    folder.WriteFile("User_Data/keyconfig.DAT", KeyConfigBytes(kCustom, 12, 3, 7) + "trailing");
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 1);
    EXPECT_EQ(config.nJoyCount, 3);
    EXPECT_EQ(config.bUseConfig, 7);
}

TEST_F(KeyConfigTest, ShortFileLeavesMissingFieldsZero)
{
    std::string bytes = KeyConfigBytes(kCustom, 12, 2, 1).substr(0, 102);
    folder.WriteFile("user_data/KeyConfig.dat", bytes);
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 1);
    EXPECT_EQ(config.aEntry[11].wCode, 0x1B);
    EXPECT_EQ(config.nEntryCount, 12);
    EXPECT_EQ(config.nJoyCount, 2); // low half 2, high half missing
    EXPECT_EQ(config.bUseConfig, 0); // so the fixed layout applies

    folder.WriteFile("user_data/KeyConfig.dat", "");
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 1);
    EXPECT_EQ(config.bUseConfig, 0);
    EXPECT_EQ(config.aEntry[0].nDevice, 0);
    // Nothing is reported for a short file.
    EXPECT_EQ(Log(), "");
}

// A folder in the file's place cannot be read: the defaults follow, and the
// only line is the path layer's refusal of what is not a regular file.
TEST_F(KeyConfigTest, AFolderInItsPlaceIsUnreadable)
{
    std::filesystem::create_directories(folder.Path() + "/user_data/KeyConfig.dat");
    EXPECT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 0);
    EXPECT_NE(Log().find("not a regular file"), std::string::npos) << Log();
    EXPECT_EQ(Log().find("KeyConfig.dat :"), std::string::npos) << Log();
}

TEST_F(KeyConfigTest, OddEntriesAreKeptAndNeverReadAsPressed)
{
    tFileEntry entries[12];
    for (int i = 0; i < 12; ++i) entries[i] = kCustom[i];
    entries[0] = {-3, 0x25};    // left: no such device
    entries[1] = {8, 0x1234};   // right: a key code past 255 (its low byte is '4')
    entries[2] = {16, 256};     // up: joystick 16, past the 16 that exist
    entries[3] = {8, 'K'};      // down
    entries[4] = {8, 0x20};     // button 1: Space, read only when the count allows
    // Two entries: the four directions still read, no buttons; 40 joysticks poll at most 16.
    folder.WriteFile("user_data/KeyConfig.dat", KeyConfigBytes(entries, 2, 40, 1));
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 1);
    EXPECT_EQ(config.aEntry[0].nDevice, -3);
    EXPECT_EQ(config.aEntry[1].wCode, 0x1234);
    EXPECT_EQ(config.aEntry[2].nDevice, 16);
    EXPECT_EQ(config.nEntryCount, 2);
    EXPECT_EQ(config.nJoyCount, 40);
    EXPECT_EQ(Log(), "");

    platform::test_input::ClearOverrides();
    platform::ReleaseAllKeys();
    platform::tJoyState joy; // every joystick at the far left with all buttons down
    joy.dwXpos = 0;
    joy.dwButtons = 0xFFFFFFFF;
    for (int n = 0; n < 16; ++n) platform::test_input::SetJoystick(n, &joy);
    for (int vk : {0x25, 0x27, int('4'), 0x20}) platform::test_input::SetKey(vk, true);
    KEYCONFIG saved = KeyConfig;
    KeyConfig = config;
    cInputState ctl;
    ctl.SetButtonMasks();
    EXPECT_EQ(ctl.UpdateConfigured(1, 60), 1);
    EXPECT_EQ(ctl.m_wDir, 0);
    EXPECT_EQ(ctl.m_nDirNumber, 5);
    EXPECT_EQ(ctl.m_wButton, 0);
    platform::test_input::SetKey('K', true);
    EXPECT_EQ(ctl.UpdateConfigured(1, 60), 1);
    EXPECT_EQ(ctl.m_wDir, 8);
    KeyConfig = saved;
    platform::test_input::ClearOverrides();
}

TEST_F(KeyConfigTest, UnusedLayoutIsKeptToo)
{
    tFileEntry entries[12] = {};
    entries[0] = {-1, 0xFFFF};
    folder.WriteFile("user_data/KeyConfig.dat", KeyConfigBytes(entries, 0, 0, 0));
    ASSERT_EQ(ReadKeyConfig("user_data\\KeyConfig.dat", config), 1);
    EXPECT_EQ(config.aEntry[0].nDevice, -1);
    EXPECT_EQ(config.nEntryCount, 0);
    EXPECT_EQ(Log(), "");
}

} // namespace
