#include "gfx/Batch.h"

#include "base/Log.h"
#include "gfx/Fill.h"
#include "gfx/Present.h"

#include <algorithm>

namespace {

struct tBatchEntry {
    DDBATCHRECORD rec;
    int64_t nSortKey; // registry rank above the sequence number: unique however many records
};

struct tBatch {
    int32_t bOpen = 0;
    int32_t nSortMode = 0;
    uint32_t nSequence = 0;
    std::vector<std::pair<DDSURFACEDATA*, int32_t>> vRegistry;
    std::vector<tBatchEntry> vRecords;
    std::vector<platform::tQuadVertex> vVerts;
    std::vector<std::pair<DDSURFACEDATA*, int32_t>> vLastRuns;
} g_batch;

bool SameRun(const DDBATCHRECORD& a, const DDBATCHRECORD& b)
{
    return a.lpSrcSD == b.lpSrcSD && a.lpDstSD == b.lpDstSD && a.dwDrawColor == b.dwDrawColor && a.bTrans == b.bTrans &&
           a.dwColorOp == b.dwColorOp && a.dwAlphaOp == b.dwAlphaOp;
}

void ClearBatch()
{
    g_batch.vRecords.clear();
    g_batch.vRegistry.clear();
    g_batch.nSequence = 0;
}

} // namespace

bool DDBatchOpen() { return g_batch.bOpen != 0; }
const std::vector<std::pair<DDSURFACEDATA*, int32_t>>& DDLastBatchRuns() { return g_batch.vLastRuns; }

void DDBeginBatch(int32_t nSortMode)
{
    if (!lpDTCon) return;
    g_batch.bOpen = 1;
    g_batch.nSortMode = nSortMode;
    ClearBatch();
}

void DDBatchRegisterSurface(DDSURFACEDATA* lpSD)
{
    if (!lpDTCon || !g_batch.bOpen || !g_batch.nSortMode) return;
    for (const auto& r : g_batch.vRegistry)
        if (r.first == lpSD) return;
    g_batch.vRegistry.emplace_back(lpSD, 100000 * (1 + static_cast<int32_t>(g_batch.vRegistry.size())));
}

void DDBatchAppend(DDSURFACEDATA* lpDstSD, DDSURFACEDATA* lpSrcSD, int32_t x, int32_t y, int32_t w, int32_t h,
                   int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t bTrans)
{
    int32_t nPriority = 0;
    int64_t nRank = 0;
    if (g_batch.nSortMode) {
        for (size_t i = 0; i < g_batch.vRegistry.size(); ++i) {
            if (g_batch.vRegistry[i].first == lpSrcSD) {
                nPriority = g_batch.vRegistry[i].second;
                nRank = static_cast<int64_t>(i) + 1;
                break;
            }
        }
    }
    DDBATCHRECORD rec{static_cast<int32_t>(g_batch.nSequence + static_cast<uint32_t>(nPriority)),
                      lpDstSD, lpSrcSD, x, y, w, h, sx, sy, sw, sh, bTrans,
                      lpDTCon->dwDrawColor, lpDTCon->dwColorOp, lpDTCon->dwAlphaOp};
    g_batch.vRecords.push_back({rec, (nRank << 32) | g_batch.nSequence});
    ++g_batch.nSequence;
}

void DDEndBatch()
{
    g_batch.vLastRuns.clear();
    if (!lpDTCon || !lpDevice || g_batch.vRecords.empty()) {
        g_batch.bOpen = 0;
        ClearBatch();
        return;
    }
    // Unregistered pictures first in call order, then each registered picture in registration order.
    if (g_batch.nSortMode)
        std::sort(g_batch.vRecords.begin(), g_batch.vRecords.end(),
                  [](const tBatchEntry& a, const tBatchEntry& b) { return a.nSortKey < b.nSortKey; });
    const auto& v = g_batch.vRecords;
    size_t i = 0;
    while (i < v.size()) {
        const DDBATCHRECORD& first = v[i].rec;
        size_t j = i + 1;
        while (j < v.size() && SameRun(first, v[j].rec)) ++j;
        size_t n = j - i;
        DDSURFACEDATA* src = first.lpSrcSD;
        DTDATA* ds = src->lpDT;
        float fTexW = static_cast<float>(src->nTexWidth), fTexH = static_cast<float>(src->nTexHeight);
        // The vertex array only grows: every vertex of the run is written below.
        if (g_batch.vVerts.size() < 4 * n) g_batch.vVerts.resize(4 * n);
        for (size_t k = 0; k < n; ++k) {
            const DDBATCHRECORD& r = v[i + k].rec;
            DDMakeQuad(&g_batch.vVerts[4 * k], r.x - 0.5f, r.y - 0.5f, r.x + r.w - 0.5f, r.y + r.h - 0.5f, r.dwDrawColor,
                       static_cast<float>(r.sx) / fTexW, static_cast<float>(r.sy) / fTexH,
                       static_cast<float>(r.sx + r.sw) / fTexW, static_cast<float>(r.sy + r.sh) / fTexH);
        }
        if (!ds || !ds->lpTexture || !DDBeginScene() || !DDSetRenderTarget(0, first.lpDstSD)) {
            // The run is dropped; the rest of it is tried again as a shorter run.
            ++i;
            continue;
        }
        if (first.bTrans == 0 && ds->bColorKey) {
            for (size_t k = 0; k < n; ++k) {
                const DDBATCHRECORD& r = v[i + k].rec;
                uint32_t nColor = 0;
                bool bClear = true;
                if (first.lpDstSD == &BackBuffer) {
                    if (DDMode.nBpp == 16) nColor = platform::PixelToArgb(platform::ePixelFormat::A1R5G5B5, lpDTCon->wTransmitBack_16);
                    else if (DDMode.nBpp == 32) nColor = lpDTCon->dwColorKey;
                    else bClear = false;
                } else if (DDMode.nBpp == 16) {
                    nColor = lpDTCon->wTransmit_16;
                } else if (DDMode.nBpp == 32) {
                    nColor = lpDTCon->dwTransmit_32;
                } else {
                    bClear = false;
                }
                if (bClear) lpDevice->Clear(r.x, r.y, r.x + r.w, r.y + r.h, nColor);
            }
        }
        platform::tStageState st;
        st.nColorOp = first.dwColorOp;
        st.nColorArg1 = platform::TA_TEXTURE;
        st.nColorArg2 = platform::TA_DIFFUSE;
        st.nAlphaOp = first.dwAlphaOp;
        st.nAlphaArg1 = platform::TA_TEXTURE;
        st.nAlphaArg2 = platform::TA_DIFFUSE;
        lpDevice->SetStage(st);
        lpDevice->SetTexture(ds->lpTexture);
        lpDevice->DrawQuads(g_batch.vVerts.data(), n);
        g_batch.vLastRuns.emplace_back(src, static_cast<int32_t>(n));
        if (lpDTCon->lpRestTarget) DDSetRenderTarget(0, lpDTCon->lpRestTarget);
        i = j;
    }
    g_batch.bOpen = 0;
    ClearBatch();
}
