// Two free stages that show the hero's box overlay: the hero standing on a
// plain floor, its four boxes of distinct sizes drawn over it (the item box
// and the body box as frames, the character hit area filled, the shot hit
// area as a frame), and the same stage with the overlay off, so that a test
// can tell the overlay's pixels from everything else. Not on the world map.
#include "Records.h"
#include "StageKit.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

bool BuildOverlayStage(cStage& stage, const cDefSet& common, bool bOverlay)
{
    static const char* const kMap[] = {
        "....................", "....................", "....................", "....................",
        "....................", "....................", "....................", "....................",
        "....................", "....................", "....................", "..@.................",
        "====================", "####################", "####################",
    };
    stage.SetDefaults();
    stage.m_strName = "Showcase (overlay)";
    // Walking body box 20 x 28 on the cell's bottom; character hit range
    // 16 x 24 on the bottom; shot range 12 x 12 and item box 28 x 30, centred.
    stage.m_nHeroBox[0] = 20;
    stage.m_nHeroBox[1] = 28;
    stage.m_bHeroBoxBottom[0] = 1;
    stage.m_nHeroJudge[0] = 16;
    stage.m_nHeroJudge[1] = 24;
    stage.m_nHeroJudgeSet[0] = 1;
    stage.m_nHeroJudge[4] = 12;
    stage.m_nHeroJudge[5] = 12;
    stage.m_nHeroJudge[6] = 28;
    stage.m_nHeroJudge[7] = 30;
    if (bOverlay) {
        // Modes of body, character area, shot area, item box; then their colour numbers.
        const int32_t kOverlay[8] = {2, 1, 2, 2, 0, 2, 4, 6};
        std::copy(std::begin(kOverlay), std::end(kOverlay), stage.m_nOverlay);
    }
    if (!PlaceMap(stage, common, kMap, int(std::size(kMap)))) return false;
    for (cEdChara& place : stage.m_vChara) place.m_vInheritFlag.resize(cEdChara::kInheritFlags, 1);
    return true;
}

bool BuildOverlayOn(cStage& stage, const cDefSet& common) { return BuildOverlayStage(stage, common, true); }
bool BuildOverlayOff(cStage& stage, const cDefSet& common) { return BuildOverlayStage(stage, common, false); }

const tDemoStage kOverlayStageList[] = {
    {"data\\stg4\\ShowcaseOverlay.stg4", BuildOverlayOn},
    {"data\\stg4\\ShowcaseOverlayOff.stg4", BuildOverlayOff},
};
static_assert(std::size(kOverlayStageList) == kOverlayStages, "Records.h counts the overlay stages");

} // namespace

bool WriteOverlayStages() { return WriteStageList(kOverlayStageList, std::size(kOverlayStageList)); }
