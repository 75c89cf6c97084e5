// Text in dialogs: the text drawer, Shift-JIS editing, edit boxes and the
// input method's composition.
#include "platform/dialog.h"

#include "platform/dialog_internal.h"
#include "platform/font.h"
#include "platform/text.h"

#include <SDL.h>
#include <algorithm>
#include <memory>

namespace platform {

using namespace dialog_detail;

namespace {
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

} // namespace

namespace dialog_detail {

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

} // namespace dialog_detail

namespace {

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

} // namespace

namespace dialog_detail {

void UpdateTextInputRect(HDLG h)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || h->nFocus < 0) return;
    const tItem& it = h->vItems[h->nFocus];
    SDL_Rect r{h->rc.x + kDlgFrame + it.rc.x, h->rc.y + kDlgFrame + (h->tmpl.bCaption ? kCaption : 0) + it.rc.y, it.rc.nWidth, it.rc.nHeight};
    SDL_SetTextInputRect(&r);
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

} // namespace dialog_detail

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

bool IsImeComposing(HDLG h) { return IsDialogRunning(h) && !h->strCompose.empty(); }

namespace {
// The base units of the drawer in use, measured once for it (main thread only).
int g_nBaseX = 0, g_nBaseY = 0;

// MulDiv's rounding.
int ScaleRounded(int n, int nMul, int nDiv) { return n < 0 ? -ScaleRounded(-n, nMul, nDiv) : (n * nMul + nDiv / 2) / nDiv; }
} // namespace

void GetDialogBaseUnits(int& nBaseX, int& nBaseY)
{
    if (g_nBaseX == 0) {
        cDialogTextDrawer& d = Drawer();
        // The letters' average width, rounded, as the system measures a dialog font.
        g_nBaseX = std::max(1, (d.Measure("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 26 + 1) / 2);
        g_nBaseY = std::max(1, d.LineHeight());
    }
    nBaseX = g_nBaseX;
    nBaseY = g_nBaseY;
}

int DluToPixelsX(int n)
{
    int x, y;
    GetDialogBaseUnits(x, y);
    return ScaleRounded(n, x, 4);
}

int DluToPixelsY(int n)
{
    int x, y;
    GetDialogBaseUnits(x, y);
    return ScaleRounded(n, y, 8);
}

void SetDialogTextDrawer(std::shared_ptr<cDialogTextDrawer> drawer)
{
    g_drawer = std::move(drawer);
    g_nBaseX = g_nBaseY = 0;
}
std::shared_ptr<cDialogTextDrawer> GetDialogTextDrawer()
{
    Drawer();
    return g_drawer;
}

} // namespace platform
