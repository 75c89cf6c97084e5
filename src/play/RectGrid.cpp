#include "play/RectGrid.h"

#include <algorithm>
#include <cmath>

namespace {
// Edges beyond this are far outside any stage: such a rectangle is kept apart.
constexpr double kFar = 1e12;
// A rectangle over more cells than this across or down is kept apart.
constexpr int64_t kMaxSpan = 32;

bool Near(double d) { return std::isfinite(d) && std::fabs(d) < kFar; }

// floor(d) of a number nearer than kFar, without a library call.
int64_t Floor(double d)
{
    const int64_t n = static_cast<int64_t>(d);
    return static_cast<double>(n) > d ? n - 1 : n;
}
} // namespace

bool cRectGrid::Span(const cRectD& r, tSpan& s) const
{
    if (!Near(r.left) || !Near(r.top) || !Near(r.right) || !Near(r.bottom)) return false;
    // The cell is a power of two: the division by it is exact.
    s.x0 = Floor(r.left / m_dCell);
    s.y0 = Floor(r.top / m_dCell);
    s.x1 = std::max(s.x0, Floor(r.right / m_dCell));
    s.y1 = std::max(s.y0, Floor(r.bottom / m_dCell));
    return true;
}

void cRectGrid::Build(const std::vector<cRectD>& vRect, const std::vector<uint8_t>& vTake)
{
    const size_t n = vRect.size();
    auto Taken = [&](size_t k) { return vTake.empty() || (k < vTake.size() && vTake[k]); };
    m_vApart.clear();
    m_vItem.clear();
    m_vStart.clear();
    m_vSpan.assign(n, tSpan{0, 0, -1, -1});
    m_nEntries = 0;
    m_nCols = m_nRows = 0;

    // The extent of the rectangles that can go into cells.
    double dLoX = 0, dLoY = 0, dHiX = 0, dHiY = 0;
    size_t nNear = 0;
    for (size_t k = 0; k < n; ++k) {
        if (!Taken(k)) continue;
        ++m_nEntries;
        const cRectD& r = vRect[k];
        if (!Near(r.left) || !Near(r.top) || !Near(r.right) || !Near(r.bottom)) continue;
        const double dRight = std::max(r.left, r.right), dBottom = std::max(r.top, r.bottom);
        if (nNear++ == 0) {
            dLoX = r.left, dLoY = r.top, dHiX = dRight, dHiY = dBottom;
        } else {
            dLoX = std::min(dLoX, r.left), dLoY = std::min(dLoY, r.top);
            dHiX = std::max(dHiX, dRight), dHiY = std::max(dHiY, dBottom);
        }
    }
    // Cells of 64 dots, doubled until there are not many more cells than rectangles.
    const double dLimit = 4.0 * static_cast<double>(nNear) + 256.0;
    m_dCell = 64.0;
    for (;;) {
        const double dCols = std::floor(dHiX / m_dCell) - std::floor(dLoX / m_dCell) + 1;
        const double dRows = std::floor(dHiY / m_dCell) - std::floor(dLoY / m_dCell) + 1;
        if (dCols * dRows <= dLimit) break;
        m_dCell *= 2;
    }
    if (nNear > 0) {
        m_nX0 = static_cast<int64_t>(std::floor(dLoX / m_dCell));
        m_nY0 = static_cast<int64_t>(std::floor(dLoY / m_dCell));
        m_nCols = static_cast<int64_t>(std::floor(dHiX / m_dCell)) - m_nX0 + 1;
        m_nRows = static_cast<int64_t>(std::floor(dHiY / m_dCell)) - m_nY0 + 1;
    }

    // Counting, then filling in ascending number: each cell's list comes out ascending.
    m_vStart.assign(static_cast<size_t>(m_nCols * m_nRows) + 1, 0);
    for (size_t k = 0; k < n; ++k) {
        if (!Taken(k)) continue;
        tSpan s;
        if (nNear == 0 || !Span(vRect[k], s) || s.x1 - s.x0 >= kMaxSpan || s.y1 - s.y0 >= kMaxSpan) {
            m_vApart.push_back(static_cast<uint32_t>(k));
            continue;
        }
        m_vSpan[k] = s;
        for (int64_t cy = s.y0; cy <= s.y1; ++cy)
            for (int64_t cx = s.x0; cx <= s.x1; ++cx) ++m_vStart[static_cast<size_t>((cy - m_nY0) * m_nCols + (cx - m_nX0))];
    }
    uint32_t nSum = 0;
    for (uint32_t& v : m_vStart) {
        const uint32_t nCount = v;
        v = nSum;
        nSum += nCount;
    }
    m_vItem.resize(nSum);
    std::vector<uint32_t> vFill(m_vStart.begin(), m_vStart.end() - 1);
    for (size_t k = 0; k < n; ++k) {
        const tSpan& s = m_vSpan[k];
        if (s.x1 < s.x0) continue;
        for (int64_t cy = s.y0; cy <= s.y1; ++cy)
            for (int64_t cx = s.x0; cx <= s.x1; ++cx)
                m_vItem[vFill[static_cast<size_t>((cy - m_nY0) * m_nCols + (cx - m_nX0))]++] = static_cast<uint32_t>(k);
    }
}

void cRectGrid::Query(const cRectD& r, uint32_t nFrom, std::vector<uint32_t>& vOut) const
{
    vOut.clear();
    tSpan q;
    if (!Span(r, q)) {
        // Infinite edges may overlap anything: every rectangle.
        for (size_t k = nFrom; k < m_vSpan.size(); ++k)
            if (m_vSpan[k].x1 >= m_vSpan[k].x0) vOut.push_back(static_cast<uint32_t>(k));
        for (uint32_t k : m_vApart)
            if (k >= nFrom) vOut.push_back(k);
        std::sort(vOut.begin(), vOut.end());
        return;
    }
    const int64_t x0 = std::max(q.x0, m_nX0), x1 = std::min(q.x1, m_nX0 + m_nCols - 1);
    const int64_t y0 = std::max(q.y0, m_nY0), y1 = std::min(q.y1, m_nY0 + m_nRows - 1);
    bool bSort = false;
    if (x0 <= x1 && y0 <= y1) {
        bSort = x0 != x1 || y0 != y1;
        for (int64_t cy = y0; cy <= y1; ++cy)
            for (int64_t cx = x0; cx <= x1; ++cx) {
                const size_t nCell = static_cast<size_t>((cy - m_nY0) * m_nCols + (cx - m_nX0));
                const auto itEnd = m_vItem.begin() + m_vStart[nCell + 1];
                for (auto it = std::lower_bound(m_vItem.begin() + m_vStart[nCell], itEnd, nFrom); it != itEnd; ++it) {
                    // A rectangle over several of these cells is given once, at the first they share.
                    const tSpan& s = m_vSpan[*it];
                    if (std::max(x0, s.x0) == cx && std::max(y0, s.y0) == cy) vOut.push_back(*it);
                }
            }
    }
    for (uint32_t k : m_vApart)
        if (k >= nFrom) {
            vOut.push_back(k);
            bSort = true;
        }
    if (bSort) std::sort(vOut.begin(), vOut.end());
}
