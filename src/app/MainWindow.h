// The main window procedure: window messages, the closing sequence, the
// private requests that worker threads send to the window thread, the
// window-position record and the editor notices.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "base/DataRec.h"
#include "platform/messages.h"

constexpr uint32_t UM_NAME_ENTRY = platform::WM_USER + 1;
constexpr uint32_t UM_LOAD_STAGE = platform::WM_USER + 2;
constexpr uint32_t UM_LOAD_REPLAY = platform::WM_USER + 3;
constexpr uint32_t UM_SAVE_REPLAY = platform::WM_USER + 4;
constexpr uint32_t UM_PLAY_SE = platform::WM_USER + 5;
constexpr uint32_t UM_BGM = platform::WM_USER + 6;
constexpr uint32_t UM_MESSAGE_BOX = platform::WM_USER + 7;
constexpr uint32_t UM_RESTORE_DEVICE = platform::WM_USER + 100;

// Request completion values: a sender sets done to 0, sends, and waits for 1.
extern std::atomic<int32_t> nNameEntryDone;
extern std::atomic<int32_t> nFileDialogDone;
extern std::atomic<int32_t> nFileDialogResult;

platform::LRESULT MainWndProc(uint32_t nMsg, platform::WPARAM wParam, platform::LPARAM lParam);

// Sound and music requests, from any thread.
void PlaySE(int32_t n);
void PlayUserSE(int32_t k);
void PlayBGM(int32_t nMusic, int32_t nLoop);
// Sends a dialog request (UM_NAME_ENTRY .. UM_SAVE_REPLAY) and waits for its
// done value; returns the file-dialog result (0 also when the window is gone).
int32_t RequestDialog(uint32_t nMsg, platform::WPARAM wParam = 0);
// A box of another thread, shown by the window thread (UM_MESSAGE_BOX); the
// sender waits for the answer. A window gone before showing it answers No,
// Cancel, or OK.
int32_t RequestMessageBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType);

// DestroyWindow: WM_DESTROY through the procedure, then the window goes.
void DestroyMainWindow();

// The window's place, "user_data\Window.dat": 32 bytes in the data file
// layout (version, member count 5, x, y, width, height, maximised, string count 0).
// "user_data\Window.dat": the window's place, client size and maximised flag.
class cWindowData : public cDataRec {
public:
    cWindowData();
    cWindowData(const cWindowData& other) : cDataRec(other) { CopyValues(other); }
    cWindowData& operator=(const cWindowData& other);

    void SetupMembers(int32_t nVersion) override;
    // The base read, then x and y kept inside the desktop's usable area.
    int Load(cDataFile* pFile) override;
    void Set(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t bMaximized);

    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bMaximized = 0;

private:
    void CopyValues(const cWindowData& other);
};
extern cWindowData WindowData;
// Set by the start once it has put the window at its stored place and size
// (or found none to put it at), cleared as a start begins: until then the
// close leaves "user_data\Window.dat" as it is.
void SetWindowPlaceApplied(bool bApplied);

// Editor notices, sent by callers only in test play.
void NotifyEditor(int32_t nValue);
void NotifyEditorStarted();
