// The frame cycle's share of the graphics library: the scene bracket, the
// end-of-frame present, the virtual back buffer, render targets, pixel locks
// and the dialog mode of a full-screen display.
#pragma once
#include "gfx/Device.h"

#include <cstdint>

bool DDBeginScene();
void DDEndScene();
int32_t DDFlip(int32_t nFps, int32_t bMeasure, DDSURFACEDATA* lpSD);
void DDSetVirBackBuffer(int32_t bOn);
int32_t DDUseVirBackBuffer(DDSURFACEDATA** ppSD);
void DDCopyVirBackBuffer(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD);
bool DDSetRenderTarget(int32_t nIndex, DDSURFACEDATA* lpSD);
bool DDLock(DDSURFACEDATA* lpSD, void* pDesc, void** ppBits, int32_t nBpp);
int32_t DDMesBox(const char* szText, const char* szCaption, uint32_t nType);
bool DDSetDialogMode(int32_t bOn);
bool DDIsFullScreenBackBuffer(const DDSURFACEDATA* lpSD);

// DirectDraw presentation for the frame loop: the vertical-blank wait, the
// flip of the full-screen back buffer (which waits for the vertical blank
// itself), and the blit of BackBuffer onto the primary surface without a wait
// (window, VSync off, or a stage above 60 frames per second).
void DDWaitForVerticalBlank();
int32_t DDFlipPrimary();
int32_t DDBltToPrimary();

// Pixel access to one surface; render targets through their system copy.
class cDDLock {
public:
    cDDLock() = default;
    explicit cDDLock(DDSURFACEDATA* lpSD) { Lock(lpSD); }
    ~cDDLock() { Unlock(); }
    cDDLock(const cDDLock&) = delete;
    cDDLock& operator=(const cDDLock&) = delete;

    bool Lock(DDSURFACEDATA* lpSD);
    void Unlock();
    bool IsLocked() const { return m_lpSD != nullptr; }

    DDSURFACEDATA* m_lpSD = nullptr;
    void* m_pBits = nullptr;
    int32_t m_nPitch = 0; // in pixels
    int32_t m_nBpp = 0;
    int32_t m_nBytes = 0;

    uint8_t* Row8(int y) const { return static_cast<uint8_t*>(m_pBits) + static_cast<size_t>(y) * m_nPitch * m_nBytes; }
    uint16_t* Row16(int y) const { return reinterpret_cast<uint16_t*>(Row8(y)); }
    uint32_t* Row32(int y) const { return reinterpret_cast<uint32_t*>(Row8(y)); }

private:
    platform::tVideoSurface* m_pLockedSurface = nullptr;
};
