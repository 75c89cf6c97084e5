#include "StageKit.h"

#include "Art.h"
#include "Records.h"

#include "stagedata/BgLayer.h"
#include "stagedata/Inherit.h"

#include <cstdio>
#include <cstring>

namespace {

enum ePlace { kBlockPlace, kCharaPlace, kItemPlace };

struct tLegend {
    char c;
    ePlace eWhat;
    int8_t nSource; // INHERIT_COMMON or INHERIT_STAGE
    int16_t nIndex;
};

constexpr tLegend kLegend[] = {
    {'=', kBlockPlace, INHERIT_COMMON, kBlkGrass},   {'#', kBlockPlace, INHERIT_COMMON, kBlkDirt},
    {'%', kBlockPlace, INHERIT_COMMON, kBlkRocky},   {'B', kBlockPlace, INHERIT_COMMON, kBlkBrick},
    {'S', kBlockPlace, INHERIT_COMMON, kBlkStone},   {'?', kBlockPlace, INHERIT_COMMON, kBlkQuestion},
    {'X', kBlockPlace, INHERIT_COMMON, kBlkCrate},   {'M', kBlockPlace, INHERIT_COMMON, kBlkMetal},
    {'W', kBlockPlace, INHERIT_COMMON, kBlkCastle},  {'C', kBlockPlace, INHERIT_COMMON, kBlkCloud},
    {'J', kBlockPlace, INHERIT_COMMON, kBlkSpring},  {'^', kBlockPlace, INHERIT_COMMON, kBlkSpikes},
    {'~', kBlockPlace, INHERIT_COMMON, kBlkLavaTop}, {'&', kBlockPlace, INHERIT_COMMON, kBlkLava},
    {'U', kBlockPlace, INHERIT_COMMON, kBlkBush},    {'*', kBlockPlace, INHERIT_COMMON, kBlkFlower},
    {'|', kBlockPlace, INHERIT_COMMON, kBlkFence},   {'T', kBlockPlace, INHERIT_COMMON, kBlkTrunk},
    {'O', kBlockPlace, INHERIT_COMMON, kBlkLeaves},  {'N', kBlockPlace, INHERIT_COMMON, kBlkWindow},
    {'I', kBlockPlace, INHERIT_COMMON, kBlkTorch},   {'D', kBlockPlace, INHERIT_COMMON, kBlkDoor},
    {'A', kBlockPlace, INHERIT_COMMON, kBlkDoorTop}, {'H', kBlockPlace, INHERIT_COMMON, kBlkCastleBack},
    {'@', kCharaPlace, INHERIT_COMMON, kChrHero},    {'s', kCharaPlace, INHERIT_COMMON, kChrSlime},
    {'f', kCharaPlace, INHERIT_COMMON, kChrFrog},    {'c', kCharaPlace, INHERIT_COMMON, kChrCannon},
    {'v', kCharaPlace, INHERIT_COMMON, kChrBat},     {'m', kCharaPlace, INHERIT_COMMON, kChrMushroom},
    {'p', kCharaPlace, INHERIT_COMMON, kChrPlatform}, {'g', kCharaPlace, INHERIT_STAGE, 1},
    {'o', kItemPlace, INHERIT_COMMON, kItmCoin},     {'d', kItemPlace, INHERIT_COMMON, kItmGem},
    {'h', kItemPlace, INHERIT_COMMON, kItmHeart},    {'i', kItemPlace, INHERIT_STAGE, 1},
};

const tLegend* Find(char c)
{
    for (const tLegend& l : kLegend)
        if (l.c == c) return &l;
    return nullptr;
}

// A placement: the palette entry itself at a cell, linked back to it with
// every inherit flag set, so loading it copies the entry over it again.
template <class T>
T Placed(const cCheckedVector<T>& vPalette, const tLegend& l, int nColumn, int nRow)
{
    T placed = vPalette.At(l.nIndex);
    placed.m_nInheritSource = l.nSource;
    placed.m_nInheritIndex = l.nIndex;
    placed.m_vInheritFlag.assign(size_t(T::kInheritFlags), 1);
    placed.m_nColumn = int16_t(nColumn);
    placed.m_nRow = int16_t(nRow);
    return placed;
}

size_t PaletteSize(const tLegend& l, const cDefSet& common, const cStage& stage)
{
    const bool bCommon = l.nSource == INHERIT_COMMON;
    switch (l.eWhat) {
    case kBlockPlace: return (bCommon ? common.m_vBlock : stage.m_vBlockPalette).size();
    case kCharaPlace: return (bCommon ? common.m_vChara : stage.m_vCharaPalette).size();
    default: return (bCommon ? common.m_vItem : stage.m_vItemPalette).size();
    }
}

} // namespace

cPaletteScope::cPaletteScope(cDefSet* pCommon, cStage* pStage)
    : m_pOldCommon(GetCommonPalette()), m_pOldStage(GetRunningStage())
{
    SetCommonPalette(pCommon);
    SetRunningStage(pStage);
}

cPaletteScope::~cPaletteScope()
{
    SetCommonPalette(m_pOldCommon);
    SetRunningStage(m_pOldStage);
}

bool PlaceMap(cStage& stage, const cDefSet& common, const char* const* ppRows, int nRows,
              const char* const* ppBackdrop)
{
    const int nWidth = int(std::strlen(ppRows[0]));
    stage.m_nWidth = nWidth;
    stage.m_nHeight = nRows;
    // The bound values, as the editor sets them with the size: positions stay
    // inside the block map with its margin of 10 cells on every side.
    stage.m_nBoundX = (nWidth + 20) * 32 - 640;
    stage.m_nBoundY = (nRows + 20) * 32 - 640;
    stage.m_vBlock.clear();
    stage.m_vChara.clear();
    stage.m_vItem.clear();
    bool bOk = true;
    auto fail = [&](const char* szWhat, int x, int y) {
        std::fprintf(stderr, "mkdemo: stage \"%s\", cell (%d, %d): %s\n", stage.m_strName.c_str(), x, y, szWhat);
        bOk = false;
    };
    auto place = [&](const char* const* ppMap, bool bBackdrop) {
        for (int y = 0; y < nRows; ++y) {
            if (int(std::strlen(ppMap[y])) != nWidth) {
                fail("the row is not as wide as the first", 0, y);
                continue;
            }
            for (int x = 0; x < nWidth; ++x) {
                const char c = ppMap[y][x];
                if (c == '.') continue;
                const tLegend* l = Find(c);
                if (!l) {
                    fail("a character the legend does not know", x, y);
                    continue;
                }
                if (bBackdrop && l->eWhat != kBlockPlace) {
                    fail("a backdrop holds blocks only", x, y);
                    continue;
                }
                // One block to a cell: a block of the map hides no backdrop.
                if (!bBackdrop && l->eWhat == kBlockPlace && ppBackdrop && ppBackdrop[y][x] != '.') {
                    fail("a block over the backdrop", x, y);
                    continue;
                }
                const bool bCommon = l->nSource == INHERIT_COMMON;
                if (size_t(l->nIndex) >= PaletteSize(*l, common, stage)) {
                    fail("its palette entry is missing", x, y);
                    continue;
                }
                switch (l->eWhat) {
                case kBlockPlace:
                    stage.m_vBlock.push_back(Placed(bCommon ? common.m_vBlock : stage.m_vBlockPalette, *l, x, y));
                    break;
                case kCharaPlace:
                    stage.m_vChara.push_back(Placed(bCommon ? common.m_vChara : stage.m_vCharaPalette, *l, x, y));
                    stage.m_vChara.back().m_nCarriedItem = -1; // carries nothing
                    break;
                case kItemPlace:
                    stage.m_vItem.push_back(Placed(bCommon ? common.m_vItem : stage.m_vItemPalette, *l, x, y));
                    break;
                }
            }
        }
    };
    if (ppBackdrop) place(ppBackdrop, true);
    place(ppRows, false);
    return bOk;
}

int16_t AddOwn(cStage& stage, const cEdChara& def)
{
    stage.m_vCharaPalette.push_back(def);
    return int16_t(stage.m_vCharaPalette.size() - 1);
}

void PlaceOwn(cStage& stage, int16_t nIndex, int nColumn, int nRow)
{
    cEdChara placed = OwnPlacement(stage.m_vCharaPalette, nIndex, nColumn, nRow);
    placed.m_nCarriedItem = -1;
    stage.m_vChara.push_back(placed);
}

int16_t AddOwnBlock(cStage& stage, const cEdBlock& def)
{
    stage.m_vBlockPalette.push_back(def);
    return int16_t(stage.m_vBlockPalette.size() - 1);
}

void PlaceOwnBlock(cStage& stage, int16_t nIndex, int nColumn, int nRow)
{
    stage.m_vBlock.push_back(OwnPlacement(stage.m_vBlockPalette, nIndex, nColumn, nRow));
}

void SkyAndHills(cStage& stage)
{
    cBgLayer sky;
    sky.SetDefaults();
    sky.m_strPicture = kBackSkyFile;
    sky.m_dFactorX = 0.1;
    sky.m_dFactorY = 0.0;
    cBgLayer hills = sky;
    hills.m_strPicture = kBackHillsFile;
    hills.m_dFactorX = 0.4;
    stage.m_vLayer.assign({sky, hills});
}
