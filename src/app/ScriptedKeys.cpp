#include "app/ScriptedKeys.h"

#include "app/AppHooks.h"
#include "app/SceneManager.h"
#include "base/Log.h"
#include "platform/input.h"
#include "platform/keyscript.h"
#include "platform/messages.h"
#include "project/Globals.h"
#include "stagedata/Stage.h"

#include <atomic>
#include <cinttypes>

namespace {
platform::cKeyScript g_script;
std::string g_strPath;
bool g_bLoaded = false;
std::atomic<int64_t> g_nFrames{0}; // frames begun; read by the main thread at the end
bool g_bEscapeHeld = false;
int32_t g_nSceneSeen = -1; // the scene of the last frame begun (game thread only)

// Where the script has brought the player, so a run can tell it got there.
void ReportScene(int32_t nScene, int64_t nFrame)
{
    static const char* const kNames[] = {"title", "world map", "save slots", "challenge", "play", "options"};
    const char* szName = nScene >= 0 && nScene < 6 ? kNames[nScene] : "unknown";
    if (nScene == SCENE_PLAY)
        LogReport("key script: scene %d (%s) from frame %" PRId64 ", stage \"%s\"", static_cast<int>(nScene), szName,
                  nFrame, Stage.m_strFileName.c_str());
    else
        LogReport("key script: scene %d (%s) from frame %" PRId64, static_cast<int>(nScene), szName, nFrame);
}
} // namespace

bool LoadScriptedKeys(std::string& strError)
{
    g_strPath = platform::GetKeyScriptPath();
    if (g_strPath.empty()) return true;
    g_bLoaded = g_script.LoadFile(g_strPath, strError);
    return g_bLoaded;
}

void InstallScriptedKeys()
{
    if (!g_bLoaded) return;
    AppHooks.BeginFrame = [] {
        const int64_t nFrame = g_nFrames.load();
        if (nFrame == 0)
            LogReport("key script %s: %zu lines up to frame %" PRId64, g_strPath.c_str(), g_script.LineCount(),
                      g_script.LastFrame());
        // Frame 0 has been handed to the window: what a start-up measure waits for.
        if (nFrame == 1) LogReport("%s", "key script: first frame presented");
        if (SceneManager.m_nCurrentType != g_nSceneSeen) {
            g_nSceneSeen = SceneManager.m_nCurrentType;
            ReportScene(g_nSceneSeen, nFrame);
        }
        std::array<bool, 256> aHeld;
        g_script.HeldAt(nFrame, aHeld);
        platform::SetScriptedKeys(aHeld);
        // Escape closes the player from the window's key message, not from the key state.
        if (aHeld[platform::VK_ESCAPE] && !g_bEscapeHeld)
            platform::PostMainWindowMessage(platform::WM_KEYDOWN, platform::VK_ESCAPE);
        g_bEscapeHeld = aHeld[platform::VK_ESCAPE];
        g_nFrames.store(nFrame + 1);
        return true;
    };
}

void ReportScriptedKeys()
{
    if (g_bLoaded) LogReport("key script: %" PRId64 " frames begun", g_nFrames.load());
}

void ReportScriptedDialog()
{
    if (!g_bLoaded) return;
    // The frame that asked for it is the last one begun; the start-up's own
    // dialog comes before any.
    const int64_t nBegun = g_nFrames.load();
    if (nBegun == 0) LogReport("%s", "key script: dialog open before the first frame");
    else LogReport("key script: dialog open on frame %" PRId64, nBegun - 1);
}
