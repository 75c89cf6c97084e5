// The display part of the report log and the video-memory query, told from
// the facts of the software devices that stand in for the video card.
#pragma once
#include <cstdint>

// Appends the display lines: mode and depth; the DirectDraw video memory and
// refresh rate; the Direct3D device, its capabilities and, with bCapsTable,
// its answers to the eleven usage checks on surfaces and textures.
void WriteDisplayReport(int32_t bCapsTable);

// DirectDraw's video memory in whole MB; both 0 without a DirectDraw object.
void GetVideoMemory(int32_t* pTotalMB, int32_t* pFreeMB);
