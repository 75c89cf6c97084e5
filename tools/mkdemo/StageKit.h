// Laying out a stage from a picture of its map, one character per cell, and
// the entries of a stage's own palettes.
#pragma once
#include <cstdint>

#include "stagedata/DefSet.h"
#include "stagedata/Inherit.h"
#include "stagedata/Stage.h"

// The palettes that definitions link to, installed while records are built
// and saved; the previous ones come back when it ends.
class cPaletteScope {
public:
    cPaletteScope(cDefSet* pCommon, cStage* pStage);
    ~cPaletteScope();
    cPaletteScope(const cPaletteScope&) = delete;
    cPaletteScope& operator=(const cPaletteScope&) = delete;

private:
    cDefSet* m_pOldCommon;
    cStage* m_pOldStage;
};

// Entries of a stage's own palettes: the goal, whose touch clears the stage
// (nNext and nStage as the stage-clear command takes them), and a sign that
// shows szText until a key is pressed, with the welcome picture behind it
// when bPicture is set.
cEdChara GoalDef(int32_t nNext, int32_t nStage);
cEdItem SignDef(const char* szText, bool bPicture);

// Map characters: '.' nothing; blocks
//   '=' grass  '#' dirt  '%' rocky dirt  'B' brick  'S' stone  '?' question block
//   'X' crate  'M' metal  'W' castle wall  'C' cloud  'J' spring  '^' spikes
//   '~' lava top  '&' lava;
// scenery that is never in the way
//   'U' bush  '*' flower  '|' fence  'T' trunk  'O' leaves  'N' castle window
//   'I' torch  'D' door  'A' door top  'H' castle wall behind;
// characters
//   '@' the hero  's' slime  'f' frog  'c' cannon  'v' bat  'm' mushroom  'p' lift
//   'g' the goal (entry 1 of the stage's own palette);
// items
//   'o' coin  'd' gem  'h' heart  'i' sign (entry 1 of the stage's own palette).
//
// Sets the stage's size from the map and places everything it shows, each
// placement linked to its palette entry with every group inherited, as the
// editor keeps them. The stage's own palettes must hold their entries first.
// A backdrop (optional, of the same size) holds the scenery behind the
// characters and items, whose own cells hold nothing else. False (named on
// stderr) for a character the legend does not know or a ragged map.
bool PlaceMap(cStage& stage, const cDefSet& common, const char* const* ppRows, int nRows,
              const char* const* ppBackdrop = nullptr);

// An entry of one of a stage's own palettes placed at a cell, linked to it
// with every group inherited, as the editor keeps placements.
template <class T>
T OwnPlacement(const cCheckedVector<T>& vPalette, int16_t nIndex, int nColumn, int nRow)
{
    T placed = vPalette.At(nIndex);
    placed.m_nInheritSource = INHERIT_STAGE;
    placed.m_nInheritIndex = nIndex;
    placed.m_vInheritFlag.assign(size_t(T::kInheritFlags), 1);
    placed.m_nColumn = int16_t(nColumn);
    placed.m_nRow = int16_t(nRow);
    return placed;
}

// An entry of the stage's own character palette; its index.
int16_t AddOwn(cStage& stage, const cEdChara& def);
// A character of the stage's own palette placed at a cell (PlaceMap's legend
// has one cell per character), carrying nothing.
void PlaceOwn(cStage& stage, int16_t nIndex, int nColumn, int nRow);
// The same for blocks.
int16_t AddOwnBlock(cStage& stage, const cEdBlock& def);
void PlaceOwnBlock(cStage& stage, int16_t nIndex, int nColumn, int nRow);

// The sky and the hills behind the stage, the hills sliding by faster.
void SkyAndHills(cStage& stage);
