#include "platform/msgbox.h"

#include "platform/text.h"

#include <SDL.h>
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

int ShowMessageBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType)
{
    return ShowMessageBoxUnattended(sjisText, sjisCaption, nType, DefaultAnswer(nType));
}

int ShowMessageBoxUnattended(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType,
                             int nUnattended)
{
    if (g_bAtOnce) {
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

    std::string text = SjisToUtf8(sjisText);
    std::string caption = SjisToUtf8(sjisCaption);
    if (!HasDisplay()) {
        std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
        return nUnattended;
    }

    SDL_MessageBoxButtonData buttons[2];
    int nButtons = 0;
    switch (nType & 0xF) {
    case MB_YESNO:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "はい"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "いいえ"};
        nButtons = 2;
        break;
    case MB_OKCANCEL:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "キャンセル"};
        nButtons = 2;
        break;
    default:
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
        nButtons = 1;
        break;
    }
    Uint32 nFlags = SDL_MESSAGEBOX_INFORMATION;
    if (nType & MB_ICONERROR) nFlags = SDL_MESSAGEBOX_ERROR;
    SDL_MessageBoxData data{};
    data.flags = nFlags;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = nButtons;
    data.buttons = buttons;
    int nPressed = -1;
    if (SDL_ShowMessageBox(&data, &nPressed) != 0 || nPressed < 0) {
        // Nowhere to show it (before the window shows, or after it went).
        std::fprintf(stderr, "[%s] %s (not shown: %s)\n", caption.c_str(), text.c_str(), SDL_GetError());
        return UnansweredBoxAnswer(nType);
    }
    return nPressed;
}

} // namespace platform
