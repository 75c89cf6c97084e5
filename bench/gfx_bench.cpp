// Blit throughput of the software back ends against peers doing the same work in the same
// run: SDL's keyed blit without and with RLE acceleration, pixman's OVER (the picture's key as
// alpha 0) and SRC (an opaque copy), on the same pictures at the same positions, and a memcpy
// of one frame. Each line prints the project's time divided by each peer's (x_...):
//  - sprites: 2,000 keyed 32 x 32 sprites (a transparent border 2 dots wide) at random places;
//  - full frame: one 640 x 480 keyed blit.
// Rounds alternate between the project and its peers, so a busy machine slows both alike;
// each contender draws once untimed right before its timed pass, so that every one finds its
// own target in the caches (as a game's back buffer is), not evicted by the one before it.
// At 8 bits pixman has no indexed or keyed form: its peer there is a8 over a8.
#include "gfx/Batch.h"
#include "gfx/Blit.h"
#include "gfx/Device.h"
#include "gfx/Present.h"

#include "BenchSetUp.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using tw_bench::Bmp8;
using tw_bench::kModes;
// Seconds of a second run of f, the first warming the caches.
template <class F>
double Warm(F&& f)
{
    f();
    return tw_bench::Seconds(f);
}
using tw_bench::tMode;

constexpr int kSprites = 2000;

// One picture as the peers hold it, in the pixel format of the mode's target.
struct tPeerPicture {
    SDL_Surface* pKeyed = nullptr; // colour key set, no RLE
    SDL_Surface* pRle = nullptr;   // the same with RLE acceleration
    pixman_image_t* pOver = nullptr; // alpha 0 where the key is
    pixman_image_t* pSrc = nullptr;  // in the target's format
    std::vector<uint32_t> vOver, vSrc;

    bool Make(const std::string& strBmp, const tMode& m)
    {
        SDL_Surface* p8 = SDL_LoadBMP_RW(SDL_RWFromConstMem(strBmp.data(), int(strBmp.size())), 1);
        if (!p8) return false;
        uint32_t nFormat = m.nBpp == 8    ? SDL_PIXELFORMAT_INDEX8
                           : m.nBpp == 32 ? SDL_PIXELFORMAT_RGB888
                           : m.bD3D       ? SDL_PIXELFORMAT_ARGB1555 // the window's Direct3D back buffer
                                          : SDL_PIXELFORMAT_RGB565;
        // (A conversion to 8 bits would remap to a palette of its own: those keep the picture's.)
        pKeyed = m.nBpp == 8 ? SDL_DuplicateSurface(p8) : SDL_ConvertSurfaceFormat(p8, nFormat, 0);
        pRle = m.nBpp == 8 ? SDL_DuplicateSurface(p8) : SDL_ConvertSurfaceFormat(p8, nFormat, 0);
        SDL_Surface* pArgb = SDL_ConvertSurfaceFormat(p8, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(p8);
        if (!pKeyed || !pRle || !pArgb) return false;
        for (SDL_Surface* s : {pKeyed, pRle}) {
            uint32_t nKey = m.nBpp == 8 ? 0 : SDL_MapRGB(s->format, 255, 0, 255);
            SDL_SetColorKey(s, SDL_TRUE, nKey);
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        }
        SDL_SetSurfaceRLE(pRle, 1);
        const int w = pArgb->w, h = pArgb->h;
        // pixman: the key as alpha 0 (a8 at 8 bits), and the picture in the target's format.
        const int nStride = (w * 4 + 3) & ~3;
        vOver.assign(size_t(nStride / 4) * h, 0);
        vSrc.assign(size_t(nStride / 4) * h, 0);
        auto* pOver8 = reinterpret_cast<uint8_t*>(vOver.data());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = static_cast<const uint32_t*>(pArgb->pixels)[y * pArgb->pitch / 4 + x] & 0xFFFFFF;
                bool bKey = c == 0xFF00FF;
                if (m.nBpp == 8) pOver8[y * nStride + x] = bKey ? 0 : 255;
                else vOver[size_t(y) * (nStride / 4) + x] = bKey ? 0 : 0xFF000000u | c;
            }
        SDL_FreeSurface(pArgb);
        pixman_format_code_t fmtOver = m.nBpp == 8 ? PIXMAN_a8 : PIXMAN_a8r8g8b8;
        pOver = pixman_image_create_bits(fmtOver, w, h, vOver.data(), nStride);
        pSrc = pixman_image_create_bits(TargetFormat(m), w, h, vSrc.data(), nStride);
        if (!pOver || !pSrc) return false;
        pixman_image_composite32(PIXMAN_OP_SRC, pOver, nullptr, pSrc, 0, 0, 0, 0, 0, 0, w, h);
        return true;
    }
    static pixman_format_code_t TargetFormat(const tMode& m)
    {
        return m.nBpp == 8 ? PIXMAN_a8 : m.nBpp == 32 ? PIXMAN_x8r8g8b8 : m.bD3D ? PIXMAN_a1r5g5b5 : PIXMAN_r5g6b5;
    }
    ~tPeerPicture()
    {
        if (pKeyed) SDL_FreeSurface(pKeyed);
        if (pRle) SDL_FreeSurface(pRle);
        if (pOver) pixman_image_unref(pOver);
        if (pSrc) pixman_image_unref(pSrc);
    }
};

// The peers' 640 x 480 targets.
struct tPeerTarget {
    SDL_Surface* pSdl = nullptr;
    pixman_image_t* pPix = nullptr;
    std::vector<uint32_t> vPix;
    bool Make(const tMode& m, const SDL_Surface* pLike)
    {
        pSdl = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, pLike->format->BitsPerPixel, pLike->format->format);
        if (!pSdl) return false;
        if (pLike->format->palette) SDL_SetSurfacePalette(pSdl, pLike->format->palette);
        vPix.assign(640 * 480, 0x12345678u);
        pPix = pixman_image_create_bits(tPeerPicture::TargetFormat(m), 640, 480, vPix.data(), 640 * 4);
        return pPix != nullptr;
    }
    ~tPeerTarget()
    {
        if (pSdl) SDL_FreeSurface(pSdl);
        if (pPix) pixman_image_unref(pPix);
    }
};

struct tSetUp {
    tw_bench::cBenchGame game;
    DDSURFACEDATA sprite, frame;
    tPeerPicture peerSprite, peerFrame;
    tPeerTarget target;
    bool Open(const tMode& m)
    {
        const std::string strSprite = Bmp8(32, 32, 2, 1, 200), strFrame = Bmp8(640, 480, 2, 1, 200);
        if (!game.Open(m, "tw_gfx_bench_", {{"Sprite.bmp", strSprite}, {"Frame.bmp", strFrame}})) return false;
        return DDCreateSurfaceFromFile(&sprite, "bmp\\Sprite.bmp", 1, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0) == 0 &&
               DDCreateSurfaceFromFile(&frame, "bmp\\Frame.bmp", 1, m.nBpp, 0, 0, nullptr, 0, 0, 0, 0) == 0 &&
               peerSprite.Make(strSprite, m) && peerFrame.Make(strFrame, m) && target.Make(m, peerSprite.pKeyed);
    }
    ~tSetUp()
    {
        DDReleaseSurface(&sprite);
        DDReleaseSurface(&frame);
    }
};

// Times of one round, summed over the rounds.
struct tRounds {
    double dOurs = 0, dKey = 0, dRle = 0, dOver = 0, dSrc = 0, dCopy = 0;
    void Report(benchmark::State& state, const tMode& m, bool bCopy) const
    {
        const double n = double(state.iterations());
        state.counters["ms"] = dOurs / n * 1e3;
        state.counters["x_SDLkey"] = dOurs / dKey;
        state.counters["x_SDLrle"] = dOurs / dRle;
        state.counters["x_pixOVER"] = dOurs / dOver;
        state.counters["x_pixSRC"] = dOurs / dSrc;
        if (bCopy) state.counters["x_memcpy"] = dOurs / dCopy;
        state.counters["SDLrle_ms"] = dRle / n * 1e3;
        state.counters["pixOVER_ms"] = dOver / n * 1e3;
        state.SetLabel(m.szName);
    }
};

void BM_Sprites(benchmark::State& state)
{
    const tMode& m = kModes[state.range(0)];
    tSetUp s;
    if (!s.Open(m)) {
        state.SkipWithError("set-up failed");
        return;
    }
    uint32_t nSeed = 1;
    auto next = [&] { nSeed = nSeed * 214013 + 2531011; return (nSeed >> 16) & 0x7FFF; };
    std::vector<std::pair<int, int>> pos(kSprites);
    for (auto& p : pos) p = {int(next() % 640) - 16, int(next() % 480) - 16};

    auto ours = [&] {
        DDBeginBatch(0);
        for (const auto& p : pos) DDBlt(&BackBuffer, p.first, p.second, 32, 32, &s.sprite, 0, 0, 1);
        DDEndBatch();
        DDEndScene();
    };
    auto sdl = [&](SDL_Surface* pSrc) {
        for (const auto& p : pos) {
            SDL_Rect r{p.first, p.second, 32, 32};
            SDL_BlitSurface(pSrc, nullptr, s.target.pSdl, &r);
        }
    };
    auto pix = [&](pixman_op_t op, pixman_image_t* pSrc) {
        for (const auto& p : pos) pixman_image_composite32(op, pSrc, nullptr, s.target.pPix, 0, 0, 0, 0, p.first, p.second, 32, 32);
    };
    // Warm every path once (RLE encodes the picture on its first blit).
    ours();
    sdl(s.peerSprite.pKeyed);
    sdl(s.peerSprite.pRle);
    pix(PIXMAN_OP_OVER, s.peerSprite.pOver);
    pix(PIXMAN_OP_SRC, s.peerSprite.pSrc);
    tRounds t;
    for (auto _ : state) {
        const double d = Warm(ours);
        t.dOurs += d;
        t.dKey += Warm([&] { sdl(s.peerSprite.pKeyed); });
        t.dRle += Warm([&] { sdl(s.peerSprite.pRle); });
        t.dOver += Warm([&] { pix(PIXMAN_OP_OVER, s.peerSprite.pOver); });
        t.dSrc += Warm([&] { pix(PIXMAN_OP_SRC, s.peerSprite.pSrc); });
        state.SetIterationTime(d);
    }
    t.Report(state, m, false);
}

void BM_FullFrameKeyedBlit(benchmark::State& state)
{
    const tMode& m = kModes[state.range(0)];
    tSetUp s;
    if (!s.Open(m)) {
        state.SkipWithError("set-up failed");
        return;
    }
    tw_bench::cMemcpyPeer copy(size_t(640) * 480 * (m.nBpp / 8));
    auto ours = [&] {
        DDBlt(&BackBuffer, 0, 0, 640, 480, &s.frame, 0, 0, 1);
        DDEndScene();
    };
    auto sdl = [&](SDL_Surface* pSrc) {
        SDL_Rect r{0, 0, 640, 480};
        SDL_BlitSurface(pSrc, nullptr, s.target.pSdl, &r);
    };
    auto pix = [&](pixman_op_t op, pixman_image_t* pSrc) {
        pixman_image_composite32(op, pSrc, nullptr, s.target.pPix, 0, 0, 0, 0, 0, 0, 640, 480);
    };
    ours();
    sdl(s.peerFrame.pKeyed);
    sdl(s.peerFrame.pRle);
    pix(PIXMAN_OP_OVER, s.peerFrame.pOver);
    pix(PIXMAN_OP_SRC, s.peerFrame.pSrc);
    tRounds t;
    for (auto _ : state) {
        const double d = Warm(ours);
        t.dOurs += d;
        copy.Copy();
        t.dCopy += copy.Copy();
        t.dKey += Warm([&] { sdl(s.peerFrame.pKeyed); });
        t.dRle += Warm([&] { sdl(s.peerFrame.pRle); });
        t.dOver += Warm([&] { pix(PIXMAN_OP_OVER, s.peerFrame.pOver); });
        t.dSrc += Warm([&] { pix(PIXMAN_OP_SRC, s.peerFrame.pSrc); });
        state.SetIterationTime(d);
    }
    t.Report(state, m, true);
}

} // namespace

// Fixed rounds: the slowest peers (pixman's general paths at 8 and 16 bits) take milliseconds a round.
BENCHMARK(BM_Sprites)->DenseRange(0, tw_bench::kModeCount - 1)->UseManualTime()->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullFrameKeyedBlit)->DenseRange(0, tw_bench::kModeCount - 1)->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
