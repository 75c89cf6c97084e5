#include "ui/BootDialog.h"

#include "base/Log.h"

#include <cmath>
#include <new>

using namespace platform;

cBootData BootData;
cBootDialog* cBootDialog::s_pInstance = nullptr;

namespace {
constexpr const char* kBootFile = "user_data\\Boot.dat";
} // namespace

cBootData::cBootData()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_nDrawMode = 1;
    m_bNoAsk = 0;
}

void cBootData::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_nDrawMode);
    AddMember(&m_bNoAsk);
}

tDlgTemplate BootDialogTemplate()
{
    tDlgTemplate t;
    t.cx = 222;
    t.cy = 171;
    t.bCaption = true;
    t.vItems = {
        {1075, eDlgItem::Bitmap, 7, 7, 20, 21, "", 0},
        {1000, eDlgItem::DefPushButton, 80, 105, 50, 25, "\x83Q\x81[\x83\x80\x8AJ\x8En", kItemTabStop}, // ゲーム開始
        {1001, eDlgItem::PushButton, 80, 140, 50, 18, "\x83Q\x81[\x83\x80\x92\x86\x8E~", kItemTabStop}, // ゲーム中止
        {1006, eDlgItem::GroupBox, 15, 15, 190, 55, "\x95`\x89\xE6\x83\x82\x81[\x83h", 0},               // 描画モード
        {1002, eDlgItem::RadioButton, 20, 30, 42, 10, "Direct3D", kItemTabStop},
        {1003, eDlgItem::RadioButton, 80, 30, 45, 10, "DirectDraw", kItemTabStop},
        // 詳細な設定は環境設定ファイル「System.ini」で行って下さい。
        {1005, eDlgItem::Static, 20, 50, 177, 12,
         "\x8F\xDA\x8D\xD7\x82\xC8\x90\xDD\x92\xE8\x82\xCD\x8A\xC2\x8B\xAB\x90\xDD\x92\xE8\x83t\x83@\x83""C\x83\x8B\x81uSystem.ini\x81v\x82\xC5\x8Ds\x82\xC1\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81""B",
         kItemGroup},
        // 次回からこのダイアログを表示しない
        {1004, eDlgItem::CheckBox, 50, 85, 120, 10,
         "\x8E\x9F\x89\xF1\x82\xA9\x82\xE7\x82\xB1\x82\xCC\x83_\x83""C\x83""A\x83\x8D\x83O\x82\xF0\x95\x5C\x8E\xA6\x82\xB5\x82\xC8\x82\xA2",
         kItemTabStop},
    };
    return t;
}

cBootDialog::cBootDialog(uint16_t nResourceId, cWindow* pParent, int32_t bDialog, cWindowList* pWindowList)
{
    Setup(nResourceId, pParent, bDialog, pWindowList);
    m_vRadios.push_back({cRadioCtrl{}, 1002, &BootData.m_nDrawMode, 1});
    m_vRadios.push_back({cRadioCtrl{}, 1003, &BootData.m_nDrawMode, 0});
    m_vChecks.push_back({cCheckCtrl{}, 1004, &BootData.m_bNoAsk});
    m_vLabels.push_back({cLabelCtrl{}, 1005});
    s_pInstance = this;
    m_pfnDlgProc = DlgProc;
    m_Template = BootDialogTemplate();
    SetLayout(0, 0, 100, 100, 640, 480, 0, 0, 0, 0, 0, 0);
    // The main window's centre, less half the dialog; the pointer onto the start button.
    int32_t pt[2] = {0, 0};
    if (DialogServices.GetMainWindowPos) DialogServices.GetMainWindowPos(pt);
    m_nPosX = static_cast<int32_t>(static_cast<double>(pt[0]) + 320.0 - 187.0);
    m_nPosY = static_cast<int32_t>(static_cast<double>(pt[1]) + 240.0 - 136.0);
    SetCursorPos(static_cast<int>(std::trunc(m_nPosX + 181.9)), static_cast<int>(std::trunc(m_nPosY + 198.9)));
}

cBootDialog::~cBootDialog()
{
    if (s_pInstance == this) s_pInstance = nullptr;
}

LRESULT cBootDialog::DlgProc(HDLG hWnd, uint32_t nMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->HandleMessage(hWnd, nMsg, wParam, lParam) : 0;
}

void cBootDialog::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDialog::OnInitDialog(wParam, lParam);
    if (DialogServices.GetGameTitle) SetDialogCaption(m_hWnd, DialogServices.GetGameTitle());
    for (auto& r : m_vRadios) {
        r.ctrl.Bind(this, r.nId);
        r.ctrl.m_pValue = r.pValue;
        r.ctrl.m_nValue = r.nValue;
        m_vControls.push_back(&r.ctrl);
    }
    for (auto& c : m_vChecks) {
        c.ctrl.Bind(this, c.nId);
        c.ctrl.m_pValue = c.pValue;
        m_vControls.push_back(&c.ctrl);
    }
    for (auto& l : m_vLabels) {
        l.ctrl.Bind(this, l.nId);
        m_vControls.push_back(&l.ctrl);
    }
    UpdateControls();
    if (IsEnglishDialog() == 1) {
        SetDlgItemText(m_hWnd, 1006, "Drawing mode");
        SetDlgItemText(m_hWnd, 1000, "Start");
        SetDlgItemText(m_hWnd, 1001, "Cancel");
        auto setById = [&](auto& list, uint16_t nId, const char* szText) {
            for (auto& e : list)
                if (e.nId == nId) {
                    e.ctrl.SetText(szText);
                    return;
                }
            // コントロールID 【%u】 が見つかりません！
            DebugBoxF("\x83R\x83\x93\x83g\x83\x8D\x81[\x83\x8BID \x81y%u\x81z \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81I",
                      static_cast<unsigned>(nId));
            PostMainWindowMessage(WM_CLOSE);
        };
        setById(m_vLabels, 1005, "Configure the detail settings at \"System.ini\".");
        setById(m_vChecks, 1004, "Do not ask this dialog again");
    }
    m_bInitialised = 1;
}

void cBootDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (!PreCommand(wParam)) return;
    cDialog::OnCommand(wParam, lParam);
    switch (wParam & 0xFFFF) {
    case 1000:
        ReadControls();
        BootData.SaveFile(kBootFile); // a failed save is silent; the choice holds for this run
        End(1);
        break;
    case 1001: End(0); break;
    default: break;
    }
}

int ChooseDrawMode()
{
    BootData.LoadFile(kBootFile); // missing or unreadable: the defaults (Direct3D, ask)
    if (!BootData.m_bNoAsk) {
        cBootDialog* pDialog = new (std::nothrow) cBootDialog(103, nullptr, 1, &WindowList);
        if (!pDialog) {
            OutOfMemoryBox();
            return -1;
        }
        LRESULT nResult = pDialog->DoModal(0);
        delete pDialog;
        if (nResult == 0) return -1;
    }
    return BootData.m_nDrawMode == 1 ? 1 : 0;
}

bool ApplyStartupDrawMode(int32_t& nDirect3D)
{
    if (nDirect3D < 2) return true;
    int nMode = ChooseDrawMode();
    if (nMode < 0) return false;
    nDirect3D = nMode;
    return true;
}
