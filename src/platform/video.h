// Software stand-ins for the two drawing interfaces the graphics library was
// written against. Everything draws into memory pixel buffers:
//  - the Direct3D path: a device with textures (default, managed and system
//    pools), render targets, a texture stage and alpha blending, that draws
//    pre-transformed textured quads with nearest sampling;
//  - the DirectDraw path: surfaces with source colour keys, fast and
//    stretching blits, colour fills and an 8-bit palette.
// A finished frame leaves through platform::PresentFrame as 640x480 XRGB;
// 8 and 16-bit frames are converted through look-up tables on the way.
// Device loss, video-memory exhaustion and device limits are test hooks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// ---------------------------------------------------------------- pixels
enum class ePixelFormat : uint8_t { None, P8, R5G6B5, X1R5G5B5, A1R5G5B5, X8R8G8B8, A8R8G8B8 };
int PixelFormatBytes(ePixelFormat fmt);
const char* PixelFormatName(ePixelFormat fmt);
// A pixel of the format to 0xAARRGGBB and back (8-bit values, rounded on the way down).
uint32_t PixelToArgb(ePixelFormat fmt, uint32_t nPixel);
uint32_t ArgbToPixel(ePixelFormat fmt, uint32_t nArgb);

struct tPixels {
    int nWidth = 0, nHeight = 0;
    ePixelFormat fmt = ePixelFormat::None;
    int nPitch = 0; // bytes
    std::vector<uint8_t> vData;

    void Create(int nW, int nH, ePixelFormat f);
    uint8_t* Row(int y) { return vData.data() + static_cast<size_t>(y) * nPitch; }
    const uint8_t* Row(int y) const { return vData.data() + static_cast<size_t>(y) * nPitch; }
    uint32_t Get(int x, int y) const;
    void Put(int x, int y, uint32_t nPixel);
    void Fill(int x0, int y0, int x1, int y1, uint32_t nPixel); // clipped to the buffer
};

// Result codes of the stand-in (0 success; negative failures as the caller expects).
constexpr int32_t VID_OK = 0;
constexpr int32_t VID_ERR_OUTOFVIDEOMEMORY = -2005532292; // 0x8876017C
constexpr int32_t VID_ERR_DEVICELOST = -2005530520;       // 0x88760868
constexpr int32_t VID_ERR_DEVICENOTRESET = -2005530519;   // 0x88760869
constexpr int32_t VID_ERR_INVALIDCALL = -2005530516;      // 0x8876086C
constexpr int32_t VID_ERR_SURFACELOST = -2005532222;      // 0x887601C2
constexpr int32_t VID_ERR_GENERIC = -2147467259;          // 0x80004005

// ---------------------------------------------------------------- display facts
struct tVideoFacts {
    int nDdiLevel = 9;            // driver level the player checks (9 or more for Direct3D)
    int nDesktopBpp = 32;         // depth of the desktop (window mode)
    int nRefreshRate = 60;        // display refresh; a 60 Hz request succeeds unless this is fixed
    bool bRefreshFixed = false;   // the display refuses to change its rate
    uint64_t nVideoMemory = 256ull << 20; // budget of default-pool textures and DirectDraw video surfaces
    bool bPow2 = false, bSquareOnly = false; // texture limits
    int nMaxTextureWidth = 8192, nMaxTextureHeight = 8192;
    bool bHardwareVertexProcessing = true;
    bool bAlphaFullscreenFlip = true;
    bool bDynamicTextures = true;
    int nMaxTextureBlendStages = 1, nMaxSimultaneousTextures = 1; // one texture stage
};
tVideoFacts& VideoFacts(); // tests change these before set-up
void ResetVideoFacts();
// The vertical blank of the stand-in display: returns at the start of the next
// refresh, nRefreshRate times a second on the clock (60 when the rate is 0),
// sleeping 1 ms at a time. The display's rate is not the desktop's, so a
// VSync present runs the game at the rate it was made for on any monitor.
void WaitForVerticalBlank();
std::string VideoAdapterName();
uint64_t VideoMemoryInUse();

// What the software device answers to a format check of a usage (the
// Direct3D 9 usage bits) on a surface or a texture: the device draws into
// surfaces and textures, streams dynamic textures when the facts allow, and
// has no mip maps, depth buffers or displacement maps; buffer-only usages are
// no question for a surface or texture.
enum class eFormatCheck { Available, NotAvailable, InvalidCall };
constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1, D3DUSAGE_DEPTHSTENCIL = 0x2, D3DUSAGE_WRITEONLY = 0x8,
                   D3DUSAGE_SOFTWAREPROCESSING = 0x10, D3DUSAGE_DONOTCLIP = 0x20, D3DUSAGE_POINTS = 0x40,
                   D3DUSAGE_RTPATCHES = 0x80, D3DUSAGE_NPATCHES = 0x100, D3DUSAGE_DYNAMIC = 0x200,
                   D3DUSAGE_AUTOGENMIPMAP = 0x400, D3DUSAGE_DMAP = 0x4000;
eFormatCheck CheckDeviceFormat(uint32_t nUsage, bool bTexture);

// ---------------------------------------------------------------- Direct3D path
enum class ePool : uint8_t { Default, Managed, SystemMem };

struct tVideoSurface {
    tPixels px;
    ePool pool = ePool::SystemMem;
    bool bRenderTarget = false;
    bool bOwnedByTexture = false;
    bool bLocked = false;
};

struct tVideoTexture {
    tVideoSurface level; // one level
    ePool pool = ePool::Managed;
};

// The 28-byte pre-transformed vertex: x, y, z, rhw, diffuse, u, v.
struct tQuadVertex {
    float x, y, z, rhw;
    uint32_t dwDiffuse;
    float u, v;
};
static_assert(sizeof(tQuadVertex) == 28);
constexpr uint32_t kQuadFvf = 0x144;

struct tVertexBuffer {
    std::vector<tQuadVertex> vVerts;
    bool bLocked = false;
};

// Texture stage operations (the codes the player's data and code pass).
enum : int32_t {
    TOP_DISABLE = 1, TOP_SELECTARG1 = 2, TOP_SELECTARG2 = 3, TOP_MODULATE = 4, TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6, TOP_ADD = 7, TOP_ADDSIGNED = 8, TOP_SUBTRACT = 10, TOP_BLENDDIFFUSEALPHA = 12,
    TOP_BLENDTEXTUREALPHA = 13, TOP_BLENDFACTORALPHA = 14,
};
enum : int32_t { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2, TA_TFACTOR = 3 };

struct tStageState {
    int32_t nColorOp = TOP_MODULATE, nColorArg1 = TA_TEXTURE, nColorArg2 = TA_CURRENT;
    int32_t nAlphaOp = TOP_SELECTARG1, nAlphaArg1 = TA_TEXTURE, nAlphaArg2 = TA_CURRENT;
};

struct tDeviceParams {
    int nWidth = 640, nHeight = 480;
    ePixelFormat fmtBack = ePixelFormat::X8R8G8B8;
    bool bWindowed = true;
    int nRefresh = 0;
    bool bVSync = false;
};

// The one software device. Only one exists at a time.
class cVideoDevice {
public:
    static cVideoDevice* Create(const tDeviceParams& params, bool bHardwareVp); // null when refused
    ~cVideoDevice();
    cVideoDevice(const cVideoDevice&) = delete;
    cVideoDevice& operator=(const cVideoDevice&) = delete;

    const tDeviceParams& Params() const { return m_params; }
    tVideoSurface* BackBuffer() { return m_pBack; } // null after ReleaseBackBuffer until Reset

    int32_t CreateTexture(int nW, int nH, ePixelFormat fmt, ePool pool, bool bRenderTarget, tVideoTexture** ppTex);
    void ReleaseTexture(tVideoTexture* pTex);
    int32_t CreateSystemSurface(int nW, int nH, ePixelFormat fmt, tVideoSurface** ppSurf);
    void ReleaseSurface(tVideoSurface* pSurf); // standalone surfaces only
    tVertexBuffer* CreateVertexBuffer(size_t nVerts);
    void ReleaseVertexBuffer(tVertexBuffer* pVb);

    // Drawing state.
    int32_t SetRenderTarget(tVideoSurface* pSurf);
    tVideoSurface* RenderTarget() const { return m_pTarget; }
    void SetStage(const tStageState& st) { m_stage = st; }
    const tStageState& Stage() const { return m_stage; }
    void SetTextureFactor(uint32_t nArgb) { m_nFactor = nArgb; }
    void SetTexture(tVideoTexture* pTex) { m_pTexture = pTex; }
    void SetAlphaBlend(bool bOn) { m_bBlend = bOn; }

    int32_t BeginScene();
    int32_t EndScene();
    bool InScene() const { return m_bInScene; }
    int32_t Clear(int x0, int y0, int x1, int y1, uint32_t nArgb); // on the render target, clipped
    // Draws nQuads quads of four vertices (top-left, bottom-left, top-right, bottom-right).
    int32_t DrawQuads(const tQuadVertex* pVerts, size_t nQuads);
    // Copies a render target into a system surface of the same size and format, and back.
    int32_t GetRenderTargetData(const tVideoSurface* pFrom, tVideoSurface* pTo);
    int32_t UpdateSurface(const tVideoSurface* pFrom, tVideoSurface* pTo);

    // Hands the back buffer to the main thread; with VSync it waits for the vertical blank first.
    int32_t Present();
    int32_t TestCooperativeLevel() const;
    int32_t Reset();   // refused while default-pool objects are alive or the device is still lost
    void ReleaseBackBuffer();
    size_t LiveDefaultPoolObjects() const { return m_nDefaultPool; }
    uint64_t PresentCount() const { return m_nPresents; }
    uint64_t DrawCallCount() const { return m_nDrawCalls; }

    // Test hooks: a loss destroys the default pool's pixels and fails presents
    // until the device can be reset (bResettable, or SetResettable later).
    void SimulateLoss(bool bResettable);
    void SetResettable(bool b) { m_bResettable = b; }
    bool IsLost() const { return m_bLost; }
    // Test hook: every quad through the general per-pixel combiner, to check the fast paths against it.
    void SetGeneralCombinerOnly(bool b) { m_bGeneralOnly = b; }

private:
    explicit cVideoDevice(const tDeviceParams& params);
    void DrawOneQuad(const tQuadVertex* v);
    uint32_t Sample(float u, float v) const;
    // The texel indices along one axis of the last axis-aligned quad, and what they were worked out from.
    struct tTexelRun {
        std::vector<int> v;
        bool bContig = false; // each the one before it plus one
        bool bExact = false;  // worked out where the offsets from the edge are exact (may be reused)
        int n = -1, nTex = 0;
        double d0 = 0, t0 = 0, t1 = 0, dSpan = 0;
    };
    struct tTexelCache {
        static constexpr int kRuns = 4;
        tTexelRun runs[kRuns];
        int nNext = 0;
    };
    const int* AxisTexels(tTexelCache& cache, double e0, double e1, double t0, double t1, int p0, int p1, int nTex,
                          bool bReuse, bool& bContig);
    void FillAxisTexels(tTexelRun& run, double e0, double e1, double t0, double t1, int pFirst, int pEnd, int nTex);

    tDeviceParams m_params;
    tVideoSurface* m_pBack = nullptr;
    tVideoSurface* m_pTarget = nullptr;
    tVideoTexture* m_pTexture = nullptr;
    tStageState m_stage;
    uint32_t m_nFactor = 0xFFFFFFFF;
    bool m_bBlend = false;
    bool m_bInScene = false;
    bool m_bLost = false;
    bool m_bResettable = false;
    bool m_bGeneralOnly = false;
    size_t m_nDefaultPool = 0;
    std::vector<tVideoTexture*> m_vTextures;
    uint64_t m_nPresents = 0;
    uint64_t m_nDrawCalls = 0;
    std::vector<uint32_t> m_vFrame;
    // Scratch of the quad rasteriser, kept between quads so that drawing allocates nothing.
    tTexelCache m_texelCols, m_texelRows;
    std::vector<uint32_t> m_vTexels, m_vOut;
    std::vector<int> m_vPartialRows;
};
cVideoDevice* CurrentVideoDevice();
// Test hook: the widest vector code the blits may use (2 AVX-512, 1 AVX2, 0 SSE2), where the
// processor has it; the results are the same at every level.
void LimitVideoSimd(int nLevel);

// ---------------------------------------------------------------- DirectDraw path
struct tDDSurface {
    tPixels px;
    bool bSystemMemory = false;
    bool bColorKey = false;
    uint32_t nColorKey = 0;
    bool bLost = false;
    bool bPrimary = false;
};

struct tDDPaletteEntry {
    uint8_t r, g, b, flags;
};

// The DirectDraw display: the primary (the screen), its palette and surfaces.
class cDDDisplay {
public:
    // bpp 8, 16 (R5G6B5) or 32 (X8R8G8B8); null when refused.
    static cDDDisplay* Create(int nWidth, int nHeight, int nBpp, bool bFullScreen);
    ~cDDDisplay();
    cDDDisplay(const cDDDisplay&) = delete;
    cDDDisplay& operator=(const cDDDisplay&) = delete;

    int Bpp() const { return m_nBpp; }
    ePixelFormat Format() const { return m_fmt; }
    bool FullScreen() const { return m_bFullScreen; }
    tDDSurface* Primary() { return m_pPrimary; }

    int32_t CreateSurface(int nW, int nH, bool bSystemMemory, tDDSurface** ppSurf);
    void ReleaseSurface(tDDSurface* pSurf);
    size_t LiveSurfaces() const { return m_vSurfaces.size(); }

    // Blits clip nothing: the caller passes rectangles inside both surfaces
    // (out-of-range parts are skipped rather than read or written).
    int32_t BltFast(tDDSurface* pDst, int x, int y, tDDSurface* pSrc, int sx0, int sy0, int sx1, int sy1, bool bKey);
    int32_t Blt(tDDSurface* pDst, int dx0, int dy0, int dx1, int dy1, tDDSurface* pSrc, int sx0, int sy0, int sx1,
                int sy1, bool bKey);
    int32_t ColorFill(tDDSurface* pDst, int x0, int y0, int x1, int y1, uint32_t nPixel);

    // 8-bit palette of the screen.
    void SetPaletteEntries(int nFirst, int nCount, const tDDPaletteEntry* pEntries);
    const tDDPaletteEntry* Palette() const { return m_palette; }
    bool PaletteAttached() const { return m_bPaletteAttached; }
    void AttachPalette(bool b) { m_bPaletteAttached = b; }

    // Flips the back buffer to the screen: the flip happens at the vertical blank.
    int32_t Flip(const tDDSurface* pBack);
    uint64_t PresentCount() const { return m_nPresents; }

    // Test hook: every video-memory surface and the primary lose their pixels.
    void SimulateLoss();
    int32_t Restore(tDDSurface* pSurf);

private:
    cDDDisplay() = default;
    int m_nBpp = 32;
    ePixelFormat m_fmt = ePixelFormat::X8R8G8B8;
    bool m_bFullScreen = false;
    tDDSurface* m_pPrimary = nullptr;
    std::vector<tDDSurface*> m_vSurfaces;
    tDDPaletteEntry m_palette[256] = {};
    bool m_bPaletteAttached = false;
    uint64_t m_nPresents = 0;
    uint32_t m_lut16[65536] = {};
    bool m_bLut16 = false;
    std::vector<uint32_t> m_vFrame;
};
cDDDisplay* CurrentDDDisplay();

} // namespace platform
