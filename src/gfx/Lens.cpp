#include "gfx/Lens.h"

#include "base/Trunc.h"
#include "gfx/EffectPixels.h"
#include "gfx/Palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The offsets are worked out for one quarter of the lens, (i, j) = (|dx|, |dy|): the square root
// depends on dx² + dy² only, and -n divided by it gives -a exactly where n gives a. The rule takes
// trunc(a + 0.5) on the positive side and trunc(0.5 - a) on the negative one, and the second
// follows from the first: for a >= 0.5, 0.5 - a is exact in extended precision and a + 0.5
// rounds, if at all, past a power of two and short of the next integer, so trunc(0.5 - a) =
// -floor(a - 0.5) = 1 - trunc(a + 0.5); for a < 0.5 it is 0 while trunc(a + 0.5) is 0 or 1.
// Either way it is min(0, 1 - the positive side). A point of the rim where q = 0 (a sphere no
// larger than the radius) takes the distance itself, ±i and ±j; its cell holds ~j as y.
//
// A cell holds its offsets in 32 bits. With q != 0, t = e - dist is an integer of at least 1, so
// an offset of a cell (i, j) is at most max(i, j)·depth / sqrt(t) + 1: DDLensBlt works out that
// bound over the part it visits before anything is drawn. Radius and depth are below 2^31, so
// r² + depth², e and every dist fit in 64 bits.
struct tCell {
    int32_t x, y;
};
constexpr int32_t kOutside = INT32_MIN; // in y: outside the circle

// trunc(m·depth / q + 0.5) for m >= 0, q = sqrt(t) in extended precision, as the rule has it.
// It is worked out in doubles first, as m·k + 0.5 with k = depth / sqrt(t): the conversion of t
// (exact below 2^53) and each of the three steps add a relative error of at most 2^-53 (the
// extended ones 2^-64, and t and m·depth, below 2^63, are exact there), so the extended sum lies
// within w·2^-50 of the double one, w. Farther than w·2^-48 from every integer both truncate
// alike; nearer, extended precision decides.
inline int32_t Offset(int64_t m, int64_t dp, double dK, int64_t t, long double& ldQ)
{
    const double w = static_cast<double>(m) * dK + 0.5;
    const double f = static_cast<double>(static_cast<int64_t>(w));
    const double dMargin = w * 0x1p-48;
    if (w - f > dMargin && f + 1.0 - w > dMargin) return static_cast<int32_t>(f);
    if (ldQ == 0) ldQ = std::sqrt(static_cast<long double>(t));
    return static_cast<int32_t>(TruncLongDouble(static_cast<long double>(m * dp) / ldQ + 0.5L));
}

// One row j of the quarter, i from i0 to i1: one square root and one division a cell.
void QuarterRow(int64_t j, int64_t i0, int64_t i1, int64_t r, int64_t e, int64_t dp, tCell* pCell)
{
    for (int64_t i = i0; i <= i1; ++i, ++pCell) {
        const int64_t dist = i * i + j * j;
        if (dist > r * r) {
            *pCell = {0, kOutside};
            continue;
        }
        const int64_t t = e - dist;
        if (t < 0) { // E rounded below the radius (radii past 2^26): q is not a number there
            *pCell = {0, kOutside};
            continue;
        }
        if (t == 0) {
            *pCell = {static_cast<int32_t>(i), static_cast<int32_t>(~j)};
            continue;
        }
        const double dK = static_cast<double>(dp) / std::sqrt(static_cast<double>(t));
        long double ldQ = 0;
        pCell->x = Offset(i, dp, dK, t, ldQ);
        pCell->y = Offset(j, dp, dK, t, ldQ);
    }
}

// The offsets of the pixel whose quarter cell is c, left of the centre or not, above it or
// not; false outside the circle.
inline bool Decode(tCell c, bool bLeft, bool bUp, int64_t& ox, int64_t& oy)
{
    if (c.y >= 0) {
        ox = bLeft ? std::min(0, 1 - c.x) : c.x;
        oy = bUp ? std::min(0, 1 - c.y) : c.y;
        return true;
    }
    if (c.y == kOutside) return false;
    ox = bLeft ? -int64_t{c.x} : c.x;
    oy = bUp ? int64_t{c.y} + 1 : ~c.y;
    return true;
}

// The quarter of the visited part, i from i0 to i1 and j from j0 to j1. It depends only on the
// radius, the depth and that part, which a screen effect keeps from frame to frame, so the last
// few are kept, each at most a screen's worth of cells. A larger one is worked out row by row.
struct tQuarter {
    int64_t r = -1, dp = 0, i0 = 0, i1 = -1, j0 = 0, j1 = -1;
    uint64_t nUsed = 0;
    std::unique_ptr<tCell[]> pCells; // not cleared: every cell is written before it is read
    int64_t nCapacity = 0;
    const tCell* Row(int64_t j) const { return pCells.get() + (j - j0) * (i1 - i0 + 1); }
};
constexpr int64_t kMaxKeptCells = 640 * 480;
constexpr size_t kKeptLenses = 4;

const tQuarter* KeptQuarter(int64_t r, int64_t dp, int64_t e, int64_t i0, int64_t i1, int64_t j0, int64_t j1)
{
    const int64_t nW = i1 - i0 + 1, nCells = nW * (j1 - j0 + 1);
    if (nCells > kMaxKeptCells) return nullptr;
    thread_local std::array<tQuarter, kKeptLenses> s_kept;
    thread_local uint64_t s_nClock = 0;
    ++s_nClock;
    tQuarter* pFree = &s_kept[0];
    for (tQuarter& t : s_kept) {
        if (t.r == r && t.dp == dp) {
            if (t.i0 <= i0 && i1 <= t.i1 && t.j0 <= j0 && j1 <= t.j1) {
                t.nUsed = s_nClock;
                return &t;
            }
            pFree = &t; // the same lens over another part: worked out again in its place
            break;
        }
        if (t.nUsed < pFree->nUsed) pFree = &t;
    }
    tQuarter& t = *pFree;
    t.r = r;
    t.dp = dp;
    t.i0 = i0;
    t.i1 = i1;
    t.j0 = j0;
    t.j1 = j1;
    t.nUsed = s_nClock;
    if (t.nCapacity < nCells) {
        t.pCells.reset(new tCell[static_cast<size_t>(nCells)]);
        t.nCapacity = nCells;
    }
    for (int64_t j = j0; j <= j1; ++j) QuarterRow(j, i0, i1, r, e, dp, t.pCells.get() + (j - j0) * nW);
    return &t;
}

// The range of |v| for v from v0 to v1.
void AbsRange(int64_t v0, int64_t v1, int64_t& a0, int64_t& a1)
{
    a0 = v0 <= 0 && v1 >= 0 ? 0 : std::min(std::abs(v0), std::abs(v1));
    a1 = std::max(std::abs(v0), std::abs(v1));
}

} // namespace

bool DDLensBlt(DDSURFACEDATA* lpDstSD, int32_t x, int32_t y, int32_t radius, int32_t depth, DDSURFACEDATA* lpSrcSD,
               int32_t sx, int32_t sy, int32_t bTrans, int32_t bClear)
{
    if (radius < 0 || depth < 0) return true;
    if (!lpDstSD || !lpSrcSD || (!lpDTCon && !lpDDCon)) return true;
    int64_t r = radius, dp = depth;
    int64_t E = static_cast<int64_t>(std::sqrt(static_cast<double>(r * r + dp * dp)));
    if (E <= dp) return true;
    int64_t e = E * E;
    cEffectLocks locks(lpDstSD, lpSrcSD);
    if (!locks.Ok()) return true;
    cDDLock& d = locks.Dst();
    cDDLock& s = locks.Src();
    int32_t nBytes = d.m_nBytes;
    if (nBytes != s.m_nBytes || (lpDTCon && nBytes != 2 && nBytes != 4)) return true;
    bool bD3D = lpDTCon != nullptr;
    bool b565 = bD3D && nBytes == 2 && DDIsFullScreenBackBuffer(d.m_lpSD);
    bool bClear32 = bD3D && nBytes == 4 && bClear == 1;
    int32_t nDW = d.m_lpSD->nWidth, nDH = d.m_lpSD->nHeight, nSW = s.m_lpSD->nWidth, nSH = s.m_lpSD->nHeight;
    // Only the part of the square inside the destination is visited: nothing else is written.
    int64_t dy0 = std::max<int64_t>(-r, -static_cast<int64_t>(y)), dy1 = std::min<int64_t>(r, static_cast<int64_t>(nDH) - 1 - y);
    int64_t dx0 = std::max<int64_t>(-r, -static_cast<int64_t>(x)), dx1 = std::min<int64_t>(r, static_cast<int64_t>(nDW) - 1 - x);
    if (dy0 > dy1 || dx0 > dx1) return true;
    int64_t i0, i1, j0, j1;
    AbsRange(dx0, dx1, i0, i1);
    AbsRange(dy0, dy1, j0, j1);
    // An offset that 32 bits cannot hold (a huge, thin lens whose rim is in view) cannot be drawn:
    // such a lens draws nothing. Every cell visited has t >= e - min(r², i1² + j1²), and t >= 1.
    const long double ldLeast = std::max<long double>(1.0L, static_cast<long double>(e - std::min(r * r, i1 * i1 + j1 * j1)));
    if (static_cast<long double>(std::max(i1, j1)) * dp / std::sqrt(ldLeast) + 1.0L >= 0x1p31L - 1.0L) return true;
    const tQuarter* pKept = KeptQuarter(r, dp, e, i0, i1, j0, j1);
    std::vector<tCell> vQuarterRow(pKept ? 0 : static_cast<size_t>(i1 - i0 + 1));
    // Rows by their start, kept out of the lock objects so that no pixel written can change them.
    uint8_t* const pDstBits = static_cast<uint8_t*>(d.m_pBits);
    const uint8_t* const pSrcBits = static_cast<const uint8_t*>(s.m_pBits);
    const size_t nDstPitch = static_cast<size_t>(d.m_nPitch) * static_cast<size_t>(nBytes);
    const size_t nSrcPitch = static_cast<size_t>(s.m_nPitch) * static_cast<size_t>(nBytes);
    auto put = [=](uint8_t* pDst, int32_t tx, tCell c, bool bLeft, bool bUp) {
        int64_t ox = 0, oy = 0, px = 0, py = 0;
        bool bIn = Decode(c, bLeft, bUp, ox, oy);
        if (bIn) {
            px = sx + ox;
            py = sy + oy;
            bIn = px >= 0 && px < nSW && py >= 0 && py < nSH;
        }
        if (!bIn) {
            if (bClear32) reinterpret_cast<uint32_t*>(pDst)[tx] = 0;
            return;
        }
        const uint8_t* pSrc = pSrcBits + static_cast<size_t>(py) * nSrcPitch;
        if (nBytes == 4) {
            uint32_t p = reinterpret_cast<const uint32_t*>(pSrc)[px];
            if (bD3D) {
                if (!IsClearTexel32(p)) reinterpret_cast<uint32_t*>(pDst)[tx] = p;
                else if (bClear32) reinterpret_cast<uint32_t*>(pDst)[tx] = 0;
            } else if (p != dwTransmitKey) {
                reinterpret_cast<uint32_t*>(pDst)[tx] = p;
            }
        } else if (nBytes == 2) {
            uint32_t p = reinterpret_cast<const uint16_t*>(pSrc)[px];
            if (bD3D) {
                if (bTrans == 1 && IsClearTexel16(p)) return;
                reinterpret_cast<uint16_t*>(pDst)[tx] = b565 ? TexToBack16(p) : static_cast<uint16_t>(p);
            } else if (p != dwTransmitKey) {
                reinterpret_cast<uint16_t*>(pDst)[tx] = static_cast<uint16_t>(p);
            }
        } else if (nBytes == 1) {
            uint8_t p = pSrc[px];
            if (p != dwTransmitKey) pDst[tx] = p;
        }
    };
    for (int64_t dy = dy0; dy <= dy1; ++dy) {
        uint8_t* const pDst = pDstBits + static_cast<size_t>(y + dy) * nDstPitch;
        const int64_t j = dy < 0 ? -dy : dy;
        const tCell* pRow = vQuarterRow.data(); // cell i at pRow[i - nFirst]
        int64_t nFirst = i0;
        if (pKept) {
            pRow = pKept->Row(j);
            nFirst = pKept->i0;
        } else {
            QuarterRow(j, i0, i1, r, e, dp, vQuarterRow.data());
        }
        // Left of the centre, then the rest of the row.
        const int64_t nMid = std::clamp<int64_t>(0, dx0, dx1 + 1);
        for (int64_t dx = dx0; dx < nMid; ++dx) put(pDst, static_cast<int32_t>(x + dx), pRow[-dx - nFirst], true, dy < 0);
        for (int64_t dx = nMid; dx <= dx1; ++dx) put(pDst, static_cast<int32_t>(x + dx), pRow[dx - nFirst], false, dy < 0);
    }
    return true;
}
