#include "stagedata/Inherit.h"

#include <algorithm>

#include "base/DataFile.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"

namespace {

cDefSet* g_pCommonPalette = nullptr;
cStage* g_pRunningStage = nullptr;

// One palette list and the count its file announced while it is read.
template <class T>
struct tPaletteRef {
    const cCheckedVector<T>* pList = nullptr;
    int32_t nFill = 0;

    uint32_t Count() const
    {
        if (!pList) return 0;
        return std::max<uint32_t>(static_cast<uint32_t>(pList->size()), static_cast<uint32_t>(std::max(nFill, 0)));
    }
    const T* Entry(int32_t nIndex) const
    {
        const uint32_t u = static_cast<uint32_t>(nIndex);
        if (!pList || u >= Count()) return nullptr;
        if (u < pList->size()) return &(*pList)[u];
        // Not read yet: still the default entry the list was filled with.
        return &DefaultDefinition<T>();
    }
};

tPaletteRef<cEdBlock> BlockPalette(int32_t nSource)
{
    if (nSource == INHERIT_COMMON && g_pCommonPalette) return {&g_pCommonPalette->m_vBlock, g_pCommonPalette->m_nBlockFill};
    if (nSource == INHERIT_STAGE && g_pRunningStage)
        return {&g_pRunningStage->m_vBlockPalette, g_pRunningStage->m_nBlockFill};
    return {};
}

tPaletteRef<cEdChara> CharaPalette(int32_t nSource)
{
    if (nSource == INHERIT_COMMON && g_pCommonPalette) return {&g_pCommonPalette->m_vChara, g_pCommonPalette->m_nCharaFill};
    if (nSource == INHERIT_STAGE && g_pRunningStage)
        return {&g_pRunningStage->m_vCharaPalette, g_pRunningStage->m_nCharaFill};
    return {};
}

tPaletteRef<cEdItem> ItemPalette(int32_t nSource)
{
    if (nSource == INHERIT_COMMON && g_pCommonPalette) return {&g_pCommonPalette->m_vItem, g_pCommonPalette->m_nItemFill};
    if (nSource == INHERIT_STAGE && g_pRunningStage)
        return {&g_pRunningStage->m_vItemPalette, g_pRunningStage->m_nItemFill};
    return {};
}


} // namespace

void SetCommonPalette(cDefSet* pDefSet) { g_pCommonPalette = pDefSet; }
cDefSet* GetCommonPalette() { return g_pCommonPalette; }
void SetRunningStage(cStage* pStage) { g_pRunningStage = pStage; }
cStage* GetRunningStage() { return g_pRunningStage; }

uint32_t PaletteBlockCount(int32_t nSource) { return BlockPalette(nSource).Count(); }
uint32_t PaletteCharaCount(int32_t nSource) { return CharaPalette(nSource).Count(); }
uint32_t PaletteItemCount(int32_t nSource) { return ItemPalette(nSource).Count(); }

const cEdBlock* PaletteBlock(int32_t nSource, int32_t nIndex) { return BlockPalette(nSource).Entry(nIndex); }
const cEdChara* PaletteChara(int32_t nSource, int32_t nIndex) { return CharaPalette(nSource).Entry(nIndex); }
const cEdItem* PaletteItem(int32_t nSource, int32_t nIndex) { return ItemPalette(nSource).Entry(nIndex); }

tPaletteCounts GetPaletteCounts()
{
    tPaletteCounts counts;
    for (int i = 0; i < 2; ++i) {
        counts.nBlocks[i] = PaletteBlockCount(i + 1);
        counts.nCharas[i] = PaletteCharaCount(i + 1);
        counts.nItems[i] = PaletteItemCount(i + 1);
    }
    return counts;
}

const cEdItem* GetItemDef(int8_t nSource, int16_t nIndex)
{
    // Only entries really held: the play hands these out.
    tPaletteRef<cEdItem> pal = ItemPalette(nSource);
    if (!pal.pList || static_cast<uint32_t>(nIndex) >= pal.pList->size()) return nullptr;
    return &(*pal.pList)[static_cast<uint16_t>(nIndex)];
}

void LoadPlacementFields(cDataFile* pFile, int16_t& nColumn, int16_t& nRow, int32_t* pCarriedItem,
                         cSmallBytes& vFlag)
{
    pFile->Read(&nColumn, 2);
    pFile->Read(&nRow, 2);
    if (pCarriedItem) pFile->ReadInt32(*pCarriedItem);
    // The flags are brought to the count, then read as far as the file goes.
    LoadValueList(pFile, vFlag, eListFill::kKeep);
}

void SavePlacement(cDataFile* pFile, int16_t nColumn, int16_t nRow, const int32_t* pCarriedItem,
                   const cSmallBytes& vFlag)
{
    pFile->Write(&nColumn, 2);
    pFile->Write(&nRow, 2);
    if (pCarriedItem) pFile->WriteInt32(*pCarriedItem);
    pFile->WriteInt32(static_cast<int32_t>(vFlag.size()));
    pFile->Write(vFlag.data(), vFlag.size());
}
