#include "StartupGame.h"

#include "app/AppHooks.h"
#include "app/AppInit.h"
#include "app/Entry.h"
#include "app/SceneManager.h"
#include "app/SystemIni.h"
#include "app/Threads.h"
#include "gfx/Device.h"
#include "project/Database.h"
#include "project/EffectTables.h"
#include "project/Globals.h"
#include "project/OptionData.h"
#include "project/SaveData.h"
#include "project/StepTables.h"
#include "project/WorldMap.h"
#include "stagedata/DbRefs.h"
#include "platform/fs.h"
#include "platform/messages.h"
#include "platform/present.h"
#include "platform/thread.h"
#include "support/Wait.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace tw_game {

namespace {

std::string Under(const tStartupGame& game, const char* szDataPath)
{
    // "data\..." becomes "default\..." for a game that ships its defaults only.
    std::string str = szDataPath;
    if (game.bAsDefault && str.rfind("data\\", 0) == 0) str = "default\\" + str.substr(5);
    return str;
}

bool Fail(const std::string& strFile)
{
    std::fprintf(stderr, "startup game: cannot write %s\n", strFile.c_str());
    return false;
}

std::string Folder(const std::string& strFile)
{
    size_t n = strFile.rfind('\\');
    return n == std::string::npos ? std::string() : strFile.substr(0, n);
}

template <class F>
bool Write(const std::string& strFile, bool bOnlyMissing, F&& fnSave)
{
    if (bOnlyMissing && platform::FileExists(strFile)) return true;
    const std::string strFolder = Folder(strFile);
    if (!strFolder.empty() && !platform::CreateDirectories(strFolder)) return Fail(strFile);
    return fnSave(strFile) ? true : Fail(strFile);
}

bool WriteBytes(const std::string& strFile, bool bOnlyMissing, const std::string& strBytes)
{
    return Write(strFile, bOnlyMissing, [&](const std::string& strName) {
        FILE* fp = platform::OpenFile(strName, "wb");
        if (!fp) return false;
        bool bOk = std::fwrite(strBytes.data(), 1, strBytes.size(), fp) == strBytes.size();
        return std::fclose(fp) == 0 && bOk;
    });
}

uint32_t Rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Black (the transparent colour) at 0, the 16 basic colours, twelve colour
// families of 16 shades at 16-207, a grey ramp at 208-239, a dark frame
// colour at 240 and white text from 241 on.
uint32_t GameColour(int i)
{
    static const uint32_t kBasic[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                        0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    static const int kHue[12][3] = {{255, 64, 64}, {255, 160, 64}, {255, 255, 64}, {160, 255, 64}, {64, 255, 64}, {64, 255, 160},
                                    {64, 255, 255}, {64, 160, 255}, {64, 64, 255}, {160, 64, 255}, {255, 64, 255}, {255, 64, 160}};
    if (i < 16) return kBasic[i];
    if (i < 208) {
        const int g = (i - 16) / 16, k = (i - 16) % 16;
        return Rgb(kHue[g][0] * (k + 1) / 16, kHue[g][1] * (k + 1) / 16, kHue[g][2] * (k + 1) / 16);
    }
    if (i < 240) return Rgb((i - 208) * 8 + 4, (i - 208) * 8 + 4, (i - 208) * 8 + 4);
    return i == 240 ? Rgb(24, 24, 40) : 0xFFFFFF;
}
// The palette picture: index 0 (black, the transparent colour) at the top
// left, the 256 entries as a 16 x 16 block from row 8.
uint32_t PaletteIndex(int x, int y) { return y < 8 ? 0 : uint32_t((y - 8) * 16 + x); }
uint32_t Stripes(int x, int y) { return x == 0 && y == 0 ? 0 : uint32_t(1 + (x / 8 + y) % 200); }

} // namespace

std::string MakeBmp8(int w, int h, uint32_t (*fnIndex)(int x, int y), uint32_t (*fnColour)(int i))
{
    std::string b;
    auto u16 = [&](uint32_t v) {
        b.push_back(char(v & 255));
        b.push_back(char(v >> 8 & 255));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    const uint32_t nStride = (uint32_t(w) + 3) & ~3u;
    b += "BM";
    u32(14 + 40 + 1024 + nStride * uint32_t(h));
    u32(0);
    u32(14 + 40 + 1024);
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));
    u16(1);
    u16(8);
    for (uint32_t v : {0u, 0u, 0u, 0u, 256u, 0u}) u32(v);
    for (int i = 0; i < 256; ++i) u32(fnColour(i) & 0xFFFFFF);
    for (int y = h - 1; y >= 0; --y) // bottom-up rows
        for (uint32_t x = 0; x < nStride; ++x) b.push_back(char(int(x) < w ? fnIndex(int(x), y) : 0));
    return b;
}

bool WriteStartupGame(const tStartupGame& game, bool bOnlyMissing)
{
    bool bOk = true;
    cDatabase db;
    if (!game.vSoundFiles.empty()) {
        db.m_vSound.assign(game.vSoundFiles.size(), cSoundDef());
        for (size_t i = 0; i < game.vSoundFiles.size(); ++i) db.m_vSound[i].m_strFile = game.vSoundFiles[i];
    }
    if (!game.vBgmFiles.empty()) {
        db.m_vBgm.assign(game.vBgmFiles.size(), cBgmDef());
        for (size_t i = 0; i < game.vBgmFiles.size(); ++i) db.m_vBgm[i].m_strFile = game.vBgmFiles[i];
    }
    for (int32_t n = 0; n < cDatabase::kFiles; ++n)
        bOk = Write(Under(game, cDatabase::FileName(n)), bOnlyMissing,
                    [&](const std::string& s) { return db.SaveListFile(n, s.c_str()); }) &&
              bOk;

    cSystemData sys;
    sys.m_Title = game.strTitle;
    sys.m_SceneBgm.At(0) = game.nTitleBgm;
    sys.m_FullColour = game.nFullColour;
    sys.m_DepthDD = game.nDepthDD;
    if (game.fnSystem) game.fnSystem(sys);
    // Saved as written, not checked against whatever music list the process holds.
    const cDbRefProvider* pRefs = GetDbRefProvider();
    SetDbRefProvider(nullptr);
    bOk = Write(Under(game, GetPath(PATH_SYSTEM)), bOnlyMissing, [&](const std::string& s) { return sys.SaveFile(s); }) && bOk;
    SetDbRefProvider(pRefs);
    cWorldMap map;
    bOk = Write(Under(game, GetPath(PATH_WORLD_MAP)), bOnlyMissing, [&](const std::string& s) { return map.SaveFile(s); }) && bOk;
    cDefSet palette;
    bOk = Write(Under(game, GetPath(PATH_COMMON_PALETTE)), bOnlyMissing,
                [&](const std::string& s) { return palette.SaveFile(s); }) &&
          bOk;

    bOk = WriteBytes("bmp\\plt\\Palette.bmp", bOnlyMissing, MakeBmp8(16, 24, PaletteIndex, GameColour)) && bOk;
    bOk = WriteBytes("bmp\\Debug.bmp", bOnlyMissing, MakeBmp8(64, 16, Stripes, GameColour)) && bOk;
    bOk = WriteBytes("bmp\\Symbol.bmp", bOnlyMissing, MakeBmp8(26 * 16, 16, Stripes, GameColour)) && bOk;
    // The blend table of palette variant 0 (8-bit DirectDraw): the darker of two entries.
    std::string strBlend(65536, '\0');
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) strBlend[size_t(a) << 8 | size_t(b)] = char(a < b ? a : b);
    bOk = WriteBytes("bmp\\hbt\\hbt00.dat", bOnlyMissing, strBlend) && bOk;
    if (!game.strIni.empty()) bOk = WriteBytes("System.ini", bOnlyMissing, game.strIni) && bOk;
    return bOk;
}

void ResetStartupGlobals()
{
    SetStartupFailStep(0);
    bTestPlay = 0;
    SystemData = cSystemData();
    Database.SetDefaults();
    SetDbRefProvider(nullptr); // no databases loaded yet
    AnimSteps.clear();
    EffectSteps.clear();
    CharaEffects = {};
    ScrEffects = {};
    OptionData = cOptionData();
    WorldMap = cWorldMap();
    CommonPalette = cDefSet();
    SaveData = cSaveData();
    SoundTable.clear();
    SoundDescs.clear();
    SystemIni = cSystemIni();
    g_bStageAtStart = 0;
    g_nBackEnd = BACKEND_NONE;
    g_nWindowMode = 1;
    g_nColorDepth = 32;
    SceneManager.m_nCurrentType = SceneManager.m_nNextType = SceneManager.m_nPrevType = 0;
    SceneManager.m_nTitleChoice = SceneManager.m_nGameMode = SceneManager.m_nRanking = 0;
}

tEntryRun RunEntryWithPlaceholders(const std::function<void(int)>& onFrame)
{
    SetSceneFactory([](int32_t nType) -> cScene* { return new cPlaceholderScene(nType); });
    std::atomic<int> nFrame{0};
    std::atomic<bool> bClosedByBound{false};
    // Real time, not frames: frames run unpaced, as fast or as slowly as the machine allows.
    const auto tBound = std::chrono::steady_clock::now() + std::chrono::seconds(tw_test::kHangSeconds);
    std::function<void()> update = AppHooks.UpdateControllerInput;
    AppHooks.UpdateControllerInput = [&] {
        onFrame(++nFrame);
        if (!bClosedByBound && std::chrono::steady_clock::now() > tBound) {
            bClosedByBound = true;
            platform::PostMainWindowMessage(platform::WM_CLOSE);
        }
        if (update) update();
    };
    tEntryRun run;
    run.nExitCode = WinMain("", 1);
    run.bClosedByBound = bClosedByBound;
    SetSceneFactory(nullptr);
    platform::SetFramePresenter(nullptr);
    AppHooks = tAppHooks();
    DDSetWindowServices(tDDWindowServices{});
    bActive = 0;
    bRunning = 0;
    // The close left every thread start refused; the next run in this process starts afresh.
    platform::ResetThreadShutdown();
    return run;
}

} // namespace tw_game
