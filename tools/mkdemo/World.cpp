// "data\WorldMap.dat": an island crossed by a road from the hero's house to
// the castle. Three stages stand on the road; the second and the third are
// barred by a gate until the one before is cleared. Only the road can be
// walked: every other chip blocks the token.
#include "Art.h"
#include "Records.h"

#include "project/PathTable.h"
#include "project/WorldMap.h"

#include <cstring>
#include <iterator>

namespace {

// The map as a picture, one character per cell:
//   '~' sea  '_' shore  ',' grass  '*' flowers  'T' trees  'F' forest  'M' mountain
//   '=' road  '|' road north-south  'r' 'l' 'R' 'L' road bends (to the right
//   and down, left and down, right and up, left and up)  'b' bridge
//   'e' end of the road  'h' house  'c' castle
const char* const kGrid[] = {
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
        "~~~~~,,,,,MMM,,,,TTT,,,,,~,,,MMMM,,,~~~~",
        "~~~~,,,FF,MMMM,,,TTTT,,,,~,,,,MMM,,,,~~~",
        "~~~,,,FFF,,,,,,*,,TT,,,,,~,,,,,,,,,,,~~~",
        "~~~,,*,,,,,,,,,,,,,,,,,,,~,,,,,,,,,,,,~~",
        "~~,,,,,,,,,,,,,,,,,,,,,,,~,,,,,,,,,,,,~~",
        "~~,,,,,,he===o===l,,,,,,rb===ec,,,,,*,~~",
        "~~,,M,,,,,,,,,,,,|,,,,,,|~,,,,,,,,,,,,~~",
        "~~,MM,,,*,,,,,,,,R===o==L~,,,,,,,,,,,,~~",
        "~~,,,,,,,,,,,,,,,,,,,,,,,~,,,,FF,,,,,,~~",
        "~~,,,,,,,,,,,,,TT,,,,,,,,~,,,,FFF,,,,,~~",
        "~~~,,,,*,,,,,,TTT,,,,,*,,~,,,,,,,,,,,~~~",
        "~~~~,,,,,,,,,,,,,,,,,,,,,~,,,,,,,,,,~~~~",
        "~~~~~____________________~_________~~~~~",
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
        "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
};

struct tChipChar {
    char c;
    eMapChip eChip;
};
constexpr tChipChar kChipChars[] = {
    {'~', kChipWater},         {'_', kChipShore},        {',', kChipGrass},         {'*', kChipFlowers},
    {'T', kChipTree},          {'F', kChipForest},       {'M', kChipMountain},      {'=', kChipRoadH},
    {'|', kChipRoadV},         {'+', kChipRoadCross},    {'r', kChipRoadDownRight}, {'l', kChipRoadDownLeft},
    {'R', kChipRoadUpRight},   {'L', kChipRoadUpLeft},   {'b', kChipBridgeH},       {'e', kChipRoadEnd},
    {'h', kChipHouse},         {'c', kChipCastle},
};

int32_t ChipOf(char c)
{
    for (const tChipChar& cc : kChipChars)
        if (cc.c == c) return cc.eChip;
    return kChipWater;
}

bool IsRoad(int n)
{
    switch (n) {
    case kChipRoadH: case kChipRoadV: case kChipRoadCross: case kChipRoadDownRight: case kChipRoadDownLeft:
    case kChipRoadUpRight: case kChipRoadUpLeft: case kChipBridgeH: case kChipBridgeV: case kChipRoadEnd:
        return true;
    default: return false;
    }
}

cMapEntry StageEntry(int32_t nFlag, int32_t nIcon, const char* szCaption, const char* szFile)
{
    cMapEntry e;
    e.m_Kind = cMapEntry::KIND_STAGE;
    e.m_Icon = nIcon;
    e.m_ClearFlag = nFlag;
    e.m_Replay = 1; // cleared stages can be played again
    e.m_Caption = szCaption;
    e.m_StageFile = szFile;
    return e;
}

// A stage that opens once stage nNeed is cleared; until then a closed gate.
cMapNode GatedStage(int32_t x, int32_t y, int32_t nNeed, cMapEntry stage)
{
    cMapNode node;
    node.m_X = x;
    node.m_Y = y;
    node.m_Name = stage.m_Caption;
    stage.m_NeedFlag = nNeed;
    cMapEntry gate;
    gate.m_Kind = cMapEntry::KIND_WALL;
    gate.m_Icon = kIconGate;
    gate.m_ClearFlag = stage.m_ClearFlag; // drawn closed while the stage behind it is not cleared
    node.m_Entries.assign({stage, gate});
    return node;
}

} // namespace

void BuildWorldMap(cWorldMap& map)
{
    map.SetDefaults();
    map.m_Name = "Tarnwick";
    const int32_t nWidth = int32_t(std::strlen(kGrid[0]));
    const int32_t nHeight = int32_t(std::size(kGrid));
    map.SetSize(nWidth, nHeight);

    map.m_Chips.clear();
    for (int n = 0; n < kChipCount; ++n) {
        cMapChip chip;
        chip.m_Cell = n;
        chip.m_Blocks = IsRoad(n) ? 0 : 1;
        // The editor's names: "移動可" (the token may enter), "移動不可".
        chip.m_Name = IsRoad(n) ? "\x88\xDA\x93\xAE\x89\xC2" : "\x88\xDA\x93\xAE\x95\x73\x89\xC2";
        map.m_Chips.push_back(chip);
    }
    for (int32_t y = 0; y < nHeight; ++y)
        for (int32_t x = 0; x < nWidth; ++x) map.m_Grid.At(x + (y << map.m_PitchShift)) = ChipOf(kGrid[y][x]);

    // The token starts at the house, at the western end of the road.
    map.m_StartX = 9;
    map.m_StartY = 7;
    map.m_BackColour = 16;
    map.m_ShowBackPicture = 1; // the sea behind the island
    map.m_BackPictureFile = "bmp\\WorldBack.bmp";

    cMapNode home;
    home.m_X = map.m_StartX;
    home.m_Y = map.m_StartY;
    home.m_Name = "Home";
    home.m_Entries.At(0).m_Kind = cMapEntry::KIND_ROAD;
    home.m_Entries.At(0).m_Icon = kIconHouse;

    cMapNode meadow;
    meadow.m_X = 13;
    meadow.m_Y = 7;
    meadow.m_Name = "1 Green Meadow";
    meadow.m_Entries.assign({StageEntry(1, kIconStage, "1  Green Meadow", kDemoStages[0].szFile)});

    map.m_Nodes.assign({
        home,
        meadow,
        GatedStage(21, 9, 1, StageEntry(2, kIconStage, "2  Windy Hills", kDemoStages[1].szFile)),
        GatedStage(29, 7, 2, StageEntry(3, kIconCastle, "3  Castle Keep", kDemoStages[2].szFile)),
    });
}

bool WriteWorldMap()
{
    cWorldMap map;
    BuildWorldMap(map);
    return WriteProjectRecord(GetPath(PATH_WORLD_MAP), map);
}
