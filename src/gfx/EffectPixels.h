// Shared by the pixel effects (blur, mosaic, the blended, lens, rotation
// blits): locking a destination and a source for one call.
#pragma once
#include "gfx/Device.h"
#include "gfx/Present.h"

#include <cstdint>

// The destination is locked first, then the source. One surface used as both
// is locked once (a second lock of a locked surface fails), so an effect from a
// surface onto itself reads what it has already written (a blur over itself relies on that).
class cEffectLocks {
public:
    cEffectLocks(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc)
    {
        if (!lpDst || !lpSrc || !m_dst.Lock(lpDst)) return;
        DDSURFACEDATA* lpResolved = lpSrc;
        DDResolveLinkedSurface(&lpResolved);
        DDUseVirBackBuffer(&lpResolved);
        if (lpResolved == m_dst.m_lpSD) {
            m_pSrc = &m_dst;
        } else if (m_src.Lock(lpSrc)) {
            m_pSrc = &m_src;
        }
    }
    ~cEffectLocks()
    {
        // The source is released before the destination.
        m_src.Unlock();
        m_dst.Unlock();
    }
    cEffectLocks(const cEffectLocks&) = delete;
    cEffectLocks& operator=(const cEffectLocks&) = delete;

    bool Ok() const { return m_pSrc != nullptr && m_dst.IsLocked(); }
    bool Same() const { return m_pSrc == &m_dst; }
    cDDLock& Dst() { return m_dst; }
    cDDLock& Src() { return *m_pSrc; }

private:
    cDDLock m_dst, m_src;
    cDDLock* m_pSrc = nullptr;
};

// Transparency of a Direct3D texel: 16 bits with none of 0xA000, 32 bits with alpha 0.
inline bool IsClearTexel16(uint32_t p) { return (p & 0xA000u) == 0; }
inline bool IsClearTexel32(uint32_t p) { return (p >> 24) == 0; }

inline uint32_t FieldOf(uint32_t p, int32_t nShift, int32_t nMax)
{
    return (p >> nShift) & static_cast<uint32_t>(nMax);
}
// A 16-bit texture pixel in the 5-6-5 screen format of the full-screen back buffer.
inline uint16_t TexToBack16(uint32_t p)
{
    uint32_t r = FieldOf(p, TexFormat.nRShift, TexFormat.nRMax), g = FieldOf(p, TexFormat.nGShift, TexFormat.nGMax),
             b = FieldOf(p, TexFormat.nBShift, TexFormat.nBMax);
    return static_cast<uint16_t>(r << BackFormat.nRShift | (g * 2) << BackFormat.nGShift | b << BackFormat.nBShift);
}
// The alpha bit of the 16-bit texture format.
inline uint32_t TexAlphaBit16() { return static_cast<uint32_t>(TexFormat.nAMax & 1) << TexFormat.nAShift; }
