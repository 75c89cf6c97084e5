// The items of a dialog: focus and the tab order, buttons and radio groups,
// list boxes, and what a key does to them.
#include "platform/dialog.h"

#include "platform/dialog_internal.h"
#include "platform/msgbox.h"

#include <algorithm>

namespace platform {

using namespace dialog_detail;

namespace {
bool IsButton(const tItem& it)
{
    return it.t.kind == eDlgItem::PushButton || it.t.kind == eDlgItem::DefPushButton;
}

int IndexOf(HDLG h, const tItem* p) { return p ? static_cast<int>(p - h->vItems.data()) : -1; }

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
} // namespace

namespace dialog_detail {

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

void SendCommand(HDLG h, int nId, uint16_t nCode)
{
    h->bDirty = true;
    CallProc(h, WM_COMMAND, static_cast<WPARAM>((static_cast<uint32_t>(nCode) << 16) | static_cast<uint16_t>(nId)), 0);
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
        if (nVk == VK_SPACE) ClickItem(h, h->nFocus);
        if (nVk == VK_LEFT || nVk == VK_UP || nVk == VK_RIGHT || nVk == VK_DOWN) {
            // The arrows step through the row of buttons (a box's Yes and No), round and round.
            const int nCount = static_cast<int>(h->vItems.size());
            const int nStep = (nVk == VK_LEFT || nVk == VK_UP) ? nCount - 1 : 1;
            for (int i = (h->nFocus + nStep) % nCount; i != h->nFocus; i = (i + nStep) % nCount)
                if (IsButton(h->vItems[i]) && CanFocus(h->vItems[i])) {
                    FocusItem(h, i);
                    break;
                }
        }
        break;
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

} // namespace dialog_detail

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

} // namespace platform
