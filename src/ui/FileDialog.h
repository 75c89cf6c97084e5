// File selection: the open and save choosers (our in-window stand-ins for the
// system's common dialogs) and the front end's file-selection dialog that
// runs one of them to pick a stage or replay to load, or a replay name to save.
// A chosen path is relative to the game folder and always lies in the folder
// the chooser lists: names are taken without folders.
#pragma once
#include "ui/Dialog.h"

#include <cstdint>
#include <string>

// filter: pairs of NUL-terminated texts (display text, patterns split by ';'), ended by an empty text.
int32_t OpenFileDialog(HDLG hOwner, char* szBuffer, int32_t nBufferSize, const char* szInitialDir, const char* szTitle,
                       const char* szFilter, const char* szDefaultExt, int32_t bMulti,
                       cCheckedVector<std::string>* pPaths);
// szBuffer holds 260 bytes; bKeepName offers the name the caller put into it.
int32_t SaveFileDialog(HDLG hOwner, char* szBuffer, const char* szInitialDir, const char* szTitle,
                       const char* szFilter, const char* szDefaultExt, int32_t bKeepName);

// True when a file name matches one of the ';'-separated wildcard patterns, ignoring letter case.
bool MatchFilePattern(const std::string& strSjisName, const std::string& strPatterns);

class cFileDialog : public cDialog {
public:
    // nMode: 0 load a stage, 1 load a replay, 2 save a replay (strPath brings the suggested name).
    cFileDialog(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList,
                std::string* pPath, int32_t nMode);
    ~cFileDialog() override;
    void OnInitDialog(WPARAM wParam, LPARAM lParam) override;
    void OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT HandleMessage(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam) override
    {
        return HandleDialogMessage(hWnd, nMsg, wParam, lParam);
    }

    std::string* m_pPath = nullptr;
    int32_t m_nMode = 0;

    static cFileDialog* s_pInstance;
    static LRESULT DlgProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam);
};
