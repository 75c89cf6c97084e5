// Pixel formats, the display facts and the software Direct3D device; its drawing
// is in video_raster.cpp, the DirectDraw display in video_ddraw.cpp.
#include "platform/video.h"

#include "platform/clock.h"
#include "platform/present.h"
#include "platform/video_internal.h"

#include <algorithm>
#include <cstring>

namespace platform {

using namespace video_detail;

// ---------------------------------------------------------------- pixels
int PixelFormatBytes(ePixelFormat fmt)
{
    switch (fmt) {
    case ePixelFormat::P8: return 1;
    case ePixelFormat::R5G6B5: case ePixelFormat::X1R5G5B5: case ePixelFormat::A1R5G5B5: return 2;
    case ePixelFormat::X8R8G8B8: case ePixelFormat::A8R8G8B8: return 4;
    default: return 0;
    }
}

const char* PixelFormatName(ePixelFormat fmt)
{
    switch (fmt) {
    case ePixelFormat::P8: return "P8";
    case ePixelFormat::R5G6B5: return "R5G6B5";
    case ePixelFormat::X1R5G5B5: return "X1R5G5B5";
    case ePixelFormat::A1R5G5B5: return "A1R5G5B5";
    case ePixelFormat::X8R8G8B8: return "X8R8G8B8";
    case ePixelFormat::A8R8G8B8: return "A8R8G8B8";
    default: return "UNKNOWN";
    }
}

namespace {
inline uint32_t Expand5(uint32_t c) { return c * 255 / 31; }
inline uint32_t Expand6(uint32_t c) { return c * 255 / 63; }
inline uint32_t Reduce(uint32_t c, uint32_t nMax) { return (c * nMax + 127) / 255; }
} // namespace

uint32_t PixelToArgb(ePixelFormat fmt, uint32_t p)
{
    switch (fmt) {
    case ePixelFormat::R5G6B5:
        return 0xFF000000u | Expand5((p >> 11) & 31) << 16 | Expand6((p >> 5) & 63) << 8 | Expand5(p & 31);
    case ePixelFormat::X1R5G5B5:
    case ePixelFormat::A1R5G5B5: {
        uint32_t a = fmt == ePixelFormat::X1R5G5B5 || (p & 0x8000) ? 0xFF000000u : 0;
        return a | Expand5((p >> 10) & 31) << 16 | Expand5((p >> 5) & 31) << 8 | Expand5(p & 31);
    }
    case ePixelFormat::X8R8G8B8: return p | 0xFF000000u;
    case ePixelFormat::A8R8G8B8: return p;
    default: return p & 0xFF;
    }
}

uint32_t ArgbToPixel(ePixelFormat fmt, uint32_t c)
{
    uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (fmt) {
    case ePixelFormat::R5G6B5: return Reduce(r, 31) << 11 | Reduce(g, 63) << 5 | Reduce(b, 31);
    case ePixelFormat::X1R5G5B5: return 0x8000 | Reduce(r, 31) << 10 | Reduce(g, 31) << 5 | Reduce(b, 31);
    case ePixelFormat::A1R5G5B5: return Reduce(a, 1) << 15 | Reduce(r, 31) << 10 | Reduce(g, 31) << 5 | Reduce(b, 31);
    case ePixelFormat::X8R8G8B8: return c | 0xFF000000u;
    case ePixelFormat::A8R8G8B8: return c;
    default: return c & 0xFF;
    }
}

void tPixels::Create(int nW, int nH, ePixelFormat f)
{
    nWidth = std::max(nW, 0);
    nHeight = std::max(nH, 0);
    fmt = f;
    nPitch = nWidth * PixelFormatBytes(f);
    vData.assign(static_cast<size_t>(nPitch) * nHeight, 0);
}

uint32_t tPixels::Get(int x, int y) const
{
    const uint8_t* p = Row(y);
    switch (PixelFormatBytes(fmt)) {
    case 1: return p[x];
    case 2: { uint16_t v; std::memcpy(&v, p + 2 * x, 2); return v; }
    default: { uint32_t v; std::memcpy(&v, p + 4 * x, 4); return v; }
    }
}

void tPixels::Put(int x, int y, uint32_t nPixel)
{
    uint8_t* p = Row(y);
    switch (PixelFormatBytes(fmt)) {
    case 1: p[x] = static_cast<uint8_t>(nPixel); break;
    case 2: { uint16_t v = static_cast<uint16_t>(nPixel); std::memcpy(p + 2 * x, &v, 2); break; }
    default: std::memcpy(p + 4 * x, &nPixel, 4); break;
    }
}

void tPixels::Fill(int x0, int y0, int x1, int y1, uint32_t nPixel)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, nWidth);
    y1 = std::min(y1, nHeight);
    if (x1 <= x0 || y1 <= y0) return;
    int nBytes = PixelFormatBytes(fmt);
    for (int y = y0; y < y1; ++y) {
        uint8_t* p = Row(y);
        if (nBytes == 1) {
            std::memset(p + x0, static_cast<int>(nPixel & 0xFF), static_cast<size_t>(x1 - x0));
        } else if (nBytes == 2) {
            uint16_t v = static_cast<uint16_t>(nPixel);
            for (int x = x0; x < x1; ++x) std::memcpy(p + 2 * x, &v, 2);
        } else {
            uint32_t* q = reinterpret_cast<uint32_t*>(p);
            std::fill(q + x0, q + x1, nPixel);
        }
    }
}

// ---------------------------------------------------------------- facts
namespace {
tVideoFacts g_facts;
uint64_t g_nVideoUsed = 0;
cVideoDevice* g_pDevice = nullptr;
} // namespace

namespace video_detail {
bool TakeVideoMemory(uint64_t nBytes)
{
    if (g_nVideoUsed + nBytes > g_facts.nVideoMemory) return false;
    g_nVideoUsed += nBytes;
    return true;
}
void GiveVideoMemory(uint64_t nBytes) { g_nVideoUsed -= std::min(g_nVideoUsed, nBytes); }
uint64_t SizeOf(const tPixels& px) { return px.vData.size(); }

// Hands a frame of any format to the main thread as XRGB.
bool SendFrame(const tPixels& px, const tDDPaletteEntry* pPal, const uint32_t* pLut16, std::vector<uint32_t>& vOut)
{
    if (px.nWidth <= 0 || px.nHeight <= 0) return true;
    vOut.resize(static_cast<size_t>(px.nWidth) * px.nHeight);
    for (int y = 0; y < px.nHeight; ++y) {
        const uint8_t* src = px.Row(y);
        uint32_t* dst = vOut.data() + static_cast<size_t>(y) * px.nWidth;
        switch (PixelFormatBytes(px.fmt)) {
        case 1:
            for (int x = 0; x < px.nWidth; ++x) {
                const tDDPaletteEntry& e = pPal[src[x]];
                dst[x] = (e.r << 16) | (e.g << 8) | e.b;
            }
            break;
        case 2:
            for (int x = 0; x < px.nWidth; ++x) {
                uint16_t v;
                std::memcpy(&v, src + 2 * x, 2);
                dst[x] = pLut16[v];
            }
            break;
        default:
            for (int x = 0; x < px.nWidth; ++x) {
                uint32_t v;
                std::memcpy(&v, src + 4 * x, 4);
                dst[x] = v & 0xFFFFFF;
            }
            break;
        }
    }
    tFrame frame{vOut.data(), px.nWidth, px.nHeight, px.nWidth};
    return PresentFrame(frame);
}

void BuildLut16(ePixelFormat fmt, uint32_t* pLut)
{
    for (uint32_t v = 0; v < 65536; ++v) pLut[v] = PixelToArgb(fmt, v) & 0xFFFFFF;
}
} // namespace video_detail

tVideoFacts& VideoFacts() { return g_facts; }
void ResetVideoFacts() { g_facts = tVideoFacts{}; }

void WaitForVerticalBlank()
{
    uint64_t nHz = g_facts.nRefreshRate > 0 ? static_cast<uint64_t>(g_facts.nRefreshRate) : 60;
    uint64_t nTick = GetTicks64() * nHz / 1000 + 1;
    uint64_t nDue = (nTick * 1000 + nHz - 1) / nHz;
    while (GetTicks64() < nDue) Sleep(1);
}

std::string VideoAdapterName() { return "Tarnwick software renderer"; }
uint64_t VideoMemoryInUse() { return g_nVideoUsed; }

eFormatCheck CheckDeviceFormat(uint32_t nUsage, bool bTexture)
{
    switch (nUsage) {
    case D3DUSAGE_RENDERTARGET: return eFormatCheck::Available;
    case D3DUSAGE_DYNAMIC:
        if (!bTexture) return eFormatCheck::InvalidCall;
        return g_facts.bDynamicTextures ? eFormatCheck::Available : eFormatCheck::NotAvailable;
    case D3DUSAGE_AUTOGENMIPMAP:
    case D3DUSAGE_DEPTHSTENCIL:
    case D3DUSAGE_DMAP: return eFormatCheck::NotAvailable;
    default: return eFormatCheck::InvalidCall;
    }
}
cVideoDevice* CurrentVideoDevice() { return g_pDevice; }

// ---------------------------------------------------------------- device
cVideoDevice::cVideoDevice(const tDeviceParams& params) : m_params(params) {}

cVideoDevice* cVideoDevice::Create(const tDeviceParams& params, bool bHardwareVp)
{
    if (g_pDevice) return nullptr;
    if (bHardwareVp && !g_facts.bHardwareVertexProcessing) return nullptr;
    if (params.nWidth <= 0 || params.nHeight <= 0 || PixelFormatBytes(params.fmtBack) < 2) return nullptr;
    auto* p = new cVideoDevice(params);
    p->m_pBack = new tVideoSurface;
    p->m_pBack->px.Create(params.nWidth, params.nHeight, params.fmtBack);
    p->m_pBack->pool = ePool::Default;
    p->m_pBack->bRenderTarget = true;
    p->m_pTarget = p->m_pBack;
    p->m_bBlend = false;
    g_pDevice = p;
    return p;
}

cVideoDevice::~cVideoDevice()
{
    for (tVideoTexture* t : m_vTextures) {
        if (t->pool != ePool::SystemMem) GiveVideoMemory(SizeOf(t->level.px));
        delete t;
    }
    delete m_pBack;
    if (g_pDevice == this) g_pDevice = nullptr;
}

int32_t cVideoDevice::CreateTexture(int nW, int nH, ePixelFormat fmt, ePool pool, bool bRenderTarget,
                                    tVideoTexture** ppTex)
{
    *ppTex = nullptr;
    if (nW <= 0 || nH <= 0 || nW > g_facts.nMaxTextureWidth || nH > g_facts.nMaxTextureHeight) return VID_ERR_INVALIDCALL;
    if (bRenderTarget && pool != ePool::Default) return VID_ERR_INVALIDCALL;
    if (pool == ePool::Default && m_bLost) return VID_ERR_DEVICELOST;
    uint64_t nBytes = static_cast<uint64_t>(nW) * nH * PixelFormatBytes(fmt);
    if (pool != ePool::SystemMem && !TakeVideoMemory(nBytes)) return VID_ERR_OUTOFVIDEOMEMORY;
    auto* t = new tVideoTexture;
    t->pool = pool;
    t->level.px.Create(nW, nH, fmt);
    t->level.pool = pool;
    t->level.bRenderTarget = bRenderTarget;
    t->level.bOwnedByTexture = true;
    if (pool == ePool::Default) ++m_nDefaultPool;
    m_vTextures.push_back(t);
    *ppTex = t;
    return VID_OK;
}

void cVideoDevice::ReleaseTexture(tVideoTexture* pTex)
{
    if (!pTex) return;
    if (pTex->pool != ePool::SystemMem) GiveVideoMemory(SizeOf(pTex->level.px));
    if (pTex->pool == ePool::Default && m_nDefaultPool) --m_nDefaultPool;
    auto it = std::find(m_vTextures.begin(), m_vTextures.end(), pTex);
    if (it != m_vTextures.end()) m_vTextures.erase(it);
    if (m_pTexture == pTex) m_pTexture = nullptr;
    if (m_pTarget == &pTex->level) m_pTarget = nullptr;
    delete pTex;
}

int32_t cVideoDevice::CreateSystemSurface(int nW, int nH, ePixelFormat fmt, tVideoSurface** ppSurf)
{
    *ppSurf = nullptr;
    if (nW <= 0 || nH <= 0) return VID_ERR_INVALIDCALL;
    auto* s = new tVideoSurface;
    s->px.Create(nW, nH, fmt);
    s->pool = ePool::SystemMem;
    *ppSurf = s;
    return VID_OK;
}

void cVideoDevice::ReleaseSurface(tVideoSurface* pSurf)
{
    if (pSurf && !pSurf->bOwnedByTexture && pSurf != m_pBack) delete pSurf;
}

tVertexBuffer* cVideoDevice::CreateVertexBuffer(size_t nVerts)
{
    auto* vb = new tVertexBuffer;
    vb->vVerts.resize(nVerts);
    return vb;
}

void cVideoDevice::ReleaseVertexBuffer(tVertexBuffer* pVb) { delete pVb; }

int32_t cVideoDevice::SetRenderTarget(tVideoSurface* pSurf)
{
    if (!pSurf || !pSurf->bRenderTarget) return VID_ERR_INVALIDCALL;
    m_pTarget = pSurf;
    return VID_OK;
}

int32_t cVideoDevice::BeginScene()
{
    if (m_bInScene) return VID_ERR_INVALIDCALL;
    m_bInScene = true;
    return VID_OK;
}

int32_t cVideoDevice::EndScene()
{
    if (!m_bInScene) return VID_ERR_INVALIDCALL;
    m_bInScene = false;
    return VID_OK;
}

int32_t cVideoDevice::Clear(int x0, int y0, int x1, int y1, uint32_t nArgb)
{
    if (!m_pTarget) return VID_ERR_INVALIDCALL;
    if (m_bLost) return VID_OK; // drawing on a lost device is silently dropped
    m_pTarget->px.Fill(x0, y0, x1, y1, ArgbToPixel(m_pTarget->px.fmt, nArgb));
    return VID_OK;
}

int32_t cVideoDevice::GetRenderTargetData(const tVideoSurface* pFrom, tVideoSurface* pTo)
{
    if (!pFrom || !pTo || !pFrom->bRenderTarget || pTo->pool != ePool::SystemMem) return VID_ERR_INVALIDCALL;
    if (pFrom->px.nWidth != pTo->px.nWidth || pFrom->px.nHeight != pTo->px.nHeight || pFrom->px.fmt != pTo->px.fmt)
        return VID_ERR_INVALIDCALL;
    if (m_bLost) return VID_ERR_DEVICELOST;
    pTo->px.vData = pFrom->px.vData;
    return VID_OK;
}

int32_t cVideoDevice::UpdateSurface(const tVideoSurface* pFrom, tVideoSurface* pTo)
{
    if (!pFrom || !pTo || pFrom->pool != ePool::SystemMem || pTo->pool != ePool::Default) return VID_ERR_INVALIDCALL;
    if (pFrom->px.nWidth != pTo->px.nWidth || pFrom->px.nHeight != pTo->px.nHeight || pFrom->px.fmt != pTo->px.fmt)
        return VID_ERR_INVALIDCALL;
    if (m_bLost) return VID_OK;
    pTo->px.vData = pFrom->px.vData;
    return VID_OK;
}

int32_t cVideoDevice::Present()
{
    if (m_bLost) return VID_ERR_DEVICELOST;
    if (m_bInScene) return VID_ERR_INVALIDCALL;
    static uint32_t s_lut[65536];
    static ePixelFormat s_lutFmt = ePixelFormat::None;
    if (PixelFormatBytes(m_pBack->px.fmt) == 2 && s_lutFmt != m_pBack->px.fmt) {
        BuildLut16(m_pBack->px.fmt, s_lut);
        s_lutFmt = m_pBack->px.fmt;
    }
    if (m_params.bVSync) WaitForVerticalBlank();
    ++m_nPresents;
    SendFrame(m_pBack->px, nullptr, s_lut, m_vFrame);
    return VID_OK;
}

int32_t cVideoDevice::TestCooperativeLevel() const
{
    if (!m_bLost) return VID_OK;
    return m_bResettable ? VID_ERR_DEVICENOTRESET : VID_ERR_DEVICELOST;
}

int32_t cVideoDevice::Reset()
{
    if (m_bLost && !m_bResettable) return VID_ERR_DEVICELOST;
    if (m_nDefaultPool) return VID_ERR_INVALIDCALL; // every default-pool object must be released first
    m_bLost = false;
    m_bResettable = false;
    m_bInScene = false;
    m_pBack->px.Create(m_params.nWidth, m_params.nHeight, m_params.fmtBack);
    m_pTarget = m_pBack;
    m_pTexture = nullptr;
    m_stage = tStageState{};
    m_nFactor = 0xFFFFFFFF;
    m_bBlend = false;
    return VID_OK;
}

void cVideoDevice::ReleaseBackBuffer() {}

void cVideoDevice::SimulateLoss(bool bResettable)
{
    m_bLost = true;
    m_bResettable = bResettable;
    // What video memory held is gone; the back buffer shows garbage until redrawn.
    std::fill(m_pBack->px.vData.begin(), m_pBack->px.vData.end(), 0xCD);
    for (tVideoTexture* t : m_vTextures)
        if (t->pool == ePool::Default) std::fill(t->level.px.vData.begin(), t->level.px.vData.end(), 0xCD);
}

} // namespace platform
