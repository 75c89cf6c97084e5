// Two free stages that show the play screen's drawing rather than a game:
// both background layers tiled, blocks behind and in front of the hero, the
// status bar and the time. "ShowcaseSight" is the same stage seen through the
// hero's round sight. Not on the world map: they are played as free stages
// (and drawn by the tests' golden images). Characters in their draw modes,
// pictures and message windows have golden images of their own.
#include "Art.h"
#include "Records.h"
#include "StageKit.h"


#include <cstdio>
#include <iterator>

namespace {

// Inherit flag of the sight group (its place in a character definition's groups).
constexpr size_t kInheritSight = 22;

bool BuildShowcase(cStage& stage, const cDefSet& common, bool bSight)
{
    static const char* const kMap[] = {
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        "....................",
        ".........OOO........",
        "........OOOOO..BBB..",
        ".........?B?........",
        "..........T.........",
        "..@...U...T.*.......",
        "====================",
        "####################",
        "####################",
    };
    stage.SetDefaults();
    stage.m_strName = bSight ? "Showcase (sight)" : "Showcase";
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = 300;
    SkyAndHills(stage);
    if (!PlaceMap(stage, common, kMap, int(std::size(kMap)))) return false;
    for (cEdChara& place : stage.m_vChara) {
        place.m_vInheritFlag.resize(cEdChara::kInheritFlags, 1);
        if (place.m_nType == 0 && bSight) {
            // A round sight of 5 blocks around the hero.
            place.m_vInheritFlag[kInheritSight] = 0;
            place.m_nSightShape = 1;
            place.m_nSight = 10;
        }
    }
    return true;
}

} // namespace

bool WriteShowcaseStages()
{
    cDefSet common;
    BuildCommonPalette(common);
    bool bOk = true;
    for (bool bSight : {false, true}) {
        cStage stage;
        cPaletteScope scope(&common, &stage);
        if (!BuildShowcase(stage, common, bSight)) {
            bOk = false;
            continue;
        }
        char szFile[64];
        const char* szName = bSight ? "data\\stg4\\ShowcaseSight.stg4" : "data\\stg4\\Showcase.stg4";
        bOk = WriteProjectRecord(StageFileOnDisk(szName, szFile, int(sizeof szFile)), stage) && bOk;
    }
    return bOk;
}
