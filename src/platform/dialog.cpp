// Dialogs drawn inside the game window: the modal run loop and the dialog's
// own window (position, caption, properties, messages), and the message box.
// The items are in dialog_controls.cpp, text and edit boxes in dialog_text.cpp,
// keys, clicks and SDL events in dialog_input.cpp, drawing in dialog_draw.cpp.
#include "platform/dialog.h"

#include "platform/dialog_internal.h"
#include "platform/events.h"
#include "platform/msgbox.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform {

using namespace dialog_detail;

namespace {
std::vector<tDialog*> g_vRunning; // main thread only
tDialogHooks g_hooks;
tDialogScript g_script;

void DefaultPump()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) DispatchEvent(&e);
}

void PresentDialog(HDLG h)
{
    tPixels p;
    Compose(h, p);
    tFrame frame{reinterpret_cast<const uint32_t*>(p.vData.data()), p.nWidth, p.nHeight, p.nPitch / 4, true};
    if (g_hooks.Present) g_hooks.Present(frame);
    else PresentFrame(frame);
    h->bDirty = false;
}
} // namespace

namespace dialog_detail {

LRESULT CallProc(HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    if (!h->proc) return 0;
    tDlgProc proc = h->proc; // the procedure may end the dialog while it runs
    return proc(h, nMsg, wParam, lParam);
}

tDialogHooks ExchangeDialogHooks(tDialogHooks hooks)
{
    std::swap(hooks, g_hooks);
    return hooks;
}

} // namespace dialog_detail

// ---------------------------------------------------------------- public
int GetSystemMetric(eSystemMetric m)
{
    switch (m) {
    case SM_CXFULLSCREEN: return kFrameW;
    case SM_CYFULLSCREEN: return kFrameH;
    case SM_CYCAPTION: return kCaption;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kDlgFrame;
    case SM_CYHSCROLL:
    case SM_CXVSCROLL: return 16;
    case SM_CYMENU: return 19;
    }
    return 0;
}

LRESULT DialogBox(const tDlgTemplate& tmpl, tDlgProc proc, LPARAM lInit, int x, int y)
{
    if (!proc) return -1;
    auto dlg = std::make_unique<tDialog>();
    HDLG h = dlg.get();
    h->tmpl = tmpl;
    h->proc = std::move(proc);
    h->strCaption = tmpl.strCaption;
    for (const auto& t : tmpl.vItems) {
        tItem it;
        it.t = t;
        it.rc = {DluToPixelsX(t.x), DluToPixelsY(t.y), DluToPixelsX(t.cx), DluToPixelsY(t.cy)};
        if (t.kind != eDlgItem::Edit && t.kind != eDlgItem::ListBox) it.strText = t.strText;
        h->vItems.push_back(std::move(it));
    }
    h->rc.nWidth = DluToPixelsX(tmpl.cx) + 2 * kDlgFrame;
    h->rc.nHeight = DluToPixelsY(tmpl.cy) + 2 * kDlgFrame + (tmpl.bCaption ? kCaption : 0);
    h->rc.x = x == kNoPosition ? (kFrameW - h->rc.nWidth) / 2 : x;
    h->rc.y = y == kNoPosition ? (kFrameH - h->rc.nHeight) / 2 : y;

    // The backdrop: the dialog underneath, or the game's last frame.
    tPixels under;
    if (!g_vRunning.empty()) {
        Compose(g_vRunning.back(), under);
    } else if (!g_hooks.GetBackdrop || !g_hooks.GetBackdrop(under) || under.nWidth != kFrameW ||
               under.nHeight != kFrameH || under.fmt != ePixelFormat::X8R8G8B8) {
        under = tPixels{}; // a plain backdrop
    }
    h->backdrop = std::move(under);
    if (g_hooks.ShowWindow) g_hooks.ShowWindow();

    int nListener = -1;
    if (g_vRunning.empty()) nListener = AddEventListener(OnSdlEvent);
    g_vRunning.push_back(h);
    bool bTextInput = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (bTextInput) SDL_StartTextInput();

    // Focus starts on the first item that takes it, as the dialog manager does
    // when WM_INITDIALOG returns non-zero.
    for (int i = 0; i < static_cast<int>(h->vItems.size()); ++i)
        if (CanFocus(h->vItems[i]) && (h->vItems[i].t.nFlags & kItemTabStop)) {
            h->nFocus = i;
            break;
        }
    CallProc(h, WM_INITDIALOG, 0, lInit);

    int nPass = 0;
    while (!h->bEnded) {
        if (g_hooks.PumpOnce) g_hooks.PumpOnce();
        else DefaultPump();
        while (!h->input.empty() && !h->bEnded) {
            tInput in = std::move(h->input.front());
            h->input.pop_front();
            ProcessInput(h, in);
        }
        while (!h->posted.empty() && !h->bEnded) {
            tPostedMessage m = h->posted.front();
            h->posted.pop_front();
            CallProc(h, m.nMsg, m.wParam, m.lParam);
        }
        if (h->bEnded) break;
        if (g_script) {
            tDialogScript script = g_script;
            script(h, nPass);
            if (h->bEnded) break;
        }
        if (g_hooks.IsQuitting && g_hooks.IsQuitting()) {
            // Nobody can answer any more: the dialog ends as its close ends
            // it (a box with its way out), else as cancelled.
            CallProc(h, WM_CLOSE, 0, 0);
            if (!h->bEnded) h->nResult = 0;
            break;
        }
        if (h->bDirty) PresentDialog(h);
        ++nPass;
        if (!g_script) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    CallProc(h, WM_DESTROY, 0, 0);
    g_vRunning.pop_back();
    if (bTextInput && g_vRunning.empty()) SDL_StopTextInput();
    if (nListener >= 0) RemoveEventListener(nListener);
    // The dialog underneath shows again; a game frame comes with the next present.
    if (!g_vRunning.empty()) g_vRunning.back()->bDirty = true;
    else if (h->backdrop.nWidth == kFrameW) {
        tFrame frame{reinterpret_cast<const uint32_t*>(h->backdrop.vData.data()), kFrameW, kFrameH, h->backdrop.nPitch / 4, true};
        if (g_hooks.Present) g_hooks.Present(frame);
        else PresentFrame(frame);
    }
    return h->nResult;
}

bool ShowUnderDialogs(const tFrame& frame)
{
    if (g_vRunning.empty() || !frame.pPixels || frame.nWidth != kFrameW || frame.nHeight != kFrameH ||
        frame.nPitch < kFrameW)
        return false;
    tPixels& bottom = g_vRunning.front()->backdrop;
    bottom.Create(kFrameW, kFrameH, ePixelFormat::X8R8G8B8);
    for (int y = 0; y < kFrameH; ++y)
        std::memcpy(bottom.Row(y), frame.pPixels + static_cast<size_t>(y) * static_cast<size_t>(frame.nPitch), kFrameW * 4);
    for (size_t i = 1; i < g_vRunning.size(); ++i) Compose(g_vRunning[i - 1], g_vRunning[i]->backdrop);
    PresentDialog(g_vRunning.back());
    return true;
}

bool IsDialogRunning(HDLG h) { return h && std::find(g_vRunning.begin(), g_vRunning.end(), h) != g_vRunning.end(); }

bool EndDialog(HDLG h, LRESULT nResult)
{
    if (!IsDialogRunning(h)) return false;
    h->nResult = nResult;
    h->bEnded = true;
    return true;
}

HDLG GetActiveDialog() { return g_vRunning.empty() ? nullptr : g_vRunning.back(); }

LRESULT SendDlgMessage(HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    if (!IsDialogRunning(h)) return 0;
    return CallProc(h, nMsg, wParam, lParam);
}

bool PostDlgMessage(HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    if (!IsDialogRunning(h)) return false;
    h->posted.push_back({nMsg, wParam, lParam});
    return true;
}

void SetDlgProp(HDLG h, const char* szName, void* pValue)
{
    if (IsDialogRunning(h)) h->props[szName] = pValue;
}

void* GetDlgProp(HDLG h, const char* szName)
{
    if (!IsDialogRunning(h)) return nullptr;
    auto it = h->props.find(szName);
    return it == h->props.end() ? nullptr : it->second;
}

void RemoveDlgProp(HDLG h, const char* szName)
{
    if (IsDialogRunning(h)) h->props.erase(szName);
}

bool GetDialogRect(HDLG h, tRect& rect)
{
    if (!IsDialogRunning(h)) return false;
    rect = h->rc;
    return true;
}

bool GetDialogClientSize(HDLG h, int& nWidth, int& nHeight)
{
    if (!IsDialogRunning(h)) return false;
    nWidth = h->rc.nWidth - 2 * kDlgFrame;
    nHeight = h->rc.nHeight - 2 * kDlgFrame - (h->tmpl.bCaption ? kCaption : 0);
    return true;
}

bool MoveDialog(HDLG h, int x, int y, int nWidth, int nHeight)
{
    if (!IsDialogRunning(h)) return false;
    h->rc.x = x;
    h->rc.y = y;
    if (nWidth > 0) h->rc.nWidth = nWidth;
    if (nHeight > 0) h->rc.nHeight = nHeight;
    h->bDirty = true;
    return true;
}

uint32_t GetDialogStyle(HDLG h)
{
    if (!IsDialogRunning(h)) return 0;
    return WS_POPUP | (h->tmpl.bCaption ? WS_CAPTION : 0u);
}

void SetDialogCaption(HDLG h, std::string_view sjis)
{
    if (!IsDialogRunning(h)) return;
    h->strCaption = sjis;
    h->bDirty = true;
}

std::string GetDialogCaption(HDLG h) { return IsDialogRunning(h) ? h->strCaption : std::string(); }

bool RenderDialog(HDLG h, tPixels& dst)
{
    if (!IsDialogRunning(h)) return false;
    Compose(h, dst);
    return true;
}

void SetDialogHooks(tDialogHooks hooks) { g_hooks = std::move(hooks); }
void SetDialogScript(tDialogScript script) { g_script = std::move(script); }

int ShowDialogMessageBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType)
{
    struct tButton {
        int nId;
        const char* szText;
    };
    std::vector<tButton> vButtons;
    switch (nType & 0xF) {
    case MB_OKCANCEL: vButtons = {{IDOK, "OK"}, {IDCANCEL, "\x83L\x83\x83\x83\x93\x83Z\x83\x8B"}}; break; // キャンセル
    case MB_YESNO: vButtons = {{IDYES, "\x82\xCD\x82\xA2"}, {IDNO, "\x82\xA2\x82\xA2\x82\xA6"}}; break; // はい, いいえ
    default: vButtons = {{IDOK, "OK"}}; break;
    }
    std::string text = sjisText;
    std::erase(text, '\r');
    int nLines = 0, nWidth = 0;
    for (size_t a = 0; a <= text.size();) {
        size_t b = text.find('\n', a);
        if (b == std::string::npos) b = text.size();
        nWidth = std::max(nWidth, Drawer().Measure(std::string_view(text).substr(a, b - a)));
        ++nLines;
        a = b + 1;
    }
    const int lh = Drawer().LineHeight();
    const int nButtons = static_cast<int>(vButtons.size());
    // Pixels to dialog units, inside the game frame.
    int nBaseX, nBaseY;
    GetDialogBaseUnits(nBaseX, nBaseY);
    int cxPx = std::clamp(std::max(nWidth + 2 * DluToPixelsX(13) + 4, nButtons * 90 + 20), 180, kFrameW - 2 * kDlgFrame);
    int cyPx = std::min(nLines * lh + 70, kFrameH - 2 * kDlgFrame - kCaption);
    tDlgTemplate t;
    t.cx = cxPx * 4 / nBaseX;
    t.cy = cyPx * 8 / nBaseY;
    t.strCaption = sjisCaption;
    t.vItems.push_back({0xFFFF, eDlgItem::Static, 13, 13, t.cx - 20, (cyPx - 60) * 8 / nBaseY, text, 0});
    int nLeft = (t.cx - nButtons * 55 + 5) / 2;
    for (int i = 0; i < nButtons; ++i)
        t.vItems.push_back({static_cast<uint16_t>(vButtons[i].nId), i == 0 ? eDlgItem::DefPushButton : eDlgItem::PushButton,
                            nLeft + i * 55, t.cy - 22, 50, 15, vButtons[i].szText, kItemTabStop});
    LRESULT r = DialogBox(t, [&](HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM) -> LRESULT {
        if (nMsg == WM_CLOSE) EndDialog(h, nButtons == 1 ? IDOK : vButtons.back().nId);
        if (nMsg != WM_COMMAND) return 0;
        int nId = static_cast<int>(wParam & 0xFFFF);
        for (auto& b : vButtons)
            if (b.nId == nId) EndDialog(h, nId);
        // Escape answers a box that has a way out: OK alone, or Cancel.
        if (nId == IDCANCEL && nButtons == 1) EndDialog(h, IDOK);
        return 1;
    }, 0);
    return r < 0 ? IDOK : static_cast<int>(r);
}

} // namespace platform
