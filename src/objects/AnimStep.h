// One step of an animation step table: the cell to draw (or a step code in its
// place), how many ticks it lasts and whether it locks the sequence.
// Stand-in until the run-time tables of the databases land in project/; the
// layout is theirs: three int32 {cell, time, flag}.
#pragma once
#include <cstdint>

struct AnimStep {
    int32_t m_nCell = 0;
    int32_t m_nTime = 0;
    int32_t m_nFlag = 0;
};
