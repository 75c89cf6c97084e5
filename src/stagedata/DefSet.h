// The common palette "data\CommonPalette.cplt4": the project-wide block,
// character and item definitions that every stage can use and inherit from.
// Entry 0 of each list is the empty definition.
#pragma once
#include <cstdint>
#include <optional>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "stagedata/EdBlock.h"
#include "stagedata/EdChara.h"
#include "stagedata/EdItem.h"
#include "stagedata/Inherit.h"

class cDefSet : public cDataRec {
public:
    cDefSet();
    cDefSet(const cDefSet& other) = default;
    cDefSet& operator=(const cDefSet& other) = default;
    ~cDefSet() override = default;

    void SetupMembers(int32_t nVersion) override; // registers nothing
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    void Normalize();

    int ReadBlockList(cDataFile* pFile);
    int ReadCharaList(cDataFile* pFile);
    int ReadItemList(cDataFile* pFile);

    cCheckedVector<cEdBlock> m_vBlock;
    cCheckedVector<cEdChara> m_vChara;
    cCheckedVector<cEdItem> m_vItem;

    // Not stored: entries announced by the list being read (see PaletteBlockCount).
    int32_t m_nBlockFill = 0;
    int32_t m_nCharaFill = 0;
    int32_t m_nItemFill = 0;
};

// Entry 0 of a loaded palette becomes the empty definition.
void MakeEmptyDefinition(cEdBlock& block);
void MakeEmptyDefinition(cEdChara& chara);
void MakeEmptyDefinition(cEdItem& item);

// Entry 0 of each palette that is not empty becomes the empty definition.
void MakeEmptyEntries(cCheckedVector<cEdBlock>& vBlock, cCheckedVector<cEdChara>& vChara,
                      cCheckedVector<cEdItem>& vItem);

// Brings a definition into shape: its own links and references, then its
// references into the palettes (run once all palettes are read).
void NormalizeDefinition(cEdBlock& block);
void NormalizeDefinition(cEdChara& chara);
void NormalizeDefinition(cEdItem& item);

template <class T>
void NormalizeDefinitions(cCheckedVector<T>& vList)
{
    for (auto& def : vList) NormalizeDefinition(def);
}

// The three palettes of a record: each grown to two entries, then every entry brought into shape.
void NormalizePalettes(cCheckedVector<cEdBlock>& vBlock, cCheckedVector<cEdChara>& vChara,
                       cCheckedVector<cEdItem>& vItem);

// Grows a palette to two entries with default definitions.
template <class T>
void GrowPaletteToTwo(cCheckedVector<T>& vList)
{
    while (vList.size() < 2) vList.emplace_back();
}

// A default definition to copy new list entries from: a copy takes its member
// tables at their final size in one allocation each.
template <class T>
const T& DefaultDefinition()
{
    static const T s_default;
    return s_default;
}

// Reads a palette: a bounded count n, then n definitions in order, each a
// default entry read by its own Load (which inherits and validates). While it
// reads, the palette counts all n entries, so an entry linking to a later one
// of the same palette copies that entry's defaults, as a list filled before
// reading gives it.
template <class T>
int LoadPaletteList(cDataFile* pFile, cCheckedVector<T>& vList, int32_t& nFill)
{
    std::optional<cPaletteFill> fill;
    return LoadCountedList(
        pFile, vList, eListFill::kFresh, [&](int32_t n) { fill.emplace(nFill, n); },
        [](cCheckedVector<T>& v) { v.push_back(DefaultDefinition<T>()); },
        [pFile](T& def, size_t) { return def.Load(pFile); }, T::kMinFileBytes, ElementBytes<T>());
}

template <class T>
int SavePaletteList(cDataFile* pFile, cCheckedVector<T>& vList)
{
    pFile->WriteInt32(static_cast<int32_t>(vList.size()));
    for (auto& def : vList)
        if (!def.Save(pFile)) return 0;
    return pFile->Failed() ? 0 : 1;
}

// The block, character and item palettes in that order; 0 at the first failure.
int SavePalettes(cDataFile* pFile, cCheckedVector<cEdBlock>& vBlock, cCheckedVector<cEdChara>& vChara,
                 cCheckedVector<cEdItem>& vItem);
