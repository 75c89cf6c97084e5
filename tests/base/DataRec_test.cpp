#include "base/DataRec.h"

#include "platform/fs.h"
#include "support/ByteWriter.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using tw_test::cByteWriter;

namespace {

// The worked layout: one int32, two int16 (from a chosen version), one string.
class cSample : public cDataRec {
public:
    int32_t m_nA = 0;
    int16_t m_nB[2] = {0, 0};
    std::string m_strC;
    int32_t m_nSinceB = 0; // version from which m_nB is stored
    int m_nSetups = 0;

    explicit cSample(int32_t nSinceB = 0) : m_nSinceB(nSinceB)
    {
        SetupMembers(DATA_VERSION);
        Clear();
        m_nB[0] = 77;
        m_nB[1] = 88;
        m_nSetups = 0;
    }
    void SetupMembers(int32_t nVersion) override
    {
        ++m_nSetups;
        ResetMembers();
        AddMember(&m_nA);
        if (nVersion >= m_nSinceB) AddMember(m_nB, 2);
        AddString(&m_strC);
    }
};

std::vector<uint8_t> SaveToMemory(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    EXPECT_EQ(rec.Save(pFile.get()), 1);
    return pFile->Bytes();
}

int LoadFromMemory(cDataRec& rec, const std::string& bytes)
{
    cDataFile* pFile = OpenDataFileReadMemory(bytes.data(), bytes.size(), "test.dat");
    if (!pFile) return 0;
    int bOk = rec.Load(pFile);
    return CloseDataFile(pFile) && bOk;
}

cByteWriter WorkedExample(const std::string& strC)
{
    cByteWriter w;
    w.Version(834).Count(2).I32(1).I16(2).I16(3).Count(1).Str(strC);
    return w;
}

TEST(DataRec, WorkedExampleByteExactBothWays)
{
    tw_test::cTempGameFolder folder;
    for (const std::string strC : {"abc", ""}) {
        cSample rec;
        rec.m_nA = 1;
        rec.m_nB[0] = 2;
        rec.m_nB[1] = 3;
        rec.m_strC = strC;
        ASSERT_EQ(rec.SaveFile("data\\..\\Sample.dat"), 1);
        std::string bytes = folder.ReadFile("Sample.dat");
        EXPECT_EQ(bytes.size(), strC.empty() ? 24u : 28u);
        EXPECT_EQ(bytes, WorkedExample(strC).Data());

        cSample back;
        folder.WriteFile("In.dat", WorkedExample(strC).Data());
        ASSERT_EQ(back.LoadFile("in.DAT"), 1);
        EXPECT_EQ(back.m_nA, 1);
        EXPECT_EQ(back.m_nB[0], 2);
        EXPECT_EQ(back.m_nB[1], 3);
        EXPECT_EQ(back.m_strC, strC);
        EXPECT_EQ(back.m_nSetups, 1); // current version: set up once, not again
    }
}

TEST(DataRec, OlderFileKeepsDefaultsOfLaterMembers)
{
    cSample rec(200);
    cByteWriter w;
    w.Version(150).Count(1).I32(9).Count(1).Str("x");
    ASSERT_EQ(LoadFromMemory(rec, w.Data()), 1);
    EXPECT_EQ(rec.m_nA, 9);
    EXPECT_EQ(rec.m_nB[0], 77);
    EXPECT_EQ(rec.m_nB[1], 88);
    EXPECT_EQ(rec.m_strC, "x");
    // Set up again for the current version: a save writes every member.
    cByteWriter want;
    want.Version(834).Count(2).I32(9).I16(77).I16(88).Count(1).Str("x");
    std::vector<uint8_t> saved = SaveToMemory(rec);
    EXPECT_EQ(std::string(saved.begin(), saved.end()), want.Data());
}

} // namespace
