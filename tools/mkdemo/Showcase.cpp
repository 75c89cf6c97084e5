// Two free stages that show the play screen's drawing rather than a game:
// both background layers, blocks in front of and behind the characters, a
// giant, a character with an overlay sign, an elder who greets in Japanese
// (a message window that stays until the stage ends), the status bar and the
// time. "ShowcaseSight" is the same stage seen through the hero's limited
// sight. Not on the world map: they are played as free stages (and drawn by
// the tests' golden images).
#include "Art.h"
#include "FlowKit.h"
#include "Records.h"
#include "StageKit.h"

#include "objects/CharaDef.h"
#include "stagedata/BgLayer.h"

#include <cstdio>

namespace {

// Inherit flags of the groups changed per placement (their order in a character definition).
constexpr size_t kInheritMark = 15;
constexpr size_t kInheritScale = 20;
constexpr size_t kInheritSight = 22;

// "ようこそ！ これは描画の見本です。" ("Welcome! This is a sample of the drawing.")
constexpr const char kGreeting[] = "\x82\xE6\x82\xA4\x82\xB1\x82\xBB\x81\x49 \x82\xB1\x82\xEA\x82\xCD\x95\x60\x89\xE6"
                                   "\x82\xCC\x8C\xA9\x96\x7B\x82\xC5\x82\xB7\x81\x42\nTarnwick";

cEdChara ElderDef()
{
    cEdChara def;
    def.m_strName = "Elder";
    def.m_nGraphicKind = 1;
    def.m_nGraphic = kCharaElder;
    def.m_nAnimSet = kAnimSetStill;
    def.m_nMaxHP = 1;
    def.m_nGroupNumber = 2; // touches nobody
    DefInvincible(def) = 1;
    tMessageSpec spec;
    spec.nPlace = 7; // screen blocks
    spec.nBlockX = 2;
    spec.nBlockY = 3;
    spec.nMode = 1; // until the stage ends
    // Shown once, then the flow waits for good.
    def.m_vFlow = {MakeFlow(kTrigAlways, {Message(kGreeting, spec), Wait(30000)})};
    return def;
}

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
        "..@.g.U...T.*.s..m..",
        "====================",
        "####################",
        "####################",
    };
    stage.SetDefaults();
    stage.m_strName = bSight ? "Showcase (sight)" : "Showcase";
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = 300;
    cBgLayer sky;
    sky.SetDefaults();
    sky.m_strPicture = kBackSkyFile;
    sky.m_dFactorX = 0.1;
    sky.m_dFactorY = 0.0;
    cBgLayer hills = sky;
    hills.m_strPicture = kBackHillsFile;
    hills.m_dFactorX = 0.4;
    stage.m_vLayer.assign({sky, hills});
    stage.m_vCharaPalette.push_back(ElderDef());
    if (!PlaceMap(stage, common, kMap, int(std::size(kMap)))) return false;
    for (cEdChara& place : stage.m_vChara) {
        place.m_vInheritFlag.resize(cEdChara::kInheritFlags, 1);
        if (place.m_nType == 0 && bSight) {
            // A round sight of 5 blocks around the hero.
            place.m_vInheritFlag[kInheritSight] = 0;
            place.m_nSightShape = 1;
            place.m_nSight = 10;
        }
        if (place.m_nGraphic == kCharaSlime) {
            // A giant slime with a sign over it.
            place.m_vInheritFlag[kInheritScale] = 0;
            place.m_nScale = 2;
            place.m_vInheritFlag[kInheritMark] = 0;
            place.m_bMarkShown = 1;
            place.m_nMarkIcon = 4;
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
