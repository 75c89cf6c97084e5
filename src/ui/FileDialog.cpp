#include "ui/FileDialog.h"

#include "base/DataRec.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Text.h"
#include "gfx/Device.h"
#include "gfx/Palette.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;

cFileDialog* cFileDialog::s_pInstance = nullptr;

namespace {
// Items of the chooser.
constexpr int kIdFolder = 1090, kIdList = 1120, kIdName = 1152, kIdType = 1136;

// One line of the list: a file, or a folder to step into ("..": the one above).
struct tEntry {
    std::string strName;
    bool bFolder = false;
};

struct tChooser {
    bool bSave = false;
    std::string strDir;     // inside the game folder, with its trailing backslash ("" is the game folder)
    std::string strPattern; // the first filter's patterns
    std::string strDefExt;
    std::string strResult;
    std::vector<tEntry> vEntries; // folders first, then the files the pattern takes
};

bool MatchWild(const std::u32string& name, size_t n, const std::u32string& pat, size_t p)
{
    while (p < pat.size()) {
        if (pat[p] == U'*') {
            for (size_t k = n; k <= name.size(); ++k)
                if (MatchWild(name, k, pat, p + 1)) return true;
            return false;
        }
        if (n >= name.size() || (pat[p] != U'?' && pat[p] != name[n])) return false;
        ++n;
        ++p;
    }
    return n == name.size();
}

std::u32string Folded(const std::string& strSjis)
{
    return SjisToCodePoints(Utf8ToSjis(FoldCaseUtf8(SjisToUtf8(strSjis))));
}

// A bare file name: no folder part, no characters Windows refuses in a name.
bool IsPlainName(const std::string& s)
{
    if (s.empty() || s == "." || s == "..") return false;
    for (size_t i = 0; i < s.size(); ++i) {
        uint8_t c = static_cast<uint8_t>(s[i]);
        if (IsSjisLeadByte(c) && i + 1 < s.size()) {
            ++i;
            continue;
        }
        if (c < 0x20 || std::strchr("\\/:*?\"<>|", c)) return false;
    }
    return s.back() != '.' && s.back() != ' ';
}

std::string Trimmed(const std::string& s)
{
    size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

const char* L(const char* szJapanese, const char* szEnglish) { return IsEnglishDialog() == 1 ? szEnglish : szJapanese; }

tDlgTemplate ChooserTemplate(const tChooser& c, const char* szTitle, const std::string& strFilterText)
{
    tDlgTemplate t;
    t.cx = 280;
    t.cy = 196;
    t.strCaption = szTitle ? szTitle : "";
    t.vItems = {
        {1091, eDlgItem::Static, 7, 7, 40, 10, L("\x83t\x83H\x83\x8B\x83_:", "Folder:"), 0}, // フォルダ:
        {kIdFolder, eDlgItem::Static, 50, 7, 223, 10, c.strDir, 0},
        {kIdList, eDlgItem::ListBox, 7, 20, 266, 120, "", kItemTabStop},
        {1090 + 2, eDlgItem::Static, 7, 147, 60, 10, L("\x83t\x83@\x83""C\x83\x8B\x96\xBC:", "File name:"), 0}, // ファイル名:
        {kIdName, eDlgItem::Edit, 70, 145, 150, 13, "", kItemTabStop},
        {1090 + 3, eDlgItem::Static, 7, 165, 60, 10, L("\x83t\x83@\x83""C\x83\x8B\x82\xCC\x8E\xED\x97\xDE:", "Files of type:"), 0}, // ファイルの種類:
        {kIdType, eDlgItem::Static, 70, 165, 150, 10, strFilterText, 0},
        {IDOK, eDlgItem::DefPushButton, 226, 144, 47, 15,
         c.bSave ? L("\x95\xDB\x91\xB6", "Save") : L("\x8AJ\x82\xAD", "Open"), kItemTabStop}, // 保存 / 開く
        {IDCANCEL, eDlgItem::PushButton, 226, 163, 47, 15,
         L("\x83L\x83\x83\x83\x93\x83Z\x83\x8B", "Cancel"), kItemTabStop}, // キャンセル
    };
    return t;
}

void SortByName(std::vector<std::string>& v)
{
    // As the system lists them: by name, ignoring letter case.
    std::stable_sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return Folded(a) < Folded(b); });
}

// The folder's subfolders and matching files; above the game folder there is nothing to list.
void ListFolder(tChooser& c)
{
    c.vEntries.clear();
    std::vector<std::string> vFiles, vAll, vFolders;
    if (ListDirectory(c.strDir, vAll, false)) {
        ListDirectory(c.strDir, vFiles, true);
        for (const std::string& n : vAll) {
            if (n == "." || n == ".." || std::find(vFiles.begin(), vFiles.end(), n) != vFiles.end()) continue;
            // Only folders the resolver takes: a link that leads out is not one.
            if (IsDirectory(c.strDir + n)) vFolders.push_back(n);
        }
    }
    std::erase_if(vFiles, [&](const std::string& n) { return !MatchFilePattern(n, c.strPattern); });
    SortByName(vFolders);
    SortByName(vFiles);
    if (!c.strDir.empty()) c.vEntries.push_back({"..", true});
    for (const std::string& n : vFolders) c.vEntries.push_back({n, true});
    for (const std::string& n : vFiles) c.vEntries.push_back({n, false});
}

// The folder line and the list for the folder the chooser is in.
void ShowFolder(HDLG h, const tChooser& c)
{
    std::vector<std::string> vTexts;
    for (const tEntry& e : c.vEntries) vTexts.push_back(e.bFolder ? "[" + e.strName + "]" : e.strName);
    SetListItems(h, kIdList, vTexts);
    SetDlgItemText(h, kIdFolder, c.strDir.empty() ? std::string(".\\") : c.strDir);
}

// Steps into a subfolder or, with "..", up one, never above the game folder;
// false when there is no such folder.
bool EnterFolder(HDLG h, tChooser& c, const std::string& strName)
{
    if (strName == "..") {
        if (c.strDir.empty()) return false;
        const size_t n = c.strDir.find_last_of('\\', c.strDir.size() - 2);
        c.strDir.erase(n == std::string::npos ? 0 : n + 1);
    } else {
        if (!IsPlainName(strName) || !IsDirectory(c.strDir + strName)) return false;
        c.strDir += strName + "\\";
    }
    ListFolder(c);
    ShowFolder(h, c);
    // A name typed to open a file starts again in the new folder; one to save under is kept.
    if (!c.bSave) SetDlgItemText(h, kIdName, "");
    return true;
}

// The OK of the chooser: 1 a path was taken, 0 the chooser stays open.
int Confirm(HDLG h, tChooser& c, size_t nMaxPath)
{
    std::string name = Trimmed(GetDlgItemText(h, kIdName));
    if (name.empty()) return 0;
    // A folder's name opens it, as in the system's chooser.
    if ((name == ".." && !c.strDir.empty()) || (IsPlainName(name) && IsDirectory(c.strDir + name))) {
        EnterFolder(h, c, name);
        return 0;
    }
    if (!IsPlainName(name)) {
        ShowMessageBox(L("\x83t\x83@\x83""C\x83\x8B\x96\xBC\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81""B", // ファイル名が正しくありません。
                         "The file name is not valid."),
                       GetDialogCaption(h), MB_OK | MB_ICONERROR);
        return 0;
    }
    // A name typed without an extension takes the default one, when it names one.
    if (c.bSave && name.find('.') == std::string::npos && !c.strDefExt.empty() &&
        c.strDefExt.find_first_of("*;?") == std::string::npos)
        name += "." + c.strDefExt;
    std::string path = c.strDir + name;
    if (path.size() + 1 > nMaxPath || !IsSafeRelativePath(path)) {
        ShowMessageBox(L("\x83t\x83@\x83""C\x83\x8B\x96\xBC\x82\xAA\x90\xB3\x82\xB5\x82\xAD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81""B", "The file name is not valid."),
                       GetDialogCaption(h), MB_OK | MB_ICONERROR);
        return 0;
    }
    bool bExists = FileExists(path) && !IsDirectory(path);
    if (!c.bSave && !bExists) {
        // ファイルが見つかりません。\nファイル名を確認してください。
        ShowMessageBox(L("\x83t\x83@\x83""C\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81""B\x0A\x83t\x83@\x83""C\x83\x8B\x96\xBC\x82\xF0\x8Am\x94""F\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81""B",
                         "File not found.\nPlease verify the file name."),
                       GetDialogCaption(h), MB_OK | MB_ICONERROR);
        return 0;
    }
    if (c.bSave && bExists) {
        std::string q;
        // %s は既に存在します。\n上書きしますか?
        FormatStr(q, L("%s \x82\xCD\x8A\xF9\x82\xC9\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB7\x81""B\x0A\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x82\xA9?",
                       "%s already exists.\nDo you want to replace it?"),
                  name.c_str());
        if (ShowMessageBox(q, GetDialogCaption(h), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    }
    c.strResult = path;
    return 1;
}

// Runs the chooser; 1 with c.strResult set when a file was confirmed.
int32_t RunChooser(tChooser& c, const char* szTitle, const char* szFilter, const std::string& strInitialName, size_t nMaxPath)
{
    if (!c.strDir.empty() && c.strDir.back() != '\\') c.strDir += '\\';
    std::string filterText;
    if (szFilter && *szFilter) {
        // The filter is its display text, NUL, its patterns.
        const std::string_view text(szFilter);
        filterText.assign(text);
        c.strPattern.assign(std::string_view(szFilter + text.size() + 1));
    }
    if (c.strPattern.empty()) c.strPattern.push_back('*'); // (gcc 12 warns, wrongly, of an overlap in assigning "*")
    ListFolder(c);
    tDlgTemplate t = ChooserTemplate(c, szTitle, filterText);
    LRESULT r = DialogBox(t, [&](HDLG h, uint32_t nMsg, WPARAM wParam, LPARAM) -> LRESULT {
        if (nMsg == WM_INITDIALOG) {
            ShowFolder(h, c);
            SetDlgItemText(h, kIdName, strInitialName);
            // As in the system's choosers, a name can be typed at once; Tab reaches the list.
            SetDlgFocus(h, kIdName);
            SetEditSel(h, kIdName, 0, -1);
            return 1;
        }
        if (nMsg == WM_CLOSE) return EndDialog(h, 0);
        if (nMsg != WM_COMMAND) return 0;
        int nId = static_cast<int>(wParam & 0xFFFF), nCode = static_cast<int>(wParam >> 16);
        const int nSel = GetListSel(h, kIdList);
        const tEntry* pSel = nSel >= 0 && nSel < static_cast<int>(c.vEntries.size()) ? &c.vEntries[size_t(nSel)] : nullptr;
        if (nId == kIdList && (nCode == LBN_SELCHANGE || nCode == LBN_DBLCLK)) {
            // A folder is opened, not named: the name field keeps its text.
            if (pSel && !pSel->bFolder) SetDlgItemText(h, kIdName, pSel->strName);
            if (nCode == LBN_DBLCLK) {
                if (pSel && pSel->bFolder) EnterFolder(h, c, std::string(pSel->strName));
                else if (Confirm(h, c, nMaxPath)) EndDialog(h, 1);
            }
        } else if (nId == IDOK) {
            if (pSel && pSel->bFolder && GetDlgFocus(h) == kIdList) EnterFolder(h, c, std::string(pSel->strName));
            else if (Confirm(h, c, nMaxPath)) EndDialog(h, 1);
        } else if (nId == IDCANCEL) {
            EndDialog(h, 0);
        }
        return 1;
    }, 0);
    return r == 1 ? 1 : 0;
}

void CopyToBuffer(char* szBuffer, size_t nSize, const std::string& s)
{
    if (nSize == 0) return;
    size_t n = std::min(s.size(), nSize - 1);
    std::memcpy(szBuffer, s.data(), n);
    szBuffer[n] = 0;
}
} // namespace

namespace {
// Under 8-bit DirectDraw palette entry 0 is black while a chooser is open,
// and has the graphics library's value again after it, confirmed or not.
class cChooserPalette {
public:
    cChooserPalette() : m_bChanged(lpDDCon && DDMode.nBpp == 8)
    {
        if (!m_bChanged) return;
        const PALETTEENTRY black = {0, 0, 0, 0};
        DDSetPaletteEntries(0, 1, &black);
    }
    ~cChooserPalette()
    {
        if (m_bChanged) DDSetPaletteEntries(0, 1, &WorkPalette[0]);
    }
    cChooserPalette(const cChooserPalette&) = delete;
    cChooserPalette& operator=(const cChooserPalette&) = delete;

private:
    bool m_bChanged;
};
} // namespace

bool MatchFilePattern(const std::string& strSjisName, const std::string& strPatterns)
{
    std::u32string name = Folded(strSjisName);
    size_t a = 0;
    while (a <= strPatterns.size()) {
        size_t b = strPatterns.find(';', a);
        if (b == std::string::npos) b = strPatterns.size();
        std::string pat = Trimmed(strPatterns.substr(a, b - a));
        // "*.*" takes names without a dot too, as the system's chooser does.
        if (pat == "*.*" || (!pat.empty() && MatchWild(name, 0, Folded(pat), 0))) return true;
        a = b + 1;
    }
    return false;
}

int32_t OpenFileDialog(HDLG, char* szBuffer, int32_t nBufferSize, const char* szInitialDir, const char* szTitle,
                       const char* szFilter, const char* szDefaultExt, int32_t, cCheckedVector<std::string>* pPaths)
{
    if (!szBuffer || nBufferSize <= 0) return 0;
    std::memset(szBuffer, 0, static_cast<size_t>(nBufferSize));
    tChooser c;
    c.strDir = szInitialDir ? szInitialDir : "";
    c.strDefExt = szDefaultExt ? szDefaultExt : "";
    // One file is chosen at a time, so a multiple-selection buffer holds one full path.
    const cChooserPalette palette;
    if (!RunChooser(c, szTitle, szFilter, "", static_cast<size_t>(nBufferSize))) return 0;
    CopyToBuffer(szBuffer, static_cast<size_t>(nBufferSize), c.strResult);
    if (pPaths) pPaths->push_back(szBuffer);
    return 1;
}

int32_t SaveFileDialog(HDLG, char* szBuffer, const char* szInitialDir, const char* szTitle, const char* szFilter,
                       const char* szDefaultExt, int32_t bKeepName)
{
    if (!szBuffer) return 0;
    if (!bKeepName) std::memset(szBuffer, 0, kMaxPath);
    tChooser c;
    c.bSave = true;
    c.strDir = szInitialDir ? szInitialDir : "";
    c.strDefExt = szDefaultExt ? szDefaultExt : "";
    // The offered name without its folder: the chooser saves into its own folder only.
    char szName[kMaxPath];
    CopyToBuffer(szName, sizeof szName, std::string(szBuffer, strnlen(szBuffer, kMaxPath)));
    StripDirectory(szName);
    const cChooserPalette palette;
    if (!RunChooser(c, szTitle, szFilter, szName, kMaxPath)) return 0;
    CopyToBuffer(szBuffer, kMaxPath, c.strResult);
    return 1;
}

cFileDialog::cFileDialog(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList,
                         std::string* pPath, int32_t nMode)
    : m_pPath(pPath), m_nMode(nMode)
{
    Setup(nResourceId, pParent, bDialog, pWindowList);
    s_pInstance = this;
    m_pfnDlgProc = DlgProc;
    SetLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    m_Template.cx = 53;
    m_Template.cy = 35;
    m_Template.bVisible = false;
    m_Template.strCaption = "\x83t\x83@\x83""C\x83\x8B\x82\xCC\x91I\x91\xF0"; // ファイルの選択
    m_Template.vItems = {{1075, eDlgItem::Bitmap, 7, 7, 20, 21, "", 0}};
}

cFileDialog::~cFileDialog()
{
    EndAndUnlist();
    if (s_pInstance == this) s_pInstance = nullptr;
}

LRESULT cFileDialog::DlgProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->HandleMessage(hWnd, nMsg, wParam, lParam) : 0;
}

void cFileDialog::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDialog::OnInitDialog(wParam, lParam);
    UpdateControls();
    bool bEnglish = IsEnglishDialog() == 1;
    char szPath[kMaxPath] = {};
    int32_t nChosen = 0;
    switch (m_nMode) {
    case 0:
        nChosen = OpenFileDialog(m_hWnd, szPath, kMaxPath, "data\\stg4\\",
                                 bEnglish ? "load stage file" : "\x83X\x83""e\x81[\x83W\x83t\x83@\x83""C\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD", // ステージファイルの読み込み
                                 "StageFile ( *.stg4_*;*.rpl4_* )\0*.stg4_*;*.rpl4_*\0", "stg4_*;rpl4_*", 0, nullptr);
        break;
    case 1:
        nChosen = OpenFileDialog(m_hWnd, szPath, kMaxPath, "user_data\\rpl4",
                                 bEnglish ? "load replay file" : "\x83\x8A\x83v\x83\x8C\x83""C\x83t\x83@\x83""C\x83\x8B\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD", // リプレイファイルの読み込み
                                 "ReplayFile ( *.rpl4_* )\0*.rpl4_*\0", "rpl4_*", 0, nullptr);
        break;
    default: {
        std::string ext, filter, pattern;
        FormatStr(ext, "rpl4_%d", DATA_VERSION);
        FormatStr(filter, "ReplayFile ( *.%s )", ext.c_str());
        FormatStr(pattern, "*.%s", ext.c_str());
        filter.push_back('\0');
        filter += pattern;
        filter.push_back('\0');
        filter.push_back('\0');
        if (m_pPath) CopyToBuffer(szPath, kMaxPath, *m_pPath);
        nChosen = SaveFileDialog(m_hWnd, szPath, "user_data\\rpl4\\",
                                 bEnglish ? "save replay file" : "\x83\x8A\x83v\x83\x8C\x83""C\x83t\x83@\x83""C\x83\x8B\x82\xCC\x95\xDB\x91\xB6", // リプレイファイルの保存
                                 filter.c_str(), ext.c_str(), 1);
        break;
    }
    }
    if (m_pPath) *m_pPath = szPath;
    End(nChosen ? 1 : 0);
    m_bInitialised = 1;
}

void cFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!PreCommand(wParam)) return;
    cDialog::OnCommand(wParam, lParam);
}
