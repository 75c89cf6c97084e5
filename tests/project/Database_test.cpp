#include "project/Database.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "DbBytes.h"
#include "base/DataRec.h"
#include "support/TestEnv.h"

using namespace db_bytes;

namespace {

const std::string kNone = "\x82\xC8\x82\xB5";                                 // なし
const std::string kActionA = "\x83\x41\x83\x4E\x83\x56\x83\x87\x83\x93\x41"; // アクションA
const std::string kExplosion = "\x94\x9A\x94\xAD";                            // 爆発

// Reads list nList of db from file bytes; -1 when the file is refused at its version.
int ReadBytes(cDatabase& db, int32_t nList, const std::string& bytes)
{
    cDataFile* pFile = OpenDataFileReadMemory(bytes.data(), bytes.size(), cDatabase::FileName(nList));
    if (!pFile) return -1;
    int bOk = db.ReadListFile(nList, pFile);
    bOk = CloseDataFile(pFile) && bOk;
    return bOk;
}

std::string SaveBytes(cDatabase& db, int32_t nList)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!db.WriteList(nList, pFile.get())) return std::string();
    return std::string(pFile->Bytes().begin(), pFile->Bytes().end());
}

// Records of every list at data version v, as the editor would write them.
std::string AnimSetFile(int32_t v, int nSets = 2)
{
    std::vector<tAnimSet> vSets;
    for (int i = 0; i < nSets; ++i) {
        tAnimSet s;
        s.strName = "set" + std::to_string(i);
        s.nOffset[0] = 5;
        s.nOffset[2] = 9;
        for (int k = 0; k < 5; ++k) s.vAnims.push_back({"a" + std::to_string(k), 7, 0, 9, {{k, 2, 0}, {k + 1, 3, 1}}});
        vSets.push_back(s);
    }
    return File(v, vSets, AnimSet);
}

std::string AnimFile(int32_t v)
{
    return File(v, std::vector<tAnim>{{kNone, 0, 1, 0, {{0, 1, 0}}}, {kActionA, -2, 0, 300, {{3, 2, 0}, {4, 1, 1}}}, {"", 0, 1, 0, {}}},
                Anim);
}

std::string CharaBmpFile(int32_t v)
{
    return File(v, std::vector<tCharaBmp>{{}, {3, 1, 4, "sheet", "bmp\\chara_sp\\a.bmp"}}, CharaBmp);
}

std::string SwordFile(int32_t v, int nSwords = 2)
{
    std::vector<tSword> vSwords;
    for (int i = 0; i < nSwords; ++i)
        vSwords.push_back({i, "sword" + std::to_string(i), "l.bmp", "r.bmp", {{1, 2, 0, 1, 3, 4, 5, 6, 7, 30}, {-1, -2, 1, 0, 1, 0, 0, 8, 8, 40}}});
    return File(v, vSwords, Sword);
}

std::string EffectFile(int32_t v)
{
    return File(v, std::vector<tEffectAnim>{{}, {5, 48, 24, 1, kExplosion, "bmp\\effect\\e.bmp", {{0, 2}, {1, 1}, {2, 1}}}},
                EffectAnim);
}

std::string EffectDefFile(int32_t v, int32_t nKind0 = 1)
{
    return File(v, std::vector<tEffectDef>{{nKind0, {1, 2, 3, 4, 5}, "zero"}, {4, {10, 0, 32, 0, 7}, ""}, {13, {5, 6, 7, 8, 9}, kExplosion}},
                EffectDef);
}

std::string NamedFileFile(int32_t v)
{
    return File(v, std::vector<tNamedFile>{{}, {12, "jump", "wave\\jump.wav"}, {0, kExplosion, "x"}}, NamedFile);
}

std::string BgmFile(int32_t v)
{
    return File(v, std::vector<tBgm>{{}, {2, 40, "stage", "bgm\\stage.mid"}, {0, 100, "title", "bgm\\title.ogg"}}, Bgm);
}

std::string ListFile(int32_t nList, int32_t v)
{
    switch (nList) {
    case cDatabase::LIST_ANIMSET: return AnimSetFile(v);
    case cDatabase::LIST_ANIM: return AnimFile(v);
    case cDatabase::LIST_CHARA_BMP: return CharaBmpFile(v);
    case cDatabase::LIST_SWORD: return SwordFile(v);
    case cDatabase::LIST_EFFECT: return EffectFile(v);
    case cDatabase::LIST_CHARA_EFFECT:
    case cDatabase::LIST_SCR_EFFECT: return EffectDefFile(v);
    case cDatabase::LIST_PICTURE:
    case cDatabase::LIST_SOUND: return NamedFileFile(v);
    default: return BgmFile(v);
    }
}

// The host path of list n's file in a game folder.
std::string HostPath(int32_t nList)
{
    std::string str = cDatabase::FileName(nList);
    for (char& c : str)
        if (c == '\\') c = '/';
    return str;
}

TEST(Database, BuiltInEntries)
{
    cDatabase db;
    const uint32_t kSizes[cDatabase::LIST_COUNT] = {1, 2, 2, 1, 2, 2, 2, 2, 2, 2, 0, 0};
    for (int32_t i = 0; i < cDatabase::LIST_COUNT; ++i) EXPECT_EQ(db.Count(i), kSizes[i]) << "list " << i;

    const cAnimSet& set = db.m_vAnimSet[0];
    EXPECT_EQ(set.m_strName, "");
    EXPECT_EQ(set.m_nOffset[0], 4);
    EXPECT_EQ(set.m_nOffset[1], 8);
    EXPECT_EQ(set.m_nOffset[2], 0);
    ASSERT_EQ(set.m_vAnim.size(), 4u);
    EXPECT_EQ(set.m_vAnim[3].m_strName, "\x94\xF2\x8D\x73\x88\xDA\x93\xAE"); // 飛行移動
    EXPECT_EQ(db.m_vAnim[0].m_strName, kNone);
    EXPECT_EQ(db.m_vAnim[1].m_strName, kActionA);
    EXPECT_EQ(db.m_vAnim[1].m_vFrame.size(), 1u);
    EXPECT_EQ(db.m_vCharaBmp[1].m_nCellSize, 2);
    ASSERT_EQ(db.m_vSword[0].m_vFrame.size(), 1u);
    EXPECT_EQ(db.m_vSword[0].m_vFrame[0].m_bMirrorX, 1);
    EXPECT_EQ(db.m_vSword[0].m_vFrame[0].m_nTime, 1);
    ASSERT_EQ(db.m_vEffect[1].m_vFrame.size(), 1u);
    EXPECT_EQ(db.m_vEffect[1].m_vFrame[0].m_nFirst, 0);
    EXPECT_EQ(db.m_vEffect[1].m_vFrame[0].m_nSecond, 1);
    EXPECT_EQ(db.m_vEffect[1].m_nCellWidth, 32);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 1);
    EXPECT_EQ(db.m_vScrEffect[1].m_nKind, 1);
    EXPECT_EQ(db.m_vBgm[1].m_nVolume, 100);
}

// Bytes written field by field at 834 load and save back to the same bytes, for every file.
TEST(Database, EachFileSavesBackTheBytesItWasReadFrom)
{
    for (int32_t nList = 0; nList < cDatabase::kFiles; ++nList) {
        SCOPED_TRACE(cDatabase::FileName(nList));
        const std::string bytes = ListFile(nList, 834);
        cDatabase db;
        ASSERT_EQ(ReadBytes(db, nList, bytes), 1);
        EXPECT_EQ(SaveBytes(db, nList), bytes);
        cDatabase again;
        ASSERT_EQ(ReadBytes(again, nList, SaveBytes(db, nList)), 1);
        EXPECT_EQ(SaveBytes(again, nList), bytes);
    }
}

TEST(Database, ReadsTheMembersWhereTheTablesPutThem)
{
    cDatabase db;
    ASSERT_EQ(ReadBytes(db, cDatabase::LIST_EFFECT, EffectFile(834)), 1);
    const cEffectAnimDef& e = db.m_vEffect.At(1);
    EXPECT_EQ(e.m_nStored, 5);
    EXPECT_EQ(e.m_nCellWidth, 48);
    EXPECT_EQ(e.m_nCellHeight, 24);
    EXPECT_EQ(e.m_bScalable, 1);
    EXPECT_EQ(e.m_strName, kExplosion);
    ASSERT_EQ(e.m_vFrame.size(), 3u);
    EXPECT_EQ(e.m_vFrame[0].m_nSecond, 2);

    ASSERT_EQ(ReadBytes(db, cDatabase::LIST_SWORD, SwordFile(834)), 1);
    const cSwordFrame& f = db.m_vSword.At(1).m_vFrame.At(1);
    EXPECT_EQ(f.m_nOffsetX, -1);
    EXPECT_EQ(f.m_nOffsetY, -2);
    EXPECT_EQ(f.m_bMirrorX, 1);
    EXPECT_EQ(f.m_bMirrorY, 0);
    EXPECT_EQ(f.m_nPosition, 1);
    EXPECT_EQ(f.m_nWidth, 8);
    EXPECT_EQ(f.m_nTime, 40);
    EXPECT_EQ(db.m_vSword.At(1).m_strPictureRight, "r.bmp");

    ASSERT_EQ(ReadBytes(db, cDatabase::LIST_CHARA_BMP, CharaBmpFile(834)), 1);
    EXPECT_EQ(db.m_vCharaBmp.At(1).m_bOwnCellSize, 1);
    EXPECT_EQ(db.m_vCharaBmp.At(1).m_nCellSize, 4);
    EXPECT_EQ(db.m_vCharaBmp.At(1).m_strFile, "bmp\\chara_sp\\a.bmp");
}

TEST(Database, SwordTypesBefore828AreCutTo128)
{
    struct tCase {
        int32_t nVersion;
        int nInFile;
        size_t nLoaded;
    };
    for (const tCase& c : {tCase{827, 130, 128}, tCase{828, 130, 130}, tCase{827, 100, 100}}) {
        SCOPED_TRACE(c.nVersion);
        cDatabase db;
        ASSERT_EQ(ReadBytes(db, cDatabase::LIST_SWORD, SwordFile(c.nVersion, c.nInFile)), 1);
        ASSERT_EQ(db.m_vSword.size(), c.nLoaded);
        EXPECT_EQ(db.m_vSword.back().m_strName, "sword" + std::to_string(c.nLoaded - 1));
    }
}

TEST(Database, SwordFramesBefore138MirrorTheirXOffset)
{
    // 137: int32 8, x, y, position, source x and y, width, height, time, then int32 0.
    cByteWriter w;
    w.Version(137).Count(1);
    w.Count(0).Count(3).Str("old").Str("").Str("").Count(1);
    w.Count(8).I32(5).I32(6).I32(2).I32(10).I32(11).I32(12).I32(13).I32(14).Count(0);
    cDatabase db;
    ASSERT_EQ(ReadBytes(db, cDatabase::LIST_SWORD, w.Data()), 1);
    const cSwordFrame& f = db.m_vSword.At(0).m_vFrame.At(0);
    EXPECT_EQ(f.m_nOffsetX, 5);
    EXPECT_EQ(f.m_nOffsetY, 6);
    EXPECT_EQ(f.m_bMirrorX, 1);
    EXPECT_EQ(f.m_bMirrorY, 0);
    EXPECT_EQ(f.m_nPosition, 2);
    EXPECT_EQ(f.m_nSrcX, 10);
    EXPECT_EQ(f.m_nHeight, 13);
    EXPECT_EQ(f.m_nTime, 14);

    // From 138 the file's mirror values stay.
    cByteWriter w138;
    w138.Version(138).Count(1);
    Sword(w138, 138, {0, "new", "", "", {{5, 6, 0, 1, 2, 0, 0, 0, 0, 3}}});
    ASSERT_EQ(ReadBytes(db, cDatabase::LIST_SWORD, w138.Data()), 1);
    EXPECT_EQ(db.m_vSword.At(0).m_vFrame.At(0).m_bMirrorX, 0);
    EXPECT_EQ(db.m_vSword.At(0).m_vFrame.At(0).m_bMirrorY, 1);
}

// The editor's stored integer: from 151 (bitmaps 152) in the file, kept only from 153.
TEST(Database, StoredIntegerIsZeroBefore153)
{
    auto Stored = [](cDatabase& db, int32_t nList) {
        switch (nList) {
        case cDatabase::LIST_CHARA_BMP: return db.m_vCharaBmp.At(0).m_nStored;
        case cDatabase::LIST_SWORD: return db.m_vSword.At(0).m_nStored;
        case cDatabase::LIST_EFFECT: return db.m_vEffect.At(0).m_nStored;
        case cDatabase::LIST_PICTURE: return db.m_vPicture.At(0).m_nStored;
        case cDatabase::LIST_SOUND: return db.m_vSound.At(0).m_nStored;
        default: return db.m_vBgm.At(0).m_nStored;
        }
    };
    auto FileWithStored = [](int32_t nList, int32_t v) {
        switch (nList) {
        case cDatabase::LIST_CHARA_BMP: return File(v, std::vector<tCharaBmp>{{77, 0, 2, "", ""}}, CharaBmp);
        case cDatabase::LIST_SWORD: return File(v, std::vector<tSword>{{77, "", "", "", {tSwordFrame{}}}}, Sword);
        case cDatabase::LIST_EFFECT: return File(v, std::vector<tEffectAnim>{{77, 32, 32, 0, "", "", {{0, 1}}}}, EffectAnim);
        case cDatabase::LIST_PICTURE:
        case cDatabase::LIST_SOUND: return File(v, std::vector<tNamedFile>{{77, "", ""}}, NamedFile);
        default: return File(v, std::vector<tBgm>{{77, 100, "", ""}}, Bgm);
        }
    };
    for (int32_t nList : {cDatabase::LIST_CHARA_BMP, cDatabase::LIST_SWORD, cDatabase::LIST_EFFECT,
                          cDatabase::LIST_PICTURE, cDatabase::LIST_SOUND, cDatabase::LIST_BGM}) {
        for (int32_t v : {150, 152, 153, 834}) {
            SCOPED_TRACE(std::string(cDatabase::FileName(nList)) + " at " + std::to_string(v));
            cDatabase db;
            ASSERT_EQ(ReadBytes(db, nList, FileWithStored(nList, v)), 1);
            EXPECT_EQ(Stored(db, nList), v >= 153 ? 77 : 0);
        }
    }
}

TEST(Database, TunesBefore814PlayAtFullVolume)
{
    for (int32_t v : {150, 813, 814}) {
        SCOPED_TRACE(v);
        cDatabase db;
        ASSERT_EQ(ReadBytes(db, cDatabase::LIST_BGM, File(v, std::vector<tBgm>{{9, 40, "a", "a.mid"}, {9, 0, "b", "b.ogg"}}, Bgm)), 1);
        ASSERT_EQ(db.m_vBgm.size(), 2u);
        EXPECT_EQ(db.m_vBgm[0].m_nVolume, v >= 814 ? 40 : 100);
        EXPECT_EQ(db.m_vBgm[1].m_nVolume, v >= 814 ? 0 : 100);
        EXPECT_EQ(db.m_vBgm[0].m_nStored, v >= 153 ? 9 : 0);
        EXPECT_EQ(db.m_vBgm[1].m_strFile, "b.ogg");
    }
}

TEST(Database, EffectParametersRepairedBefore511)
{
    struct tCase {
        int32_t nList, nVersion, nKind;
        int32_t nParam3, nParam4; // as loaded; the file holds 90 and 91
    };
    const tCase kCases[] = {
        {cDatabase::LIST_CHARA_EFFECT, 510, 4, 90, 2},   {cDatabase::LIST_CHARA_EFFECT, 511, 4, 90, 91},
        {cDatabase::LIST_CHARA_EFFECT, 510, 5, 90, 2},   {cDatabase::LIST_CHARA_EFFECT, 510, 10, 2, 91},
        {cDatabase::LIST_CHARA_EFFECT, 510, 6, 90, 91},  {cDatabase::LIST_SCR_EFFECT, 510, 6, 90, 8},
        {cDatabase::LIST_SCR_EFFECT, 300, 7, 90, 10},    {cDatabase::LIST_SCR_EFFECT, 510, 10, 8, 91},
        {cDatabase::LIST_SCR_EFFECT, 300, 9, 90, 91},    {cDatabase::LIST_SCR_EFFECT, 511, 7, 90, 91},
        {cDatabase::LIST_SCR_EFFECT, 510, 4, 90, 91},
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(std::to_string(c.nList) + " at " + std::to_string(c.nVersion) + " kind " + std::to_string(c.nKind));
        // Entry 1 carries the case: entry 0 is the no-effect entry.
        const std::string bytes =
            File(c.nVersion, std::vector<tEffectDef>{{0, {}, ""}, {c.nKind, {1, 2, 3, 90, 91}, "e"}}, EffectDef);
        cDatabase db;
        ASSERT_EQ(ReadBytes(db, c.nList, bytes), 1);
        const cEffectDef& def = c.nList == cDatabase::LIST_CHARA_EFFECT ? static_cast<const cEffectDef&>(db.m_vCharaEffect.At(1))
                                                                      : db.m_vScrEffect.At(1);
        EXPECT_EQ(def.m_nKind, c.nKind);
        EXPECT_EQ(def.m_nParam[2], 3);
        EXPECT_EQ(def.m_nParam[3], c.nParam3);
        EXPECT_EQ(def.m_nParam[4], c.nParam4);
    }
}

// A file without records gives an empty list (the built-in entries go too),
// and the loader's own look-up of entry 0 of the effect lists is bounded.
TEST(Database, AFileWithoutRecordsGivesAnEmptyList)
{
    for (int32_t nList = 0; nList < cDatabase::kFiles; ++nList) {
        SCOPED_TRACE(cDatabase::FileName(nList));
        cByteWriter w;
        w.Version(834).Count(0);
        cDatabase db;
        ASSERT_EQ(ReadBytes(db, nList, ListFile(nList, 834)), 1);
        ASSERT_EQ(ReadBytes(db, nList, w.Data()), 1);
        EXPECT_EQ(db.Count(nList), 0u);
        // Written again: the count 0 and nothing more.
        auto pFile = cDataFile::OpenMemoryWrite();
        pFile->WriteInt32(834);
        ASSERT_EQ(db.WriteList(nList, pFile.get()), 1);
        EXPECT_EQ(std::string(pFile->Bytes().begin(), pFile->Bytes().end()), w.Data());
    }
}

// A count no memory could hold is refused; a count read before the end of
// the file is acted on: the list has its n records, those below both sizes
// read over the ones held, the rest new ones. One report line per cut file.
TEST(Database, BadCountsAreRefusedAndCutFilesKeepTheirCount)
{
    tw_test::cTempGameFolder folder;
    folder.OpenReport();

    // A count of 2^31 is refused before anything is made; the list stays as it was.
    cByteWriter huge;
    huge.Version(834).U32(0x80000000u);
    NamedFile(huge, 834, {1, "a", "a.wav"});
    cDatabase db;
    EXPECT_EQ(ReadBytes(db, cDatabase::LIST_SOUND, huge.Data()), 0);
    ASSERT_EQ(db.m_vSound.size(), 2u); // the built-in entries
    EXPECT_EQ(db.m_vSound[1].m_strName, "");

    // A count far beyond the bytes left: the first record read over the
    // built-in one, the second built-in one kept, the rest new.
    db.m_vSound[1].m_strName = "held";
    cByteWriter many;
    many.Version(834).Count(100000);
    NamedFile(many, 834, {1, "a", "a.wav"});
    EXPECT_EQ(ReadBytes(db, cDatabase::LIST_SOUND, many.Data()), 0);
    ASSERT_EQ(db.m_vSound.size(), 100000u);
    EXPECT_EQ(db.m_vSound[0].m_strName, "a");
    EXPECT_EQ(db.m_vSound[1].m_strName, "held");
    EXPECT_EQ(db.m_vSound[99999].m_strName, "");

    // Three sounds cut inside the third: the third keeps the file name it held.
    const std::string full = NamedFileFile(834);
    db.m_vSound[2].m_strFile = "kept.wav";
    EXPECT_EQ(ReadBytes(db, cDatabase::LIST_SOUND, full.substr(0, full.size() - 3)), 0);
    ASSERT_EQ(db.m_vSound.size(), 3u);
    EXPECT_EQ(db.m_vSound[1].m_strFile, "wave\\jump.wav");
    EXPECT_EQ(db.m_vSound[2].m_strName, kExplosion);
    EXPECT_EQ(db.m_vSound[2].m_strFile, "kept.wav");

    // A nested list cut short: both swords, the second with its two frames,
    // the second read as far as the file goes (its time not reached).
    const std::string swords = SwordFile(834, 2);
    EXPECT_EQ(ReadBytes(db, cDatabase::LIST_SWORD, swords.substr(0, swords.size() - 10)), 0);
    ASSERT_EQ(db.m_vSword.size(), 2u);
    ASSERT_EQ(db.m_vSword[1].m_vFrame.size(), 2u);
    EXPECT_EQ(db.m_vSword[1].m_vFrame[0].m_nTime, 30);
    EXPECT_EQ(db.m_vSword[1].m_vFrame[1].m_nTime, 1);

    // One line for each of the three Sound.dat files read, one for SwordType.dat.
    const std::string report = folder.ReportText();
    EXPECT_EQ(tw_test::CountOccurrences(report, "Sound.dat"), 3u);
    EXPECT_EQ(tw_test::CountOccurrences(report, "SwordType.dat"), 1u);
}

// The ten files of a game folder, each at version v unless a test changes one.
class cDatabaseFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.OpenReport();
        tw_test::TakeBoxes();
        for (int32_t i = 0; i < cDatabase::kFiles; ++i) m_folder.WriteFile(HostPath(i), ListFile(i, 834));
    }
    void TearDown() override { tw_test::TakeBoxes(); }

    tw_test::cTempGameFolder m_folder;
};

TEST_F(cDatabaseFolder, LoadsTheTenFilesAndAnswersTheDefinitionChecks)
{
    // Entry 0 of both effect files says kind 3; it loads as no effect.
    m_folder.WriteFile(HostPath(cDatabase::LIST_CHARA_EFFECT), EffectDefFile(834, 3));
    m_folder.WriteFile(HostPath(cDatabase::LIST_SCR_EFFECT), EffectDefFile(834, 3));
    // File names match in any letter case.
    m_folder.WriteFile("data/database/bgm.DAT", BgmFile(834));
    std::filesystem::remove(m_folder.Path() + "/" + HostPath(cDatabase::LIST_BGM));
    // A list saved by the tools' path reads back as written.
    {
        cDatabase tool;
        ASSERT_EQ(ReadBytes(tool, cDatabase::LIST_PICTURE, NamedFileFile(834)), 1);
        std::filesystem::remove(m_folder.Path() + "/" + HostPath(cDatabase::LIST_PICTURE));
        ASSERT_EQ(tool.SaveListFile(cDatabase::LIST_PICTURE, cDatabase::FileName(cDatabase::LIST_PICTURE)), 1);
        EXPECT_EQ(m_folder.ReadFile(HostPath(cDatabase::LIST_PICTURE)), NamedFileFile(834));
    }

    cDatabase db;
    ASSERT_EQ(db.LoadDatabases(), 1);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    const uint32_t kSizes[cDatabase::kFiles] = {2, 3, 2, 2, 2, 3, 3, 3, 3, 3};
    for (int32_t i = 0; i < cDatabase::kFiles; ++i) EXPECT_EQ(db.Count(i), kSizes[i]) << "list " << i;
    EXPECT_EQ(db.m_vAnimSet[1].m_vAnim.size(), 5u);
    EXPECT_EQ(db.m_vAnim[1].m_strName, kActionA);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vScrEffect[0].m_nKind, 0);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nParam[0], 1);
    EXPECT_EQ(db.m_vCharaEffect[2].m_nKind, 13);
    EXPECT_EQ(db.m_vBgm[1].m_nVolume, 40);

    // The definition checks count against the loaded lists.
    ASSERT_EQ(GetDbRefProvider() != nullptr, true);
    EXPECT_FALSE(IsDbRefOutOfRange(DB_SOUND, 2));
    EXPECT_TRUE(IsDbRefOutOfRange(DB_SOUND, 3));
    EXPECT_TRUE(IsDbRefOutOfRange(DB_SOUND, -1));
    EXPECT_FALSE(IsDbRefOutOfRange(DB_ANIMSET, 1));
    EXPECT_TRUE(IsDbRefOutOfRange(DB_ANIMSET, 2));
    std::vector<int32_t> vTimes;
    GetDbRefProvider()->GetSwordFrameTimes(1, vTimes);
    EXPECT_EQ(vTimes, (std::vector<int32_t>{30, 40}));
    // Until start-up sets the run's switches, test-play flows are kept.
    EXPECT_EQ(GetDbRefProvider()->IsTestPlay(), 1);
    db.SetPlayFlags(0, 1);
    EXPECT_EQ(GetDbRefProvider()->IsTestPlay(), 0);
    EXPECT_EQ(GetDbRefProvider()->KeepTestPlayFlows(), 1);
}

// Effect files without records: the lists are empty; entry 0, whose kind the
// loading sets to 0, is not there, which the checked access reports once per list.
TEST_F(cDatabaseFolder, EmptyEffectFilesLoadAsEmptyLists)
{
    m_folder.OpenReport();
    cByteWriter w;
    w.Version(834).Count(0);
    m_folder.WriteFile(HostPath(cDatabase::LIST_CHARA_EFFECT), w.Data());
    m_folder.WriteFile(HostPath(cDatabase::LIST_SCR_EFFECT), w.Data());
    cDatabase db;
    ASSERT_EQ(db.LoadDatabases(), 1);
    EXPECT_EQ(db.Count(cDatabase::LIST_CHARA_EFFECT), 0u);
    EXPECT_EQ(db.Count(cDatabase::LIST_SCR_EFFECT), 0u);
    EXPECT_EQ(m_folder.ReportText(), "err V[0] ( 0 , " + std::to_string(sizeof(cCharaEffectDef)) + " )\nerr V[0] ( 0 , " +
                                         std::to_string(sizeof(cScrEffectDef)) + " )\n");
}

TEST_F(cDatabaseFolder, ANewerFileStopsTheLoadingWithItsBox)
{
    m_folder.WriteFile(HostPath(cDatabase::LIST_SWORD), SwordFile(835));
    cDatabase db;
    EXPECT_EQ(db.LoadDatabases(), 0);
    const auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_NE(vBoxes[0].strText.find("data\\database\\SwordType.dat"), std::string::npos);
    // "ソフトより上位のバージョンのファイルは使用できません。"
    EXPECT_NE(vBoxes[0].strText.find("\x83\x5C\x83\x74\x83\x67\x82\xE6\x82\xE8"), std::string::npos);
    // The lists before keep what they read; the others their built-in entries.
    EXPECT_EQ(db.Count(cDatabase::LIST_CHARA_BMP), 2u);
    EXPECT_EQ(db.m_vCharaBmp[1].m_strName, "sheet");
    EXPECT_EQ(db.Count(cDatabase::LIST_SWORD), 1u);
    EXPECT_EQ(db.m_vSword[0].m_strName, "");
    EXPECT_EQ(db.Count(cDatabase::LIST_BGM), 2u);
    EXPECT_EQ(db.m_vCharaEffect[0].m_nKind, 1);
    EXPECT_EQ(GetDbRefProvider(), nullptr);
}

TEST_F(cDatabaseFolder, AMissingFileStopsTheLoadingWithItsBox)
{
    std::filesystem::remove(m_folder.Path() + "/" + HostPath(cDatabase::LIST_PICTURE));
    cDatabase db;
    EXPECT_EQ(db.LoadDatabases(), 0);
    const auto vBoxes = tw_test::TakeBoxes();
    ASSERT_EQ(vBoxes.size(), 1u);
    EXPECT_NE(vBoxes[0].strText.find("data\\database\\Picture.dat"), std::string::npos);
    EXPECT_EQ(vBoxes[0].strText.find("\x83\x5C\x83\x74\x83\x67"), std::string::npos);
    EXPECT_EQ(db.Count(cDatabase::LIST_SCR_EFFECT), 3u);
    EXPECT_EQ(db.m_vScrEffect[0].m_nKind, 1);
}

TEST(Database, WorkCopiesMatchTheLoadedEffects)
{
    cDatabase db;
    ASSERT_EQ(ReadBytes(db, cDatabase::LIST_CHARA_EFFECT, EffectDefFile(834)), 1);
    ASSERT_EQ(ReadBytes(db, cDatabase::LIST_SCR_EFFECT, File(834, std::vector<tEffectDef>{{0, {}, ""}, {8, {1, 2, 3, 4, 5}, "s"}}, EffectDef)), 1);
    db.m_vCharaEffectWork.resize(9);
    db.MakeEffectWorkCopies();
    ASSERT_EQ(db.m_vCharaEffectWork.size(), db.m_vCharaEffect.size());
    ASSERT_EQ(db.m_vScrEffectWork.size(), 2u);
    for (size_t i = 0; i < db.m_vCharaEffect.size(); ++i) {
        EXPECT_EQ(db.m_vCharaEffectWork[i].m_nKind, db.m_vCharaEffect[i].m_nKind);
        EXPECT_EQ(std::vector<int32_t>(db.m_vCharaEffectWork[i].m_nParam, db.m_vCharaEffectWork[i].m_nParam + 5),
                  std::vector<int32_t>(db.m_vCharaEffect[i].m_nParam, db.m_vCharaEffect[i].m_nParam + 5));
        EXPECT_EQ(db.m_vCharaEffectWork[i].m_strName, db.m_vCharaEffect[i].m_strName);
    }
    EXPECT_EQ(db.m_vScrEffectWork[1].m_nKind, 8);
    // A copy is its own record: changing it leaves the loaded one alone.
    std::swap(db.m_vCharaEffectWork[1].m_nParam[2], db.m_vCharaEffectWork[1].m_nParam[3]);
    EXPECT_EQ(db.m_vCharaEffect[1].m_nParam[2], 32);
    EXPECT_EQ(SaveBytes(db, cDatabase::LIST_CHARA_EFFECT), EffectDefFile(834));
}

TEST(Database, FileNamesByList)
{
    EXPECT_STREQ(cDatabase::FileName(cDatabase::LIST_ANIMSET), "data\\database\\AnimeSet.dat");
    EXPECT_STREQ(cDatabase::FileName(cDatabase::LIST_BGM), "data\\database\\Bgm.dat");
    EXPECT_EQ(cDatabase::FileName(cDatabase::LIST_CHARA_EFFECT_WORK), nullptr);
    EXPECT_EQ(cDatabase::ListOfFileName("/tmp/x/ANIME.dat"), cDatabase::LIST_ANIM);
    EXPECT_EQ(cDatabase::ListOfFileName("data\\database\\Bmp_CharaExc.dat"), cDatabase::LIST_CHARA_BMP);
    EXPECT_EQ(cDatabase::ListOfFileName("Anime.dat.bak"), -1);
}

} // namespace
