// The palettes that definitions inherit from and are checked against: the
// common palette (source 1) and the running stage record's palettes (source 2).
// The project layer installs its two global records; tools and tests install
// their own. With none installed a palette has no entries, so every link to it
// is out of range.
#pragma once
#include <cstdint>

#include "stagedata/DbRefs.h"

class cDefSet;
class cStage;
class cEdBlock;
class cEdChara;
class cEdItem;

// Not owned; nullptr removes.
void SetCommonPalette(cDefSet* pDefSet);
cDefSet* GetCommonPalette();
void SetRunningStage(cStage* pStage);
cStage* GetRunningStage();

// Palette sources of a link.
constexpr int32_t INHERIT_NONE = 0;
constexpr int32_t INHERIT_COMMON = 1;
constexpr int32_t INHERIT_STAGE = 2;

// Entries of the palette of a source (1 or 2); 0 for any other source. A
// palette being read counts every entry its file announced: entries not read
// yet are default definitions, as the original filled the list before reading.
uint32_t PaletteBlockCount(int32_t nSource);
uint32_t PaletteCharaCount(int32_t nSource);
uint32_t PaletteItemCount(int32_t nSource);

// Entry nIndex of a source's palette, or null when out of range (compared
// unsigned: a negative index is out of range).
const cEdBlock* PaletteBlock(int32_t nSource, int32_t nIndex);
const cEdChara* PaletteChara(int32_t nSource, int32_t nIndex);
const cEdItem* PaletteItem(int32_t nSource, int32_t nIndex);

// Both palettes' counts, for the event-script records' checks.
tPaletteCounts GetPaletteCounts();

// True when a link of source 1 or 2 names an entry its palette does not have.
bool IsBlockLinkOutOfRange(int32_t nSource, int32_t nIndex);
bool IsCharaLinkOutOfRange(int32_t nSource, int32_t nIndex);
bool IsItemLinkOutOfRange(int32_t nSource, int32_t nIndex);

// The item a block or command hands out: source 1 the common palette, 2 the
// running stage's; null for any other source or an index out of range.
const cEdItem* GetItemDef(int8_t nSource, int16_t nIndex);

// Lists being filled from a file: while one is alive, its palette counts
// nDeclared entries (see PaletteBlockCount).
class cPaletteFill {
public:
    cPaletteFill(int32_t& nFill, int32_t nDeclared) : m_nFill(nFill) { m_nFill = nDeclared; }
    ~cPaletteFill() { m_nFill = 0; }
    cPaletteFill(const cPaletteFill&) = delete;
    cPaletteFill& operator=(const cPaletteFill&) = delete;

private:
    int32_t& m_nFill;
};
