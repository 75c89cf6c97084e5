// Drawing a dialog: the classic frame, caption and controls, composed over the
// backdrop into one picture.
#include "platform/dialog.h"

#include "platform/dialog_internal.h"
#include "platform/text.h"

#include <algorithm>

namespace platform {

using namespace dialog_detail;

namespace {
// Colours of the classic dialog look.
constexpr uint32_t kFace = 0xD4D0C8, kLight = 0xFFFFFF, kShadow = 0x808080, kDark = 0x404040, kBlack = 0x000000,
                   kWindow = 0xFFFFFF, kText = 0x000000, kGrayText = 0x808080, kHilight = 0x0A246A,
                   kHilightText = 0xFFFFFF, kCaptionL = 0x0A246A, kCaptionR = 0xA6CAF0, kBackdrop = 0x000000;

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
} // namespace

namespace dialog_detail {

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

} // namespace dialog_detail

} // namespace platform
