#include "base/DataRec.h"

#include "base/Log.h"
#include "platform/fs.h"
#include "support/ByteWriter.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// Every width, arrays, two strings, and a list of cSample after the block.
class cWide : public cDataRec {
public:
    int8_t m_c[3];
    uint8_t m_f;
    uint16_t m_w[2];
    uint32_t m_u;
    double m_d[2];
    std::string m_str1, m_str2;
    std::vector<cSample> m_vList;

    cWide()
    {
        SetupMembers(DATA_VERSION);
        Clear();
        m_f = 5;
        m_str2 = "default";
    }
    void SetupMembers(int32_t) override
    {
        ResetMembers();
        AddMember(m_c, 3);
        AddMember(&m_f);
        AddMember(m_w, 2);
        AddMember(&m_u);
        AddMember(m_d, 2);
        AddString(&m_str1);
        AddString(&m_str2);
    }
    int Load(cDataFile* pFile) override
    {
        int bOk = cDataRec::Load(pFile);
        return LoadRecordList(pFile, m_vList) && bOk;
    }
    int Save(cDataFile* pFile) override { return cDataRec::Save(pFile) && SaveRecordList(pFile, m_vList); }
};

std::string SaveToMemory(cDataRec& rec)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    EXPECT_EQ(rec.Save(pFile.get()), 1);
    return std::string(pFile->Bytes().begin(), pFile->Bytes().end());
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

// A cWide file with a two-element list, written field by field.
cByteWriter WideFile()
{
    cByteWriter w;
    w.Version(834).Count(5).I8(-1).I8(2).I8(-3).U8(200).U16(65535).U16(7).U32(0x89ABCDEF).F64(0.5).F64(-2.25);
    w.Count(2).Str("one").Str("");
    w.Count(2);
    w.Count(2).I32(10).I16(11).I16(12).Count(1).Str("p");
    w.Count(2).I32(20).I16(21).I16(22).Count(1).Str("q");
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

TEST(DataRec, EveryWidthAndNestedListFromIndependentBytes)
{
    cWide rec;
    ASSERT_EQ(LoadFromMemory(rec, WideFile().Data()), 1);
    EXPECT_EQ(rec.m_c[0], -1);
    EXPECT_EQ(rec.m_c[2], -3);
    EXPECT_EQ(rec.m_f, 200);
    EXPECT_EQ(rec.m_w[0], 65535);
    EXPECT_EQ(rec.m_w[1], 7);
    EXPECT_EQ(rec.m_u, 0x89ABCDEFu);
    EXPECT_EQ(rec.m_d[0], 0.5);
    EXPECT_EQ(rec.m_d[1], -2.25);
    EXPECT_EQ(rec.m_str1, "one");
    EXPECT_EQ(rec.m_str2, "");
    ASSERT_EQ(rec.m_vList.size(), 2u);
    EXPECT_EQ(rec.m_vList[1].m_nA, 20);
    EXPECT_EQ(rec.m_vList[1].m_nB[1], 22);
    EXPECT_EQ(rec.m_vList[1].m_strC, "q");
    EXPECT_EQ(SaveToMemory(rec), WideFile().Data());
}

// A block whose strings are all empty, and an empty list, replace what the record held
// (texts included) as a block with texts does; a block with fewer members keeps the rest.
TEST(DataRec, EmptyStringsAndListsReplaceWhatTheRecordHeld)
{
    for (int32_t nMembers : {5, 4}) {
        cWide rec;
        ASSERT_EQ(LoadFromMemory(rec, WideFile().Data()), 1);
        cByteWriter w;
        w.Version(834).Count(nMembers).I8(4).I8(5).I8(6).U8(7).U16(8).U16(9).U32(10);
        if (nMembers == 5) w.F64(1.5).F64(2.5);
        w.Count(2).Str("").Str("").Count(0);
        ASSERT_EQ(LoadFromMemory(rec, w.Data()), 1) << nMembers;
        EXPECT_EQ(rec.m_c[2], 6);
        EXPECT_EQ(rec.m_u, 10u);
        EXPECT_EQ(rec.m_d[1], nMembers == 5 ? 2.5 : -2.25);
        EXPECT_EQ(rec.m_str1, "");
        EXPECT_EQ(rec.m_str2, "");
        EXPECT_TRUE(rec.m_vList.empty());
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
    EXPECT_EQ(nFileVersion, 150);
    // Set up again for the current version: a save writes every member.
    cByteWriter want;
    want.Version(834).Count(2).I32(9).I16(77).I16(88).Count(1).Str("x");
    EXPECT_EQ(SaveToMemory(rec), want.Data());
}

// Before version 300 the second field was an int16 that is now dropped; its
// bytes are read and dropped.
class cReversed : public cDataRec {
public:
    int32_t m_nFirst = 0, m_nLast = 0;
    cReversed()
    {
        SetupMembers(DATA_VERSION);
        Clear();
        m_nLast = -1;
    }
    void SetupMembers(int32_t nVersion) override
    {
        ResetMembers();
        AddMember(&m_nFirst);
        if (nVersion < 300) AddDropped<int16_t>();
        AddMember(&m_nLast);
    }
};

TEST(DataRec, ReversedThresholdReadsAndDropsTheOldField)
{
    cReversed rec;
    cByteWriter w;
    w.Version(250).Count(3).I32(4).I16(0x5555).I32(6).Count(0);
    ASSERT_EQ(LoadFromMemory(rec, w.Data()), 1);
    EXPECT_EQ(rec.m_nFirst, 4);
    EXPECT_EQ(rec.m_nLast, 6);
    EXPECT_EQ(rec.Members().size(), 2u);
    cByteWriter want;
    want.Version(834).Count(2).I32(4).I32(6).Count(0);
    EXPECT_EQ(SaveToMemory(rec), want.Data());

    // The dropped field lies nowhere; the copy's own members are its own.
    cReversed old;
    old.SetupMembers(250);
    cReversed copy(old);
    ASSERT_EQ(copy.Members().size(), 3u);
    EXPECT_EQ(copy.Members()[1].pData, nullptr);
    EXPECT_EQ(copy.Members()[1].nWidth, 2);
    EXPECT_EQ(copy.Members()[2].pData, &copy.m_nLast);
    // A file cut inside the dropped field fails there.
    EXPECT_EQ(LoadFromMemory(rec, w.Data().substr(0, 4 + 4 + 4 + 1)), 0);
}

// A record that is itself a global lies close to other globals; the dropped
// entry of its copy must still lie nowhere, never in the copy.
cReversed g_globalOld;

TEST(DataRec, DroppedFieldOfAGlobalRecordStaysDropped)
{
    g_globalOld.SetupMembers(250);
    cReversed copy(g_globalOld);
    ASSERT_EQ(copy.Members().size(), 3u);
    EXPECT_EQ(copy.Members()[1].pData, nullptr);
    g_globalOld.SetupMembers(DATA_VERSION);
}

TEST(DataRec, NewerFileRefusedAndRecordUnchanged)
{
    tw_test::cTempGameFolder folder;
    folder.OpenReport();
    for (uint32_t nVersion : {835u, 0x80000000u, 0xFFFFFFFFu}) {
        cByteWriter w;
        w.U32(nVersion).Count(2).I32(1).I16(2).I16(3).Count(1).Str("abc");
        folder.WriteFile("New.dat", w.Data());
        cSample rec;
        rec.m_nA = 42;
        rec.m_strC = "keep";
        EXPECT_EQ(rec.LoadFile("New.dat"), 0) << nVersion;
        EXPECT_EQ(bNewerFile, 1);
        EXPECT_EQ(rec.m_nA, 42);
        EXPECT_EQ(rec.m_nB[0], 77);
        EXPECT_EQ(rec.m_strC, "keep");
        // Refused like a file that cannot be opened: the caller reports, not the reader.
        EXPECT_EQ(folder.ReportText(), "");
        // A missing file is not "newer".
        EXPECT_EQ(OpenDataFileRead("Missing.dat"), nullptr);
        EXPECT_EQ(bNewerFile, 0);
    }
    // An empty name means "err", which does not exist.
    cSample rec;
    EXPECT_EQ(rec.LoadFile(""), 0);
    EXPECT_EQ(rec.LoadFile(static_cast<const char*>(nullptr)), 0);
    folder.WriteFile("err", WorkedExample("e").Data());
    EXPECT_EQ(rec.LoadFile(""), 1);
    EXPECT_EQ(rec.m_strC, "e");
    EXPECT_EQ(rec.LoadFile(std::string(300, 'a')), 0);
}

TEST(DataRec, StringsLoseCarriageReturnsAndAreCutOnSave)
{
    cSample rec;
    cByteWriter w;
    w.Version(834).Count(0).Count(1).Str("line\r\nnext\r");
    ASSERT_EQ(LoadFromMemory(rec, w.Data()), 1);
    EXPECT_EQ(rec.m_strC, "line\nnext");

    bStripCR = 0;
    ASSERT_EQ(LoadFromMemory(rec, w.Data()), 1);
    EXPECT_EQ(rec.m_strC, "line\r\nnext\r");
    bStripCR = 1;
    rec.StripCR();
    EXPECT_EQ(rec.m_strC, "line\nnext");

    // A 0 byte inside: saved, and left in memory, cut there.
    rec.m_strC = std::string("ab\0cd", 5);
    cByteWriter want;
    want.Version(834).Count(2).I32(rec.m_nA).I16(77).I16(88).Count(1).Str("ab");
    EXPECT_EQ(SaveToMemory(rec), want.Data());
    EXPECT_EQ(rec.m_strC, "ab");

    // Longer than the format holds: cut to 5,119 bytes, never inside a
    // two-byte character (0x82 0xA0 is "あ").
    rec.m_strC = std::string(6000, 'a');
    SaveToMemory(rec);
    EXPECT_EQ(rec.m_strC.size(), 5119u);
    rec.m_strC = std::string(5118, 'a') + "\x82\xA0" + "zz";
    std::string bytes = SaveToMemory(rec);
    EXPECT_EQ(rec.m_strC, std::string(5118, 'a'));
    cSample back;
    ASSERT_EQ(LoadFromMemory(back, bytes), 1);
    EXPECT_EQ(back.m_strC, rec.m_strC);
}

// A string of any length is read; only the save is limited.
TEST(DataRec, StringsLongerThanTheSaveBufferAreReadWhole)
{
    for (size_t nLen : {size_t(5119), size_t(5120), size_t(6000), size_t(300000)}) {
        SCOPED_TRACE(nLen);
        std::string strLong(nLen, 'm');
        strLong[nLen - 1] = 'z';
        cByteWriter w;
        w.Version(834).Count(2).I32(5).I16(6).I16(7).Count(1).Str(strLong);
        cSample rec;
        ASSERT_EQ(LoadFromMemory(rec, w.Data()), 1);
        EXPECT_EQ(rec.m_strC, strLong);
        EXPECT_EQ(rec.m_nA, 5);
        // Saving still cuts to what the format's buffer holds.
        cByteWriter want;
        want.Version(834).Count(2).I32(5).I16(6).I16(7).Count(1).Str(strLong.substr(0, std::min<size_t>(nLen, 5119)));
        EXPECT_EQ(SaveToMemory(rec), want.Data());
    }
    // A length past the end of the file is refused, however the field reads.
    cByteWriter w;
    w.Version(834).Count(0).Count(1).StrRaw(6001, std::string(6000, 'm'));
    cSample rec;
    EXPECT_EQ(LoadFromMemory(rec, w.Data()), 0);
}

TEST(DataRec, ClearCopyFromAndCopiesDescribeTheirOwnMembers)
{
    cWide src;
    ASSERT_EQ(LoadFromMemory(src, WideFile().Data()), 1);
    const std::string srcBytes = SaveToMemory(src);

    auto inside = [](const cDataRec& rec, const void* pBegin, size_t nSize) {
        const char* p0 = static_cast<const char*>(pBegin);
        for (const DATAMEMBER& m : rec.Members()) {
            const char* p = static_cast<const char*>(m.pData);
            if (m.pOwner != &rec || p < p0 || p + m.nCount * m.nWidth > p0 + nSize) return false;
        }
        for (const DATASTRMEMBER& s : rec.StrMembers()) {
            const char* p = reinterpret_cast<const char*>(s.pString);
            if (s.pOwner != &rec || p < p0 || p + sizeof(std::string) > p0 + nSize) return false;
        }
        return !rec.Members().empty() && !rec.StrMembers().empty();
    };

    cWide copy(src); // copy construction
    EXPECT_TRUE(inside(copy, &copy, sizeof copy));
    cWide assigned;
    assigned = src; // assignment
    EXPECT_TRUE(inside(assigned, &assigned, sizeof assigned));
    // Changing the source afterwards must not reach the copies' tables.
    src.m_u = 1;
    src.m_str1 = "changed";
    copy.StripCR();
    EXPECT_EQ(SaveToMemory(copy), srcBytes);
    EXPECT_EQ(SaveToMemory(assigned), srcBytes);

    cWide other;
    other.CopyFrom(copy);
    other.m_vList = copy.m_vList; // lists are the derived record's own business
    EXPECT_EQ(SaveToMemory(other), srcBytes);

    other.Clear();
    for (int8_t c : other.m_c) EXPECT_EQ(c, 0);
    EXPECT_EQ(other.m_f, 0);
    EXPECT_EQ(other.m_w[0] | other.m_w[1], 0);
    EXPECT_EQ(other.m_u, 0u);
    EXPECT_EQ(other.m_d[0], 0.0);
    EXPECT_EQ(other.m_d[1], 0.0);
    EXPECT_EQ(other.m_str1, "");
    EXPECT_EQ(other.m_str2, "");

    // A record of another class is not copied over.
    cSample sample;
    sample.m_nA = 3;
    sample.CopyFrom(src);
    EXPECT_EQ(sample.m_nA, 3);

    // Elements of a growing vector are copied on reallocation: still their own.
    std::vector<cWide> v(1);
    for (int i = 0; i < 9; ++i) v.push_back(src);
    for (const cWide& rec : v) EXPECT_TRUE(inside(rec, &rec, sizeof rec));
}

std::string ReadHostFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long PeakResidentKb()
{
    std::ifstream in("/proc/self/status");
    std::string strLine;
    while (std::getline(in, strLine))
        if (strLine.rfind("VmHWM:", 0) == 0) return std::stol(strLine.substr(6));
    return 0;
}

TEST(DataRec, BrokenFilesFailCleanly)
{
    tw_test::cTempGameFolder folder;
    const std::string strLog = folder.Path() + "/Report.txt";
    ASSERT_EQ(OpenReportLog(strLog.c_str()), 1);

    const cByteWriter good = WideFile();
    struct tCase {
        std::string strWhat;
        std::string strBytes;
    };
    std::vector<tCase> vCases;
    // Cut at every field start and inside every field.
    for (size_t n = 0; n < good.Size(); ++n) vCases.push_back({"cut at " + std::to_string(n), good.Data().substr(0, n)});

    auto head = [] {
        cByteWriter w;
        w.Version(834);
        return w;
    };
    const int32_t kHuge = 0x7FFFFFFF;
    vCases.push_back({"member count 2^31-1", head().Count(kHuge).I32(0).Data()});
    vCases.push_back({"member count -1", head().Count(-1).I32(0).Data()});
    vCases.push_back({"surplus members", head().Count(7).Data() + std::string(64, '\x01')});
    vCases.push_back({"string count 2^31-1", head().Count(0).Count(kHuge).Data()});
    vCases.push_back({"string count -5", head().Count(0).Count(-5).Data()});
    vCases.push_back({"surplus strings", head().Count(0).Count(3).Str("a").Str("b").Str("c").Count(0).Data()});
    vCases.push_back({"L = -1", head().Count(0).Count(1).StrRaw(-1, "abc").Count(0).Data()});
    vCases.push_back({"L = 5121 one byte short", head().Count(0).Count(1).StrRaw(5121, std::string(5120, 'x')).Data()});
    vCases.push_back({"L huge", head().Count(0).Count(1).StrRaw(kHuge, "abc").Count(0).Data()});
    vCases.push_back({"L past the end", head().Count(0).Count(1).StrRaw(100, "abc").Data()});
    vCases.push_back({"list count 2^31-1", head().Count(0).Count(0).Count(kHuge).Data()});
    vCases.push_back({"list count -1", head().Count(0).Count(0).Count(-1).Data()});
    vCases.push_back({"list count above the bytes left", head().Count(0).Count(0).Count(3).Count(0).Count(0).Data()});
    vCases.push_back({"list element broken", head().Count(0).Count(0).Count(1).Count(9).Data()});

    for (const tCase& c : vCases) {
        SCOPED_TRACE(c.strWhat);
        folder.WriteFile("Broken.dat", c.strBytes);
        OpenReportLog(strLog.c_str());
        cWide rec;
        rec.m_u = 99;
        // A file that opens is read as far as it goes, one too short for a version too.
        bool bWhole = true;
        EXPECT_EQ(rec.LoadFile("Broken.dat", &bWhole), 1);
        EXPECT_FALSE(bWhole);
        // Set up for the current version again, whatever was read.
        EXPECT_EQ(rec.Members().size(), 5u);
        EXPECT_NE(ReadHostFile(strLog).find("\"Broken.dat\""), std::string::npos);
    }

    // What was read stays; what was not keeps its value.
    cWide rec;
    rec.m_u = 99;
    EXPECT_EQ(LoadFromMemory(rec, good.Data().substr(0, 4 + 4 + 3 + 1 + 2)), 0);
    EXPECT_EQ(rec.m_f, 200);
    EXPECT_EQ(rec.m_w[0], 65535); // of a member array, the elements before the end
    EXPECT_EQ(rec.m_w[1], 0);
    EXPECT_EQ(rec.m_u, 99u);
    EXPECT_EQ(rec.m_str2, "default");
    // Surplus members: refused before any byte lands in a member.
    rec.m_c[0] = 9;
    EXPECT_EQ(LoadFromMemory(rec, head().Count(7).Data() + std::string(64, '\x01')), 0);
    EXPECT_EQ(rec.m_c[0], 9);

    long nPeakKb = PeakResidentKb();
    EXPECT_GT(nPeakKb, 0);
    EXPECT_LT(nPeakKb, 256 * 1024);
}

// A file much larger than what the reader holds at once: fields and strings
// of every length cross its refills.
TEST(DataRec, LargeFileReadsWholeAndBrokenAtTheEnd)
{
    tw_test::cTempGameFolder folder;
    const int32_t kCount = 30000;
    cByteWriter w;
    w.Version(834).Count(5).I8(1).I8(2).I8(3).U8(4).U16(5).U16(6).U32(7).F64(8).F64(9);
    w.Count(2).Str(std::string(4000, 'L')).Str("");
    w.Count(kCount);
    for (int32_t i = 0; i < kCount; ++i)
        w.Count(2).I32(i).I16(static_cast<int16_t>(i)).I16(static_cast<int16_t>(-i)).Count(1).Str(std::string(
            static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26)));
    ASSERT_GT(w.Size(), size_t(1) << 20);
    folder.WriteFile("Large.dat", w.Data());

    cWide rec;
    ASSERT_EQ(rec.LoadFile("Large.dat"), 1);
    EXPECT_EQ(rec.m_str1, std::string(4000, 'L'));
    ASSERT_EQ(rec.m_vList.size(), static_cast<size_t>(kCount));
    for (int32_t i = 0; i < kCount; ++i) {
        const cSample& s = rec.m_vList[static_cast<size_t>(i)];
        ASSERT_EQ(s.m_nA, i);
        ASSERT_EQ(s.m_nB[0], static_cast<int16_t>(i));
        ASSERT_EQ(s.m_nB[1], static_cast<int16_t>(-i));
        ASSERT_EQ(s.m_strC, std::string(static_cast<size_t>(i % 97), static_cast<char>('a' + i % 26)));
    }

    // Cut inside the last element's int16 pair: everything before it is read.
    folder.WriteFile("Cut.dat", w.Data().substr(0, w.Size() - 4 - (kCount - 1) % 97 - 4 - 3));
    cWide cut;
    bool bWhole = true;
    EXPECT_EQ(cut.LoadFile("Cut.dat", &bWhole), 1);
    EXPECT_FALSE(bWhole);
    ASSERT_EQ(cut.m_vList.size(), static_cast<size_t>(kCount));
    EXPECT_EQ(cut.m_vList[kCount - 2].m_strC, rec.m_vList[kCount - 2].m_strC);
    EXPECT_EQ(cut.m_vList[kCount - 1].m_nA, kCount - 1);
    // Of the member array the file ends inside, the element before the end is read.
    EXPECT_EQ(cut.m_vList[kCount - 1].m_nB[0], static_cast<int16_t>(kCount - 1));
    EXPECT_EQ(cut.m_vList[kCount - 1].m_nB[1], 88);
}

// A list whose count was read before the end keeps that count: the elements
// the file holds are read (the one it ends in as far as it goes) and the rest
// are default elements; a list whose count is never reached keeps what it held.
TEST(DataRec, AListCutShortKeepsItsCount)
{
    const std::string head = WideFile().Data().substr(0, WideFile().Size() - 2 * 22 - 4);
    cByteWriter elem;
    elem.Count(2).I32(10).I16(11).I16(12).Count(1).Str("p"); // 22 bytes
    const std::string one = elem.Data();
    ASSERT_EQ(one.size(), 22u);
    auto withCount = [&](int32_t n, const std::string& strRest) {
        cByteWriter w;
        w.Count(n);
        return head + w.Data() + strRest;
    };
    const struct {
        const char* szWhat;
        std::string strBytes;
        size_t nList;
        int32_t nThirdA; // element 2: read as far as the file goes, or a default one
        int16_t nThirdB1;
        const char* szThirdC;
    } kCases[] = {
        {"count 5, two whole elements", withCount(5, one + one), 5, 0, 88, ""},
        {"count 1000, the third cut inside its string", withCount(1000, one + one + one.substr(0, 20)), 1000, 10, 12,
         ""},
        {"count 3, the third cut inside its members", withCount(3, one + one + one.substr(0, 9)), 3, 10, 88, ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        cWide rec;
        rec.m_vList.assign(7, cSample());
        rec.m_vList[4].m_nA = 44;
        EXPECT_EQ(LoadFromMemory(rec, c.strBytes), 0);
        EXPECT_EQ(rec.m_str1, "one");
        ASSERT_EQ(rec.m_vList.size(), c.nList);
        EXPECT_EQ(rec.m_vList[1].m_strC, "p");
        EXPECT_EQ(rec.m_vList[2].m_nA, c.nThirdA);
        EXPECT_EQ(rec.m_vList[2].m_strC, c.szThirdC);
        EXPECT_EQ(rec.m_vList[2].m_nB[1], c.nThirdB1);
        // The elements the file never reaches are new ones, whatever the list held.
        if (c.nList > 4) {
            EXPECT_EQ(rec.m_vList[4].m_nA, 0);
        }
        EXPECT_EQ(rec.m_vList.back().m_nB[1], 88);
        // Written back with the count it holds.
        cWide back;
        ASSERT_EQ(LoadFromMemory(back, SaveToMemory(rec)), 1);
        EXPECT_EQ(back.m_vList.size(), c.nList);
    }
    // The file ends before the list's count: the list is as it was.
    cWide rec;
    rec.m_vList.assign(7, cSample());
    EXPECT_EQ(LoadFromMemory(rec, head + "\x02\x00"), 0);
    EXPECT_EQ(rec.m_vList.size(), 7u);
}

// Only a regular file is a data file: a folder or a pipe in its place is a
// file that cannot be opened (the record unchanged), and the report names it.
TEST(DataRec, AFolderOrAPipeInPlaceOfADataFileCannotBeOpened)
{
    tw_test::cTempGameFolder folder;
    folder.OpenReport();
    std::filesystem::create_directory(folder.Path() + "/Folder.dat");
    ASSERT_EQ(::mkfifo((folder.Path() + "/Pipe.dat").c_str(), 0644), 0);
    for (const char* szName : {"Folder.dat", "Pipe.dat"}) {
        SCOPED_TRACE(szName);
        cSample rec;
        rec.m_nA = 5;
        EXPECT_EQ(rec.LoadFile(szName), 0);
        EXPECT_EQ(rec.m_nA, 5);
        EXPECT_EQ(tw_test::CountOccurrences(folder.ReportText(),
                                            std::string("refused path \"") + szName + "\": not a regular file"),
                  1u);
    }
}

// The block's own counts and string lengths, read before the end of the file,
// are acted on as they stand: a negative member or string count holds none and
// the reading goes on; a string of length 0 is empty. The strings of the table
// lose their carriage returns whatever the file held of them.
TEST(DataRec, TheBlockActsOnItsCountsAsTheyStand)
{
    tw_test::cTempGameFolder folder;
    auto head = [] {
        cByteWriter w;
        w.Version(834);
        return w;
    };
    auto members = [](cByteWriter w) {
        return w.Count(5).I8(-1).I8(2).I8(-3).U8(200).U16(65535).U16(7).U32(0x89ABCDEF).F64(0.5).F64(-2.25);
    };
    const struct {
        const char* szWhat;
        std::string strBytes;
        int bWhole;
        uint32_t nU;
        const char* szStr1;
        const char* szStr2;
        size_t nList;
        const char* szWhy; // the report line's reason, or null for none
    } kCases[] = {
        {"member count -1", head().Count(-1).Count(2).Str("a\r\nb").Str("c").Count(0).Data(), 1, 99, "a\nb", "c", 0,
         nullptr},
        {"string count -5", members(head()).Count(-5).Count(1).Count(0).Count(0).Data(), 1, 0x89ABCDEF, "held",
         "keep\nit", 1, nullptr},
        {"L = 0", head().Count(0).Count(2).StrRaw(0, "").Str("x").Count(0).Data(), 1, 99, "", "x", 0, nullptr},
        {"L = -1", head().Count(0).Count(2).StrRaw(-1, "").Str("x").Count(0).Data(), 0, 99, "held", "keep\nit", 0,
         "string length out of range"},
        {"cut inside the members", head().Count(5).I8(1).I8(2).Data(), 0, 99, "held", "keep\nit", 0,
         "the file ends early"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        folder.OpenReport();
        cWide rec;
        rec.m_u = 99;
        rec.m_str1 = "held";
        rec.m_str2 = "keep\r\nit";
        EXPECT_EQ(LoadFromMemory(rec, c.strBytes), c.bWhole);
        EXPECT_EQ(rec.m_u, c.nU);
        EXPECT_EQ(rec.m_str1, c.szStr1);
        EXPECT_EQ(rec.m_str2, c.szStr2);
        EXPECT_EQ(rec.m_vList.size(), c.nList);
        if (c.szWhy) {
            EXPECT_EQ(tw_test::CountOccurrences(folder.ReportText(), c.szWhy), 1u);
        } else {
            EXPECT_EQ(folder.ReportText(), "");
        }
    }
}

// A file too short to hold a version opens: nothing is read, no version is
// acted on, and one report line says where it ended.
TEST(DataRec, AFileShorterThanAVersionOpensAndReadsNothing)
{
    tw_test::cTempGameFolder folder;
    for (size_t nSize = 0; nSize < 4; ++nSize) {
        SCOPED_TRACE(nSize);
        folder.OpenReport();
        folder.WriteFile("Short.dat", std::string("\x96\x00\x00", nSize)); // the head of version 150
        cSample rec(200);
        rec.m_nA = 5;
        bool bWhole = true;
        EXPECT_EQ(rec.LoadFile("Short.dat", &bWhole), 1);
        EXPECT_FALSE(bWhole);
        EXPECT_EQ(nFileVersion, DATA_VERSION);
        EXPECT_EQ(rec.m_nA, 5);
        EXPECT_EQ(rec.m_nB[0], 77);
        EXPECT_EQ(rec.Members().size(), 2u);
        EXPECT_EQ(tw_test::CountOccurrences(folder.ReportText(), "\"Short.dat\" is broken at byte " +
                                                                     std::to_string(nSize) + ": the file ends early"),
                  1u);
    }
}

// Default elements a file does not hold take memory from one budget per file:
// a count whose elements cannot all be held is refused before anything is
// made, and lists cut inside one another make no more than the budget holds.
class cHeavy : public cDataRec {
public:
    static constexpr size_t kDefaultHeldBytes = cDataFile::kMaxUnheldBytes / 4;
    int32_t m_n = 0;
    std::vector<cHeavy> m_vChild;
    cHeavy()
    {
        SetupMembers(DATA_VERSION);
        Clear();
        m_n = 7;
    }
    void SetupMembers(int32_t) override
    {
        ResetMembers();
        AddMember(&m_n);
    }
    int Load(cDataFile* pFile) override
    {
        int bOk = cDataRec::Load(pFile);
        return LoadRecordList(pFile, m_vChild) && bOk;
    }
};

TEST(DataRec, DefaultElementsBeyondTheFileAreBoundedByMemory)
{
    tw_test::cTempGameFolder folder;
    const struct {
        const char* szWhat;
        std::string strBytes;
        size_t nList;
        int32_t nFirst; // element 0's value
        size_t nChildren; // of element 0
        size_t nRefused;  // report lines of a count refused
    } kCases[] = {
        // Three quarters of the budget: made, each a default element.
        {"count 3, nothing after", cByteWriter().Version(834).Count(0).Count(0).Count(3).Data(), 3, 7, 0, 0},
        // Beyond it: refused, the list keeps the two it held.
        {"count 4, nothing after", cByteWriter().Version(834).Count(0).Count(0).Count(4).Data(), 2, 1, 0, 1},
        // Element 0's own list, cut after its count, takes half for the two it
        // lacks; of the two elements the outer list still lacks, one fits.
        {"count 3 around a cut list of 3",
         cByteWriter().Version(834).Count(0).Count(0).Count(3).Count(1).I32(1).Count(0).Count(3).Data(), 2, 1, 3, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        folder.OpenReport();
        cHeavy rec;
        rec.m_vChild.resize(2);
        rec.m_vChild[0].m_n = 1;
        EXPECT_EQ(LoadFromMemory(rec, c.strBytes), 0);
        ASSERT_EQ(rec.m_vChild.size(), c.nList);
        EXPECT_EQ(rec.m_vChild[0].m_n, c.nFirst);
        EXPECT_EQ(rec.m_vChild[0].m_vChild.size(), c.nChildren);
        EXPECT_EQ(rec.m_vChild.back().m_n, 7);
        EXPECT_EQ(tw_test::CountOccurrences(folder.ReportText(), "count too large for memory"), c.nRefused);
    }
}

// A file that was not read whole (cut short, broken or newer) is never
// replaced before its old bytes are copied beside it; the copy is made once
// and never replaced by a later one. A file read whole is replaced as it is.
TEST(DataRec, AFileReadInPartIsKeptBeforeItIsReplaced)
{
    tw_test::cTempGameFolder folder;
    const std::string strLog = folder.Path() + "/Report.txt";
    ASSERT_EQ(OpenReportLog(strLog.c_str()), 1);
    const std::string whole = WorkedExample("abc").Data();
    const std::string cut = whole.substr(0, whole.size() - 3);
    std::string newer = whole;
    newer[0] = '\x43'; // 835

    const struct {
        const char* szWhat;
        std::string strBytes;
        int bLoads;
    } kCases[] = {{"cut", cut, 1}, {"newer", newer, 0}, {"no version", "\x42\x03", 1}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szWhat);
        folder.WriteFile("data/Rec.dat", c.strBytes);
        cSample rec;
        EXPECT_EQ(rec.LoadFile("DATA\\rec.dat"), c.bLoads); // any letter case names the file
        rec.m_strC = "new";
        ASSERT_EQ(rec.SaveFile("data\\Rec.dat"), 1);
        EXPECT_EQ(folder.ReadFile("data/Rec.dat.damaged"), c.strBytes);
        EXPECT_NE(folder.ReadFile("data/Rec.dat"), c.strBytes);
        EXPECT_NE(ReadHostFile(strLog).find("its old bytes are kept as \"data\\Rec.dat.damaged\""), std::string::npos);
        // Only the first write makes the copy: the file is whole now.
        EXPECT_EQ(rec.SaveFile("data\\Rec.dat"), 1);
        EXPECT_EQ(folder.ReadFile("data/Rec.dat.damaged"), c.strBytes);
        // Broken again: the first copy stays.
        folder.WriteFile("data/Rec.dat", cut.substr(0, 9));
        EXPECT_EQ(rec.LoadFile("data\\Rec.dat"), 1);
        EXPECT_EQ(rec.SaveFile("data\\Rec.dat"), 1);
        EXPECT_EQ(folder.ReadFile("data/Rec.dat.damaged"), c.strBytes);
        EXPECT_NE(ReadHostFile(strLog).find("made before is kept as it is"), std::string::npos);
        std::remove((folder.Path() + "/data/Rec.dat.damaged").c_str());
    }

    // Read whole: replaced without a copy.
    folder.WriteFile("Whole.dat", whole);
    cSample rec;
    bool bWhole = false;
    ASSERT_EQ(rec.LoadFile("Whole.dat", &bWhole), 1);
    EXPECT_TRUE(bWhole);
    rec.m_nA = 5;
    ASSERT_EQ(rec.SaveFile("Whole.dat"), 1);
    EXPECT_FALSE(folder.Exists("Whole.dat.damaged"));
}

// Nested lists deeper than the bound fail instead of recursing on.
class cTree : public cDataRec {
public:
    std::vector<cTree> m_vChildren;
    int Load(cDataFile* pFile) override { return cDataRec::Load(pFile) && LoadRecordList(pFile, m_vChildren); }
};

TEST(DataRec, NestingIsBounded)
{
    auto chain = [](int nDepth) {
        cByteWriter w;
        w.Version(834);
        for (int i = 0; i < nDepth; ++i) w.Count(0).Count(0).Count(1);
        w.Count(0).Count(0).Count(0);
        return w.Data();
    };
    cTree tree;
    EXPECT_EQ(LoadFromMemory(tree, chain(cDataFile::kMaxNest - 1)), 1);
    EXPECT_EQ(LoadFromMemory(tree, chain(cDataFile::kMaxNest)), 0);
    EXPECT_EQ(LoadFromMemory(tree, chain(5000)), 0);
}

TEST(DataRec, FailedSaveLeavesThePreviousFileWhole)
{
    tw_test::cTempGameFolder folder;
    cSample rec;
    rec.m_nA = 1;
    rec.m_strC = "old";
    ASSERT_EQ(rec.SaveFile("Save.dat"), 1);
    const std::string before = folder.ReadFile("Save.dat");

    rec.m_nA = 2;
    rec.m_strC = "new";
    platform::SetAtomicCommitFailHook([] { return true; });
    EXPECT_EQ(rec.SaveFile("Save.dat"), 0);
    platform::SetAtomicCommitFailHook(nullptr);
    EXPECT_EQ(folder.ReadFile("Save.dat"), before);
    std::vector<std::string> vNames;
    ASSERT_TRUE(platform::ListDirectory("", vNames));
    EXPECT_EQ(vNames, std::vector<std::string>{"Save.dat"}); // no temporary left behind

    EXPECT_EQ(rec.SaveFile("Save.dat"), 1);
    cSample back;
    ASSERT_EQ(back.LoadFile("Save.dat"), 1);
    EXPECT_EQ(back.m_strC, "new");
}

} // namespace
