#include "platform/dialog.h"

#include "platform/events.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/msgbox.h"
#include "platform/text.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

namespace {
constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kCaption = 19, kDlgFrame = 3;
constexpr int kEditDefaultLimit = 30000;
constexpr int kEditHardLimit = 32767; // the text of one box, whatever its limit says

// Colours of the classic dialog look.
constexpr uint32_t kFace = 0xD4D0C8, kLight = 0xFFFFFF, kShadow = 0x808080, kDark = 0x404040, kBlack = 0x000000,
                   kWindow = 0xFFFFFF, kText = 0x000000, kGrayText = 0x808080, kHilight = 0x0A246A,
                   kHilightText = 0xFFFFFF, kCaptionL = 0x0A246A, kCaptionR = 0xA6CAF0, kBackdrop = 0x000000;

struct tItem {
    tDlgItemTemplate t;
    tRect rc; // client pixels
    std::string strText;
    bool bChecked = false, bEnabled = true, bVisible = true;
    int nSelStart = 0, nSelEnd = 0, nLimit = kEditDefaultLimit, nScroll = 0;
    std::vector<std::string> vList;
    int nListSel = -1, nListTop = 0;
};

struct tInput {
    enum eKind { Key, Text, Compose, Click, Close } kind = Key;
    uint32_t nVk = 0;
    bool bDown = false, bShift = false, bCtrl = false, bDouble = false;
    std::string strText;
    int x = 0, y = 0;
};
} // namespace

struct tDialog {
    tDlgTemplate tmpl;
    tDlgProc proc;
    std::vector<tItem> vItems;
    tRect rc; // outer, frame coordinates
    std::string strCaption;
    int nFocus = -1;
    bool bEnded = false;
    LRESULT nResult = 0;
    std::deque<tPostedMessage> posted;
    std::deque<tInput> input;
    std::map<std::string, void*> props;
    std::string strCompose; // UTF-8
    tPixels backdrop;
    bool bDirty = true;
};

namespace {
std::vector<tDialog*> g_vRunning; // main thread only
tDialogHooks g_hooks;
tDialogScript g_script;
tKeyboardHook g_keyHook;
bool g_bKeyHeld[256] = {};
int g_nMouseX = 0, g_nMouseY = 0;
std::shared_ptr<cDialogTextDrawer> g_drawer;

// ---------------------------------------------------------------- built-in text
// When no font can be opened: one outlined cell per character, so layout,
// selection and the caret can still be seen.
class cBoxTextDrawer : public cDialogTextDrawer {
public:
    int LineHeight() override { return 12; }
    int Measure(std::string_view s) override
    {
        int w = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            if (IsSjisLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) {
                w += 12;
                ++i;
            } else {
                w += 6;
            }
        }
        return w;
    }
    void Draw(tPixels& dst, int x, int y, std::string_view s, uint32_t nRgb) override
    {
        for (size_t i = 0; i < s.size(); ++i) {
            int w = 6;
            if (IsSjisLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) {
                w = 12;
                ++i;
            }
            if (s[i] != ' ') {
                dst.Fill(x + 1, y + 2, x + w - 1, y + 3, nRgb);
                dst.Fill(x + 1, y + 10, x + w - 1, y + 11, nRgb);
                dst.Fill(x + 1, y + 2, x + 2, y + 11, nRgb);
                dst.Fill(x + w - 2, y + 2, x + w - 1, y + 11, nRgb);
            }
            x += w;
        }
    }
};

// The dialog face of the templates, 9 points: a 12-pixel cell.
class cFontTextDrawer : public cDialogTextDrawer {
public:
    explicit cFontTextDrawer(std::unique_ptr<cFontFace> face) : m_face(std::move(face)) {}
    int LineHeight() override { return m_face->CellHeight(); }
    int Measure(std::string_view s) override { return MeasureText(*m_face, s).cx; }
    void Draw(tPixels& dst, int x, int y, std::string_view s, uint32_t nRgb) override
    {
        DrawText(*m_face, dst, x, y, s, nRgb);
    }

private:
    std::unique_ptr<cFontFace> m_face;
};

cDialogTextDrawer& Drawer()
{
    if (!g_drawer) {
        auto face = CreateFontFace("\x82l\x82r \x82o\x83S\x83V\x83""b\x83N", 12, 0); // ＭＳ Ｐゴシック
        if (face) g_drawer = std::make_shared<cFontTextDrawer>(std::move(face));
        else g_drawer = std::make_shared<cBoxTextDrawer>();
    }
    return *g_drawer;
}

// ---------------------------------------------------------------- Shift-JIS editing
size_t NextChar(const std::string& s, size_t i)
{
    if (i >= s.size()) return s.size();
    return (IsSjisLeadByte(static_cast<uint8_t>(s[i])) && i + 1 < s.size()) ? i + 2 : i + 1;
}

size_t PrevChar(const std::string& s, size_t i)
{
    size_t p = 0, last = 0;
    while (p < i && p < s.size()) {
        last = p;
        p = NextChar(s, p);
    }
    return last;
}

// The byte offset at or before n that is not inside a two-byte character.
size_t CharFloor(const std::string& s, size_t n)
{
    size_t p = 0;
    while (p < s.size()) {
        size_t q = NextChar(s, p);
        if (q > n) break;
        p = q;
    }
    return std::min(p, n);
}

bool IsButton(const tItem& it)
{
    return it.t.kind == eDlgItem::PushButton || it.t.kind == eDlgItem::DefPushButton;
}

bool CanFocus(const tItem& it)
{
    switch (it.t.kind) {
    case eDlgItem::Static:
    case eDlgItem::Bitmap:
    case eDlgItem::GroupBox: return false;
    default: return it.bEnabled && it.bVisible;
    }
}

tItem* FindItem(HDLG h, int nId)
{
    if (!h) return nullptr;
    for (auto& it : h->vItems)
        if (it.t.nId == nId) return &it;
    return nullptr;
}

int IndexOf(HDLG h, const tItem* p) { return p ? static_cast<int>(p - h->vItems.data()) : -1; }

LRESULT CallProc(HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    if (!h->proc) return 0;
    tDlgProc proc = h->proc; // the procedure may end the dialog while it runs
    return proc(h, nMsg, wParam, lParam);
}

void SendCommand(HDLG h, int nId, uint16_t nCode)
{
    h->bDirty = true;
    CallProc(h, WM_COMMAND, static_cast<WPARAM>((static_cast<uint32_t>(nCode) << 16) | static_cast<uint16_t>(nId)), 0);
}

void UpdateTextInputRect(HDLG h)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || h->nFocus < 0) return;
    const tItem& it = h->vItems[h->nFocus];
    SDL_Rect r{h->rc.x + kDlgFrame + it.rc.x, h->rc.y + kDlgFrame + (h->tmpl.bCaption ? kCaption : 0) + it.rc.y, it.rc.nWidth, it.rc.nHeight};
    SDL_SetTextInputRect(&r);
}

void FocusItem(HDLG h, int nIndex)
{
    if (nIndex == h->nFocus) return;
    int nOld = h->nFocus;
    h->nFocus = nIndex;
    h->bDirty = true;
    h->strCompose.clear();
    if (nOld >= 0 && h->vItems[nOld].t.kind == eDlgItem::Edit) SendCommand(h, h->vItems[nOld].t.nId, EN_KILLFOCUS);
    if (nIndex >= 0 && h->vItems[nIndex].t.kind == eDlgItem::Edit) {
        UpdateTextInputRect(h);
        SendCommand(h, h->vItems[nIndex].t.nId, EN_SETFOCUS);
    }
}

// Items of the radio group that holds nIndex (a group starts at kItemGroup).
std::vector<int> RadioGroup(HDLG h, int nIndex)
{
    int nFirst = nIndex;
    while (nFirst > 0 && !(h->vItems[nFirst].t.nFlags & kItemGroup)) --nFirst;
    std::vector<int> v;
    for (int i = nFirst; i < static_cast<int>(h->vItems.size()); ++i) {
        if (i > nFirst && (h->vItems[i].t.nFlags & kItemGroup)) break;
        if (h->vItems[i].t.kind == eDlgItem::RadioButton) v.push_back(i);
    }
    return v;
}

void ClickItem(HDLG h, int nIndex)
{
    tItem& it = h->vItems[nIndex];
    if (!it.bEnabled || !it.bVisible) return;
    switch (it.t.kind) {
    case eDlgItem::CheckBox: it.bChecked = !it.bChecked; break;
    case eDlgItem::RadioButton:
        for (int i : RadioGroup(h, nIndex)) h->vItems[i].bChecked = (i == nIndex);
        break;
    case eDlgItem::PushButton:
    case eDlgItem::DefPushButton: break;
    default: return;
    }
    SendCommand(h, it.t.nId, BN_CLICKED);
}

void EditChanged(HDLG h, tItem& it)
{
    h->bDirty = true;
    SendCommand(h, it.t.nId, EN_UPDATE);
    if (FindItem(h, it.t.nId)) SendCommand(h, it.t.nId, EN_CHANGE);
}

// Replaces the selection, within the box's byte limit.
void EditReplace(HDLG h, tItem& it, const std::string& strSjis)
{
    size_t a = std::min<size_t>(std::min(it.nSelStart, it.nSelEnd), it.strText.size());
    size_t b = std::min<size_t>(std::max(it.nSelStart, it.nSelEnd), it.strText.size());
    // A limit set below the text already there lets nothing in, never a wrap-around.
    long nKept = static_cast<long>(it.strText.size() - (b - a));
    size_t nRoom = static_cast<size_t>(std::max(0L, static_cast<long>(std::min(it.nLimit, kEditHardLimit)) - nKept));
    std::string add = strSjis.substr(0, CharFloor(strSjis, std::min(nRoom, strSjis.size())));
    if (add.empty() && a == b) return;
    it.strText.replace(a, b - a, add);
    it.nSelStart = it.nSelEnd = static_cast<int>(a + add.size());
    EditChanged(h, it);
}

void EditKey(HDLG h, tItem& it, uint32_t nVk, bool bShift)
{
    const std::string& s = it.strText;
    size_t nCaret = std::min<size_t>(it.nSelEnd, s.size());
    bool bSel = it.nSelStart != it.nSelEnd;
    auto moveTo = [&](size_t n) {
        it.nSelEnd = static_cast<int>(n);
        if (!bShift) it.nSelStart = it.nSelEnd;
        h->bDirty = true;
    };
    switch (nVk) {
    case VK_LEFT: moveTo(bSel && !bShift ? std::min(it.nSelStart, it.nSelEnd) : PrevChar(s, nCaret)); break;
    case VK_RIGHT: moveTo(bSel && !bShift ? std::max(it.nSelStart, it.nSelEnd) : NextChar(s, nCaret)); break;
    case VK_HOME: moveTo(0); break;
    case VK_END: moveTo(s.size()); break;
    case VK_BACK:
        if (!bSel) {
            if (nCaret == 0) return;
            it.nSelStart = static_cast<int>(PrevChar(s, nCaret));
            // A line break goes as one.
            if (nCaret >= 2 && s.compare(nCaret - 2, 2, "\r\n") == 0) it.nSelStart = static_cast<int>(nCaret - 2);
        }
        EditReplace(h, it, "");
        break;
    case VK_DELETE:
        if (!bSel) {
            if (nCaret >= s.size()) return;
            it.nSelEnd = static_cast<int>(NextChar(s, nCaret));
            if (s.compare(nCaret, 2, "\r\n") == 0) it.nSelEnd = static_cast<int>(nCaret + 2);
        }
        EditReplace(h, it, "");
        break;
    default: break;
    }
}

void ListMove(HDLG h, tItem& it, int nNew)
{
    int nCount = static_cast<int>(it.vList.size());
    if (nCount == 0) return;
    nNew = std::clamp(nNew, 0, nCount - 1);
    if (nNew == it.nListSel) return;
    it.nListSel = nNew;
    int nRows = std::max(1, (it.rc.nHeight - 4) / Drawer().LineHeight());
    if (nNew < it.nListTop) it.nListTop = nNew;
    if (nNew >= it.nListTop + nRows) it.nListTop = nNew - nRows + 1;
    SendCommand(h, it.t.nId, LBN_SELCHANGE);
}

int DefaultButton(HDLG h)
{
    for (auto& it : h->vItems)
        if (it.t.kind == eDlgItem::DefPushButton) return it.t.nId;
    return IDOK;
}

void MoveFocusTab(HDLG h, bool bBack)
{
    int n = static_cast<int>(h->vItems.size());
    if (n == 0) return;
    for (int k = 1; k <= n; ++k) {
        int i = ((h->nFocus < 0 ? (bBack ? 0 : -1) : h->nFocus) + (bBack ? -k : k) % n + n) % n;
        tItem& it = h->vItems[i];
        if (!CanFocus(it) || !(it.t.nFlags & kItemTabStop)) continue;
        // A radio group is entered at its checked button.
        if (it.t.kind == eDlgItem::RadioButton) {
            auto group = RadioGroup(h, i);
            if (h->nFocus >= 0 && std::find(group.begin(), group.end(), h->nFocus) != group.end()) continue;
            for (int g : group)
                if (h->vItems[g].bChecked) i = g;
        }
        FocusItem(h, i);
        return;
    }
}

// IsDialogMessage's share: what a key does in the dialog after the hook saw it.
void DialogKeyDown(HDLG h, uint32_t nVk, bool bShift)
{
    if (!h->strCompose.empty()) return; // the input method's key (Enter ends the composition)
    tItem* pFocus = h->nFocus >= 0 ? &h->vItems[h->nFocus] : nullptr;
    switch (nVk) {
    case VK_TAB: MoveFocusTab(h, bShift); return;
    case VK_ESCAPE: SendCommand(h, IDCANCEL, BN_CLICKED); return;
    case VK_RETURN:
        if (pFocus && IsButton(*pFocus)) ClickItem(h, h->nFocus);
        else if (pFocus && pFocus->t.kind == eDlgItem::ListBox && pFocus->nListSel >= 0)
            SendCommand(h, pFocus->t.nId, LBN_DBLCLK);
        else SendCommand(h, DefaultButton(h), BN_CLICKED);
        return;
    default: break;
    }
    if (!pFocus) return;
    switch (pFocus->t.kind) {
    case eDlgItem::PushButton:
    case eDlgItem::DefPushButton:
    case eDlgItem::CheckBox:
        if (nVk == VK_SPACE) ClickItem(h, h->nFocus);
        break;
    case eDlgItem::RadioButton:
        if (nVk == VK_SPACE) ClickItem(h, h->nFocus);
        if (nVk == VK_LEFT || nVk == VK_UP || nVk == VK_RIGHT || nVk == VK_DOWN) {
            auto group = RadioGroup(h, h->nFocus);
            auto pos = std::find(group.begin(), group.end(), h->nFocus);
            if (group.empty() || pos == group.end()) break;
            int k = static_cast<int>(pos - group.begin());
            int nSize = static_cast<int>(group.size());
            k = (nVk == VK_LEFT || nVk == VK_UP) ? (k + nSize - 1) % nSize : (k + 1) % nSize;
            FocusItem(h, group[k]);
            ClickItem(h, group[k]);
        }
        break;
    case eDlgItem::Edit: EditKey(h, *pFocus, nVk, bShift); break;
    case eDlgItem::ListBox: {
        int nRows = std::max(1, (pFocus->rc.nHeight - 4) / Drawer().LineHeight());
        int nSel = pFocus->nListSel;
        if (nVk == VK_UP) ListMove(h, *pFocus, nSel < 0 ? 0 : nSel - 1);
        if (nVk == VK_DOWN) ListMove(h, *pFocus, nSel + 1);
        if (nVk == VK_PRIOR) ListMove(h, *pFocus, nSel - nRows);
        if (nVk == VK_NEXT) ListMove(h, *pFocus, nSel + nRows);
        if (nVk == VK_HOME) ListMove(h, *pFocus, 0);
        if (nVk == VK_END) ListMove(h, *pFocus, static_cast<int>(pFocus->vList.size()) - 1);
        break;
    }
    default: break;
    }
}

void HandleKey(HDLG h, uint32_t nVk, bool bDown, bool bShift, bool bCtrl)
{
    if (nVk < 256) g_bKeyHeld[nVk] = bDown;
    (void)bCtrl;
    LPARAM lParam = bDown ? 1 : static_cast<LPARAM>(0xC0000001u);
    if (g_keyHook) {
        tKeyboardHook hook = g_keyHook;
        hook(nVk, lParam);
    }
    if (nVk == VK_SHIFT || nVk == VK_CONTROL) return;
    if (bDown && IsDialogRunning(h) && !h->bEnded) DialogKeyDown(h, nVk, bShift);
}

void HandleText(HDLG h, std::string_view utf8)
{
    h->strCompose.clear();
    h->bDirty = true;
    if (h->nFocus < 0) return;
    tItem& it = h->vItems[h->nFocus];
    if (it.t.kind != eDlgItem::Edit || !it.bEnabled) return;
    std::string sjis;
    Utf8ToSjis(utf8, sjis);
    // Control characters never enter a one-line box.
    std::erase_if(sjis, [](char c) { return static_cast<uint8_t>(c) < 0x20 || c == 0x7F; });
    if (!sjis.empty()) EditReplace(h, it, sjis);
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

void ProcessInput(HDLG h, const tInput& in)
{
    switch (in.kind) {
    case tInput::Key: HandleKey(h, in.nVk, in.bDown, in.bShift, in.bCtrl); break;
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
    if (g_vRunning.empty()) return;
    HDLG h = g_vRunning.back();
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
        in.bCtrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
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
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) g_bKeyHeld[VK_LBUTTON] = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_RIGHT) g_bKeyHeld[VK_RBUTTON] = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.type != SDL_MOUSEBUTTONDOWN || e.button.button != SDL_BUTTON_LEFT) return;
        in.kind = tInput::Click;
        in.x = e.button.x;
        in.y = e.button.y;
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

// ---------------------------------------------------------------- drawing
void Frame3D(tPixels& p, int x, int y, int w, int h, uint32_t tl, uint32_t br)
{
    p.Fill(x, y, x + w, y + 1, tl);
    p.Fill(x, y, x + 1, y + h, tl);
    p.Fill(x, y + h - 1, x + w, y + h, br);
    p.Fill(x + w - 1, y, x + w, y + h, br);
}

void Raised(tPixels& p, int x, int y, int w, int h)
{
    Frame3D(p, x, y, w, h, kLight, kDark);
    Frame3D(p, x + 1, y + 1, w - 2, h - 2, kFace, kShadow);
}

void Sunken(tPixels& p, int x, int y, int w, int h)
{
    Frame3D(p, x, y, w, h, kShadow, kLight);
    Frame3D(p, x + 1, y + 1, w - 2, h - 2, kDark, kFace);
}

void DottedRect(tPixels& p, int x, int y, int w, int h)
{
    for (int i = 0; i < w; i += 2) {
        p.Fill(x + i, y, x + i + 1, y + 1, kBlack);
        p.Fill(x + i, y + h - 1, x + i + 1, y + h, kBlack);
    }
    for (int i = 0; i < h; i += 2) {
        p.Fill(x, y + i, x + 1, y + i + 1, kBlack);
        p.Fill(x + w - 1, y + i, x + w, y + i + 1, kBlack);
    }
}

void Disc(tPixels& p, int cx, int cy, int r2x4, uint32_t c)
{
    // Pixels whose centre lies within the radius (r2x4 = (2r)^2).
    for (int y = -6; y <= 6; ++y)
        for (int x = -6; x <= 6; ++x)
            if ((2 * x + 1) * (2 * x + 1) + (2 * y + 1) * (2 * y + 1) <= r2x4) p.Fill(cx + x, cy + y, cx + x + 1, cy + y + 1, c);
}

void Text(tPixels& p, int x, int y, std::string_view s, uint32_t c) { Drawer().Draw(p, x, y, s, c); }

// Copies a small picture onto the frame, clipped.
void Paste(tPixels& dst, const tPixels& src, int x, int y)
{
    for (int r = 0; r < src.nHeight; ++r) {
        if (y + r < 0 || y + r >= dst.nHeight) continue;
        for (int c = 0; c < src.nWidth; ++c)
            if (x + c >= 0 && x + c < dst.nWidth) dst.Put(x + c, y + r, src.Get(c, r));
    }
}

void DrawItem(tPixels& p, HDLG h, int nIndex, int ox, int oy)
{
    tItem& it = h->vItems[nIndex];
    if (!it.bVisible) return;
    int x = ox + it.rc.x, y = oy + it.rc.y, w = it.rc.nWidth, hh = it.rc.nHeight;
    int lh = Drawer().LineHeight();
    bool bFocus = h->nFocus == nIndex;
    uint32_t tc = it.bEnabled ? kText : kGrayText;
    switch (it.t.kind) {
    case eDlgItem::Static: {
        // Line breaks kept; a line wraps at the item's width, between characters.
        std::string tmp = it.strText;
        std::erase(tmp, '\r');
        std::string_view s = tmp;
        int ly = y;
        while (!s.empty() && ly < y + std::max(hh, lh)) {
            size_t nBreak = s.find('\n');
            std::string line(s.substr(0, nBreak));
            size_t n = 0;
            while (n < line.size()) {
                size_t q = NextChar(line, n);
                if (n > 0 && Drawer().Measure(std::string_view(line).substr(0, q)) > w) break;
                n = q;
            }
            Text(p, x, ly, std::string_view(line).substr(0, n), tc);
            s.remove_prefix(n);
            if (n == line.size() && !s.empty() && s[0] == '\n') s.remove_prefix(1);
            ly += lh;
        }
        break;
    }
    case eDlgItem::Bitmap: break;
    case eDlgItem::GroupBox: {
        int ty = y + lh / 2;
        Frame3D(p, x, ty, w, hh - lh / 2, kShadow, kLight);
        Frame3D(p, x + 1, ty + 1, w - 2, hh - lh / 2 - 2, kLight, kShadow);
        if (!it.strText.empty()) {
            int tw = Drawer().Measure(it.strText);
            p.Fill(x + 6, y, x + 10 + tw, y + lh, kFace);
            Text(p, x + 8, y, it.strText, tc);
        }
        break;
    }
    case eDlgItem::PushButton:
    case eDlgItem::DefPushButton: {
        bool bDef = it.t.kind == eDlgItem::DefPushButton;
        int bx = x, by = y, bw = w, bh = hh;
        if (bDef || bFocus) {
            Frame3D(p, x, y, w, hh, kBlack, kBlack);
            ++bx, ++by, bw -= 2, bh -= 2;
        }
        p.Fill(bx, by, bx + bw, by + bh, kFace);
        Raised(p, bx, by, bw, bh);
        int tw = Drawer().Measure(it.strText);
        Text(p, x + (w - tw) / 2, y + (hh - lh) / 2, it.strText, tc);
        if (bFocus) DottedRect(p, x + 4, y + 4, w - 8, hh - 8);
        break;
    }
    case eDlgItem::CheckBox:
    case eDlgItem::RadioButton: {
        int by = y + (hh - 13) / 2;
        if (it.t.kind == eDlgItem::CheckBox) {
            p.Fill(x, by, x + 13, by + 13, it.bEnabled ? kWindow : kFace);
            Sunken(p, x, by, 13, 13);
            if (it.bChecked)
                for (int k = 0; k < 7; ++k) {
                    // The tick: down for three pixels, then up for four.
                    int yy = by + 6 + (k < 3 ? k : 4 - k);
                    p.Fill(x + 3 + k, yy - 1, x + 4 + k, yy + 2, tc);
                }
        } else {
            Disc(p, x + 6, by + 6, 144, kShadow);
            Disc(p, x + 6, by + 6, 100, it.bEnabled ? kWindow : kFace);
            if (it.bChecked) Disc(p, x + 6, by + 6, 20, tc);
        }
        Text(p, x + 17, y + (hh - lh) / 2, it.strText, tc);
        if (bFocus) DottedRect(p, x + 15, y + (hh - lh) / 2 - 1, Drawer().Measure(it.strText) + 4, lh + 2);
        break;
    }
    case eDlgItem::Edit: {
        p.Fill(x, y, x + w, y + hh, it.bEnabled ? kWindow : kFace);
        Sunken(p, x, y, w, hh);
        std::string shown = it.strText;
        size_t a = std::min<size_t>(std::min(it.nSelStart, it.nSelEnd), shown.size());
        size_t b = std::min<size_t>(std::max(it.nSelStart, it.nSelEnd), shown.size());
        size_t caret = std::min<size_t>(it.nSelEnd, shown.size());
        std::string compose = Utf8ToSjis(h->strCompose);
        if (bFocus && !compose.empty()) shown.insert(caret, compose);
        int tx = x + 3, ty = y + (hh - lh) / 2;
        int caretX = Drawer().Measure(std::string_view(shown).substr(0, caret + (bFocus ? compose.size() : 0)));
        // Keep the caret in view (automatic horizontal scroll).
        int inner = w - 6;
        if (caretX - it.nScroll > inner) it.nScroll = caretX - inner;
        if (caretX < it.nScroll) it.nScroll = caretX;
        tPixels clip;
        clip.Create(std::max(1, inner), std::max(1, lh), ePixelFormat::X8R8G8B8);
        clip.Fill(0, 0, clip.nWidth, clip.nHeight, it.bEnabled ? kWindow : kFace);
        int sx = -it.nScroll;
        Drawer().Draw(clip, sx, 0, shown, tc);
        if (bFocus && a != b) {
            int xa = Drawer().Measure(std::string_view(shown).substr(0, a)), xb = Drawer().Measure(std::string_view(shown).substr(0, b));
            clip.Fill(sx + xa, 0, sx + xb, lh, kHilight);
            Drawer().Draw(clip, sx + xa, 0, std::string_view(shown).substr(a, b - a), kHilightText);
        }
        if (bFocus && !compose.empty()) {
            int xa = Drawer().Measure(std::string_view(shown).substr(0, caret));
            clip.Fill(sx + xa, lh - 1, sx + caretX, lh, kText);
        }
        if (bFocus) clip.Fill(sx + caretX, 0, sx + caretX + 1, lh, kText);
        Paste(p, clip, tx, ty);
        break;
    }
    case eDlgItem::ListBox: {
        p.Fill(x, y, x + w, y + hh, kWindow);
        Sunken(p, x, y, w, hh);
        int nRows = std::max(1, (hh - 4) / lh);
        for (int r = 0; r < nRows; ++r) {
            int i = it.nListTop + r;
            if (i >= static_cast<int>(it.vList.size())) break;
            int ry = y + 2 + r * lh;
            bool bSel = i == it.nListSel;
            if (bSel) p.Fill(x + 2, ry, x + w - 2, ry + lh, bFocus ? kHilight : kFace);
            tPixels row;
            row.Create(std::max(1, w - 6), lh, ePixelFormat::X8R8G8B8);
            row.Fill(0, 0, row.nWidth, lh, bSel ? (bFocus ? kHilight : kFace) : kWindow);
            Drawer().Draw(row, 0, 0, it.vList[i], bSel && bFocus ? kHilightText : kText);
            Paste(p, row, x + 4, ry);
            if (bSel && bFocus) DottedRect(p, x + 2, ry, w - 4, lh);
        }
        break;
    }
    }
}

void Compose(HDLG h, tPixels& p)
{
    p.Create(kFrameW, kFrameH, ePixelFormat::X8R8G8B8);
    if (h->backdrop.nWidth == kFrameW && h->backdrop.nHeight == kFrameH) p.vData = h->backdrop.vData;
    else p.Fill(0, 0, kFrameW, kFrameH, kBackdrop);
    if (!h->tmpl.bVisible) return;
    int x = h->rc.x, y = h->rc.y, w = h->rc.nWidth, hh = h->rc.nHeight;
    p.Fill(x, y, x + w, y + hh, kFace);
    Raised(p, x, y, w, hh);
    if (h->tmpl.bCaption) {
        int cx = x + kDlgFrame, cy = y + kDlgFrame, cw = w - 2 * kDlgFrame;
        for (int i = 0; i < cw; ++i) {
            auto mix = [&](int sh) {
                int a = (kCaptionL >> sh) & 0xFF, b = (kCaptionR >> sh) & 0xFF;
                return static_cast<uint32_t>(a + (b - a) * i / std::max(1, cw - 1)) << sh;
            };
            p.Fill(cx + i, cy, cx + i + 1, cy + kCaption - 1, mix(16) | mix(8) | mix(0));
        }
        Text(p, cx + 4, cy + (kCaption - 1 - Drawer().LineHeight()) / 2, h->strCaption, 0xFFFFFF);
    }
    int ox = x + kDlgFrame, oy = y + kDlgFrame + (h->tmpl.bCaption ? kCaption : 0);
    for (int i = 0; i < static_cast<int>(h->vItems.size()); ++i) DrawItem(p, h, i, ox, oy);
}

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
    tFrame frame{reinterpret_cast<const uint32_t*>(p.vData.data()), p.nWidth, p.nHeight, p.nPitch / 4};
    if (g_hooks.Present) g_hooks.Present(frame);
    else PresentFrame(frame);
    h->bDirty = false;
}
} // namespace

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
            h->nResult = 0;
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
        tFrame frame{reinterpret_cast<const uint32_t*>(h->backdrop.vData.data()), kFrameW, kFrameH, h->backdrop.nPitch / 4};
        if (g_hooks.Present) g_hooks.Present(frame);
        else PresentFrame(frame);
    }
    return h->nResult;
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

bool HasDlgItem(HDLG h, int nId) { return IsDialogRunning(h) && FindItem(h, nId); }

bool GetDlgItemRect(HDLG h, int nId, tRect& rect)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    if (!it) return false;
    rect = it->rc;
    return true;
}

bool MoveDlgItem(HDLG h, int nId, int x, int y, int nWidth, int nHeight)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    if (!it) return false;
    it->rc = {x, y, nWidth, nHeight};
    h->bDirty = true;
    return true;
}

bool SetDlgItemText(HDLG h, int nId, std::string_view sjis)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    if (!it) return false;
    it->strText = sjis;
    h->bDirty = true;
    if (it->t.kind == eDlgItem::Edit) {
        if (it->strText.size() > kEditHardLimit) it->strText.resize(CharFloor(it->strText, kEditHardLimit));
        it->nSelStart = it->nSelEnd = 0;
        it->nScroll = 0;
        EditChanged(h, *it);
    }
    return true;
}

bool GetDlgItemText(HDLG h, int nId, std::string& out, int nMaxCount)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    out.clear();
    if (!it || nMaxCount <= 0) return false;
    out = it->strText.substr(0, CharFloor(it->strText, static_cast<size_t>(nMaxCount - 1)));
    return true;
}

std::string GetDlgItemText(HDLG h, int nId)
{
    std::string s;
    GetDlgItemText(h, nId, s, kEditHardLimit + 1);
    return s;
}

void CheckDlgButton(HDLG h, int nId, int bCheck)
{
    if (tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr) {
        it->bChecked = bCheck != 0;
        h->bDirty = true;
    }
}

int IsDlgButtonChecked(HDLG h, int nId)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    return it && it->bChecked ? 1 : 0;
}

void EnableDlgItem(HDLG h, int nId, bool bEnable)
{
    if (tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr) {
        it->bEnabled = bEnable;
        if (!bEnable && h->nFocus == IndexOf(h, it)) h->nFocus = -1;
        h->bDirty = true;
    }
}

void ShowDlgItem(HDLG h, int nId, bool bShow)
{
    if (tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr) {
        it->bVisible = bShow;
        if (!bShow && h->nFocus == IndexOf(h, it)) h->nFocus = -1;
        h->bDirty = true;
    }
}

bool IsDlgItemEnabled(HDLG h, int nId)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    return it && it->bEnabled;
}

void SetDlgFocus(HDLG h, int nId)
{
    if (tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr) FocusItem(h, IndexOf(h, it));
}

int GetDlgFocus(HDLG h)
{
    if (!IsDialogRunning(h) || h->nFocus < 0) return -1;
    return h->vItems[h->nFocus].t.nId;
}

void GetEditSel(HDLG h, int nId, int& nStart, int& nEnd)
{
    nStart = nEnd = 0;
    if (tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr) {
        nStart = std::min(it->nSelStart, it->nSelEnd);
        nEnd = std::max(it->nSelStart, it->nSelEnd);
    }
}

void SetEditSel(HDLG h, int nId, int nStart, int nEnd)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    if (!it) return;
    int n = static_cast<int>(it->strText.size());
    // EM_SETSEL: -1 as the start removes the selection; an end of -1 selects to the end.
    if (nStart < 0) nStart = nEnd = std::clamp(it->nSelEnd, 0, n);
    if (nEnd < 0 || nEnd > n) nEnd = n;
    it->nSelStart = static_cast<int>(CharFloor(it->strText, std::min(nStart, n)));
    it->nSelEnd = static_cast<int>(CharFloor(it->strText, nEnd));
    h->bDirty = true;
}

void LimitEditText(HDLG h, int nId, int nBytes)
{
    if (tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr)
        it->nLimit = nBytes <= 0 ? kEditDefaultLimit : std::min(nBytes, kEditHardLimit);
}

void SetListItems(HDLG h, int nId, const std::vector<std::string>& vItems)
{
    if (tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr) {
        it->vList = vItems;
        it->nListSel = -1;
        it->nListTop = 0;
        h->bDirty = true;
    }
}

int GetListSel(HDLG h, int nId)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    return it ? it->nListSel : -1;
}

void SetListSel(HDLG h, int nId, int nIndex)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    if (!it) return;
    if (nIndex < 0 || nIndex >= static_cast<int>(it->vList.size())) {
        it->nListSel = -1;
    } else {
        it->nListSel = nIndex;
        int nRows = std::max(1, (it->rc.nHeight - 4) / Drawer().LineHeight());
        if (nIndex < it->nListTop || nIndex >= it->nListTop + nRows) it->nListTop = std::max(0, nIndex - nRows + 1);
    }
    h->bDirty = true;
}

int GetListCount(HDLG h, int nId)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    return it ? static_cast<int>(it->vList.size()) : 0;
}

std::string GetListText(HDLG h, int nId, int nIndex)
{
    tItem* it = IsDialogRunning(h) ? FindItem(h, nId) : nullptr;
    if (!it || nIndex < 0 || nIndex >= static_cast<int>(it->vList.size())) return {};
    return it->vList[nIndex];
}

bool IsImeComposing(HDLG h) { return IsDialogRunning(h) && !h->strCompose.empty(); }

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
        // The pointer is placed in window pixels; the frame is scaled to the window.
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) SDL_WarpMouseInWindow(w, x * ww / kFrameW, y * wh / kFrameH);
    }
}

void SetDialogTextDrawer(std::shared_ptr<cDialogTextDrawer> drawer) { g_drawer = std::move(drawer); }
std::shared_ptr<cDialogTextDrawer> GetDialogTextDrawer()
{
    Drawer();
    return g_drawer;
}

bool RenderDialog(HDLG h, tPixels& dst)
{
    if (!IsDialogRunning(h)) return false;
    Compose(h, dst);
    return true;
}

void SetDialogHooks(tDialogHooks hooks) { g_hooks = std::move(hooks); }
void SetDialogScript(tDialogScript script) { g_script = std::move(script); }

void InjectKey(HDLG h, uint32_t nVk, bool bDown, bool bShift, bool bCtrl)
{
    if (!IsDialogRunning(h)) return;
    if (bShift) g_bKeyHeld[VK_SHIFT] = bDown;
    if (bCtrl) g_bKeyHeld[VK_CONTROL] = bDown;
    tInput in;
    in.nVk = nVk;
    in.bDown = bDown;
    in.bShift = bShift;
    in.bCtrl = bCtrl;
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
    // Pixels to dialog units (2/3), inside the game frame.
    int cxPx = std::clamp(std::max(nWidth + 40, nButtons * 90 + 20), 180, kFrameW - 2 * kDlgFrame);
    int cyPx = std::min(nLines * lh + 70, kFrameH - 2 * kDlgFrame - kCaption);
    tDlgTemplate t;
    t.cx = cxPx * 2 / 3;
    t.cy = cyPx * 2 / 3;
    t.strCaption = sjisCaption;
    t.vItems.push_back({0xFFFF, eDlgItem::Static, 13, 13, t.cx - 20, (cyPx - 60) * 2 / 3, text, 0});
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
