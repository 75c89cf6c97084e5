// The message box shown before the player's window shows (the double-start
// question, the start-up's error boxes): the toolkit's own box, drawn with the
// player's font in a small window of its own, as the system's box would stand
// on the desktop. No helper program, no X core fonts: it reads as the boxes in
// the window do and answers a close as they do.
#include "platform/dialog.h"

#include "platform/dialog_internal.h"
#include "platform/events.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "platform/window_x11.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

// After the player's own headers: Xlib's macros (None, Status, True) must not meet them.
#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace platform {

using namespace dialog_detail;

namespace {

// The box's window, on the main thread while the box runs.
struct tBoxWindow {
    SDL_Window* pWindow = nullptr;
    SDL_Renderer* pRenderer = nullptr;
    SDL_Texture* pTexture = nullptr;
    uint32_t nWindowId = 0;
    tRect rc;                      // the box's client area in the frame the toolkit draws it in
    std::vector<SDL_Event> vOther; // events of other windows, handed back afterwards
    std::string strCaption;        // UTF-8, the window's title
    bool bFailed = false;
    bool bAboveAskedAgain = false;
    std::chrono::steady_clock::time_point tNextCoverLook;
};
tBoxWindow* g_pBox = nullptr;

// How often a box that stands above the others looks whether another window
// was put over it: a few times a second, not on every pass of its loop.
constexpr auto kCoverLookEvery = std::chrono::milliseconds(50);

// What the desktop's window list and manager go by: the player's class.
void SetWindowClass([[maybe_unused]] SDL_Window* pWindow)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(pWindow, &info) || info.subsystem != SDL_SYSWM_X11) return;
    XClassHint hint;
    char szName[] = "tarnwick";
    char szClass[] = "Tarnwick";
    hint.res_name = szName;
    hint.res_class = szClass;
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
#endif
}

// Made at the first picture, when the box's size is known: its client area
// is the window's, centred on the desktop.
bool MakeWindow(tBoxWindow& box)
{
    box.pWindow = SDL_CreateWindow(box.strCaption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, box.rc.nWidth,
                                   box.rc.nHeight, SDL_WINDOW_HIDDEN);
    if (!box.pWindow) return false;
    box.nWindowId = SDL_GetWindowID(box.pWindow);
    // Pixels as the toolkit drew them, without a graphics device to start.
    box.pRenderer = SDL_CreateRenderer(box.pWindow, -1, SDL_RENDERER_SOFTWARE);
    if (box.pRenderer)
        box.pTexture = SDL_CreateTexture(box.pRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                         box.rc.nWidth, box.rc.nHeight);
    if (!box.pTexture) return false;
    // Only now: SDL may make the window anew for its renderer.
    x11_detail::KnowDisplay(box.pWindow);
    SetWindowClass(box.pWindow);
    x11_detail::SetTitleText(box.pWindow, box.strCaption.c_str());
    SDL_ShowWindow(box.pWindow);
    SDL_RaiseWindow(box.pWindow);
    // A question of a second start must show over the running player, full
    // screen too: asked once shown, to stand above the others
    // (_NET_WM_STATE_ABOVE), the box is put over them where a manager keeps
    // a window that merely asks to be raised behind a full-screen one
    // (fluxbox, whose full-screen windows are of that layer already).
    SDL_SetWindowAlwaysOnTop(box.pWindow, SDL_TRUE);
    return true;
}

void Redraw(tBoxWindow& box)
{
    if (!box.pTexture) return;
    SDL_RenderCopy(box.pRenderer, box.pTexture, nullptr, nullptr);
    SDL_RenderPresent(box.pRenderer);
}

bool PresentBox(const tFrame& frame)
{
    tBoxWindow& box = *g_pBox;
    HDLG h = GetActiveDialog();
    if (box.bFailed || !h || !frame.pPixels) return false;
    if (!box.pWindow) {
        // The box's client area: its caption is the window's title, and the
        // window's frame is the desktop's.
        tRect rcOuter;
        GetDialogRect(h, rcOuter);
        box.rc.x = rcOuter.x + kDlgFrame;
        box.rc.y = rcOuter.y + kDlgFrame + (h->tmpl.bCaption ? kCaption : 0);
        GetDialogClientSize(h, box.rc.nWidth, box.rc.nHeight);
        box.rc.nWidth = std::min(box.rc.nWidth, frame.nWidth - box.rc.x);
        box.rc.nHeight = std::min(box.rc.nHeight, frame.nHeight - box.rc.y);
        if (box.rc.x < 0 || box.rc.y < 0 || box.rc.nWidth <= 0 || box.rc.nHeight <= 0 || !MakeWindow(box)) {
            box.bFailed = true;
            return false;
        }
    }
    const uint32_t* pFirst = frame.pPixels + static_cast<size_t>(box.rc.y) * static_cast<size_t>(frame.nPitch) + box.rc.x;
    SDL_UpdateTexture(box.pTexture, nullptr, pFirst, frame.nPitch * 4);
    Redraw(box);
    return true;
}

// One pass: the box window's events go to the box (clicks moved into the
// frame the box is drawn in); the others wait for the pump they belong to.
void PumpBox()
{
    tBoxWindow& box = *g_pBox;
    // A manager that put the box above may raise another window over it
    // just after (fluxbox, a full-screen player that took the focus a moment
    // before): the box asks again, once, as a missed full-screen request is.
    const auto tNow = std::chrono::steady_clock::now();
    if (box.pWindow && !box.bAboveAskedAgain && tNow >= box.tNextCoverLook) {
        box.tNextCoverLook = tNow + kCoverLookEvery;
        box.bAboveAskedAgain = frame_detail::AskAboveAgainIfCovered(box.pWindow);
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        uint32_t nWindowId = 0;
        switch (e.type) {
        case SDL_WINDOWEVENT: nWindowId = e.window.windowID; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Nothing else of the player's takes keys or clicks before its window shows.
            nWindowId = box.nWindowId;
            break;
        case SDL_QUIT: continue; // the box's window was the last one: closing it is the box's affair
        default: break;
        }
        if (!box.nWindowId || nWindowId != box.nWindowId) {
            box.vOther.push_back(e);
            continue;
        }
        if (e.type == SDL_MOUSEMOTION) {
            e.motion.x += box.rc.x;
            e.motion.y += box.rc.y;
        } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
            e.button.x += box.rc.x;
            e.button.y += box.rc.y;
        } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            Redraw(box);
        }
        DispatchEvent(&e);
    }
}

} // namespace

int ShowDialogMessageBoxInOwnWindow(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType)
{
    // Before the window's queue opens only the main thread runs; after, the window is its.
    if (g_pBox || (IsMainQueueOpen() && !IsMainThread())) return -1;
    const bool bOwnVideo = !SDL_WasInit(SDL_INIT_VIDEO);
    if (bOwnVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    const char* szDriver = SDL_GetCurrentVideoDriver();
    if (!szDriver || (std::strcmp(szDriver, "x11") != 0 && std::strcmp(szDriver, "wayland") != 0)) {
        if (bOwnVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return -1;
    }
    // A video of its own has X errors of its own (the main window's watch stands otherwise).
    if (bOwnVideo) x11_detail::CatchXErrors();

    tBoxWindow box;
    box.strCaption = SjisToUtf8(sjisCaption);
    g_pBox = &box;
    tDialogHooks hooks;
    hooks.PumpOnce = PumpBox;
    hooks.Present = PresentBox;
    hooks.GetBackdrop = [](tPixels&) { return false; };
    hooks.ShowWindow = [] {};
    // SIGTERM answers the box as its close does; the close it asked for follows.
    hooks.IsQuitting = [] { return IsCloseSignalPending() || g_pBox->bFailed; };
    tDialogHooks previous = ExchangeDialogHooks(std::move(hooks));
    SetBoxWindowUp(true);
    int nAnswer = ShowDialogMessageBox(sjisText, sjisCaption, nType);
    SetBoxWindowUp(false);
    ExchangeDialogHooks(std::move(previous));
    const bool bShown = !box.bFailed;

    if (box.pTexture) SDL_DestroyTexture(box.pTexture);
    if (box.pRenderer) SDL_DestroyRenderer(box.pRenderer);
    if (box.pWindow) SDL_DestroyWindow(box.pWindow);
    g_pBox = nullptr;
    if (bOwnVideo) {
        x11_detail::ReleaseXErrors();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
        // The box's last events (the release of the key that answered it) go
        // with it; the rest back to the pump.
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            const bool bBoxes = e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.windowID == box.nWindowId) ||
                                (e.type >= SDL_KEYDOWN && e.type <= SDL_MOUSEWHEEL);
            if (!bBoxes) box.vOther.push_back(e);
        }
        for (SDL_Event& other : box.vOther) SDL_PushEvent(&other);
    }
    return bShown ? nAnswer : -1;
}

} // namespace platform
