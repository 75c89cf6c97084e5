#include "platform/video.h"

#include "platform/present.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace platform {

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
cDDDisplay* g_pDisplay = nullptr;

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
} // namespace

tVideoFacts& VideoFacts() { return g_facts; }
void ResetVideoFacts() { g_facts = tVideoFacts{}; }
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
cDDDisplay* CurrentDDDisplay() { return g_pDisplay; }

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

namespace {

inline uint32_t Ch(uint32_t c, int k) { return (c >> k) & 255; }
inline uint32_t Mul(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

uint32_t ApplyOp(int32_t nOp, uint32_t a1, uint32_t a2, uint32_t nBlendAlpha)
{
    switch (nOp) {
    case TOP_SELECTARG1: return a1;
    case TOP_SELECTARG2: return a2;
    case TOP_MODULATE: return Mul(a1, a2);
    case TOP_MODULATE2X: return std::min<uint32_t>(Mul(a1, a2) * 2, 255);
    case TOP_MODULATE4X: return std::min<uint32_t>(Mul(a1, a2) * 4, 255);
    case TOP_ADD: return std::min<uint32_t>(a1 + a2, 255);
    case TOP_ADDSIGNED: return static_cast<uint32_t>(std::clamp<int>(static_cast<int>(a1 + a2) - 128, 0, 255));
    case TOP_SUBTRACT: return a1 > a2 ? a1 - a2 : 0;
    case TOP_BLENDDIFFUSEALPHA:
    case TOP_BLENDTEXTUREALPHA:
    case TOP_BLENDFACTORALPHA: return (a1 * nBlendAlpha + a2 * (255 - nBlendAlpha) + 127) / 255;
    default: return a1;
    }
}

} // namespace

uint32_t cVideoDevice::Sample(float u, float v) const
{
    if (!m_pTexture) return 0xFFFFFFFF;
    const tPixels& px = m_pTexture->level.px;
    // Texel coordinates snapped to 1/256, so ties fall the same way whatever the float rounding.
    double tu = std::floor(std::floor(static_cast<double>(u) * px.nWidth * 256.0 + 0.5) / 256.0);
    double tv = std::floor(std::floor(static_cast<double>(v) * px.nHeight * 256.0 + 0.5) / 256.0);
    long x = static_cast<long>(tu) % px.nWidth, y = static_cast<long>(tv) % px.nHeight;
    if (x < 0) x += px.nWidth;
    if (y < 0) y += px.nHeight;
    return PixelToArgb(px.fmt, px.Get(static_cast<int>(x), static_cast<int>(y)));
}

namespace {

struct tCombiner {
    tStageState st;
    uint32_t nFactor;
    bool bBlend;
    ePixelFormat fmtTarget;
    bool bTargetAlpha;

    uint32_t Arg(int32_t nArg, uint32_t nTex, uint32_t nDiffuse) const
    {
        switch (nArg & 0xF) {
        case TA_TEXTURE: return nTex;
        case TA_TFACTOR: return nFactor;
        default: return nDiffuse; // diffuse, and current at stage 0
        }
    }

    // The stage output for one texel and diffuse colour.
    uint32_t Stage(uint32_t nTex, uint32_t nDiffuse) const
    {
        uint32_t c1 = Arg(st.nColorArg1, nTex, nDiffuse), c2 = Arg(st.nColorArg2, nTex, nDiffuse);
        uint32_t a1 = Arg(st.nAlphaArg1, nTex, nDiffuse), a2 = Arg(st.nAlphaArg2, nTex, nDiffuse);
        uint32_t nRgb;
        if (st.nColorOp == TOP_DISABLE) {
            nRgb = nDiffuse & 0xFFFFFF;
        } else {
            uint32_t k = st.nColorOp == TOP_BLENDFACTORALPHA ? nFactor >> 24
                         : st.nColorOp == TOP_BLENDTEXTUREALPHA ? nTex >> 24 : nDiffuse >> 24;
            nRgb = ApplyOp(st.nColorOp, Ch(c1, 16), Ch(c2, 16), k) << 16 |
                   ApplyOp(st.nColorOp, Ch(c1, 8), Ch(c2, 8), k) << 8 | ApplyOp(st.nColorOp, Ch(c1, 0), Ch(c2, 0), k);
        }
        uint32_t nA;
        // Alpha switched off: the diffuse alpha passes (opaque for the default white).
        if (st.nAlphaOp == TOP_DISABLE || st.nColorOp == TOP_DISABLE) {
            nA = nDiffuse >> 24;
        } else {
            uint32_t k = st.nAlphaOp == TOP_BLENDFACTORALPHA ? nFactor >> 24
                         : st.nAlphaOp == TOP_BLENDTEXTUREALPHA ? nTex >> 24 : nDiffuse >> 24;
            nA = ApplyOp(st.nAlphaOp, a1 >> 24, a2 >> 24, k);
        }
        return nA << 24 | nRgb;
    }

    // Source-alpha blending onto the target pixel; alpha-keeping targets blend their alpha the same way.
    uint32_t Blend(uint32_t s, uint32_t nDstPixel) const
    {
        if (!bBlend) return ArgbToPixel(fmtTarget, s);
        uint32_t a = s >> 24;
        if (a == 255) return ArgbToPixel(fmtTarget, s);
        uint32_t d = PixelToArgb(fmtTarget, nDstPixel);
        if (a == 0 && !bTargetAlpha) return nDstPixel;
        uint32_t ia = 255 - a;
        uint32_t r = (Ch(s, 16) * a + Ch(d, 16) * ia + 127) / 255;
        uint32_t g = (Ch(s, 8) * a + Ch(d, 8) * ia + 127) / 255;
        uint32_t b = (Ch(s, 0) * a + Ch(d, 0) * ia + 127) / 255;
        uint32_t na = (a * a + Ch(d, 24) * ia + 127) / 255;
        return ArgbToPixel(fmtTarget, na << 24 | r << 16 | g << 8 | b);
    }
};

// Straight loops over one row, branch-free and kept apart so that the
// compiler vectorises them (the select is a mask, not a condition); wider
// vectors are chosen at load time where the processor has them.
#if defined(__clang__) || defined(TARNWICK_NO_CLONES) // the fuzz and race builds: one version
#define TW_ROW_LOOP __attribute__((noinline))
#else
#define TW_ROW_LOOP __attribute__((noinline, target_clones("avx2", "default")))
#endif
TW_ROW_LOOP void CopyOr(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n, uint32_t nOr)
{
    for (size_t i = 0; i < n; ++i) d[i] = s[i] | nOr;
}
int g_nSimdCap = 2; // LimitVideoSimd

#if defined(__x86_64__)
// 2 with AVX-512 (byte and word forms), 1 with AVX2, 0 otherwise; at most g_nSimdCap.
int CpuLevel()
{
    static const int s_nLevel = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")) return 2;
        return __builtin_cpu_supports("avx2") ? 1 : 0;
    }();
    return std::min(s_nLevel, g_nSimdCap);
}
#endif

// A keyed rectangle, a whole blit per call, as a run-length blit treats it: runs of the key
// are skipped, opaque runs stored as they are, and only mixed runs read the target (a select).
// Runs are 32 bytes (16 without AVX2); the last run of a row overlaps the one before it rather
// than going pixel by pixel, since a select done twice gives the same pixels.
template <class T>
void KeyedRowsScalar(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
    for (size_t j = 0; j < nRows; ++j) {
        const T* ps = s + j * nSrcPitch;
        T* pd = d + j * nDstPitch;
        for (size_t i = 0; i < n; ++i)
            if (ps[i] != nKey) pd[i] = ps[i];
    }
}
#if defined(__x86_64__)
// With AVX-512 the mask goes to the store: the target is never read, runs of the key cost no
// write and opaque runs are plain stores, as in a run-length blit. Each row is taken in 64-byte
// steps aligned on the target, its two ends with masked loads and stores.
#define TW_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))
template <class T>
TW_AVX512 inline __m512i LoadLanes(const T* p, uint64_t k)
{
    if constexpr (sizeof(T) == 1) return _mm512_maskz_loadu_epi8(k, p);
    else if constexpr (sizeof(T) == 2) return _mm512_maskz_loadu_epi16(static_cast<__mmask32>(k), p);
    else return _mm512_maskz_loadu_epi32(static_cast<__mmask16>(k), p);
}
template <class T>
TW_AVX512 inline void StoreLanes(T* p, __m512i v, uint64_t k)
{
    if constexpr (sizeof(T) == 1) _mm512_mask_storeu_epi8(p, k, v);
    else if constexpr (sizeof(T) == 2) _mm512_mask_storeu_epi16(p, static_cast<__mmask32>(k), v);
    else _mm512_mask_storeu_epi32(p, static_cast<__mmask16>(k), v);
}
constexpr uint64_t LaneMask(size_t n) { return n >= 64 ? ~uint64_t(0) : (uint64_t(1) << n) - 1; }

// Opaque: not the key.
template <class T>
struct tKeyTest {
    __m512i key;
    TW_AVX512 explicit tKeyTest(T nKey)
    {
        if constexpr (sizeof(T) == 1) key = _mm512_set1_epi8(static_cast<char>(nKey));
        else if constexpr (sizeof(T) == 2) key = _mm512_set1_epi16(static_cast<short>(nKey));
        else key = _mm512_set1_epi32(static_cast<int>(nKey));
    }
    TW_AVX512 uint64_t Opaque(__m512i v)
    {
        if constexpr (sizeof(T) == 1) return _mm512_cmpneq_epi8_mask(v, key);
        else if constexpr (sizeof(T) == 2) return _mm512_cmpneq_epi16_mask(v, key);
        else return _mm512_cmpneq_epi32_mask(v, key);
    }
};
// Opaque: the one-bit alpha set.
struct tAlphaBitTest {
    TW_AVX512 uint64_t Opaque(__m512i v) { return _mm512_movepi16_mask(v); }
};

template <class T, class tTest>
TW_AVX512 inline void MaskedRow(T* pd, const T* ps, size_t n, tTest& test)
{
    constexpr size_t kLanes = 64 / sizeof(T);
    constexpr uint64_t kAll = LaneMask(kLanes);
    size_t i = std::min(((64 - (reinterpret_cast<uintptr_t>(pd) & 63)) & 63) / sizeof(T), n);
    if (i) {
        const uint64_t lanes = LaneMask(i);
        const __m512i v = LoadLanes(ps, lanes);
        if (const uint64_t k = test.Opaque(v) & lanes) StoreLanes(pd, v, k);
    }
    for (; i + kLanes <= n; i += kLanes) {
        const __m512i v = _mm512_loadu_si512(ps + i);
        const uint64_t k = test.Opaque(v);
        if (k == kAll) _mm512_store_si512(pd + i, v);
        else if (k) StoreLanes(pd + i, v, k);
    }
    if (i < n) {
        const uint64_t lanes = LaneMask(n - i);
        const __m512i v = LoadLanes(ps + i, lanes);
        if (const uint64_t k = test.Opaque(v) & lanes) StoreLanes(pd + i, v, k);
    }
}

template <class T>
TW_AVX512 void KeyedRowsAvx512(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
    tKeyTest<T> test(nKey);
    for (size_t j = 0; j < nRows; ++j) MaskedRow(d + j * nDstPitch, s + j * nSrcPitch, n, test);
}
template <class T>
__attribute__((target("avx2"))) void KeyedRowsAvx2(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch,
                                                   size_t nRows, size_t n, T nKey)
{
    constexpr size_t kLanes = 32 / sizeof(T);
    if (n < kLanes) return KeyedRowsScalar(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    __m256i key;
    if constexpr (sizeof(T) == 1) key = _mm256_set1_epi8(static_cast<char>(nKey));
    else if constexpr (sizeof(T) == 2) key = _mm256_set1_epi16(static_cast<short>(nKey));
    else key = _mm256_set1_epi32(static_cast<int>(nKey));
    for (size_t j = 0; j < nRows; ++j) {
        const T* ps = s + j * nSrcPitch;
        T* pd = d + j * nDstPitch;
        for (size_t i = 0;; i = std::min(i + kLanes, n - kLanes)) {
            __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(ps + i));
            __m256i eq;
            if constexpr (sizeof(T) == 1) eq = _mm256_cmpeq_epi8(v, key);
            else if constexpr (sizeof(T) == 2) eq = _mm256_cmpeq_epi16(v, key);
            else eq = _mm256_cmpeq_epi32(v, key);
            const uint32_t m = static_cast<uint32_t>(_mm256_movemask_epi8(eq));
            if (m != 0xFFFFFFFFu) {
                if (m) v = _mm256_blendv_epi8(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pd + i)), eq);
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(pd + i), v);
            }
            if (i + kLanes >= n) break;
        }
    }
}
template <class T>
void KeyedRowsSse2(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
    constexpr size_t kLanes = 16 / sizeof(T);
    if (n < kLanes) return KeyedRowsScalar(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    __m128i key;
    if constexpr (sizeof(T) == 1) key = _mm_set1_epi8(static_cast<char>(nKey));
    else if constexpr (sizeof(T) == 2) key = _mm_set1_epi16(static_cast<short>(nKey));
    else key = _mm_set1_epi32(static_cast<int>(nKey));
    for (size_t j = 0; j < nRows; ++j) {
        const T* ps = s + j * nSrcPitch;
        T* pd = d + j * nDstPitch;
        for (size_t i = 0;; i = std::min(i + kLanes, n - kLanes)) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ps + i));
            __m128i eq;
            if constexpr (sizeof(T) == 1) eq = _mm_cmpeq_epi8(v, key);
            else if constexpr (sizeof(T) == 2) eq = _mm_cmpeq_epi16(v, key);
            else eq = _mm_cmpeq_epi32(v, key);
            const uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(eq));
            if (m != 0xFFFFu) {
                if (m) {
                    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pd + i));
                    v = _mm_or_si128(_mm_andnot_si128(eq, v), _mm_and_si128(eq, old));
                }
                _mm_storeu_si128(reinterpret_cast<__m128i*>(pd + i), v);
            }
            if (i + kLanes >= n) break;
        }
    }
}
#endif
template <class T>
void CopyKeyedRect(T* d, size_t nDstPitch, const T* s, size_t nSrcPitch, size_t nRows, size_t n, T nKey)
{
#if defined(__x86_64__)
    const int nLevel = CpuLevel();
    if (nLevel >= 2) return KeyedRowsAvx512(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    if (nLevel >= 1) return KeyedRowsAvx2(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
    return KeyedRowsSse2(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
#else
    return KeyedRowsScalar(d, nDstPitch, s, nSrcPitch, nRows, n, nKey);
#endif
}

// Top-left fill rule: pixel centre c is covered when lo <= c < hi.
inline int FirstCovered(double lo) { return static_cast<int>(std::ceil(lo)); }
inline int EndCovered(double hi) { return static_cast<int>(std::ceil(hi)); }

// ---- fast paths: the general combiner's arithmetic, laid out per row.
// Every formula below is the combiner's own integer expression, so results match it exactly.

// x / 255 for x below 65536, as a multiply the compiler vectorises.
inline uint32_t Div255(uint32_t x) { return (x * 0x8081u) >> 23; }

bool FastFormat(ePixelFormat fmt)
{
    switch (fmt) {
    case ePixelFormat::R5G6B5: case ePixelFormat::X1R5G5B5: case ePixelFormat::A1R5G5B5:
    case ePixelFormat::X8R8G8B8: case ePixelFormat::A8R8G8B8: return true;
    default: return false;
    }
}

std::vector<uint32_t> BuildArgbTable(ePixelFormat fmt)
{
    std::vector<uint32_t> v(65536);
    for (uint32_t p = 0; p < 65536; ++p) v[p] = PixelToArgb(fmt, p);
    return v;
}

// 16-bit pixels to ARGB, one table per format, built on first use.
const uint32_t* ArgbTable16(ePixelFormat fmt)
{
    switch (fmt) {
    case ePixelFormat::R5G6B5: { static const std::vector<uint32_t> t = BuildArgbTable(fmt); return t.data(); }
    case ePixelFormat::X1R5G5B5: { static const std::vector<uint32_t> t = BuildArgbTable(fmt); return t.data(); }
    case ePixelFormat::A1R5G5B5: { static const std::vector<uint32_t> t = BuildArgbTable(fmt); return t.data(); }
    default: return nullptr;
    }
}

// The stage for a constant diffuse colour and factor, where every output channel is
// (texel channel * m + b) / 255 -- the combiner's sums with the constant parts gathered.
struct tLinearStage {
    uint32_t m[4], b[4]; // by channel shift / 8: blue, green, red, alpha
};

bool LinearOp(int32_t nOp, int32_t nArg1, int32_t nArg2, uint32_t k, int nShift, uint32_t nFactor, uint32_t nDiffuse,
              uint32_t& m, uint32_t& b)
{
    bool t1 = (nArg1 & 0xF) == TA_TEXTURE, t2 = (nArg2 & 0xF) == TA_TEXTURE;
    auto constant = [&](int32_t nArg) { return Ch((nArg & 0xF) == TA_TFACTOR ? nFactor : nDiffuse, nShift); };
    uint32_t c1 = t1 ? 0 : constant(nArg1), c2 = t2 ? 0 : constant(nArg2);
    switch (nOp) {
    case TOP_SELECTARG1: m = t1 ? 255 : 0; b = t1 ? 127 : c1 * 255 + 127; return true;
    case TOP_SELECTARG2: m = t2 ? 255 : 0; b = t2 ? 127 : c2 * 255 + 127; return true;
    case TOP_MODULATE:
        if (t1 && t2) return false;
        m = t1 ? c2 : t2 ? c1 : 0;
        b = t1 || t2 ? 127 : c1 * c2 + 127;
        return true;
    case TOP_BLENDDIFFUSEALPHA:
    case TOP_BLENDFACTORALPHA:
        m = (t1 ? k : 0) + (t2 ? 255 - k : 0);
        b = (t1 ? 0 : c1 * k) + (t2 ? 0 : c2 * (255 - k)) + 127;
        return true;
    default: return false;
    }
}

bool LinearStage(const tStageState& st, uint32_t nFactor, uint32_t nDiffuse, tLinearStage& ls)
{
    auto k = [&](int32_t nOp) { return nOp == TOP_BLENDFACTORALPHA ? nFactor >> 24 : nDiffuse >> 24; };
    for (int c = 0; c < 3; ++c) {
        if (st.nColorOp == TOP_DISABLE) {
            ls.m[c] = 0;
            ls.b[c] = Ch(nDiffuse, 8 * c) * 255 + 127;
        } else if (!LinearOp(st.nColorOp, st.nColorArg1, st.nColorArg2, k(st.nColorOp), 8 * c, nFactor, nDiffuse,
                             ls.m[c], ls.b[c])) {
            return false;
        }
    }
    if (st.nAlphaOp == TOP_DISABLE || st.nColorOp == TOP_DISABLE) {
        ls.m[3] = 0;
        ls.b[3] = (nDiffuse >> 24) * 255 + 127;
        return true;
    }
    return LinearOp(st.nAlphaOp, st.nAlphaArg1, st.nAlphaArg2, k(st.nAlphaOp), 24, nFactor, nDiffuse, ls.m[3], ls.b[3]);
}

TW_ROW_LOOP void StageRow(uint32_t* __restrict o, const uint32_t* __restrict s, size_t n, tLinearStage ls)
{
    const uint32_t mb = ls.m[0], mg = ls.m[1], mr = ls.m[2], ma = ls.m[3];
    const uint32_t bb = ls.b[0], bg = ls.b[1], br = ls.b[2], ba = ls.b[3];
    for (size_t i = 0; i < n; ++i) {
        uint32_t t = s[i];
        o[i] = Div255((t >> 24) * ma + ba) << 24 | Div255((t >> 16 & 255) * mr + br) << 16 |
               Div255((t >> 8 & 255) * mg + bg) << 8 | Div255((t & 255) * mb + bb);
    }
}

// Source-alpha blending of ARGB s onto the ARGB destination q (the combiner's Blend past its shortcuts).
inline uint32_t BlendArgb(uint32_t s, uint32_t q)
{
    uint32_t a = s >> 24, ia = 255 - a;
    uint32_t r = Div255((s >> 16 & 255) * a + (q >> 16 & 255) * ia + 127);
    uint32_t g = Div255((s >> 8 & 255) * a + (q >> 8 & 255) * ia + 127);
    uint32_t b = Div255((s & 255) * a + (q & 255) * ia + 127);
    uint32_t na = Div255(a * a + (q >> 24) * ia + 127);
    return na << 24 | r << 16 | g << 8 | b;
}

template <bool kX8>
TW_ROW_LOOP void BlendRow32(uint32_t* __restrict d, const uint32_t* __restrict s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i], p = d[i];
        uint32_t o = BlendArgb(c, kX8 ? p | 0xFF000000u : p);
        if (kX8) {
            // Alpha 0 leaves a target without alpha as it was.
            uint32_t keep = 0u - static_cast<uint32_t>((c >> 24) == 0);
            d[i] = (p & keep) | ((o | 0xFF000000u) & ~keep);
        } else {
            d[i] = o;
        }
    }
}

template <ePixelFormat F>
inline uint32_t Pack16(uint32_t c)
{
    uint32_t a = c >> 24, r = c >> 16 & 255, g = c >> 8 & 255, b = c & 255;
    auto red = [](uint32_t v, uint32_t nMax) { return Div255(v * nMax + 127); };
    if constexpr (F == ePixelFormat::R5G6B5) return red(r, 31) << 11 | red(g, 63) << 5 | red(b, 31);
    else if constexpr (F == ePixelFormat::X1R5G5B5) return 0x8000u | red(r, 31) << 10 | red(g, 31) << 5 | red(b, 31);
    else return red(a, 1) << 15 | red(r, 31) << 10 | red(g, 31) << 5 | red(b, 31);
}

template <ePixelFormat F, bool kBlend>
TW_ROW_LOOP void BlendRow16(uint16_t* __restrict d, const uint32_t* __restrict s, size_t n, const uint32_t* __restrict tab)
{
    for (size_t i = 0; i < n; ++i) {
        uint32_t c = s[i];
        if (!kBlend) {
            d[i] = static_cast<uint16_t>(Pack16<F>(c));
            continue;
        }
        uint32_t p = d[i];
        uint32_t o = Pack16<F>(BlendArgb(c, tab[p]));
        if (F != ePixelFormat::A1R5G5B5) {
            uint32_t keep = 0u - static_cast<uint32_t>((c >> 24) == 0);
            o = (p & keep) | (o & ~keep);
        }
        d[i] = static_cast<uint16_t>(o);
    }
}

// Writes the stage outputs s (ARGB) over n target pixels from (x, y), blended or not.
void BlendRow(tPixels& dst, int x, int y, const uint32_t* s, size_t n, bool bBlend)
{
    if (PixelFormatBytes(dst.fmt) == 4) {
        uint32_t* d = reinterpret_cast<uint32_t*>(dst.Row(y)) + x;
        bool bX8 = dst.fmt == ePixelFormat::X8R8G8B8;
        if (!bBlend) CopyOr(d, s, n, bX8 ? 0xFF000000u : 0);
        else if (bX8) BlendRow32<true>(d, s, n);
        else BlendRow32<false>(d, s, n);
        return;
    }
    uint16_t* d = reinterpret_cast<uint16_t*>(dst.Row(y)) + x;
    const uint32_t* tab = ArgbTable16(dst.fmt);
    switch (dst.fmt) {
    case ePixelFormat::R5G6B5:
        bBlend ? BlendRow16<ePixelFormat::R5G6B5, true>(d, s, n, tab) : BlendRow16<ePixelFormat::R5G6B5, false>(d, s, n, tab);
        break;
    case ePixelFormat::X1R5G5B5:
        bBlend ? BlendRow16<ePixelFormat::X1R5G5B5, true>(d, s, n, tab) : BlendRow16<ePixelFormat::X1R5G5B5, false>(d, s, n, tab);
        break;
    default:
        bBlend ? BlendRow16<ePixelFormat::A1R5G5B5, true>(d, s, n, tab) : BlendRow16<ePixelFormat::A1R5G5B5, false>(d, s, n, tab);
        break;
    }
}

// Texels of one texture row at the given columns, as ARGB.
void FetchRow(uint32_t* o, const tPixels& tex, int ty, const int* pCol, size_t n)
{
    if (PixelFormatBytes(tex.fmt) == 4) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(tex.Row(ty));
        uint32_t nOr = tex.fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
        for (size_t i = 0; i < n; ++i) o[i] = src[pCol[i]] | nOr;
        return;
    }
    const uint16_t* src = reinterpret_cast<const uint16_t*>(tex.Row(ty));
    const uint32_t* tab = ArgbTable16(tex.fmt);
    for (size_t i = 0; i < n; ++i) o[i] = tab[src[pCol[i]]];
}

// A triangle's edges and texture coordinates as the rasteriser's expressions read them
// (differences taken in float, then widened).
struct tSpanGeo {
    double ax[3], ay[3], px[3], py[3]; // edge k: ax * (y - py) - ay * (x - px)
    double area;
    double tu[3], tv[3];
    int nW, nH;
};

// Texel columns and rows of n pixels from x0 along row y, with the rasteriser's arithmetic
// laid out so that it vectorises. False when a pixel needs the general path instead: its weights
// do not sum to 1 within 1/1000, or its texel falls outside the texture before wrapping.
TW_ROW_LOOP bool SpanTexels(int* __restrict pTx, int* __restrict pTy, int x0, int n, double y, const tSpanGeo& g)
{
    int nBad = 0;
    const double r0 = g.ax[0] * (y - g.py[0]), r1 = g.ax[1] * (y - g.py[1]), r2 = g.ax[2] * (y - g.py[2]);
    const double fW = g.nW, fH = g.nH;
    for (int i = 0; i < n; ++i) {
        double x = static_cast<double>(x0 + i);
        double e0 = (r0 - g.ay[0] * (x - g.px[0])) / g.area;
        double e1 = (r1 - g.ay[1] * (x - g.px[1])) / g.area;
        double e2 = (r2 - g.ay[2] * (x - g.px[2])) / g.area;
        float u = static_cast<float>(e0 * g.tu[0] + e1 * g.tu[1] + e2 * g.tu[2]);
        float w = static_cast<float>(e0 * g.tv[0] + e1 * g.tv[1] + e2 * g.tv[2]);
        double cu = std::floor(std::floor(static_cast<double>(u) * fW * 256.0 + 0.5) / 256.0);
        double cv = std::floor(std::floor(static_cast<double>(w) * fH * 256.0 + 0.5) / 256.0);
        double d = e0 + e1 + e2 - 1.0;
        bool bU = (cu >= 0.0) & (cu < fW), bV = (cv >= 0.0) & (cv < fH);
        nBad |= static_cast<int>(!((d < 1e-3) & (d > -1e-3))) | static_cast<int>(!bU) | static_cast<int>(!bV);
        pTx[i] = static_cast<int>(bU ? cu : 0.0);
        pTy[i] = static_cast<int>(bV ? cv : 0.0);
    }
    return nBad == 0;
}

// The sampler's texel index: floor(floor(t * n * 256 + 0.5) / 256) mod n, in integers once the
// first product is taken (exact while |q| stays far below 2^52, which the caller bounds).
inline int TexelIndex(float t, int n)
{
    double q = static_cast<double>(t) * n * 256.0 + 0.5;
    if (!(std::fabs(q) < 4.0e15)) {
        long x = static_cast<long>(std::floor(std::floor(q) / 256.0)) % n;
        return static_cast<int>(x < 0 ? x + n : x);
    }
    int64_t k = static_cast<int64_t>(q);
    if (static_cast<double>(k) > q) --k;
    int64_t i = k >> 8; // floor division by 256
    if (i >= 0 && i < n) return static_cast<int>(i);
    i %= n;
    return static_cast<int>(i < 0 ? i + n : i);
}

// The sampler's texel index for t already multiplied by n, as TexelIndex.
inline int TexelOfScaled(double tn, int n)
{
    double q = tn * 256.0 + 0.5;
    if (!(std::fabs(q) < 4.0e15)) {
        long x = static_cast<long>(std::floor(std::floor(q) / 256.0)) % n;
        return static_cast<int>(x < 0 ? x + n : x);
    }
    int64_t k = static_cast<int64_t>(q);
    if (static_cast<double>(k) > q) --k;
    int64_t i = k >> 8; // floor division by 256
    if (i >= 0 && i < n) return static_cast<int>(i);
    i %= n;
    return static_cast<int>(i < 0 ? i + n : i);
}

// Plain sprites, a whole quad per call: rows j of n texels from tex + pRow[j] * nTexPitch.
TW_ROW_LOOP void CopyOrRows(uint32_t* __restrict d, size_t nDstPitch, const uint32_t* __restrict tex, size_t nTexPitch,
                            const int* __restrict pRow, size_t nRows, size_t n, uint32_t nOr)
{
    for (size_t j = 0; j < nRows; ++j) {
        const uint32_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint32_t* o = d + j * nDstPitch;
        for (size_t i = 0; i < n; ++i) o[i] = s[i] | nOr;
    }
}
// Keyed pictures hold alpha 0 and 255 only: alpha 255 replaces the target and alpha 0 leaves it,
// a select read once. Rows that hold any other alpha are listed in pPartial (their opaque
// texels written, the others not yet); the result is how many.
TW_ROW_LOOP size_t SelectOpaqueRows(uint32_t* __restrict d, size_t nDstPitch, const uint32_t* __restrict tex,
                                    size_t nTexPitch, const int* __restrict pRow, size_t nRows, size_t n,
                                    int* __restrict pPartial)
{
    size_t nPartial = 0;
    for (size_t j = 0; j < nRows; ++j) {
        const uint32_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint32_t* o = d + j * nDstPitch;
        uint32_t r = 0;
        for (size_t i = 0; i < n; ++i) {
            uint32_t a = s[i], b = o[i];
            uint32_t m = 0u - static_cast<uint32_t>((a >> 24) == 255u);
            o[i] = (a & m) | (b & ~m);
            r |= ((a >> 24) + 1u) & 0xFEu; // zero for alpha 0 and 255 only
        }
        if (r) pPartial[nPartial++] = static_cast<int>(j);
    }
    return nPartial;
}
TW_ROW_LOOP void SelectAlphaBitRows(uint16_t* __restrict d, size_t nDstPitch, const uint16_t* __restrict tex,
                                    size_t nTexPitch, const int* __restrict pRow, size_t nRows, size_t n)
{
    for (size_t j = 0; j < nRows; ++j) {
        const uint16_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint16_t* o = d + j * nDstPitch;
        for (size_t i = 0; i < n; ++i) {
            uint16_t a = s[i], b = o[i];
            uint16_t m = static_cast<uint16_t>(0 - (a >> 15));
            o[i] = static_cast<uint16_t>((a & m) | (b & static_cast<uint16_t>(~m)));
        }
    }
}

#if defined(__x86_64__)
// The same two with the mask on the store, so the target is read by no pixel. A sprite row is
// short: it goes in whole vectors from its start, the last one ending at the row's end (lanes
// stored twice get the same texel), so a row of 17 to 32 dots is two plain loads and two masked
// stores; a row narrower than a vector is one masked load and store. The stores are not
// branched on: an empty mask writes nothing, and a branch per vector costs more than it saves.
template <class T, class tTest>
TW_AVX512 inline void SpriteVector(T* pd, const T* ps, tTest& test)
{
    const __m512i v = _mm512_loadu_si512(ps);
    StoreLanes(pd, v, test.Opaque(v));
}
template <class T, class tTest>
TW_AVX512 inline void SpriteRows(T* d, size_t nDstPitch, const T* tex, size_t nTexPitch, const int* pRow, size_t nRows,
                                 size_t n, tTest& test)
{
    constexpr size_t kLanes = 64 / sizeof(T);
    auto row = [&](size_t j) { return tex + static_cast<size_t>(pRow[j]) * nTexPitch; };
    if (n < kLanes) {
        const uint64_t lanes = LaneMask(n);
        for (size_t j = 0; j < nRows; ++j) {
            const __m512i v = LoadLanes(row(j), lanes);
            StoreLanes(d + j * nDstPitch, v, test.Opaque(v) & lanes);
        }
        return;
    }
    const size_t nLast = n - kLanes;
    if (n == kLanes) {
        for (size_t j = 0; j < nRows; ++j) SpriteVector(d + j * nDstPitch, row(j), test);
    } else if (n <= 2 * kLanes) {
        for (size_t j = 0; j < nRows; ++j) {
            SpriteVector(d + j * nDstPitch, row(j), test);
            SpriteVector(d + j * nDstPitch + nLast, row(j) + nLast, test);
        }
    } else {
        // Long rows: aligned on the target (see MaskedRow), as a keyed blit goes.
        for (size_t j = 0; j < nRows; ++j) MaskedRow(d + j * nDstPitch, row(j), n, test);
    }
}
// Opaque: alpha 255, the texel at or above 0xFF000000. Whether any alpha but 0 and 255 was met
// is gathered in a vector (alpha + 1 keeps a bit of 0xFE then), so no row waits on it.
struct tSpriteAlphaTest {
    __m512i opaque, one, high, partial;
    TW_AVX512 tSpriteAlphaTest()
        : opaque(_mm512_set1_epi32(static_cast<int>(0xFF000000u))), one(_mm512_set1_epi32(0x01000000)),
          high(_mm512_set1_epi32(static_cast<int>(0xFE000000u))), partial(_mm512_setzero_si512())
    {
    }
    TW_AVX512 uint64_t Opaque(__m512i v)
    {
        partial = _mm512_ternarylogic_epi32(partial, _mm512_add_epi32(v, one), high, 0xF8); // partial | (a & b)
        return _mm512_cmpge_epu32_mask(v, opaque);
    }
    TW_AVX512 bool AnyPartial() const { return _mm512_test_epi32_mask(partial, partial) != 0; }
};
TW_AVX512 size_t SelectOpaqueRowsAvx512(uint32_t* d, size_t nDstPitch, const uint32_t* tex, size_t nTexPitch,
                                        const int* pRow, size_t nRows, size_t n, int* pPartial)
{
    tSpriteAlphaTest test;
    SpriteRows(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, test);
    if (!test.AnyPartial()) return 0;
    // Pictures with other alphas: the rows holding them, found again.
    size_t nPartial = 0;
    for (size_t j = 0; j < nRows; ++j) {
        const uint32_t* s = tex + static_cast<size_t>(pRow[j]) * nTexPitch;
        uint32_t r = 0;
        for (size_t i = 0; i < n; ++i) r |= ((s[i] >> 24) + 1u) & 0xFEu;
        if (r) pPartial[nPartial++] = static_cast<int>(j);
    }
    return nPartial;
}
TW_AVX512 void SelectAlphaBitRowsAvx512(uint16_t* d, size_t nDstPitch, const uint16_t* tex, size_t nTexPitch,
                                        const int* pRow, size_t nRows, size_t n)
{
    tAlphaBitTest test;
    SpriteRows(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, test);
}
#endif

size_t SelectOpaqueSprite(uint32_t* d, size_t nDstPitch, const uint32_t* tex, size_t nTexPitch, const int* pRow,
                          size_t nRows, size_t n, int* pPartial)
{
#if defined(__x86_64__)
    if (CpuLevel() >= 2) return SelectOpaqueRowsAvx512(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, pPartial);
#endif
    return SelectOpaqueRows(d, nDstPitch, tex, nTexPitch, pRow, nRows, n, pPartial);
}

void SelectAlphaBitSprite(uint16_t* d, size_t nDstPitch, const uint16_t* tex, size_t nTexPitch, const int* pRow,
                          size_t nRows, size_t n)
{
#if defined(__x86_64__)
    if (CpuLevel() >= 2) return SelectAlphaBitRowsAvx512(d, nDstPitch, tex, nTexPitch, pRow, nRows, n);
#endif
    SelectAlphaBitRows(d, nDstPitch, tex, nTexPitch, pRow, nRows, n);
}

// The part drawn of a scaled or wrapped quad may still run straight through.
bool RunsStraight(const int* p, int n)
{
    for (int i = 1; i < n; ++i)
        if (p[i] != p[i - 1] + 1) return false;
    return true;
}

} // namespace

void cVideoDevice::FillAxisTexels(tTexelRun& run, double e0, double e1, double t0, double t1, int pFirst, int pEnd,
                                  int nTex)
{
    const int n = pEnd - pFirst;
    if (run.v.size() < static_cast<size_t>(n)) run.v.resize(static_cast<size_t>(n));
    bool bAll = true;
    for (int p = pFirst; p < pEnd; ++p) {
        const int k = TexelOfScaled((t0 + (p - e0) * (t1 - t0) / (e1 - e0)) * nTex, nTex);
        run.v[static_cast<size_t>(p - pFirst)] = k;
        if (p > pFirst && k != run.v[static_cast<size_t>(p - pFirst - 1)] + 1) bAll = false;
    }
    run.bContig = bAll;
    run.n = n;
    run.nTex = nTex;
    run.t0 = t0;
    run.t1 = t1;
}

// Texel index of each pixel centre p0 .. p1 - 1 along one axis of an axis-aligned quad whose
// edges e0, e1 carry texture coordinates t0, t1: t = t0 + (p - e0) * (t1 - t0) / (e1 - e0) taken
// by the sampler's rule. Quads of a batch mostly repeat the same mapping at other places: when
// the offsets p - e0 are exact (e0 on a 1/2^20 grid, everything well inside 2^24), the same first
// offset, length, coordinates, span and texture size give the same texels, so the last list
// stands. It is worked out for the whole quad, so that one cut by the target's edge finds it too.
// bContig: each index of the range is the one before it plus one (unscaled, unwrapped).
void LimitVideoSimd(int nLevel) { g_nSimdCap = nLevel; }

inline const int* cVideoDevice::AxisTexels(tTexelCache& cache, double e0, double e1, double t0, double t1, int p0,
                                           int p1, int nTex, bool bReuse, bool& bContig)
{
    int pFirst = FirstCovered(e0), pEnd = EndCovered(e1);
    // A quad far larger than what is drawn of it: only the part drawn.
    if (static_cast<int64_t>(pEnd) - pFirst > 4096) {
        pFirst = p0;
        pEnd = p1;
    }
    const double dGrid = e0 * 1048576.0;
    const bool bExact = bReuse && std::fabs(e0) < 16777216.0 && pFirst > -16777216 && pEnd < 16777216 &&
                        static_cast<double>(static_cast<int64_t>(dGrid)) == dGrid;
    const double d0 = pFirst - e0, dSpan = e1 - e0;
    const int n = pEnd - pFirst;
    tTexelRun* pRun = nullptr;
    if (bExact)
        for (tTexelRun& run : cache.runs)
            if (run.bExact && run.n == n && run.nTex == nTex && run.d0 == d0 && run.t0 == t0 && run.t1 == t1 &&
                run.dSpan == dSpan) {
                pRun = &run;
                break;
            }
    if (!pRun) {
        // A few mappings are kept: the sprites cut by the target's edge come between whole ones.
        pRun = &cache.runs[cache.nNext];
        cache.nNext = (cache.nNext + 1) % tTexelCache::kRuns;
        FillAxisTexels(*pRun, e0, e1, t0, t1, pFirst, pEnd, nTex);
        pRun->bExact = bExact;
        pRun->d0 = d0;
        pRun->dSpan = dSpan;
    }
    const int* pAt = pRun->v.data() + (p0 - pFirst);
    bContig = pRun->bContig || RunsStraight(pAt, p1 - p0);
    return pAt;
}

void cVideoDevice::DrawOneQuad(const tQuadVertex* v)
{
    tVideoSurface* t = m_pTarget;
    tPixels& dst = t->px;
    tCombiner cb{m_stage, m_nFactor, m_bBlend, dst.fmt, dst.fmt == ePixelFormat::A8R8G8B8 || dst.fmt == ePixelFormat::A1R5G5B5};
    bool bAxis = v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y && v[0].u == v[1].u &&
                 v[2].u == v[3].u && v[0].v == v[2].v && v[1].v == v[3].v && v[0].dwDiffuse == v[1].dwDiffuse &&
                 v[0].dwDiffuse == v[2].dwDiffuse && v[0].dwDiffuse == v[3].dwDiffuse;
    if (bAxis) {
        double x0 = v[0].x, x1 = v[2].x, y0 = v[0].y, y1 = v[1].y;
        double u0 = v[0].u, u1 = v[2].u, w0 = v[0].v, w1 = v[1].v;
        if (x1 < x0) { std::swap(x0, x1); std::swap(u0, u1); }
        if (y1 < y0) { std::swap(y0, y1); std::swap(w0, w1); }
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        int px0 = std::max(FirstCovered(x0), 0), px1 = std::min(EndCovered(x1), dst.nWidth);
        int py0 = std::max(FirstCovered(y0), 0), py1 = std::min(EndCovered(y1), dst.nHeight);
        if (px1 <= px0 || py1 <= py0) return;
        uint32_t nDiffuse = v[0].dwDiffuse;
        const tPixels* tex = m_pTexture ? &m_pTexture->level.px : nullptr;
        // Texel column of each pixel column, row of each pixel row (the general path works them out afresh).
        const int* pCol = nullptr;
        const int* pRow = nullptr;
        bool bContig = false;
        if (tex) {
            pCol = AxisTexels(m_texelCols, x0, x1, u0, u1, px0, px1, tex->nWidth, !m_bGeneralOnly, bContig);
            bool bRowsContig = false;
            pRow = AxisTexels(m_texelRows, y0, y1, w0, w1, py0, py1, tex->nHeight, !m_bGeneralOnly, bRowsContig);
        }
        bool bWhite = !m_bGeneralOnly && tex && nDiffuse == 0xFFFFFFFF && m_stage.nColorOp == TOP_MODULATE &&
                      m_stage.nColorArg1 == TA_TEXTURE && m_stage.nAlphaOp == TOP_SELECTARG1 &&
                      m_stage.nAlphaArg1 == TA_TEXTURE;
        bool bPlain = bWhite && tex->fmt == ePixelFormat::A8R8G8B8 &&
                      (dst.fmt == ePixelFormat::X8R8G8B8 || dst.fmt == ePixelFormat::A8R8G8B8);
        bool bPlain16 = bWhite && tex->fmt == ePixelFormat::A1R5G5B5 &&
                        (dst.fmt == ePixelFormat::A1R5G5B5 || dst.fmt == ePixelFormat::R5G6B5);
        const int n = px1 - px0;
        const size_t nRows = static_cast<size_t>(py1 - py0);
        if (bPlain && bContig) {
            // The common sprite, texel colour and alpha as they are, all rows in one pass.
            const uint32_t* src = reinterpret_cast<const uint32_t*>(tex->Row(0)) + pCol[0];
            uint32_t* out = reinterpret_cast<uint32_t*>(dst.Row(py0)) + px0;
            const size_t nTexPitch = static_cast<size_t>(tex->nPitch) / 4, nDstPitch = static_cast<size_t>(dst.nPitch) / 4;
            uint32_t nOr = dst.fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
            if (!m_bBlend) {
                CopyOrRows(out, nDstPitch, src, nTexPitch, pRow, nRows, static_cast<size_t>(n), nOr);
                return;
            }
            if (m_vPartialRows.size() < nRows) m_vPartialRows.resize(nRows);
            size_t nPartial = SelectOpaqueSprite(out, nDstPitch, src, nTexPitch, pRow, nRows, static_cast<size_t>(n),
                                                 m_vPartialRows.data());
            // Rows holding other alphas: their opaque texels are in, the rest blend one by one.
            for (size_t r = 0; r < nPartial; ++r) {
                const size_t j = static_cast<size_t>(m_vPartialRows[r]);
                const uint32_t* s = src + static_cast<size_t>(pRow[j]) * nTexPitch;
                uint32_t* o = out + j * nDstPitch;
                for (int x = 0; x < n; ++x) {
                    uint32_t a = s[x] >> 24;
                    if (a != 255 && (a != 0 || cb.bTargetAlpha)) o[x] = cb.Blend(s[x], o[x]);
                }
            }
            return;
        }
        if (bPlain16 && bContig && dst.fmt == ePixelFormat::A1R5G5B5 && m_bBlend) {
            // One-bit alpha: a texel is drawn whole or not at all.
            SelectAlphaBitSprite(reinterpret_cast<uint16_t*>(dst.Row(py0)) + px0, static_cast<size_t>(dst.nPitch) / 2,
                               reinterpret_cast<const uint16_t*>(tex->Row(0)) + pCol[0],
                               static_cast<size_t>(tex->nPitch) / 2, pRow, nRows, static_cast<size_t>(n));
            return;
        }
        // Everything else of the common form -- any constant diffuse colour, the linear stage
        // operations, the usual formats -- goes row by row through the fast combiner.
        tLinearStage ls{};
        bool bFast = !m_bGeneralOnly && !bPlain && !bPlain16 && FastFormat(dst.fmt) &&
                     (!tex || (FastFormat(tex->fmt) && LinearStage(m_stage, m_nFactor, nDiffuse, ls)));
        if (bFast) {
            if (m_vOut.size() < static_cast<size_t>(n)) {
                m_vOut.resize(static_cast<size_t>(n));
                m_vTexels.resize(static_cast<size_t>(n));
            }
            if (!tex) std::fill_n(m_vOut.data(), n, cb.Stage(0xFFFFFFFF, nDiffuse));
        }
        for (int y = py0; y < py1; ++y) {
            int ty = tex ? pRow[y - py0] : 0;
            if (bFast) {
                if (tex) {
                    FetchRow(m_vTexels.data(), *tex, ty, pCol, static_cast<size_t>(n));
                    StageRow(m_vOut.data(), m_vTexels.data(), static_cast<size_t>(n), ls);
                }
                BlendRow(dst, px0, y, m_vOut.data(), static_cast<size_t>(n), m_bBlend);
                continue;
            }
            if (bPlain) {
                // The plain sprite through scaled or wrapped columns.
                const uint32_t* src = reinterpret_cast<const uint32_t*>(tex->Row(ty));
                uint32_t* out = reinterpret_cast<uint32_t*>(dst.Row(y)) + px0;
                uint32_t nOr = dst.fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
                for (int x = 0; x < n; ++x) {
                    uint32_t s = src[pCol[x]];
                    uint32_t a = s >> 24;
                    if (a == 255 || !m_bBlend) out[x] = s | nOr;
                    else if (a != 0 || cb.bTargetAlpha) out[x] = cb.Blend(s, out[x]);
                }
                continue;
            }
            if (bPlain16) {
                static const std::vector<uint16_t> s_to565 = [] {
                    std::vector<uint16_t> vt(65536);
                    for (uint32_t p = 0; p < 65536; ++p)
                        vt[p] = static_cast<uint16_t>(ArgbToPixel(ePixelFormat::R5G6B5, PixelToArgb(ePixelFormat::A1R5G5B5, p)));
                    return vt;
                }();
                const uint16_t* src = reinterpret_cast<const uint16_t*>(tex->Row(ty));
                uint16_t* out = reinterpret_cast<uint16_t*>(dst.Row(y)) + px0;
                bool b565 = dst.fmt == ePixelFormat::R5G6B5;
                for (int x = 0; x < n; ++x) {
                    uint16_t s = src[pCol[x]];
                    if (!(s & 0x8000) && m_bBlend) continue;
                    out[x] = b565 ? s_to565[s] : s;
                }
                continue;
            }
            for (int x = px0; x < px1; ++x) {
                uint32_t nTex = tex ? PixelToArgb(tex->fmt, tex->Get(pCol[x - px0], ty)) : 0xFFFFFFFF;
                dst.Put(x, y, cb.Blend(cb.Stage(nTex, nDiffuse), dst.Get(x, y)));
            }
        }
        return;
    }
    // Any other quad: two triangles with interpolated texture coordinates and colours.
    const int tris[2][3] = {{0, 1, 2}, {1, 3, 2}};
    // Bounded, finite vertices let the rows find their covered span and sample in integers.
    bool bTriFast = !m_bGeneralOnly && FastFormat(dst.fmt) && (!m_pTexture || FastFormat(m_pTexture->level.px.fmt));
    for (int i = 0; i < 4 && bTriFast; ++i)
        bTriFast = std::fabs(v[i].x) <= 1e5f && std::fabs(v[i].y) <= 1e5f && std::fabs(v[i].u) <= 1e4f &&
                   std::fabs(v[i].v) <= 1e4f;
    const tPixels* triTex = m_pTexture ? &m_pTexture->level.px : nullptr;
    const uint32_t* triTab = triTex && PixelFormatBytes(triTex->fmt) == 2 ? ArgbTable16(triTex->fmt) : nullptr;
    uint32_t nTriOr = triTex && triTex->fmt == ePixelFormat::X8R8G8B8 ? 0xFF000000u : 0;
    std::vector<uint32_t> vTexels, vOut;
    std::vector<int> vTx, vTy;
    // The rasteriser below with the same per-pixel arithmetic, but each row visits only its covered
    // span and a constant diffuse colour goes through the fast combiner.
    auto drawTriangleRows = [&](const tQuadVertex& a, const tQuadVertex& b, const tQuadVertex& c, double area, bool tl0,
                                bool tl1, bool tl2, int bx0, int bx1, int by0, int by1) {
        auto edge = [](const tQuadVertex& p, const tQuadVertex& q, double x, double y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        // One edge's test. Every step of it is monotonic in x, so along a row it changes at most once.
        auto inside = [&](int k, int x, int y) {
            double e = k == 0 ? edge(b, c, x, y) / area : k == 1 ? edge(c, a, x, y) / area : edge(a, b, x, y) / area;
            bool tl = k == 0 ? tl0 : k == 1 ? tl1 : tl2;
            return !(e < 0) && !(e == 0 && !tl);
        };
        auto interpolated = [&](double e0, double e1, double e2) {
            uint32_t nDiffuse = 0;
            for (int k = 0; k < 32; k += 8) {
                double ch = e0 * Ch(a.dwDiffuse, k) + e1 * Ch(b.dwDiffuse, k) + e2 * Ch(c.dwDiffuse, k);
                nDiffuse |= static_cast<uint32_t>(std::clamp(std::lround(ch), 0L, 255L)) << k;
            }
            return nDiffuse;
        };
        uint32_t nDiffuse = a.dwDiffuse;
        bool bConst = a.dwDiffuse == b.dwDiffuse && a.dwDiffuse == c.dwDiffuse;
        tLinearStage ls{};
        bool bLinear = bConst && (!triTex || LinearStage(m_stage, m_nFactor, nDiffuse, ls));
        uint32_t nUntextured = cb.Stage(0xFFFFFFFF, nDiffuse);
        tSpanGeo geo{};
        const tQuadVertex* ends[3][2] = {{&b, &c}, {&c, &a}, {&a, &b}};
        for (int k = 0; k < 3; ++k) {
            const tQuadVertex &p = *ends[k][0], &q = *ends[k][1];
            geo.ax[k] = q.x - p.x;
            geo.ay[k] = q.y - p.y;
            geo.px[k] = p.x;
            geo.py[k] = p.y;
        }
        geo.area = area;
        const tQuadVertex* corners[3] = {&a, &b, &c};
        for (int k = 0; k < 3; ++k) {
            geo.tu[k] = corners[k]->u;
            geo.tv[k] = corners[k]->v;
        }
        geo.nW = triTex ? triTex->nWidth : 1;
        geo.nH = triTex ? triTex->nHeight : 1;
        for (int y = by0; y < by1; ++y) {
            int lo = bx0, hi = bx1;
            for (int k = 0; k < 3 && lo < hi; ++k) {
                bool bFirst = inside(k, lo, y), bLast = inside(k, hi - 1, y);
                if (bFirst == bLast) {
                    if (!bFirst) hi = lo;
                    continue;
                }
                int l = lo, h = hi - 1; // inside at l is bFirst, at h it is not
                while (h - l > 1) {
                    int m = l + (h - l) / 2;
                    (inside(k, m, y) == bFirst ? l : h) = m;
                }
                (bFirst ? hi : lo) = h;
            }
            if (lo >= hi) continue;
            size_t n = static_cast<size_t>(hi - lo);
            if (vTexels.size() < n) {
                vTexels.resize(n);
                vOut.resize(n);
            }
            // A constant diffuse colour interpolates to itself while the weights sum to 1 within
            // 1/1000 (each channel then rounds back to its value); rows that stray are done pixel by pixel.
            if (bLinear && triTex) {
                if (vTx.size() < n) {
                    vTx.resize(n);
                    vTy.resize(n);
                }
                if (SpanTexels(vTx.data(), vTy.data(), lo, hi - lo, y, geo)) {
                    for (size_t i = 0; i < n; ++i)
                        vTexels[i] = triTab ? triTab[reinterpret_cast<const uint16_t*>(triTex->Row(vTy[i]))[vTx[i]]]
                                            : reinterpret_cast<const uint32_t*>(triTex->Row(vTy[i]))[vTx[i]] | nTriOr;
                    StageRow(vOut.data(), vTexels.data(), n, ls);
                    BlendRow(dst, lo, y, vOut.data(), n, m_bBlend);
                    continue;
                }
            }
            bool bRowConst = bConst;
            for (int x = lo; x < hi; ++x) {
                double e0 = edge(b, c, x, y) / area, e1 = edge(c, a, x, y) / area, e2 = edge(a, b, x, y) / area;
                uint32_t nTex = 0xFFFFFFFF;
                if (triTex) {
                    float u = static_cast<float>(e0 * a.u + e1 * b.u + e2 * c.u);
                    float w = static_cast<float>(e0 * a.v + e1 * b.v + e2 * c.v);
                    int tx = TexelIndex(u, triTex->nWidth), ty = TexelIndex(w, triTex->nHeight);
                    if (triTab) nTex = triTab[reinterpret_cast<const uint16_t*>(triTex->Row(ty))[tx]];
                    else nTex = reinterpret_cast<const uint32_t*>(triTex->Row(ty))[tx] | nTriOr;
                }
                vTexels[static_cast<size_t>(x - lo)] = nTex;
                if (bConst) {
                    bRowConst = bRowConst && std::fabs(e0 + e1 + e2 - 1.0) < 1e-3;
                    continue;
                }
                dst.Put(x, y, cb.Blend(cb.Stage(nTex, interpolated(e0, e1, e2)), dst.Get(x, y)));
            }
            if (!bConst) continue;
            if (bLinear && bRowConst) {
                if (triTex) StageRow(vOut.data(), vTexels.data(), n, ls);
                else std::fill_n(vOut.data(), n, nUntextured);
                BlendRow(dst, lo, y, vOut.data(), n, m_bBlend);
                continue;
            }
            for (int x = lo; x < hi; ++x) {
                uint32_t nDiff = nDiffuse;
                if (!bRowConst) {
                    double e0 = edge(b, c, x, y) / area, e1 = edge(c, a, x, y) / area, e2 = edge(a, b, x, y) / area;
                    nDiff = interpolated(e0, e1, e2);
                }
                dst.Put(x, y, cb.Blend(cb.Stage(vTexels[static_cast<size_t>(x - lo)], nDiff), dst.Get(x, y)));
            }
        }
    };
    for (const auto& tri : tris) {
        const tQuadVertex &a = v[tri[0]], &b = v[tri[1]], &c = v[tri[2]];
        double area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (area == 0) continue;
        int bx0 = std::max(FirstCovered(std::min({a.x, b.x, c.x})), 0);
        int bx1 = std::min(EndCovered(std::max({a.x, b.x, c.x})) + 1, dst.nWidth);
        int by0 = std::max(FirstCovered(std::min({a.y, b.y, c.y})), 0);
        int by1 = std::min(EndCovered(std::max({a.y, b.y, c.y})) + 1, dst.nHeight);
        auto edge = [](const tQuadVertex& p, const tQuadVertex& q, double x, double y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        auto topLeft = [area](const tQuadVertex& p, const tQuadVertex& q) {
            double dx = q.x - p.x, dy = q.y - p.y;
            if (area < 0) { dx = -dx; dy = -dy; }
            return (dy == 0 && dx < 0) || dy > 0;
        };
        bool tl0 = topLeft(b, c), tl1 = topLeft(c, a), tl2 = topLeft(a, b);
        if (bTriFast) {
            drawTriangleRows(a, b, c, area, tl0, tl1, tl2, bx0, bx1, by0, by1);
            continue;
        }
        for (int y = by0; y < by1; ++y) {
            for (int x = bx0; x < bx1; ++x) {
                double e0 = edge(b, c, x, y) / area, e1 = edge(c, a, x, y) / area, e2 = edge(a, b, x, y) / area;
                if (e0 < 0 || e1 < 0 || e2 < 0) continue;
                if ((e0 == 0 && !tl0) || (e1 == 0 && !tl1) || (e2 == 0 && !tl2)) continue;
                float u = static_cast<float>(e0 * a.u + e1 * b.u + e2 * c.u);
                float w = static_cast<float>(e0 * a.v + e1 * b.v + e2 * c.v);
                uint32_t nDiffuse = 0;
                for (int k = 0; k < 32; k += 8) {
                    double ch = e0 * Ch(a.dwDiffuse, k) + e1 * Ch(b.dwDiffuse, k) + e2 * Ch(c.dwDiffuse, k);
                    nDiffuse |= static_cast<uint32_t>(std::clamp(std::lround(ch), 0L, 255L)) << k;
                }
                uint32_t nTex = Sample(u, w);
                dst.Put(x, y, cb.Blend(cb.Stage(nTex, nDiffuse), dst.Get(x, y)));
            }
        }
    }
}

int32_t cVideoDevice::DrawQuads(const tQuadVertex* pVerts, size_t nQuads)
{
    if (!m_pTarget || !m_bInScene) return VID_ERR_INVALIDCALL;
    if (m_pTexture && &m_pTexture->level == m_pTarget) return VID_ERR_INVALIDCALL;
    ++m_nDrawCalls;
    if (m_bLost) return VID_OK;
    for (size_t q = 0; q < nQuads; ++q) DrawOneQuad(pVerts + 4 * q);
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

// ---------------------------------------------------------------- DirectDraw
cDDDisplay* cDDDisplay::Create(int nWidth, int nHeight, int nBpp, bool bFullScreen)
{
    if (g_pDisplay || nWidth <= 0 || nHeight <= 0) return nullptr;
    ePixelFormat fmt;
    switch (nBpp) {
    case 8: fmt = ePixelFormat::P8; break;
    case 16: fmt = ePixelFormat::R5G6B5; break;
    case 32: fmt = ePixelFormat::X8R8G8B8; break;
    default: return nullptr;
    }
    auto* d = new cDDDisplay;
    d->m_nBpp = nBpp;
    d->m_fmt = fmt;
    d->m_bFullScreen = bFullScreen;
    d->m_pPrimary = new tDDSurface;
    d->m_pPrimary->px.Create(nWidth, nHeight, fmt);
    d->m_pPrimary->bPrimary = true;
    if (nBpp == 16) {
        BuildLut16(fmt, d->m_lut16);
        d->m_bLut16 = true;
    }
    for (int i = 0; i < 256; ++i) d->m_palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i), 0};
    g_pDisplay = d;
    return d;
}

cDDDisplay::~cDDDisplay()
{
    for (tDDSurface* s : m_vSurfaces) {
        if (!s->bSystemMemory) GiveVideoMemory(SizeOf(s->px));
        delete s;
    }
    delete m_pPrimary;
    if (g_pDisplay == this) g_pDisplay = nullptr;
}

int32_t cDDDisplay::CreateSurface(int nW, int nH, bool bSystemMemory, tDDSurface** ppSurf)
{
    *ppSurf = nullptr;
    if (nW <= 0 || nH <= 0 || nW > 16384 || nH > 16384) return VID_ERR_INVALIDCALL;
    uint64_t nBytes = static_cast<uint64_t>(nW) * nH * PixelFormatBytes(m_fmt);
    if (!bSystemMemory && !TakeVideoMemory(nBytes)) return VID_ERR_OUTOFVIDEOMEMORY;
    auto* s = new tDDSurface;
    s->px.Create(nW, nH, m_fmt);
    s->bSystemMemory = bSystemMemory;
    m_vSurfaces.push_back(s);
    *ppSurf = s;
    return VID_OK;
}

void cDDDisplay::ReleaseSurface(tDDSurface* pSurf)
{
    if (!pSurf || pSurf == m_pPrimary) return;
    if (!pSurf->bSystemMemory) GiveVideoMemory(SizeOf(pSurf->px));
    auto it = std::find(m_vSurfaces.begin(), m_vSurfaces.end(), pSurf);
    if (it == m_vSurfaces.end()) return;
    m_vSurfaces.erase(it);
    delete pSurf;
}

int32_t cDDDisplay::BltFast(tDDSurface* pDst, int x, int y, tDDSurface* pSrc, int sx0, int sy0, int sx1, int sy1,
                            bool bKey)
{
    return Blt(pDst, x, y, x + (sx1 - sx0), y + (sy1 - sy0), pSrc, sx0, sy0, sx1, sy1, bKey);
}

int32_t cDDDisplay::Blt(tDDSurface* pDst, int dx0, int dy0, int dx1, int dy1, tDDSurface* pSrc, int sx0, int sy0,
                        int sx1, int sy1, bool bKey)
{
    if (!pDst || !pSrc) return VID_ERR_INVALIDCALL;
    if (pDst->bLost || pSrc->bLost) return VID_ERR_SURFACELOST;
    int dw = dx1 - dx0, dh = dy1 - dy0, sw = sx1 - sx0, sh = sy1 - sy0;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return VID_ERR_INVALIDCALL;
    bool bUseKey = bKey && pSrc->bColorKey;
    uint32_t nKey = pSrc->nColorKey;
    int nBytes = PixelFormatBytes(pDst->px.fmt);
    bool bSame = dw == sw && dh == sh;
    // Overlapping copies inside one surface read from a snapshot.
    tPixels snapshot;
    const tPixels* src = &pSrc->px;
    if (pSrc == pDst) { snapshot = pSrc->px; src = &snapshot; }
    int nDstW = pDst->px.nWidth, nSrcW = src->nWidth;
    if (bSame) {
        // The rows and columns inside both surfaces, then one pass per depth.
        int j0 = std::max({0, -dy0, -sy0}), j1 = std::min({dh, pDst->px.nHeight - dy0, src->nHeight - sy0});
        int k0 = std::max({0, -dx0, -sx0}), k1 = std::min({dw, nDstW - dx0, nSrcW - sx0});
        if (j1 > j0 && k1 > k0) {
            const size_t nRows = static_cast<size_t>(j1 - j0), n = static_cast<size_t>(k1 - k0);
            const uint8_t* s = src->Row(sy0 + j0) + static_cast<size_t>(sx0 + k0) * static_cast<size_t>(nBytes);
            uint8_t* d = pDst->px.Row(dy0 + j0) + static_cast<size_t>(dx0 + k0) * static_cast<size_t>(nBytes);
            const size_t nSrcPitch = static_cast<size_t>(src->nPitch), nDstPitch = static_cast<size_t>(pDst->px.nPitch);
            if (!bUseKey) {
                for (size_t j = 0; j < nRows; ++j)
                    std::memcpy(d + j * nDstPitch, s + j * nSrcPitch, n * static_cast<size_t>(nBytes));
            } else if (nBytes == 4) {
                CopyKeyedRect<uint32_t>(reinterpret_cast<uint32_t*>(d), nDstPitch / 4,
                                        reinterpret_cast<const uint32_t*>(s), nSrcPitch / 4, nRows, n, nKey);
            } else if (nBytes == 2) {
                CopyKeyedRect<uint16_t>(reinterpret_cast<uint16_t*>(d), nDstPitch / 2,
                                        reinterpret_cast<const uint16_t*>(s), nSrcPitch / 2, nRows, n,
                                        static_cast<uint16_t>(nKey));
            } else {
                CopyKeyedRect<uint8_t>(d, nDstPitch, s, nSrcPitch, nRows, n, static_cast<uint8_t>(nKey));
            }
        }
    }
    for (int j = 0; j < dh && !bSame; ++j) {
        int y = dy0 + j;
        int syy = sy0 + static_cast<int>(static_cast<int64_t>(j) * sh / dh);
        if (y < 0 || y >= pDst->px.nHeight || syy < 0 || syy >= src->nHeight) continue;
        const uint8_t* s = src->Row(syy);
        uint8_t* d = pDst->px.Row(y);
        for (int k = 0; k < dw; ++k) {
            int x = dx0 + k;
            int sxx = sx0 + static_cast<int>(static_cast<int64_t>(k) * sw / dw);
            if (x < 0 || x >= nDstW || sxx < 0 || sxx >= nSrcW) continue;
            uint32_t p;
            if (nBytes == 4) {
                std::memcpy(&p, s + 4 * sxx, 4);
                if (bUseKey && p == nKey) continue;
                std::memcpy(d + 4 * x, &p, 4);
            } else if (nBytes == 2) {
                uint16_t q;
                std::memcpy(&q, s + 2 * sxx, 2);
                if (bUseKey && q == (nKey & 0xFFFF)) continue;
                std::memcpy(d + 2 * x, &q, 2);
            } else {
                if (bUseKey && s[sxx] == (nKey & 0xFF)) continue;
                d[x] = s[sxx];
            }
        }
    }
    // A blit onto the primary surface is what the screen shows.
    if (pDst->bPrimary) {
        ++m_nPresents;
        SendFrame(pDst->px, m_palette, m_lut16, m_vFrame);
    }
    return VID_OK;
}

int32_t cDDDisplay::ColorFill(tDDSurface* pDst, int x0, int y0, int x1, int y1, uint32_t nPixel)
{
    if (!pDst) return VID_ERR_INVALIDCALL;
    if (pDst->bLost) return VID_ERR_SURFACELOST;
    pDst->px.Fill(x0, y0, x1, y1, nPixel);
    return VID_OK;
}

void cDDDisplay::SetPaletteEntries(int nFirst, int nCount, const tDDPaletteEntry* pEntries)
{
    for (int i = 0; i < nCount && nFirst + i < 256; ++i)
        if (nFirst + i >= 0) m_palette[nFirst + i] = pEntries[i];
}

int32_t cDDDisplay::Show(const tDDSurface* pFrame)
{
    if (!pFrame) return VID_ERR_INVALIDCALL;
    if (m_pPrimary->bLost || pFrame->bLost) return VID_ERR_SURFACELOST;
    if (pFrame != m_pPrimary) m_pPrimary->px.vData = pFrame->px.vData;
    ++m_nPresents;
    SendFrame(pFrame->px, m_palette, m_lut16, m_vFrame);
    return VID_OK;
}

void cDDDisplay::SimulateLoss()
{
    m_pPrimary->bLost = true;
    std::fill(m_pPrimary->px.vData.begin(), m_pPrimary->px.vData.end(), 0xCD);
    for (tDDSurface* s : m_vSurfaces) {
        if (s->bSystemMemory) continue;
        s->bLost = true;
        std::fill(s->px.vData.begin(), s->px.vData.end(), 0xCD);
    }
}

int32_t cDDDisplay::Restore(tDDSurface* pSurf)
{
    if (!pSurf) return VID_ERR_INVALIDCALL;
    pSurf->bLost = false;
    return VID_OK;
}

} // namespace platform
