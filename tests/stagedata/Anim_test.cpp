#include "stagedata/Anim.h"

#include <gtest/gtest.h>

#include "RecordBytes.h"

using namespace rec_bytes;

namespace {

const std::string kStand = "\x97\xA7\x82\xBF";                 // 立ち
const std::string kFly = "\x94\xF2\x8D\x73";                   // 飛行
const std::string kFlyMove = "\x94\xF2\x8D\x73\x88\xDA\x93\xAE"; // 飛行移動

void Frame(cByteWriter& w, int32_t nCell, int32_t nTime, int32_t bLock)
{
    w.Count(3).I32(nCell).I32(nTime).I32(bLock).Count(0);
}

void Anim(cByteWriter& w, int32_t v, const std::string& strName, int nFrames)
{
    if (v >= 55) w.Count(3).I16(7).I8(0).I16(9);
    else w.Count(0);
    w.Count(1).Str(strName).Count(nFrames);
    for (int i = 0; i < nFrames; ++i) Frame(w, i, 2 + i, i == 1);
}

std::string AnimSetBytes(int32_t v, int nAnims)
{
    cByteWriter w;
    w.Version(v);
    w.Count(v >= 119 ? 3 : 2).I32(1).I32(2);
    if (v >= 119) w.I32(3);
    w.Count(1).Str("set").Count(nAnims);
    for (int i = 0; i < nAnims; ++i) Anim(w, v, "a" + std::to_string(i), 1);
    return w.Data();
}

TEST(Anim, NewAnimationHasOneFrameOfTime1)
{
    cAnim anim;
    ASSERT_EQ(anim.m_vFrame.size(), 1u);
    EXPECT_EQ(anim.m_vFrame[0].m_nTime, 1);
    EXPECT_EQ(anim.m_nSetting2, 1);
    anim.m_vFrame.resize(4);
    anim.m_nSetting2 = 0;
    anim.SetDefaults();
    EXPECT_EQ(anim.m_vFrame.size(), 1u);
    EXPECT_EQ(anim.m_nSetting2, 1);
}

TEST(Anim, FramesAndSettingsByVersion)
{
    for (int32_t v : {54, 55}) {
        SCOPED_TRACE(v);
        cByteWriter w;
        w.Version(v);
        Anim(w, v, "walk", 3);
        cAnim anim;
        ASSERT_EQ(LoadBytes(anim, w.Data()), 1);
        EXPECT_EQ(anim.m_strName, "walk");
        ASSERT_EQ(anim.m_vFrame.size(), 3u);
        EXPECT_EQ(anim.m_vFrame[2].m_nCell, 2);
        EXPECT_EQ(anim.m_vFrame[2].m_nTime, 4);
        EXPECT_EQ(anim.m_vFrame[1].m_bLock, 1);
        // Below 55 the settings are not in the file: setting 2 keeps its default 1.
        EXPECT_EQ(anim.m_nSetting1, v >= 55 ? 7 : 0);
        EXPECT_EQ(anim.m_nSetting2, v >= 55 ? 0 : 1);
        EXPECT_EQ(anim.m_nSetting3, v >= 55 ? 9 : 0);
    }
}

TEST(AnimSet, OldSetsHoldExactlyTheFourBaseAnimations)
{
    struct {
        int32_t nVersion;
        int nAnims;
        size_t nLoaded;
        bool bRenamed;
    } const cases[] = {
        {118, 6, 4, true}, {118, 2, 4, true}, {127, 5, 4, true}, {127, 0, 4, true},
        {128, 2, 2, false}, {128, 6, 6, false}, {834, 0, 0, false},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(::testing::Message() << tc.nVersion << "/" << tc.nAnims);
        cAnimSet set;
        ASSERT_EQ(LoadBytes(set, AnimSetBytes(tc.nVersion, tc.nAnims)), 1);
        ASSERT_EQ(set.m_vAnim.size(), tc.nLoaded);
        EXPECT_EQ(set.m_strName, "set");
        EXPECT_EQ(set.m_nOffset[1], 2);
        EXPECT_EQ(set.m_nOffset[2], tc.nVersion >= 119 ? 3 : 0);
        if (tc.nLoaded == 0) continue;
        EXPECT_EQ(set.m_vAnim[0].m_strName, tc.nAnims > 0 ? "a0" : "");
        if (tc.bRenamed) {
            EXPECT_EQ(set.m_vAnim[2].m_strName, kFly);
            EXPECT_EQ(set.m_vAnim[3].m_strName, kFlyMove);
            // Added entries are default animations with one frame.
            EXPECT_EQ(set.m_vAnim[3].m_vFrame.size(), 1u);
        } else {
            EXPECT_EQ(set.m_vAnim.back().m_strName, "a" + std::to_string(tc.nAnims - 1));
        }
    }
}

// A set the file ends inside is read as far as it goes and then brought to the
// four base animations as a whole one is.
TEST(AnimSet, OldSetsCutShortAreStillBroughtToTheFourBaseAnimations)
{
    struct {
        int32_t nVersion;
        size_t nLoaded;
        bool bRenamed;
    } const cases[] = {{118, 4, true}, {127, 4, true}, {128, 3, false}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.nVersion);
        const std::string bytes = AnimSetBytes(tc.nVersion, 3);
        cAnimSet set;
        // Cut inside the last frame of the third animation.
        EXPECT_EQ(LoadBytes(set, bytes.substr(0, bytes.size() - 3)), 0);
        ASSERT_EQ(set.m_vAnim.size(), tc.nLoaded);
        EXPECT_EQ(set.m_vAnim[0].m_strName, "a0");
        EXPECT_EQ(set.m_vAnim[1].m_strName, "a1");
        EXPECT_EQ(set.m_vAnim[2].m_strName, tc.bRenamed ? kFly : "a2");
        if (tc.bRenamed) {
            EXPECT_EQ(set.m_vAnim[3].m_strName, kFlyMove);
            EXPECT_EQ(set.m_vAnim[3].m_vFrame.size(), 1u);
        }
    }
    // Cut right after the set's own block: no animation read, four defaults.
    cByteWriter w;
    w.Version(118).Count(2).I32(1).I32(2).Count(1).Str("set");
    cAnimSet set;
    EXPECT_EQ(LoadBytes(set, w.Data()), 0);
    ASSERT_EQ(set.m_vAnim.size(), 4u);
    EXPECT_EQ(set.m_vAnim[0].m_strName, "");
    EXPECT_EQ(set.m_vAnim[2].m_strName, kFly);
    EXPECT_EQ(set.m_vAnim[3].m_strName, kFlyMove);
}

TEST(AnimSet, DefaultSetAndRoundTrip)
{
    cAnimSet set;
    EXPECT_EQ(set.m_nOffset[0], 4);
    EXPECT_EQ(set.m_nOffset[1], 8);
    EXPECT_EQ(set.m_nOffset[2], 0);
    set.SetDefaults();
    ASSERT_EQ(set.m_vAnim.size(), 4u);
    EXPECT_EQ(set.m_vAnim[0].m_strName, kStand);
    EXPECT_EQ(set.m_vAnim[1].m_strName, kStand + "\x88\xDA\x93\xAE"); // 立ち移動
    EXPECT_EQ(set.m_vAnim[3].m_strName, kFlyMove);

    const std::string bytes = AnimSetBytes(834, 3);
    cAnimSet loaded;
    ASSERT_EQ(LoadBytes(loaded, bytes), 1);
    EXPECT_EQ(SaveBytes(loaded), bytes);
}

TEST(IntPairRec, ListsDefaultTheSecondTo1)
{
    cByteWriter w;
    w.Version(834).Count(3);
    w.Count(2).I32(5).I32(6).Count(0);
    w.Count(1).I32(7).Count(0); // an older layout with the first member only
    w.Count(0).Count(0);
    auto pFile = OpenDataFileReadMemory(w.Data().data(), w.Size(), "pairs.dat");
    ASSERT_TRUE(pFile);
    cCheckedVector<cIntPairRec> vPair;
    EXPECT_EQ(LoadIntPairList(pFile, vPair), 1);
    EXPECT_EQ(CloseDataFile(pFile), 1);
    ASSERT_EQ(vPair.size(), 3u);
    EXPECT_EQ(vPair[0].m_nSecond, 6);
    EXPECT_EQ(vPair[1].m_nFirst, 7);
    EXPECT_EQ(vPair[1].m_nSecond, 1);
    EXPECT_EQ(vPair[2].m_nFirst, 0);
    EXPECT_EQ(vPair[2].m_nSecond, 1);
    EXPECT_EQ(cIntPairRec().m_nSecond, 0);
}

} // namespace
