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
    if (!m_vBlock.empty()) MakeEmptyDefinition(m_vBlock[0]);
    if (!m_vChara.empty()) MakeEmptyDefinition(m_vChara[0]);
    if (!m_vItem.empty()) MakeEmptyDefinition(m_vItem[0]);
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
    if (!SavePaletteList(pFile, m_vBlock)) return 0;
    if (!SavePaletteList(pFile, m_vChara)) return 0;
    return SavePaletteList(pFile, m_vItem);
}

void cDefSet::Normalize()
{
    GrowPaletteToTwo(m_vBlock);
    GrowPaletteToTwo(m_vChara);
    GrowPaletteToTwo(m_vItem);
    for (auto& d : m_vBlock) {
        d.Validate();
        d.CheckItemLink();
    }
    for (auto& d : m_vChara) {
        d.Normalize();
        d.CheckPaletteRefs();
    }
    for (auto& d : m_vItem) {
        d.Validate();
        d.CheckPaletteRefs();
    }
}
