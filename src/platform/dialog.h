// Dialogs drawn by us inside the game window, standing in for the Windows
// dialog manager, its controls and the input method. A dialog is built from a
// template (items in dialog units), runs modally on the main thread and talks
// to its procedure with the Windows messages the dialog code expects
// (WM_INITDIALOG, WM_COMMAND with BN_CLICKED / EN_UPDATE / LBN_DBLCLK,
// WM_KEYDOWN from the keyboard hook, WM_CLOSE).
//
// Drawing: each pass the dialog is composed in its own 640x480 XRGB picture
// over the last game frame (or a plain backdrop) and handed to PresentFrame,
// so it needs no graphics device: the start-up dialog runs before one exists.
// Text goes through a replaceable drawer: the game's font stack with the
// dialogs' 9-point face (a box drawer when no font can be opened).
//
// Text entry: SDL text-input events, with the IME composition shown after the
// caret; text arrives as UTF-8 and is kept as Shift-JIS. Enter while a
// composition is open belongs to the input method, not to the dialog.
//
// Tests drive dialogs headless with the Inject* functions (the same paths the
// SDL events take) from a script called once per pass of the modal loop.
#pragma once
#include "platform/messages.h"
#include "platform/present.h"
#include "platform/video.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- messages and codes
// WM_MOVE, WM_SIZE, WM_PAINT, WM_GETMINMAXINFO, WM_KEYDOWN and VK_ESCAPE come from messages.h.
constexpr uint32_t WM_GETTEXT = 0x000D;
constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_INITDIALOG = 0x0110;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;

constexpr uint16_t BN_CLICKED = 0;
constexpr uint16_t LBN_SELCHANGE = 1;
constexpr uint16_t LBN_DBLCLK = 2;
constexpr uint16_t EN_SETFOCUS = 0x100;
constexpr uint16_t EN_KILLFOCUS = 0x200;
constexpr uint16_t EN_CHANGE = 0x300;
constexpr uint16_t EN_UPDATE = 0x400;

// Scroll codes (no dialog of the player has a scroll bar; the codes travel only).
constexpr int SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
              SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_BOTTOM = 7;

// Windows virtual-key codes the dialogs use.
constexpr uint32_t VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D,
                   VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_SPACE = 0x20, VK_PRIOR = 0x21,
                   VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27,
                   VK_DOWN = 0x28, VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F8 = 0x77;

constexpr uint32_t WS_POPUP = 0x80000000u, WS_CAPTION = 0x00C00000u, WS_BORDER = 0x00800000u,
                   WS_DLGFRAME = 0x00400000u, WS_VSCROLL = 0x00200000u, WS_HSCROLL = 0x00100000u,
                   WS_SYSMENU = 0x00080000u, WS_THICKFRAME = 0x00040000u, WS_MINIMIZEBOX = 0x00020000u,
                   WS_MAXIMIZEBOX = 0x00010000u, WS_DISABLED = 0x08000000u;

// Metrics of the frames we draw, in pixels (GetSystemMetrics).
enum eSystemMetric {
    SM_CXFULLSCREEN, SM_CYFULLSCREEN, SM_CYCAPTION, SM_CXFRAME, SM_CYFRAME, SM_CXDLGFRAME, SM_CYDLGFRAME,
    SM_CYHSCROLL, SM_CXVSCROLL, SM_CYMENU
};
int GetSystemMetric(eSystemMetric metric);

// ---------------------------------------------------------------- templates
enum class eDlgItem : uint8_t { Static, Bitmap, GroupBox, PushButton, DefPushButton, RadioButton, CheckBox, Edit, ListBox };
constexpr uint32_t kItemTabStop = 1; // WS_TABSTOP
constexpr uint32_t kItemGroup = 2;   // WS_GROUP: starts a radio group

struct tDlgItemTemplate {
    uint16_t nId = 0;
    eDlgItem kind = eDlgItem::Static;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
    std::string strText;              // Shift-JIS
    uint32_t nFlags = 0;
};

struct tDlgTemplate {
    int cx = 0, cy = 0; // client size, dialog units
    bool bCaption = true;
    bool bVisible = true; // an invisible dialog draws nothing of its own
    std::string strCaption; // Shift-JIS
    std::vector<tDlgItemTemplate> vItems;
};

// Dialog units into dots as the dialog manager turns a template's sizes: by
// the base units of the dialog face, its average letter width (a quarter of it
// is one unit across) and its height (an eighth is one unit down).
void GetDialogBaseUnits(int& nBaseX, int& nBaseY);
int DluToPixelsX(int n);
int DluToPixelsY(int n);

// ---------------------------------------------------------------- running dialogs
struct tDialog;
using HDLG = tDialog*;
using tDlgProc = std::function<LRESULT(HDLG hDlg, uint32_t nMsg, WPARAM wParam, LPARAM lParam)>;

struct tRect {
    int x = 0, y = 0, nWidth = 0, nHeight = 0;
};

constexpr int kNoPosition = -1000;
// Runs the dialog modally on the main thread: WM_INITDIALOG (lParam = lInit),
// then input until EndDialog. The outer top-left lands at (x, y) of the game
// frame; kNoPosition centres it. Returns the EndDialog value, -1 on failure.
LRESULT DialogBox(const tDlgTemplate& tmpl, tDlgProc proc, LPARAM lInit, int x = kNoPosition, int y = kNoPosition);
bool EndDialog(HDLG hDlg, LRESULT nResult);
// The dialog on top (it takes the keys); null when none runs.
HDLG GetActiveDialog();
// A game frame (640x480 XRGB) shown on the main thread while dialogs run goes
// under them: it becomes the lowest one's backdrop and the top one is drawn
// again. False when no dialog runs.
bool ShowUnderDialogs(const tFrame& frame);
bool IsDialogRunning(HDLG hDlg);

LRESULT SendDlgMessage(HDLG hDlg, uint32_t nMsg, WPARAM wParam, LPARAM lParam);
// Queued for the dialog's next pass.
bool PostDlgMessage(HDLG hDlg, uint32_t nMsg, WPARAM wParam, LPARAM lParam);

// Window properties (SetPropA / GetPropA / RemovePropA).
void SetDlgProp(HDLG hDlg, const char* szName, void* pValue);
void* GetDlgProp(HDLG hDlg, const char* szName);
void RemoveDlgProp(HDLG hDlg, const char* szName);

// Outer rectangle (frame coordinates) and client size; moving keeps the size
// when nWidth or nHeight is 0 or less.
bool GetDialogRect(HDLG hDlg, tRect& rect);
bool GetDialogClientSize(HDLG hDlg, int& nWidth, int& nHeight);
bool MoveDialog(HDLG hDlg, int x, int y, int nWidth, int nHeight);
// Window style bits as GetWindowLongA(GWL_STYLE) gives them: WS_POPUP, with
// WS_CAPTION for a captioned dialog (a modal frame alone sets no style bit).
uint32_t GetDialogStyle(HDLG hDlg);
void SetDialogCaption(HDLG hDlg, std::string_view sjis);
std::string GetDialogCaption(HDLG hDlg);

// Items (GetDlgItem and the messages of the controls).
bool HasDlgItem(HDLG hDlg, int nId);
bool GetDlgItemRect(HDLG hDlg, int nId, tRect& rect); // client coordinates
bool MoveDlgItem(HDLG hDlg, int nId, int x, int y, int nWidth, int nHeight);
bool SetDlgItemText(HDLG hDlg, int nId, std::string_view sjis); // an edit box then reports EN_UPDATE and EN_CHANGE
// GetDlgItemTextA: at most nMaxCount - 1 bytes, never half a two-byte character.
bool GetDlgItemText(HDLG hDlg, int nId, std::string& out, int nMaxCount);
std::string GetDlgItemText(HDLG hDlg, int nId);
void CheckDlgButton(HDLG hDlg, int nId, int bCheck);
int IsDlgButtonChecked(HDLG hDlg, int nId);
void EnableDlgItem(HDLG hDlg, int nId, bool bEnable);
void ShowDlgItem(HDLG hDlg, int nId, bool bShow);
bool IsDlgItemEnabled(HDLG hDlg, int nId);
void SetDlgFocus(HDLG hDlg, int nId);
int GetDlgFocus(HDLG hDlg); // item id, -1 for none
// Edit boxes: selection as byte offsets (EM_GETSEL / EM_SETSEL), byte limit (EM_LIMITTEXT, 0 = 30,000).
void GetEditSel(HDLG hDlg, int nId, int& nStart, int& nEnd);
void SetEditSel(HDLG hDlg, int nId, int nStart, int nEnd);
void LimitEditText(HDLG hDlg, int nId, int nBytes);
// List boxes.
void SetListItems(HDLG hDlg, int nId, const std::vector<std::string>& vSjisItems);
int GetListSel(HDLG hDlg, int nId);
void SetListSel(HDLG hDlg, int nId, int nIndex);
int GetListCount(HDLG hDlg, int nId);
std::string GetListText(HDLG hDlg, int nId, int nIndex);

// The input method: true while a composition is open in the dialog.
bool IsImeComposing(HDLG hDlg);

// A message box drawn in the window (MB_OK, MB_OKCANCEL, MB_YESNO; Japanese
// buttons), run on the main thread; the answer as MessageBox gives it. The
// window module may install it with SetMessageBoxPresenter for boxes raised
// once the window shows (those of other threads are handed to the main thread).
int ShowDialogMessageBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType);
// The same box before the window shows, in a small window of its own
// (its client area, centred, the caption as the window's title, class
// "Tarnwick"), on the main thread.
// -1 when it cannot be shown (no display a window can go on, another thread).
// A close of that window answers it as its close does, and so does SIGTERM,
// whose close of the player follows.
int ShowDialogMessageBoxInOwnWindow(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType);

// ---------------------------------------------------------------- keyboard hook and mouse
// A thread hook of the main thread: every key event of a running dialog goes
// here first (lParam bit 31 set for a release), then to the dialog manager.
using tKeyboardHook = std::function<void(uint32_t nVk, LPARAM lParam)>;
void SetKeyboardHook(tKeyboardHook hook); // empty: removed
bool HasKeyboardHook();
// Keys held as the dialogs saw them (GetAsyncKeyState for VK_BACK, VK_CONTROL, the buttons).
bool IsDialogKeyHeld(uint32_t nVk);

// The pointer in game-frame coordinates (GetCursorPos / SetCursorPos).
bool GetCursorPos(int& x, int& y);
void SetCursorPos(int x, int y);

// ---------------------------------------------------------------- drawing
class cDialogTextDrawer {
public:
    virtual ~cDialogTextDrawer() = default;
    virtual int LineHeight() = 0;
    virtual int Measure(std::string_view sjis) = 0; // width in pixels of one line
    // One line with its cell top-left at (x, y), clipped to the picture (X8R8G8B8).
    virtual void Draw(tPixels& dst, int x, int y, std::string_view sjis, uint32_t nRgb) = 0;
};
// Null restores the default drawer.
void SetDialogTextDrawer(std::shared_ptr<cDialogTextDrawer> drawer);
std::shared_ptr<cDialogTextDrawer> GetDialogTextDrawer();

// Draws the running dialog over its backdrop into a 640x480 X8R8G8B8 picture.
bool RenderDialog(HDLG hDlg, tPixels& dst);

// ---------------------------------------------------------------- the window module's part
struct tDialogHooks {
    // One pass of the main thread's pump: window events to DispatchEvent,
    // requests sent by other threads, frames. Default: SDL events only.
    std::function<void()> PumpOnce;
    // Shows a composed dialog picture. Default: PresentFrame.
    std::function<bool(const tFrame& frame)> Present;
    // The game's last frame as 640x480 X8R8G8B8; false: a plain backdrop.
    std::function<bool(tPixels& frame)> GetBackdrop;
    // Called when a dialog opens: the window must be visible for it (the
    // start-up dialog comes before the window's first showing).
    std::function<void()> ShowWindow;
    // True once nobody can answer a dialog (the window is gone): one running
    // or asked for ends at its next pass as its close (WM_CLOSE) ends it, else with 0.
    std::function<bool()> IsQuitting;
};
void SetDialogHooks(tDialogHooks hooks);

// ---------------------------------------------------------------- tests
// Called once per pass of every modal loop (after the pump) with the active dialog.
using tDialogScript = std::function<void(HDLG hDlg, int nPass)>;
void SetDialogScript(tDialogScript script);
void InjectKey(HDLG hDlg, uint32_t nVk, bool bDown, bool bShift = false, bool bCtrl = false);
void PressKey(HDLG hDlg, uint32_t nVk); // down and up
void InjectText(HDLG hDlg, std::string_view utf8);        // committed text (SDL_TEXTINPUT)
void InjectComposition(HDLG hDlg, std::string_view utf8); // the open composition (SDL_TEXTEDITING); empty ends it
void InjectClick(HDLG hDlg, int x, int y, bool bDouble = false); // frame coordinates
void ClickDlgItem(HDLG hDlg, int nId, bool bDouble = false);
// Real SDL events for the pump (the SDL event subsystem must be running).
bool PushTextInputEvent(std::string_view utf8, bool bComposition);
// The click belongs to no window: (x, y) is a point of the frame as it is.
bool PushMouseClickEvent(int x, int y, int nClicks);

} // namespace platform
