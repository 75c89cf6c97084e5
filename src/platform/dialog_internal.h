// What the dialog files share behind dialog.h: the running dialog and its
// items, and the helpers one part of the toolkit calls in another. Only the
// platform's dialog files include it.
#pragma once
#include "platform/dialog.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace dialog_detail {
constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kCaption = 19, kDlgFrame = 3;
constexpr int kEditDefaultLimit = 30000;
constexpr int kEditHardLimit = 32767; // the text of one box, whatever its limit says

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
    bool bDown = false, bShift = false, bDouble = false;
    std::string strText;
    int x = 0, y = 0;
};
} // namespace dialog_detail

struct tDialog {
    tDlgTemplate tmpl;
    tDlgProc proc;
    std::vector<dialog_detail::tItem> vItems;
    tRect rc; // outer, frame coordinates
    std::string strCaption;
    int nFocus = -1;
    bool bEnded = false;
    LRESULT nResult = 0;
    std::deque<tPostedMessage> posted;
    std::deque<dialog_detail::tInput> input;
    std::map<std::string, void*> props;
    std::string strCompose; // UTF-8
    tPixels backdrop;
    bool bDirty = true;
};

namespace dialog_detail {

// ---------------------------------------------------------------- dialog.cpp
LRESULT CallProc(HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM lParam);
// Puts other hooks in for a while (a box in a window of its own); the ones in use come back.
tDialogHooks ExchangeDialogHooks(tDialogHooks hooks);

// ---------------------------------------------------------------- dialog_controls.cpp
bool CanFocus(const tItem& it);
tItem* FindItem(HDLG h, int nId);
// WM_COMMAND with the item and the notification code.
void SendCommand(HDLG h, int nId, uint16_t nCode);
void FocusItem(HDLG h, int nIndex); // -1: none
void ClickItem(HDLG h, int nIndex);
void ListMove(HDLG h, tItem& it, int nNew); // selects and scrolls into view
// IsDialogMessage's share: what a key does in the dialog after the hook saw it.
void DialogKeyDown(HDLG h, uint32_t nVk, bool bShift);

// ---------------------------------------------------------------- dialog_text.cpp
cDialogTextDrawer& Drawer();
size_t NextChar(const std::string& s, size_t i); // the byte after the Shift-JIS character at i
void UpdateTextInputRect(HDLG h);                // where the input method shows its window
void EditKey(HDLG h, tItem& it, uint32_t nVk, bool bShift);
void HandleText(HDLG h, std::string_view utf8); // committed text for the focused edit box

// ---------------------------------------------------------------- dialog_input.cpp
void ProcessInput(HDLG h, const tInput& in);
// SDL events of the running dialog, queued by the pump's dispatch.
void OnSdlEvent(const void* pEvent);

// ---------------------------------------------------------------- dialog_draw.cpp
// The dialog over its backdrop, 640x480 X8R8G8B8.
void Compose(HDLG h, tPixels& p);

} // namespace dialog_detail

} // namespace platform
