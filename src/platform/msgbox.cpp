#include "platform/msgbox.h"

#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace platform {

namespace {
std::mutex g_mutex;
tMessageBoxHook g_hook;
tMessageBoxHook g_presenter;
std::atomic<bool> g_bAtOnce{false};

int DefaultAnswer(uint32_t nType)
{
    switch (nType & 0xF) {
    case MB_YESNO: return IDYES;
    default: return IDOK;
    }
}

bool HasDisplay()
{
    const char* szDriver = std::getenv("SDL_VIDEODRIVER");
    if (szDriver && (std::strcmp(szDriver, "dummy") == 0 || std::strcmp(szDriver, "offscreen") == 0)) return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void WriteBox(const std::string& sjisText, const std::string& sjisCaption, const char* szNote)
{
    std::fprintf(stderr, "[%s] %s%s\n", SjisToUtf8(sjisCaption).c_str(), SjisToUtf8(sjisText).c_str(), szNote);
}

int ShowBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType, int nUnattended,
            bool bStderr)
{
    // A SIGTERM not taken yet counts as the close begun.
    if (g_bAtOnce || IsCloseSignalPending()) {
        const int nAnswer = UnansweredBoxAnswer(nType);
        WriteBox(sjisText, sjisCaption, (" (not shown: closing; answer " + std::to_string(nAnswer) + ")").c_str());
        return nAnswer;
    }
    tMessageBoxHook hook, presenter;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
        presenter = g_presenter;
    }
    // Written before the box is up, so it is there while the box waits.
    if (bStderr) WriteBox(sjisText, sjisCaption, "");
    if (hook) return hook(sjisText, sjisCaption, nType);
    // In the window once it shows, where the player always sees it: the
    // system's box needs a helper program or fonts the desktop may lack.
    if (presenter) {
        int nAnswer = presenter(sjisText, sjisCaption, nType);
        if (nAnswer >= 0) return nAnswer;
    }

    if (!HasDisplay()) {
        if (!bStderr) WriteBox(sjisText, sjisCaption, "");
        return nUnattended;
    }
    // Before the window shows: the same box, in a window of its own.
    const int nAnswer = ShowDialogMessageBoxInOwnWindow(sjisText, sjisCaption, nType);
    if (nAnswer >= 0) {
        // Nobody answered it: SIGTERM did, as the box's close does.
        if (IsCloseSignalPending())
            WriteBox(sjisText, sjisCaption, (" (answered by the close: " + std::to_string(nAnswer) + ")").c_str());
        return nAnswer;
    }
    WriteBox(sjisText, sjisCaption, " (not shown: no window could be made for it)");
    return UnansweredBoxAnswer(nType);
}
} // namespace

void SetMessageBoxHook(tMessageBoxHook hook)
{
    std::lock_guard lock(g_mutex);
    g_hook = std::move(hook);
}

void SetMessageBoxPresenter(tMessageBoxHook presenter)
{
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(presenter);
}

int UnansweredBoxAnswer(uint32_t nType)
{
    switch (nType & 0xF) {
    case MB_YESNO: return IDNO;
    case MB_OKCANCEL: return IDCANCEL;
    default: return IDOK;
    }
}

void SetBoxesAnsweredAtOnce(bool bOn) { g_bAtOnce = bOn; }
bool AreBoxesAnsweredAtOnce() { return g_bAtOnce; }

int ShowMessageBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType)
{
    return ShowMessageBoxUnattended(sjisText, sjisCaption, nType, DefaultAnswer(nType));
}

int ShowMessageBoxUnattended(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType,
                             int nUnattended)
{
    return ShowBox(sjisText, sjisCaption, nType, nUnattended, false);
}

int ShowMessageBoxAlsoOnStderr(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType)
{
    return ShowBox(sjisText, sjisCaption, nType, DefaultAnswer(nType), true);
}

} // namespace platform
