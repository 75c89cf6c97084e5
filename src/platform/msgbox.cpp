#include "platform/msgbox.h"

#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/window.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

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
    // A SIGTERM not taken yet counts as the close begun.
    if (g_bAtOnce || IsCloseSignalPending()) {
        const int nAnswer = UnansweredBoxAnswer(nType);
        std::fprintf(stderr, "[%s] %s (not shown: closing; answer %d)\n", SjisToUtf8(sjisCaption).c_str(),
                     SjisToUtf8(sjisText).c_str(), nAnswer);
        return nAnswer;
    }
    tMessageBoxHook hook, presenter;
    {
        std::lock_guard lock(g_mutex);
        hook = g_hook;
        presenter = g_presenter;
    }
    if (hook) return hook(sjisText, sjisCaption, nType);
    // In the window once it shows, where the player always sees it: the
    // system's box needs a helper program or fonts the desktop may lack.
    if (presenter) {
        int nAnswer = presenter(sjisText, sjisCaption, nType);
        if (nAnswer >= 0) return nAnswer;
    }

    if (!HasDisplay()) {
        std::fprintf(stderr, "[%s] %s\n", SjisToUtf8(sjisCaption).c_str(), SjisToUtf8(sjisText).c_str());
        return nUnattended;
    }
    // Before the window shows: the same box, in a window of its own.
    const int nAnswer = ShowDialogMessageBoxInOwnWindow(sjisText, sjisCaption, nType);
    if (nAnswer >= 0) return nAnswer;
    std::fprintf(stderr, "[%s] %s (not shown: no window could be made for it)\n", SjisToUtf8(sjisCaption).c_str(),
                 SjisToUtf8(sjisText).c_str());
    return UnansweredBoxAnswer(nType);
}

} // namespace platform
