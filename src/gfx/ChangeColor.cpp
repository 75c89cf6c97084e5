#include "gfx/ChangeColor.h"

#include "base/Log.h"
#include "gfx/BlendBlt.h"
#include "gfx/Fill.h"
#include "gfx/Present.h"

namespace {

// DDrawでは DDChangeColor(...) は未対応
constexpr char kMsgNoChangeColorDD[] =
    "DDraw\x82\xC5\x82\xCD DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int nAlpha,BYTE "
    "bRed,BYTE bGreen,BYTE bBlue) \x82\xCD\x96\xA2\x91\xCE\x89\x9E";

// A texture holding a copy of a surface's pixels, for as long as one draw needs it.
class cScratchTexture {
public:
    explicit cScratchTexture(const platform::tVideoSurface* pFrom)
    {
        if (lpDevice->CreateTexture(pFrom->px.nWidth, pFrom->px.nHeight, pFrom->px.fmt, platform::ePool::Managed, false,
                                    &m_pTex) != platform::VID_OK)
            m_pTex = nullptr;
        if (m_pTex) m_pTex->level.px.vData = pFrom->px.vData;
    }
    ~cScratchTexture()
    {
        if (m_pTex && lpDevice) lpDevice->ReleaseTexture(m_pTex);
    }
    cScratchTexture(const cScratchTexture&) = delete;
    cScratchTexture& operator=(const cScratchTexture&) = delete;
    platform::tVideoTexture* Get() const { return m_pTex; }

private:
    platform::tVideoTexture* m_pTex = nullptr;
};

} // namespace

int32_t DDChangeColor(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, int32_t nAlpha,
                      uint8_t bRed, uint8_t bGreen, uint8_t bBlue)
{
    return DDChangeColorFrom(lpDstSD, x, y, nWidth, nHeight, lpDstSD, nAlpha, bRed, bGreen, bBlue);
}

int32_t DDChangeColorFrom(DDSURFACEDATA* lpDstSD, int32_t, int32_t, int32_t, int32_t, DDSURFACEDATA* lpSrcSD,
                          int32_t nAlpha, uint8_t bRed, uint8_t bGreen, uint8_t bBlue)
{
    if (!lpDTCon) {
        LogDebug(kMsgNoChangeColorDD);
        return 1;
    }
    if (!lpDevice || !lpDstSD || !lpSrcSD) return 1;
    DDResolveLinkedSurface(&lpDstSD);
    DDResolveLinkedSurface(&lpSrcSD);
    DDUseVirBackBuffer(&lpDstSD);
    DDUseVirBackBuffer(&lpSrcSD);
    DTDATA* dd = lpDstSD->lpDT;
    DTDATA* ds = lpSrcSD->lpDT;
    if (!dd || !ds || !ds->lpVB || !ds->lpSurface || lpSrcSD->nTexWidth <= 0 || lpSrcSD->nTexHeight <= 0) return 1;
    float fW = static_cast<float>(lpDstSD->nWidth), fH = static_cast<float>(lpDstSD->nHeight);
    uint32_t dwColor = static_cast<uint32_t>((255 - nAlpha) & 0xFF) << 24 | static_cast<uint32_t>(bRed) << 16 |
                       static_cast<uint32_t>(bGreen) << 8 | bBlue;
    DDMakeQuad(ds->lpVB->vVerts.data(), -0.5f, -0.5f, fW - 0.5f, fH - 0.5f, dwColor, 0.0f, 0.0f,
               fW / static_cast<float>(lpSrcSD->nTexWidth), fH / static_cast<float>(lpSrcSD->nTexHeight));
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpDstSD)) return 1;
    platform::tStageState st;
    st.nColorOp = platform::TOP_MODULATE;
    st.nColorArg1 = platform::TA_TEXTURE;
    st.nColorArg2 = platform::TA_DIFFUSE;
    st.nAlphaOp = platform::TOP_MODULATE;
    st.nAlphaArg1 = platform::TA_TEXTURE;
    st.nAlphaArg2 = platform::TA_DIFFUSE;
    lpDevice->SetStage(st);
    // A surface drawn onto itself (or the back buffer, which has no texture) is read from a copy
    // taken before the draw, so the modulated picture is laid over the old one.
    bool bCopy = ds->lpSurface == dd->lpSurface || !ds->lpTexture;
    if (bCopy) {
        cScratchTexture tmp(ds->lpSurface);
        if (tmp.Get()) {
            lpDevice->SetTexture(tmp.Get());
            lpDevice->DrawQuads(ds->lpVB->vVerts.data(), 1);
            lpDevice->SetTexture(nullptr);
        }
    } else {
        lpDevice->SetTexture(ds->lpTexture);
        lpDevice->DrawQuads(ds->lpVB->vVerts.data(), 1);
    }
    if (lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
    return 1;
}
