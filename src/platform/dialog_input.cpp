// Keys, clicks and text reaching a running dialog, from SDL events through the
// pump or injected by tests; the keyboard hook, the keys held and the pointer.
#include "platform/dialog.h"

#include "platform/dialog_internal.h"
#include "platform/input.h"
#include "platform/window.h"

#include <SDL.h>
#include <algorithm>

namespace platform {

using namespace dialog_detail;

namespace {
tKeyboardHook g_keyHook;
bool g_bKeyHeld[256] = {};
int g_nMouseX = 0, g_nMouseY = 0;

void HandleKey(HDLG h, uint32_t nVk, bool bDown, bool bShift)
{
    if (nVk < 256) g_bKeyHeld[nVk] = bDown;
    LPARAM lParam = bDown ? 1 : static_cast<LPARAM>(0xC0000001u);
    if (g_keyHook) {
        tKeyboardHook hook = g_keyHook;
        hook(nVk, lParam);
    }
    if (nVk == VK_SHIFT || nVk == VK_CONTROL) return;
    if (bDown && IsDialogRunning(h) && !h->bEnded) DialogKeyDown(h, nVk, bShift);
}

void HandleClick(HDLG h, int x, int y, bool bDouble)
{
    g_nMouseX = x;
    g_nMouseY = y;
    int cx = x - h->rc.x - kDlgFrame, cy = y - h->rc.y - kDlgFrame - (h->tmpl.bCaption ? kCaption : 0);
    for (int i = static_cast<int>(h->vItems.size()) - 1; i >= 0; --i) {
        tItem& it = h->vItems[i];
        if (!CanFocus(it) || cx < it.rc.x || cy < it.rc.y || cx >= it.rc.x + it.rc.nWidth || cy >= it.rc.y + it.rc.nHeight)
            continue;
        FocusItem(h, i);
        if (it.t.kind == eDlgItem::Edit) {
            // Caret at the character nearest the click.
            int nX = cx - it.rc.x - 3 + it.nScroll;
            size_t p = 0;
            while (p < it.strText.size()) {
                size_t q = NextChar(it.strText, p);
                if (Drawer().Measure(std::string_view(it.strText).substr(0, q)) > nX) break;
                p = q;
            }
            it.nSelStart = it.nSelEnd = static_cast<int>(p);
        } else if (it.t.kind == eDlgItem::ListBox) {
            int nRow = it.nListTop + (cy - it.rc.y - 2) / Drawer().LineHeight();
            if (nRow >= 0 && nRow < static_cast<int>(it.vList.size())) {
                ListMove(h, it, nRow);
                if (bDouble) SendCommand(h, it.t.nId, LBN_DBLCLK);
            }
        } else {
            ClickItem(h, i);
        }
        h->bDirty = true;
        return;
    }
}
} // namespace

namespace dialog_detail {

void ProcessInput(HDLG h, const tInput& in)
{
    switch (in.kind) {
    case tInput::Key: HandleKey(h, in.nVk, in.bDown, in.bShift); break;
    case tInput::Text: HandleText(h, in.strText); break;
    case tInput::Compose:
        h->strCompose = in.strText;
        h->bDirty = true;
        break;
    case tInput::Click: HandleClick(h, in.x, in.y, in.bDouble); break;
    case tInput::Close: PostDlgMessage(h, WM_CLOSE, 0, 0); break;
    }
}

// SDL events of the running dialog, queued by the pump's dispatch.
void OnSdlEvent(const void* pEvent)
{
    HDLG h = GetActiveDialog();
    if (!h) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(pEvent);
    tInput in;
    in.kind = tInput::Close;
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int nVk = VirtualKeyFromSdl(e.key.keysym.scancode, e.key.keysym.sym);
        if (int g = GenericVirtualKey(nVk)) nVk = g;
        if (nVk <= 0) return;
        in.kind = tInput::Key;
        in.nVk = static_cast<uint32_t>(nVk);
        in.bDown = e.type == SDL_KEYDOWN;
        in.bShift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        break;
    }
    case SDL_TEXTINPUT:
        in.kind = tInput::Text;
        in.strText = e.text.text;
        break;
    case SDL_TEXTEDITING:
        in.kind = tInput::Compose;
        in.strText = e.edit.text;
        break;
    case SDL_MOUSEMOTION:
        g_nMouseX = e.motion.x;
        g_nMouseY = e.motion.y;
        MainWindowPointToFrame(e.motion.windowID, g_nMouseX, g_nMouseY);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) g_bKeyHeld[VK_LBUTTON] = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_RIGHT) g_bKeyHeld[VK_RBUTTON] = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.type != SDL_MOUSEBUTTONDOWN || e.button.button != SDL_BUTTON_LEFT) return;
        in.kind = tInput::Click;
        in.x = e.button.x;
        in.y = e.button.y;
        MainWindowPointToFrame(e.button.windowID, in.x, in.y);
        in.bDouble = e.button.clicks >= 2;
        break;
    case SDL_QUIT: break;
    case SDL_WINDOWEVENT:
        if (e.window.event != SDL_WINDOWEVENT_CLOSE) return;
        break;
    default: return;
    }
    h->input.push_back(std::move(in));
}

} // namespace dialog_detail

void SetKeyboardHook(tKeyboardHook hook) { g_keyHook = std::move(hook); }
bool HasKeyboardHook() { return static_cast<bool>(g_keyHook); }
bool IsDialogKeyHeld(uint32_t nVk) { return nVk < 256 && (g_bKeyHeld[nVk] || IsKeyHeld(static_cast<int>(nVk))); }

bool GetCursorPos(int& x, int& y)
{
    x = g_nMouseX;
    y = g_nMouseY;
    return true;
}

void SetCursorPos(int x, int y)
{
    g_nMouseX = x;
    g_nMouseY = y;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (SDL_Window* w = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetKeyboardFocus()) {
        // The pointer is placed in window pixels, where the window shows the frame.
        int wx = x, wy = y;
        if (FramePointToMainWindow(SDL_GetWindowID(w), wx, wy)) {
            SDL_WarpMouseInWindow(w, wx, wy);
        } else {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            if (ww > 0 && wh > 0) SDL_WarpMouseInWindow(w, x * ww / kFrameW, y * wh / kFrameH);
        }
    }
}

void InjectKey(HDLG h, uint32_t nVk, bool bDown, bool bShift, bool bCtrl)
{
    if (!IsDialogRunning(h)) return;
    if (bShift) g_bKeyHeld[VK_SHIFT] = bDown;
    if (bCtrl) g_bKeyHeld[VK_CONTROL] = bDown;
    tInput in;
    in.nVk = nVk;
    in.bDown = bDown;
    in.bShift = bShift;
    ProcessInput(h, in);
}

void PressKey(HDLG h, uint32_t nVk)
{
    InjectKey(h, nVk, true);
    InjectKey(h, nVk, false);
}

void InjectText(HDLG h, std::string_view utf8)
{
    if (!IsDialogRunning(h)) return;
    tInput in;
    in.kind = tInput::Text;
    in.strText = utf8;
    ProcessInput(h, in);
}

void InjectComposition(HDLG h, std::string_view utf8)
{
    if (!IsDialogRunning(h)) return;
    tInput in;
    in.kind = tInput::Compose;
    in.strText = utf8;
    ProcessInput(h, in);
}

void InjectClick(HDLG h, int x, int y, bool bDouble)
{
    if (!IsDialogRunning(h)) return;
    tInput in;
    in.kind = tInput::Click;
    in.x = x;
    in.y = y;
    in.bDouble = bDouble;
    ProcessInput(h, in);
}

void ClickDlgItem(HDLG h, int nId, bool bDouble)
{
    tRect r;
    if (!GetDlgItemRect(h, nId, r)) return;
    InjectClick(h, h->rc.x + kDlgFrame + r.x + std::min(4, r.nWidth / 2),
                h->rc.y + kDlgFrame + (h->tmpl.bCaption ? kCaption : 0) + r.y + r.nHeight / 2, bDouble);
}

bool PushTextInputEvent(std::string_view utf8, bool bComposition)
{
    SDL_Event ev{};
    ev.type = bComposition ? SDL_TEXTEDITING : SDL_TEXTINPUT;
    char* dst = bComposition ? ev.edit.text : ev.text.text;
    size_t n = std::min(utf8.size(), static_cast<size_t>(SDL_TEXTINPUTEVENT_TEXT_SIZE - 1));
    std::copy_n(utf8.data(), n, dst);
    dst[n] = 0;
    return SDL_PushEvent(&ev) == 1;
}

bool PushMouseClickEvent(int x, int y, int nClicks)
{
    SDL_Event ev{};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_LEFT;
    ev.button.state = SDL_PRESSED;
    ev.button.clicks = static_cast<Uint8>(nClicks);
    ev.button.x = x;
    ev.button.y = y;
    if (SDL_PushEvent(&ev) != 1) return false;
    ev.type = SDL_MOUSEBUTTONUP;
    ev.button.state = SDL_RELEASED;
    return SDL_PushEvent(&ev) == 1;
}

} // namespace platform
