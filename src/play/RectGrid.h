// A grid of cells over a set of numbered rectangles that answers, for a
// query rectangle, which of them may overlap it, in ascending number: the
// contact passes walk their pairs in list order and ask it only where the
// plain walk over every pair would find an overlap.
//
// The cells are square, 64 dots or larger: large enough that the grid has no
// more cells than a few per rectangle. A rectangle that would cover too many
// cells (or whose edges are not numbers) is kept apart and given to every query.
// Edges touch as in cRectD::Overlaps; a rectangle whose right edge lies left
// of its left edge is entered at its left edge's cell, which every rectangle
// that overlaps it covers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "objects/HitArea.h"

class cRectGrid {
public:
    // Rectangle k of the list is entered when bTake[k] is set (all when bTake is empty).
    void Build(const std::vector<cRectD>& vRect, const std::vector<uint8_t>& vTake = {});
    // Numbers from nFrom on whose rectangle may overlap r, ascending, into vOut.
    void Query(const cRectD& r, uint32_t nFrom, std::vector<uint32_t>& vOut) const;
    bool Empty() const { return m_nEntries == 0; }

private:
    struct tSpan {
        int64_t x0, y0, x1, y1; // cells
    };
    bool Span(const cRectD& r, tSpan& s) const;

    double m_dCell = 64.0;
    int64_t m_nX0 = 0, m_nY0 = 0; // first cell of the grid
    int64_t m_nCols = 0, m_nRows = 0;
    std::vector<uint32_t> m_vStart; // per cell: its first entry in m_vItem; one more at the end
    std::vector<uint32_t> m_vItem;  // numbers, ascending within a cell
    std::vector<tSpan> m_vSpan;     // per number: the cells it covers (clipped to the grid)
    std::vector<uint32_t> m_vApart; // numbers given to every query, ascending
    size_t m_nEntries = 0;
};
