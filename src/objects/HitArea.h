// Plain rectangles and hit areas of stage objects.
#pragma once
#include <cstdint>

// Screen rectangle of whole pixels, edges inclusive.
struct cRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// A rectangle on the stage, in dots.
struct cRectD {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    // Edges touching count as overlapping.
    int32_t Overlaps(const cRectD& other) const
    {
        return left <= other.right && right >= other.left && top <= other.bottom && bottom >= other.top ? 1 : 0;
    }
};

// One hit area of an object: where it lies on the stage, and its place in the
// object's box, scaled and at scale 1. Copied word for word.
struct cHitArea {
    double m_dLeft = 0.0;
    double m_dTop = 0.0;
    double m_dRight = 0.0;
    double m_dBottom = 0.0;
    int32_t m_nOffX = 0;
    int32_t m_nOffY = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBaseOffX = 0;
    int32_t m_nBaseOffY = 0;
    int32_t m_nBaseWidth = 0;
    int32_t m_nBaseHeight = 0;

    cRectD Rect() const { return {m_dLeft, m_dTop, m_dRight, m_dBottom}; }
};
