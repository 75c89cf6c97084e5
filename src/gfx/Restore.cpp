#include "base/Log.h"
#include "gfx/Device.h"
#include "gfx/Messages.h"
#include "gfx/Palette.h"
#include "gfx/Present.h"

#include <cstring>

namespace {
bool HasFile(const DDSURFACEDATA* lpSD) { return lpSD->szFile[0] && std::strcmp(lpSD->szFile, "E") != 0; }
} // namespace

int32_t DDRestoreSurface()
{
    if (!lpDTCon || !lpDevice) {
        LogDebug(kMsgNoRestoreSurfaceDD);
        return 1;
    }
    // A device that was never lost (the first activation of a full-screen
    // player sends the request too) keeps everything: releasing it here would
    // leave textures and back buffer gone with no reset to bring them back.
    if (lpDevice->TestCooperativeLevel() == platform::VID_OK) return 1;
    LogDebug("Restore In");
    for (DDSURFACEDATA* sd : TextureList) {
        DTDATA* dt = sd->lpDT;
        if (!dt || dt->nMemType == DTMEMORYTYPE_SYSTEM) continue;
        lpDevice->ReleaseTexture(dt->lpTexture);
        dt->lpTexture = nullptr;
        dt->lpSurface = nullptr;
    }
    DDRunLostDeviceHooks();
    if (BackBuffer.lpDT) BackBuffer.lpDT->lpSurface = nullptr;
    if (lpDevice->TestCooperativeLevel() != platform::VID_ERR_DEVICENOTRESET) {
        LogDebug(kMsgNotResettable);
        return 0;
    }
    if (lpDevice->Reset() != platform::VID_OK) return 0;
    lpDTCon->bInScene = 0; // a reset device is outside any scene
    DDSetDefaultRenderStates();
    if (BackBuffer.lpDT) BackBuffer.lpDT->lpSurface = lpDevice->BackBuffer();
    for (DDSURFACEDATA* sd : TextureList) {
        DTDATA* dt = sd->lpDT;
        if (!dt) continue;
        bool bOk;
        if (HasFile(sd)) {
            bOk = DDCreateSurfaceFromFile(sd, sd->szFile, dt->bColorKey, DDMode.nBpp, sd->nMemoryType, dt->nMemType,
                                          sd->lpLinked, 0, sd->nMirrorWidth, sd->nMirrorHeight, 1) == 0;
        } else {
            bOk = DDCreateSurface(sd, sd->nWidth, sd->nHeight, dt->bColorKey, sd->nMemoryType, dt->nMemType,
                                  sd->lpLinked, 1);
            sd->bLost = 1;
        }
        if (!bOk) LogDebug("Err");
    }
    DDRunRestoreHooks();
    if (!DDMode.bWindowMode && DDWindowServices().ShowWindow) DDWindowServices().ShowWindow(SW_SHOWNORMAL);
    LogDebug("Restore Out");
    return 1;
}

bool DDRestore()
{
    if (lpDTCon) {
        LogDebug(kMsgNoRestoreD3D);
        return true;
    }
    if (!lpDD || !lpDD->Primary()->bLost) return true;
    lpDD->Restore(lpDD->Primary());
    if (BackBuffer.lpDDData && BackBuffer.lpDDData->lpDDSurface && BackBuffer.lpDDData->lpDDSurface->bLost)
        lpDD->Restore(BackBuffer.lpDDData->lpDDSurface);
    for (int32_t i = 0; DDMode.lpSurfaceTable && i < DDMode.nSurfaceCount; ++i) {
        DDSURFACEDATA* sd = &DDMode.lpSurfaceTable[i];
        if (sd->lpDDData && sd->lpDDData->lpDDSurface && sd->lpDDData->lpDDSurface->bLost)
            lpDD->Restore(sd->lpDDData->lpDDSurface);
        // A record created empty is flagged even when it holds no surface now.
        if (sd->nMemoryType == 0) {
            if (HasFile(sd)) DDReloadSurface(sd, DDMode.nBpp);
            else sd->bLost = 1;
        }
    }
    if (DDMode.nBpp == 8) DDSetWorkPalette();
    DDRunRestoreHooks();
    return true;
}

bool DDReloadSurface(DDSURFACEDATA* lpSD, int32_t nBpp)
{
    if (lpDTCon) return true;
    if (!lpSD || !lpSD->lpDDData) return false;
    return CopyBitmap(lpSD, lpSD->szFile, nBpp, lpSD->lpDDData->lpIndexImage != nullptr, lpSD->nMirrorWidth,
                      lpSD->nMirrorHeight);
}

void DDSimulateDeviceLoss(bool bResettable)
{
    if (lpDTCon && lpDevice) lpDevice->SimulateLoss(bResettable);
    else if (lpDDCon && lpDD) lpDD->SimulateLoss();
}
