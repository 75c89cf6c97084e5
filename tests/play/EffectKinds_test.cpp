// The effect kind tables against the kind lists: names as Shift-JIS bytes
// written out by hand, slots by kind, and the defaults that the definition
// records' repairs of old files rely on.
#include "play/EffectKinds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int32_t UsedSlots(const cParamSlot* p)
{
    int32_t n = 0;
    for (int32_t i = 0; i < 5; ++i) n += !p[i].m_strLabel.empty();
    return n;
}

} // namespace

TEST(EffectKinds, NamesAndLastEmptyEntries)
{
    // "破裂", "ぼかし", "移動", "モザイク" in Shift-JIS.
    EXPECT_EQ(std::string(CharaEffectNames[0]), "\x94\x6A\x97\xF4");
    EXPECT_EQ(std::string(CharaEffectNames[15]), "\x82\xDA\x82\xA9\x82\xB5");
    EXPECT_EQ(std::string(ScrEffectNames[0]), "\x88\xDA\x93\xAE");
    EXPECT_EQ(std::string(ScrEffectNames[12]), "\x83\x82\x83\x55\x83\x43\x83\x4E");
    EXPECT_STREQ(CharaEffectNames[16], "");
    EXPECT_STREQ(ScrEffectNames[13], "");
    EXPECT_STREQ(CharaEffectSpeedNotes[16], "");
    EXPECT_STREQ(ScrEffectSpeedNotes[13], "");
    // Two lines, "Direct3D有効時：" then "Direct3D無効時：": screen kind 9 is slow without Direct3D only.
    EXPECT_EQ(std::string(ScrEffectSpeedNotes[8]),
              "Direct3D\x97L\x8C\xF8\x8E\x9E\x81" "F\r\nDirect3D\x96\xB3\x8C\xF8\x8E\x9E\x81" "F\x92x\x82\xA2");
}

TEST(EffectKinds, SlotsByKind)
{
    // Kind 0 of both families: five empty slots; slot 1 of every other kind is the running time.
    for (const cParamSlot* p : {CharaEffectSlots(0), ScrEffectSlots(0), CharaEffectSlots(17), ScrEffectSlots(-1)}) {
        EXPECT_EQ(UsedSlots(p), 0);
        for (int32_t i = 0; i < 5; ++i) {
            EXPECT_EQ(p[i].m_nMin, 0);
            EXPECT_EQ(p[i].m_nMax, 0);
            EXPECT_EQ(p[i].m_nDefault, 0);
        }
    }
    const std::string strTime = "\x8E\xC0\x8D\x73\x8E\x9E\x8A\xD4(1/10s)";
    for (int32_t k = 1; k < kCharaEffectKinds; ++k) {
        EXPECT_EQ(CharaEffectSlots(k)[0].m_strLabel, strTime) << k;
        EXPECT_EQ(CharaEffectSlots(k)[0].m_nMin, 1);
        EXPECT_EQ(CharaEffectSlots(k)[0].m_nMax, 9999);
    }
    for (int32_t k = 1; k < kScrEffectKinds; ++k) EXPECT_EQ(ScrEffectSlots(k)[0].m_strLabel, strTime) << k;
    // Time and an interval in frames only.
    EXPECT_EQ(UsedSlots(CharaEffectSlots(6)), 2);
    EXPECT_EQ(UsedSlots(CharaEffectSlots(14)), 2);
    EXPECT_EQ(UsedSlots(ScrEffectSlots(8)), 2);
    EXPECT_EQ(CharaEffectSlots(14)[1].m_nDefault, 9999);
    // The move uses all five; the lens' offsets go below zero.
    EXPECT_EQ(UsedSlots(ScrEffectSlots(1)), 5);
    EXPECT_EQ(ScrEffectSlots(1)[1].m_nMin, -640);
    EXPECT_EQ(ScrEffectSlots(1)[3].m_nDefault, 640);
    EXPECT_EQ(ScrEffectSlots(12)[3].m_nMin, -320);
    EXPECT_EQ(ScrEffectSlots(12)[4].m_nMax, 240);
    EXPECT_EQ(CharaEffectSlots(12)[3].m_nMin, -16);
    EXPECT_EQ(ScrEffectSlots(11)[2].m_nMax, 6400);
    EXPECT_EQ(ScrEffectSlots(11)[2].m_nDefault, 1280);
}

// The slots the repairs of files before 511 fill, with these defaults.
TEST(EffectKinds, DefaultsOfTheRepairedSlots)
{
    struct Row {
        bool bChara;
        int32_t nKind, nSlot, nDefault;
    } rows[] = {{true, 4, 4, 2}, {true, 5, 4, 2}, {true, 10, 3, 2}, {false, 6, 4, 8}, {false, 7, 4, 10}, {false, 10, 3, 8}};
    for (const Row& r : rows) {
        const cParamSlot* p = r.bChara ? CharaEffectSlots(r.nKind) : ScrEffectSlots(r.nKind);
        EXPECT_EQ(p[r.nSlot].m_nDefault, r.nDefault) << r.bChara << " " << r.nKind;
    }
}
