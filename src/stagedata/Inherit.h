// The palettes that definitions inherit from and are checked against: the
// common palette (source 1) and the running stage record's palettes (source 2).
// The project layer installs its two global records; tools and tests install
// their own. With none installed a palette has no entries, so every link to it
// is out of range.
#pragma once
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/CheckedContainer.h"
#include "base/DataFile.h"
#include "base/SmallBytes.h"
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
// yet are default definitions, the list being filled before reading.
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
inline bool IsBlockLinkOutOfRange(int32_t nSource, int32_t nIndex)
{
    return (nSource == INHERIT_COMMON || nSource == INHERIT_STAGE) &&
           static_cast<uint32_t>(nIndex) >= PaletteBlockCount(nSource);
}
inline bool IsCharaLinkOutOfRange(int32_t nSource, int32_t nIndex)
{
    return (nSource == INHERIT_COMMON || nSource == INHERIT_STAGE) &&
           static_cast<uint32_t>(nIndex) >= PaletteCharaCount(nSource);
}
inline bool IsItemLinkOutOfRange(int32_t nSource, int32_t nIndex)
{
    return (nSource == INHERIT_COMMON || nSource == INHERIT_STAGE) &&
           static_cast<uint32_t>(nIndex) >= PaletteItemCount(nSource);
}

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

// Applies a definition's link (blocks, characters and items alike): fnEntry
// finds the palette entry of the record's kind, table holds one copy
// operation per inherit flag, in flag order.
template <class T, class tCopy, size_t N>
void ApplyInheritLink(T& rec, const T* (*fnEntry)(int32_t, int32_t), const tCopy (&table)[N])
{
    if (rec.m_nInheritIndex == 0 || rec.m_nInheritSource == INHERIT_NONE) return;
    const T* pSrc = &rec;
    if (rec.m_nInheritSource == INHERIT_COMMON || rec.m_nInheritSource == INHERIT_STAGE) {
        pSrc = fnEntry(rec.m_nInheritSource, rec.m_nInheritIndex);
        if (!pSrc) {
            rec.m_nInheritSource = INHERIT_NONE; // the index stays
            return;
        }
    }
    if (pSrc == &rec) return; // any other source copies from the record itself
    // No copy operation changes the flags: the set ones are taken first, as bits, and their
    // copies then run in flag order without a test per flag.
    static_assert(N <= 64);
    for (uint64_t nSet = rec.m_vInheritFlag.NonZeroBits(N); nSet; nSet &= nSet - 1)
        table[std::countr_zero(nSet)](rec, *pSrc);
}

// Groups that every kind of definition copies the same way.
template <class T>
void InheritName(T& d, const T& s)
{
    d.m_strName = s.m_strName;
}
template <class T>
void InheritConds(T& d, const T& s)
{
    d.m_vCond = s.m_vCond;
    d.m_nCondMode = s.m_nCondMode;
    d.m_bStayOn = s.m_bStayOn;
}
template <class T>
void InheritGraphic(T& d, const T& s)
{
    d.m_nGraphicKind = s.m_nGraphicKind;
    d.m_nGraphic = s.m_nGraphic;
    d.m_nGraphicSub = s.m_nGraphicSub;
}
template <class T>
void InheritMark(T& d, const T& s)
{
    d.m_bMarkShown = s.m_bMarkShown;
    d.m_nMarkIcon = s.m_nMarkIcon;
}

// What follows a definition's own block in a file: int16 column, int16 row,
// a character's int32 carried item (pCarriedItem null for blocks and items),
// then int32 n and n inherit flags.
void LoadPlacementFields(cDataFile* pFile, int16_t& nColumn, int16_t& nRow, int32_t* pCarriedItem,
                         cSmallBytes& vFlag);
inline void LoadPlacement(cDataFile* pFile, int16_t& nColumn, int16_t& nRow, int32_t* pCarriedItem,
                          cSmallBytes& vFlag)
{
    // A placed definition (a million on a large map) whose bytes all lie in the window.
    const size_t nHead = pCarriedItem ? 12 : 8;
    if (const uint8_t* p = pFile->Peek(nHead)) {
        const int32_t n = cDataFile::Int32At(p + nHead - 4);
        if (n >= 0 && n <= 64 && pFile->Peek(nHead + static_cast<size_t>(n))) {
            std::memcpy(&nColumn, p, 2);
            std::memcpy(&nRow, p + 2, 2);
            if (pCarriedItem) *pCarriedItem = cDataFile::Int32At(p + 4);
            vFlag.resize(static_cast<size_t>(n));
            if (n) std::memcpy(vFlag.data(), p + nHead, static_cast<size_t>(n));
            pFile->Take(nHead + static_cast<size_t>(n));
            return;
        }
    }
    LoadPlacementFields(pFile, nColumn, nRow, pCarriedItem, vFlag);
}
void SavePlacement(cDataFile* pFile, int16_t nColumn, int16_t nRow, const int32_t* pCarriedItem,
                   const cSmallBytes& vFlag);
