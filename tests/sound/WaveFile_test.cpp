#include "sound/SoundEffect.h"
#include "sound/SoundTestEnv.h"
#include "sound/WaveBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace tw_test;

bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

std::string ReadHostFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string WaveBytesOf(const WAVEDATA& wave) { return std::string(reinterpret_cast<const char*>(wave.data), wave.size); }

using WaveTable = SoundTest;

// Files written by sox, checked against sox's own raw decoding of them.
TEST_F(WaveTable, SoxFilesOfEveryDepthLayoutAndRateLoad)
{
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    for (int nBits : {8, 16})
        for (int nChannels : {1, 2})
            for (int nRate : {11025, 22050, 44100}) {
                std::string name = "s" + std::to_string(nBits) + "_" + std::to_string(nChannels) + "_" +
                                   std::to_string(nRate);
                std::string host = m_folder.Path() + "/wave/" + name;
                std::filesystem::create_directories(m_folder.Path() + "/wave");
                std::string cmd = "sox -n -r " + std::to_string(nRate) + " -b " + std::to_string(nBits) + " -c " +
                                  std::to_string(nChannels) + (nBits == 8 ? " -e unsigned" : " -e signed") + " " +
                                  host + ".wav synth 0.03 sine 440 sine 660 && sox " + host + ".wav -t raw " + host +
                                  ".raw";
                ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
                std::string raw = ReadHostFile(host + ".raw");

                // Game paths: backslashes, any letter case.
                std::string gamePath = "WAVE\\" + name + ".WAV";
                WAVEDATA wave;
                std::memset(&wave, 0, sizeof wave);
                ASSERT_TRUE(ReadWaveFile(gamePath.c_str(), wave)) << name;
                EXPECT_EQ(wave.format.wFormatTag, 1);
                EXPECT_EQ(wave.format.nChannels, nChannels);
                EXPECT_EQ(wave.format.nSamplesPerSec, uint32_t(nRate));
                EXPECT_EQ(wave.format.wBitsPerSample, nBits);
                EXPECT_EQ(wave.format.nBlockAlign, nChannels * nBits / 8);
                EXPECT_EQ(WaveBytesOf(wave), raw) << name;
                FreeWaveData(wave);

                // The buffer keeps the file's own format, whatever the primary format.
                platform::cSoundBuffer* pBuffer = nullptr;
                ASSERT_TRUE(DS_CreateBuffer(&pBuffer, gamePath.c_str())) << name;
                EXPECT_EQ(pBuffer->Format().nSamplesPerSec, uint32_t(nRate));
                EXPECT_EQ(pBuffer->Format().nChannels, nChannels);
                EXPECT_EQ(pBuffer->Format().wBitsPerSample, nBits);
                EXPECT_EQ(pBuffer->Bytes(), raw.size());
                pBuffer->Release();
            }
    EXPECT_EQ(TakeReport(), "");
}

// Real files from a Debian package (sound-icons), when it is installed.
TEST_F(WaveTable, FilesOfADebianPackageLoadAndPlayToTheEnd)
{
    const std::string dir = "/usr/share/sounds/sound-icons";
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec) || !HaveSox()) GTEST_SKIP() << "sound-icons or sox missing";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".wav") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::filesystem::create_directories(m_folder.Path() + "/wave");
    for (const auto& file : files) {
        std::string name = file.filename().string();
        std::filesystem::copy_file(file, m_folder.Path() + "/wave/" + name);
        std::string raw = m_folder.Path() + "/wave/" + name + ".raw";
        ASSERT_EQ(std::system(("sox " + file.string() + " -t raw " + raw).c_str()), 0);
        WAVEDATA wave;
        std::memset(&wave, 0, sizeof wave);
        ASSERT_TRUE(ReadWaveFile(("wave\\" + name).c_str(), wave)) << name;
        EXPECT_EQ(WaveBytesOf(wave), ReadHostFile(raw)) << name;
        FreeWaveData(wave);
    }

    // One of them played at 44,100 Hz ends after its length in output frames.
    cCheckedVector<DSSOUNDDATA>& sounds = m_sounds;
    cCheckedVector<DSSOUNDINFO>& infos = m_infos;
    sounds.resize(1);
    infos.resize(1);
    std::snprintf(infos[0].file, sizeof infos[0].file, "wave\\%s", files[0].filename().c_str());
    infos[0].copies = 1;
    DS_LoadSounds(&sounds, &infos, 0);
    ASSERT_NE(sounds[0].buffers, nullptr);
    platform::cSoundBuffer* pBuffer = sounds[0].buffers[0];
    const auto& f = pBuffer->Format();
    uint64_t nFrames = pBuffer->Bytes() / f.nBlockAlign;
    uint64_t nOut = (nFrames * 44100 + f.nSamplesPerSec - 1) / f.nSamplesPerSec;
    DS_Play(sounds[0], 0);
    std::vector<int16_t> out(size_t(nOut - 2) * 2);
    platform::RenderAudio(out.data(), int(nOut - 2), 44100);
    EXPECT_TRUE(pBuffer->IsPlaying());
    bool bSound = false;
    for (int16_t s : out) bSound |= s != 0;
    EXPECT_TRUE(bSound);
    platform::RenderAudio(out.data(), 4, 44100);
    EXPECT_FALSE(pBuffer->IsPlaying());
    EXPECT_EQ(TakeReport(), "");
}

struct tWaveCase {
    const char* szName;
    std::string bytes;
    bool bLoads;
    std::string expectedData; // for files that load
    const char* szReport;     // UTF-8 text the report log must hold; "" for none
};

constexpr const char* kNotWave = "の読み込みに失敗しました…\n不正なファイルです。";
constexpr const char* kBadFormat =
    "の読み込みに失敗しました…\n対応していない形式か、不正なwavファイルです。\n本ソフトではPCM形式のみ再生できます。";
constexpr const char* kNotPcm = "の読み込みに失敗しました…\nPCM形式以外の形式です。\n本ソフトではPCM形式のみ再生できます。";
constexpr const char* kLoadFailed = "の読み込みに失敗しました！";

std::vector<tWaveCase> WaveCases()
{
    const std::string s8 = "\x80\x90\xA0\xB0\xC0\xD0\xE0\xF0\x00\x10";
    const std::string s16 = Samples16({1, -2, 300, -400, 5000, -6000, 7000, -8000, 9, 10});
    const std::string fmt8 = Chunk("fmt ", FmtBody(1, 1, 22050, 8));
    std::string truncatedFmt = Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 8))).substr(0, 12 + 8 + 10);
    return {
        {"16-byte fmt", PcmWave(1, 22050, 8, s8), true, s8, ""},
        {"18-byte fmt", Riff(Chunk("fmt ", FmtBody(1, 2, 44100, 16, 18)) + Chunk("data", s16)), true, s16, ""},
        {"odd unknown chunks around fmt",
         Riff(Chunk("junk", "abc") + fmt8 + Chunk("LIST", "INFOx") + Chunk("data", s8.substr(0, 7))), true,
         s8.substr(0, 7), ""},
        {"lying RIFF size", Riff(fmt8 + Chunk("data", s8), "WAVE", 0xFFFFFFF0u), true, s8, ""},
        {"data size past the end", Riff(fmt8 + Chunk("data", "", 1000) + s8), true, s8, ""},
        {"file cut inside a frame", Riff(Chunk("fmt ", FmtBody(1, 2, 44100, 16)) + Chunk("data", "", 100) +
                                         s16.substr(0, 18)),
         true, s16.substr(0, 18), ""},
        {"data of an odd size, held whole", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16)) + Chunk("data", s16.substr(0, 7))),
         true, s16.substr(0, 7), ""},
        {"not RIFF", Chunk("RIFX", "WAVE" + fmt8), false, "", kNotWave},
        {"RIFF of another form", Riff(fmt8 + Chunk("data", s8), "AVI "), false, "", kNotWave},
        {"40-byte fmt (extensible)",
         Riff(Chunk("fmt ", FmtBody(0xFFFE, 2, 44100, 16, 40, 22)) + Chunk("data", s16)), false, "", kBadFormat},
        {"fmt size that lies", Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 8), 0xFFFFFFFEu) + Chunk("data", s8)), false,
         "", kBadFormat},
        {"file cut inside fmt", truncatedFmt, false, "", kBadFormat},
        {"ADPCM", Riff(Chunk("fmt ", FmtBody(2, 1, 22050, 4, 18)) + Chunk("data", s8)), false, "", kNotPcm},
        {"float", Riff(Chunk("fmt ", FmtBody(3, 1, 22050, 32)) + Chunk("data", s16)), false, "", kNotPcm},
        {"no fmt", Riff(Chunk("data", s8)), false, "", kLoadFailed},
        {"no data", Riff(fmt8), false, "", kLoadFailed},
        {"empty data", Riff(fmt8 + Chunk("data", "")), false, "", kLoadFailed},
        {"data cut off entirely", Riff(fmt8 + Chunk("data", "", 64)), false, "", kLoadFailed},
        {"empty file", "", false, "", kLoadFailed},
    };
}

TEST_F(WaveTable, BrokenFilesAreRefusedWithTheirNameInTheReport)
{
    int n = 0;
    for (const tWaveCase& c : WaveCases()) {
        std::string name = "case" + std::to_string(n++) + ".wav";
        m_folder.WriteFile("wave/" + name, c.bytes);
        std::string gamePath = "wave\\" + name;
        WAVEDATA wave;
        std::memset(&wave, 0, sizeof wave);
        bool bRead = ReadWaveFile(gamePath.c_str(), wave);
        if (bRead) {
            EXPECT_EQ(WaveBytesOf(wave), c.expectedData) << c.szName;
            FreeWaveData(wave);
        }
        TakeReport();
        platform::cSoundBuffer* pBuffer = nullptr;
        EXPECT_EQ(DS_CreateBuffer(&pBuffer, gamePath.c_str()), c.bLoads) << c.szName;
        if (pBuffer) pBuffer->Release();
        std::string report = TakeReport();
        if (*c.szReport) {
            EXPECT_NE(report.find(gamePath + " " + c.szReport), std::string::npos) << c.szName << "\n" << report;
            EXPECT_NE(report.find(gamePath + " " + kLoadFailed), std::string::npos) << c.szName << "\n" << report;
        } else {
            EXPECT_EQ(report, "") << c.szName;
        }
    }
}

TEST_F(WaveTable, PcmTheMixerCannotPlayFailsOnlyInTheDebugLog)
{
    // A 14-byte fmt (no bit depth) and 24-bit PCM pass the reader; the buffer refuses them.
    const std::string cases[] = {
        Riff(Chunk("fmt ", FmtBody(1, 1, 22050, 16, 14)) + Chunk("data", "abcd")),
        PcmWave(1, 22050, 24, "abcdef"),
        PcmWave(6, 22050, 16, std::string(24, 'x')),
    };
    for (const std::string& bytes : cases) {
        m_folder.WriteFile("wave/odd.wav", bytes);
        WAVEDATA wave;
        std::memset(&wave, 0, sizeof wave);
        EXPECT_TRUE(ReadWaveFile("wave\\odd.wav", wave));
        FreeWaveData(wave);
        platform::cSoundBuffer* pBuffer = nullptr;
        EXPECT_FALSE(DS_CreateBuffer(&pBuffer, "wave\\odd.wav"));
        EXPECT_EQ(pBuffer, nullptr);
    }
    EXPECT_EQ(TakeReport(), "");
}

TEST_F(WaveTable, MissingFilesAndPathsOutsideTheGameAreNotRead)
{
    WAVEDATA wave;
    std::memset(&wave, 0, sizeof wave);
    EXPECT_FALSE(ReadWaveFile("wave\\none.wav", wave));
    EXPECT_FALSE(ReadWaveFile("..\\outside.wav", wave));
    EXPECT_FALSE(ReadWaveFile("/etc/passwd", wave));
    EXPECT_EQ(wave.data, nullptr);
    platform::cSoundBuffer* pBuffer = nullptr;
    EXPECT_FALSE(DS_CreateBuffer(&pBuffer, "wave\\none.wav"));
    EXPECT_NE(TakeReport().find("wave\\none.wav の読み込みに失敗しました！"), std::string::npos);
}

} // namespace
