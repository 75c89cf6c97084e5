#include "platform/wave.h"

#include "sound/WaveBytes.h"

#include <gtest/gtest.h>

namespace {

using platform::cMmioFile;
using platform::MakeFourCC;
using platform::tMmChunk;
using namespace tw_test;

struct tOpened {
    std::string bytes;
    cMmioFile mmio;
    explicit tOpened(std::string s) : bytes(std::move(s))
    {
        mmio.OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    }
};

bool FindRiff(cMmioFile& mmio, tMmChunk& riff)
{
    riff.fccType = MakeFourCC('W', 'A', 'V', 'E');
    return mmio.Descend(riff, nullptr, cMmioFile::kFindRiff);
}

bool FindChunk(cMmioFile& mmio, tMmChunk& ck, const tMmChunk& parent, const char* szId)
{
    ck.ckid = MakeFourCC(szId[0], szId[1], szId[2], szId[3]);
    return mmio.Descend(ck, &parent, cMmioFile::kFindChunk);
}

TEST(Mmio, SkipsUnknownAndOddSizedChunksByTheirPadByte)
{
    // "junk" of 3 bytes is followed by a pad byte; "LIST" is a form chunk of its own.
    std::string list = Chunk("LIST", std::string("INFO") + Chunk("ISFT", "sox"));
    tOpened f(Riff(Chunk("junk", "abc") + list + Chunk("fmt ", FmtBody(1, 1, 22050, 8)) + Chunk("odd!", "x") +
                   Chunk("data", "\x01\x02\x03")));
    tMmChunk riff, fmt, data;
    ASSERT_TRUE(FindRiff(f.mmio, riff));
    EXPECT_EQ(riff.dwDataOffset, 8u);
    ASSERT_TRUE(FindChunk(f.mmio, fmt, riff, "fmt "));
    EXPECT_EQ(fmt.cksize, 16u);
    uint8_t b[16];
    EXPECT_EQ(f.mmio.Read(b, 16), 16);
    f.mmio.Ascend(fmt);
    ASSERT_TRUE(FindChunk(f.mmio, data, riff, "data"));
    EXPECT_EQ(data.cksize, 3u);
    uint8_t d[8] = {};
    EXPECT_EQ(f.mmio.Read(d, 8), 4); // the data, then the pad byte ends the file
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(d[2], 3);
}

TEST(Mmio, SizesThatLieAreClippedToTheFile)
{
    // A RIFF size far past the end, and a data size far past the end.
    tOpened f(Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 8)) + Chunk("data", "", 0x7FFFFFF0u) + "abcd", "WAVE",
                   0xFFFFFFF0u));
    tMmChunk riff, fmt, data;
    ASSERT_TRUE(FindRiff(f.mmio, riff));
    ASSERT_TRUE(FindChunk(f.mmio, fmt, riff, "fmt "));
    f.mmio.Ascend(fmt);
    ASSERT_TRUE(FindChunk(f.mmio, data, riff, "data"));
    EXPECT_EQ(data.cksize, 0x7FFFFFF0u);
    EXPECT_EQ(f.mmio.BytesLeft(), 4u);
    f.mmio.Ascend(data); // past the end: stays at the end
    EXPECT_EQ(f.mmio.BytesLeft(), 0u);
    uint8_t b[4];
    EXPECT_EQ(f.mmio.Read(b, 4), 0);
}

TEST(Mmio, AChunkRunningPastItsParentEndsTheSearch)
{
    // The fmt chunk claims 1000 bytes, so "data" after it is out of reach.
    tOpened f(Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 8), 1000) + Chunk("data", "ab")));
    tMmChunk riff, data;
    ASSERT_TRUE(FindRiff(f.mmio, riff));
    EXPECT_FALSE(FindChunk(f.mmio, data, riff, "data"));
}

TEST(Mmio, RiffOfAnotherFormOrNoRiffIsNotFound)
{
    const std::string cases[] = {
        Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 8)), "AVI "),
        Chunk("RIFX", "WAVE"),
        "RIFF",
        std::string("RIFF\x04\0\0\0", 8),
        "",
    };
    for (const std::string& bytes : cases) {
        tOpened f(bytes);
        tMmChunk riff;
        EXPECT_FALSE(FindRiff(f.mmio, riff)) << bytes.size();
    }
}

TEST(Mmio, OpenReadsGamePathsAndRefusesMissingFiles)
{
    cMmioFile mmio;
    EXPECT_FALSE(mmio.Open("wave\\no-such-file.wav"));
    EXPECT_FALSE(mmio.Open("..\\..\\etc\\passwd"));
}

TEST(WaveFormat, OnlyTheBytesGivenAreRead)
{
    std::string fmt = FmtBody(1, 2, 44100, 16, 18, 7);
    platform::WAVEFORMATEX f{};
    f.wBitsPerSample = 99;
    f.cbSize = 99;
    platform::ReadWaveFormat(reinterpret_cast<const uint8_t*>(fmt.data()), 14, f);
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.nChannels, 2);
    EXPECT_EQ(f.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.nAvgBytesPerSec, 176400u);
    EXPECT_EQ(f.nBlockAlign, 4);
    EXPECT_EQ(f.wBitsPerSample, 99); // not covered by 14 bytes
    platform::ReadWaveFormat(reinterpret_cast<const uint8_t*>(fmt.data()), 18, f);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.cbSize, 7);
}

} // namespace
