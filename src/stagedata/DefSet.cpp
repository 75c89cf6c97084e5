#include "stagedata/DefSet.h"

cDefSet::cDefSet()
{
    SetupMembers(DATA_VERSION);
    Clear();
    m_vBlock.resize(1);
    m_vChara.resize(1);
    m_vItem.resize(1);
}

void cDefSet::SetupMembers(int32_t /*nVersion*/) { ResetMembers(); }

void MakeEmptyDefinition(cEdBlock& block)
{
    block.Clear();
    block.m_nHitType = 1;
    block.m_vInheritFlag.assign(cEdBlock::kInheritFlags, 0);
    block.m_nGroup = -1;
    block.m_nGraphic = 0;
}

void MakeEmptyDefinition(cEdChara& chara) { chara.SetDefaults(); }

void MakeEmptyDefinition(cEdItem& item) { item.SetDefaults(); }

void MakeEmptyEntries(cCheckedVector<cEdBlock>& vBlock, cCheckedVector<cEdChara>& vChara,
                      cCheckedVector<cEdItem>& vItem)
{
    if (!vBlock.empty()) MakeEmptyDefinition(vBlock[0]);
    if (!vChara.empty()) MakeEmptyDefinition(vChara[0]);
    if (!vItem.empty()) MakeEmptyDefinition(vItem[0]);
}

void NormalizeDefinition(cEdBlock& block)
{
    block.Validate();
    block.CheckItemLink();
}

void NormalizeDefinition(cEdChara& chara)
{
    chara.Normalize();
    chara.CheckPaletteRefs();
}

void NormalizeDefinition(cEdItem& item)
{
    item.Validate();
    item.CheckPaletteRefs();
}

void NormalizePalettes(cCheckedVector<cEdBlock>& vBlock, cCheckedVector<cEdChara>& vChara,
                       cCheckedVector<cEdItem>& vItem)
{
    GrowPaletteToTwo(vBlock);
    GrowPaletteToTwo(vChara);
    GrowPaletteToTwo(vItem);
    NormalizeDefinitions(vBlock);
    NormalizeDefinitions(vChara);
    NormalizeDefinitions(vItem);
}

int SavePalettes(cDataFile* pFile, cCheckedVector<cEdBlock>& vBlock, cCheckedVector<cEdChara>& vChara,
                 cCheckedVector<cEdItem>& vItem)
{
    return SavePaletteList(pFile, vBlock) && SavePaletteList(pFile, vChara) && SavePaletteList(pFile, vItem) ? 1 : 0;
}

int cDefSet::ReadBlockList(cDataFile* pFile) { return LoadPaletteList(pFile, m_vBlock, m_nBlockFill); }
int cDefSet::ReadCharaList(cDataFile* pFile) { return LoadPaletteList(pFile, m_vChara, m_nCharaFill); }
int cDefSet::ReadItemList(cDataFile* pFile) { return LoadPaletteList(pFile, m_vItem, m_nItemFill); }

int cDefSet::Load(cDataFile* pFile)
{
    int bOk = cDataRec::Load(pFile);
    // A broken list stops the reading; what was read stays, and the palette
    // is still brought into shape below.
    bOk = bOk && ReadBlockList(pFile);
    bOk = bOk && ReadCharaList(pFile);
    bOk = bOk && ReadItemList(pFile);
    MakeEmptyEntries(m_vBlock, m_vChara, m_vItem);
    // The entries keep what they inherited while being read and inherit nothing afterwards.
    for (auto& d : m_vBlock) d.m_vInheritFlag.SetAll(0);
    for (auto& d : m_vChara) d.m_vInheritFlag.SetAll(0);
    for (auto& d : m_vItem) d.m_vInheritFlag.SetAll(0);
    Normalize();
    return bOk && !pFile->Failed() ? 1 : 0;
}

int cDefSet::Save(cDataFile* pFile)
{
    Normalize();
    if (!cDataRec::Save(pFile)) return 0;
    return SavePalettes(pFile, m_vBlock, m_vChara, m_vItem);
}

void cDefSet::Normalize() { NormalizePalettes(m_vBlock, m_vChara, m_vItem); }
