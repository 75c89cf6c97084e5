// The display part of the report log, told from the facts of the software
// devices that stand in for the video card.
#pragma once
#include <cstdint>

// Appends the display lines: mode and depth; the DirectDraw video memory and
// refresh rate; the Direct3D device, its capabilities and, with bCapsTable,
// its answers to the eleven usage checks on surfaces and textures.
void WriteDisplayReport(int32_t bCapsTable);
