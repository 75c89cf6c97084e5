#include "gfx/Present.h"

#include "base/Log.h"
#include "gfx/Blit.h"
#include "gfx/Messages.h"
#include "platform/msgbox.h"

bool DDBeginScene()
{
    if (!lpDevice || !lpDTCon) return false;
    if (lpDTCon->bInScene) return true;
    HRESULT hr = lpDevice->BeginScene();
    if (hr != platform::VID_OK) {
        LogReport("BeginScene Err %x", static_cast<unsigned>(hr));
        return false;
    }
    lpDTCon->bInScene = 1;
    return true;
}

void DDEndScene()
{
    if (!lpDevice || !lpDTCon || !lpDTCon->bInScene) return;
    lpDevice->EndScene();
    lpDTCon->bInScene = 0;
}

int32_t DDFlip(int32_t nFps, int32_t bMeasure, DDSURFACEDATA* lpSD)
{
    if (!lpDTCon || !lpDevice) return 1;
    if (lpDTCon->bVirBackBuffer) DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    tDDWindowServices& svc = DDWindowServices();
    if (!bVSync && svc.CheckFrameDue) {
        while (!svc.CheckFrameDue(nFps, bMeasure, lpSD)) {
            if (svc.Sleep) svc.Sleep(1);
        }
    }
    DDEndScene();
    HRESULT hr = lpDevice->Present();
    if (hr == platform::VID_ERR_DEVICELOST) {
        if (!DDMode.bWindowMode && svc.ShowWindow) svc.ShowWindow(SW_SHOWMINNOACTIVE);
        return 0;
    }
    return 1;
}

void DDSetVirBackBuffer(int32_t bOn)
{
    if (!lpDTCon) return;
    if (lpDTCon->bVirBackBuffer && !bOn && VirBackBuffer.lpDT && VirBackBuffer.lpDT->lpSurface)
        DDCopyVirBackBuffer(&BackBuffer, &VirBackBuffer);
    lpDTCon->bVirBackBuffer = bOn;
    lpDTCon->lpRestTarget = bOn ? &BackBuffer : &VirBackBuffer;
    if (lpDTCon->lpRestTarget->lpDT && lpDTCon->lpRestTarget->lpDT->lpSurface)
        DDSetRenderTarget(0, lpDTCon->lpRestTarget);
}

int32_t DDUseVirBackBuffer(DDSURFACEDATA** ppSD)
{
    if (!lpDTCon || !ppSD) return 0;
    if (lpDTCon->bVirBackBuffer && *ppSD == &BackBuffer) {
        *ppSD = &VirBackBuffer;
        return 1;
    }
    return 0;
}

void DDCopyVirBackBuffer(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD)
{
    if (!lpDTCon || !lpSrcSD) return;
    lpDTCon->bCopyVirBackBuffer = 1;
    DDSetAlphaOp(platform::TOP_DISABLE);
    DDBlt(lpDstSD, 0, 0, lpSrcSD->nWidth, lpSrcSD->nHeight, lpSrcSD, 0, 0, 0);
    DDResetAlphaOp();
    lpDTCon->bCopyVirBackBuffer = 0;
}

bool DDSetRenderTarget(int32_t, DDSURFACEDATA* lpSD)
{
    if (!lpDevice || !lpSD || !lpSD->lpDT || !lpSD->lpDT->bRenderTarget) return false;
    HRESULT hr = lpDevice->SetRenderTarget(lpSD->lpDT->lpSurface);
    if (hr != platform::VID_OK) {
        LogReport("SetRenderTarget Err %x (%s)", static_cast<unsigned>(hr), lpSD->szFile);
        return false;
    }
    return true;
}

bool DDLock(DDSURFACEDATA* lpSD, void*, void** ppBits, int32_t nBpp)
{
    if (lpDTCon) {
        LogDebug(kMsgNoLockD3D);
        return true;
    }
    if (!lpSD || !lpSD->lpDDData || !lpSD->lpDDData->lpDDSurface) return false;
    platform::tDDSurface* s = lpSD->lpDDData->lpDDSurface;
    if (s->bLost) return false;
    if (nBpp == 8 || nBpp == 16 || nBpp == 24 || nBpp == 32) *ppBits = s->px.vData.data();
    return true;
}

bool DDIsFullScreenBackBuffer(const DDSURFACEDATA* lpSD) { return lpSD == &BackBuffer && !DDMode.bWindowMode; }

// Dialogs and boxes are drawn into the frame the window shows, so neither
// back end has a dialog mode to enter or a GDI surface to flip to: only the
// cursor changes, and entering cannot fail.
bool DDSetDialogMode(int32_t bOn)
{
    if (DDMode.bWindowMode) return true;
    if (lpDTCon) {
        if (bOn) {
            DDEndScene();
            DDShowCursor(1);
        } else {
            DDHideCursor();
        }
        return true;
    }
    if (lpDDCon) {
        if (bOn) DDShowCursor(1);
        else DDHideCursor();
    }
    return true;
}

int32_t DDMesBox(const char* szText, const char* szCaption, uint32_t nType)
{
    if (!DDSetDialogMode(1)) {
        LogDebugF(kMsgMesBoxFailed, szText ? szText : "", szCaption ? szCaption : "");
        return 0;
    }
    // The system's box itself: ShowMesBox comes here in full screen.
    platform::ShowMessageBox(szText ? szText : "", szCaption ? szCaption : "", nType);
    DDSetDialogMode(0);
    return 1;
}

void DDWaitForVerticalBlank()
{
    if (lpDD) platform::WaitForVerticalBlank();
}

int32_t DDFlipPrimary()
{
    if (!lpDD || !BackBuffer.lpDDData) return platform::VID_ERR_INVALIDCALL;
    return lpDD->Flip(BackBuffer.lpDDData->lpDDSurface);
}

int32_t DDBltToPrimary()
{
    if (!lpDD) return platform::VID_ERR_INVALIDCALL;
    return DDBlt(&PrimarySD, 0, 0, BackBuffer.nWidth, BackBuffer.nHeight, &BackBuffer, 0, 0, 0);
}

// ---------------------------------------------------------------- cDDLock
bool cDDLock::Lock(DDSURFACEDATA* lpSD)
{
    Unlock();
    if (!lpSD) return false;
    DDResolveLinkedSurface(&lpSD);
    DDUseVirBackBuffer(&lpSD);
    m_nBpp = DDMode.nBpp;
    m_nBytes = m_nBpp / 8;
    if (lpDTCon) {
        DTDATA* dt = lpSD->lpDT;
        if (!dt || !lpDevice) return false;
        platform::tVideoSurface* s;
        if (dt->bRenderTarget && lpSD != &BackBuffer) {
            if (lpDevice->GetRenderTargetData(dt->lpSurface, dt->lpSystemSurface) != platform::VID_OK)
                LogDebug("FAILED( lpDevice->GetRenderTargetData(lpSD->lpDT->lpSurface,lpSD->lpDT->lpSystemSurface) )");
            s = dt->lpSystemSurface;
            if (!s || s->bLocked) {
                LogDebug("FAILED( lpSD->lpDT->lpSystemSurface->LockRect(&lock, NULL, 0) )");
                return false;
            }
        } else {
            s = dt->lpSurface;
            if (!s || s->bLocked) {
                DebugBoxF("FAILED( lpSD->lpDT->lpSurface->LockRect(&(lock), NULL, 0) )");
                return false;
            }
        }
        s->bLocked = true;
        m_pLockedSurface = s;
        m_nBytes = platform::PixelFormatBytes(s->px.fmt);
        m_pBits = s->px.vData.data();
        m_nPitch = m_nBytes ? s->px.nPitch / m_nBytes : 0;
    } else if (lpDDCon) {
        void* pBits = nullptr;
        if (!DDLock(lpSD, nullptr, &pBits, m_nBpp) || !pBits) return false;
        platform::tDDSurface* s = lpSD->lpDDData->lpDDSurface;
        m_nBytes = platform::PixelFormatBytes(s->px.fmt);
        m_pBits = pBits;
        m_nPitch = m_nBytes ? s->px.nPitch / m_nBytes : 0;
    } else {
        return false;
    }
    m_lpSD = lpSD;
    return true;
}

void cDDLock::Unlock()
{
    if (!m_lpSD) return;
    if (lpDTCon && m_pLockedSurface) {
        m_pLockedSurface->bLocked = false;
        DTDATA* dt = m_lpSD->lpDT;
        if (dt && dt->bRenderTarget && m_lpSD != &BackBuffer && lpDevice &&
            lpDevice->UpdateSurface(dt->lpSystemSurface, dt->lpSurface) != platform::VID_OK)
            DebugBoxF("FAILED( lpDevice->UpdateSurface(m_lpSD->lpDT->lpSystemSurface, NULL, m_lpSD->lpDT->lpSurface, NULL)");
    }
    m_pLockedSurface = nullptr;
    m_lpSD = nullptr;
    m_pBits = nullptr;
}
