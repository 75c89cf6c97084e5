// The pause menu: the enabled items of a list of menu items in a framed window
// centred on a given x, one row of 16 dots each.
#pragma once
#include <cstdint>

#include "base/CheckedContainer.h"
#include "project/Cmd.h"

struct DDSURFACEDATA;

// The longest enabled caption in characters (a double-byte character counts once).
int32_t LongestEnabledCaption(const cCheckedVector<cCmd>& vItems);
// Left edge of the menu window centred on x; x itself when no enabled caption has a character.
int32_t GetCmdMenuX(int32_t x, const cCheckedVector<cCmd>& vItems);
// The window and the enabled captions (font 1) at (x, y); nothing without a caption.
void DrawCmdMenu(DDSURFACEDATA* pTarget, int32_t x, int32_t y, const cCheckedVector<cCmd>& vItems);
