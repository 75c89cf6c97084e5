// One axis of the play view: its position, the range the view may move in,
// the stage's own range inside the block-map margin, the map's extent and
// layout, and the automatic scroll.
#pragma once
#include <cstdint>

class cStateHash;

class cScrollAxis {
public:
    // Position below first: first, at limit. Position + view size at or past
    // last: last - view size (not below first), at limit. Otherwise not at limit.
    void Clamp();
    // One sub-step of the automatic scroll, then Clamp.
    void Step();
    // nSpeed in tenths of a dot per frame; nSubSteps the stage's sub-steps per frame.
    void SetAutoScroll(int32_t bOn, int32_t nSpeed, int32_t nSubSteps);
    // nFirst, nLast in cells counted from the stage's first cell.
    void SetLimits(int32_t nFirst, int32_t nLast, int32_t bUseFirst, int32_t bUseLast);

    void HashState(cStateHash& hash) const;

    double m_dPos = 0.0;        // left (top) edge of the view, dots
    int32_t m_bAtLimit = 0;     // the last clamp hit a limit
    int32_t m_nAxis = 0;        // 0 horizontal, 1 vertical
    int32_t m_nViewSize = 0;    // 640 or 480
    int32_t m_nFirst = 0;       // "scroll low": smallest view position
    int32_t m_nLast = 0;        // "scroll high": position + view size may not pass it
    int32_t m_nBaseFirst = 0;   // "stage low": 320, the margin of 10 cells
    int32_t m_nBaseLast = 0;    // "stage high"
    int32_t m_nMargin = 0;      // margin of the block map in cells (10)
    int32_t m_nOuterBound = 0;  // the map extent in dots used by the stage clamp and block queries
    int32_t m_nExtent = 0;      // cells of the block map along the axis, margins included
    int32_t m_nStride = 0;      // horizontal: row stride of the block map (2^shift); vertical: rows
    int32_t m_nShift = 0;       // horizontal: log2 of the row stride; vertical: 0
    double m_dAutoSpeed = 0.0;  // automatic scroll per sub-step, dots
    int32_t m_bAutoOn = 0;
};
