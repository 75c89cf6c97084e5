// The stages, one function each: the map as a picture (legend in
// StageKit.h), the stage's own palette entries (its goal and its sign), and
// the settings that differ from a new stage's. The characters' flows are in
// the common palette (Definitions.cpp).
#include "Art.h"
#include "Records.h"
#include "StageKit.h"


#include <cstdio>
#include <iterator>

namespace {

// What every demo stage shares: one screen high, the stage tune looping, the
// sky and the hills behind it (the hills slide by faster), a moment of safety
// after each hit, and stage variable 1 named for the coins it counts.
void StageSettings(cStage& stage, const char* szName)
{
    stage.SetDefaults();
    stage.m_strName = szName;
    stage.m_nBgm = DemoBgm(kTuneStage);
    stage.m_nBgmValue = 1; // loops
    stage.m_nHeroInvincible = 60; // frames
    stage.m_nCharaInvincible = 10;

    SkyAndHills(stage);

    stage.m_vVarName.assign(size_t(cStage::kVarNames), cVarName());
    stage.m_vVarName.At(kCoinVar).m_strName = "Coins";
}

void TimeLimit(cStage& stage, int32_t nSeconds)
{
    stage.m_bTimeLimit = 1;
    stage.m_nTimeLimit = nSeconds;
}

template <size_t N>
bool Place(cStage& stage, const cDefSet& common, const char* const (&rows)[N],
           const char* const (*pBackdrop)[N] = nullptr)
{
    static_assert(N == cStage::kScreenRows, "a demo stage is one screen high");
    return PlaceMap(stage, common, rows, int(N), pBackdrop ? *pBackdrop : nullptr);
}

// Stage 1, "Green Meadow": the first steps. A sign at the start explains the
// keys (a message that waits for a key, over the welcome picture); coins on
// the ground and on brick ledges count up in the corner; two slimes creep
// and a frog leaps; two short pits; a heart on the question blocks and a gem
// on the highest ledge; the flag at the far end clears the stage.
bool BuildMeadow(cStage& stage, const cDefSet& common)
{
    static const char* const kMap[] = {
        "................................................................",
        "................................................................",
        "................................................................",
        "................................................................",
        "................................................................",
        "................................................................",
        "..........................................d.....................",
        ".........................................BBB....................",
        "................................................................",
        ".OOO..........ooo........h..............o.o.o...........OOO.....",
        "OOOOO........BBBBB......?B?............BBBBBBB.........OOOOO....",
        "..T.....................................................T.......",
        "..T..@..i..*..U....s...o.o.o.......f...*...U....s..*.m..T..U.g..",
        "====================..==========..==============================",
        "####################..##########..##############################",
    };
    StageSettings(stage, "Green Meadow");
    stage.m_vCharaPalette.push_back(GoalDef(0, 0)); // the story goes on on the map
    // Font 1 gives every character 16 dots: a line of at most 39 fits the screen.
    stage.m_vItemPalette.push_back(SignDef("Welcome to Tarnwick!\n"
                                           "Arrow keys walk, Z jumps\n"
                                           "(hold it to jump higher),\n"
                                           "X throws a star.\n"
                                           "Take the coins, reach the flag.\n"
                                           "Press Z to go on.",
                                           true));
    return Place(stage, common, kMap);
}

// Stage 2, "Windy Hills", against the clock (200 seconds): a spring throws
// the hero up to a ledge of coins; a cannon on a stone pillar fires at the
// hero while it can see it; spikes to jump over; a lift carries the hero
// over a wide pit; mushrooms waddle; another cannon, a heart and a high
// ledge before the flag.
bool BuildHills(cStage& stage, const cDefSet& common)
{
    static const char* const kMap[] = {
        "........................................................................",
        "........................................................................",
        "........................................................................",
        "........................................................................",
        "........................................................................",
        "........................................................................",
        ".......................ooooo............................................",
        ".......................BBBBB.............................ooooo..........",
        "........................................................BBBBBBB.........",
        "........................................ooo.............................",
        "............................c...........................................",
        "...........................SSS.........p...........?B?..................",
        ".@...o.o.o......m..i.......SSS.U......*.....U...c.......m..h.........g..",
        "======================J==========^^====......===========================",
        "#################################%%####......###########################",
    };
    StageSettings(stage, "Windy Hills");
    TimeLimit(stage, 200);
    stage.m_vCharaPalette.push_back(GoalDef(0, 0));
    stage.m_vItemPalette.push_back(SignDef("Stand on the spring to fly up high.\n"
                                           "Mind the spikes and the cannons!",
                                           false));
    return Place(stage, common, kMap);
}

// Stage 3, "Castle Keep": the castle over lava. A cannon on a gate arch;
// bats circle in the air; frogs; a lift over the long lava pool with coins
// above its path; a short lava gap; a cannon, a mushroom and a heart in front
// of the keep's wall; the flag there leads back to the map.
bool BuildCastle(cStage& stage, const cDefSet& common)
{
    static const char* const kMap[] = {
        "................................................................",
        "................................................................",
        "................................................................",
        "................................................................",
        "................................................................",
        "................................................................",
        "..............v.........................v.......................",
        "................................................................",
        "........................................................v.......",
        ".........c.................ooo..................................",
        ".......WWWWW....................................................",
        ".......W...W.............p......................................",
        ".@.....W...W....f.......................f........c.....m...h..g.",
        "WWWWWWWWWWWWWWWWWWWWWWWWW.......WWWWWWWWWWWW..WWWWWWWWWWWWWWWWWW",
        "WWWWWWWWWWWWWWWWWWWWWWWWW~~~~~~~WWWWWWWWWWWW~~WWWWWWWWWWWWWWWWWW",
    };
    // The keep's wall behind the last stretch, with its battlements and windows.
    static const char* const kBackdrop[] = {
        "................................................................",
        "................................................................",
        "................................................................",
        "....................................................H.H.H.H.H.H.",
        "....................................................HHHHHHHHHHHH",
        "....................................................HNHHHNHHHNHH",
        "....................................................HHHHHHHHHHHH",
        "....................................................HHHHHHHHHHHH",
        "....................................................HHHHHHHHHHHH",
        "....................................................HNHHHNHHHNHH",
        "....................................................HHHHHHHHHHHH",
        "....................................................HHHHHHHHHHHH",
        "....................................................HHHHHHHHHHHH",
        "................................................................",
        "................................................................",
    };
    StageSettings(stage, "Castle Keep");
    stage.m_vCharaPalette.push_back(GoalDef(0, 0));
    return Place(stage, common, kMap, &kBackdrop);
}

// Challenge course 1, three parts chained by the stage-clear command's
// "next numbered stage": each part's flag names no file, and the player
// takes the course's next numbered file ("c01-2" after "c01-1").
//
// Part 1, "Trial: Dash" (120 seconds): coins, two slimes and two pits, each
// pit clear of the brick ledges over the road, so a full jump crosses it; the
// flag leads on to the next part.
bool BuildTrialDash(cStage& stage, const cDefSet& common)
{
    static const char* const kMap[] = {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "..........o.o.o...............o.o.o.....",
        "........................................",
        ".........BBBBBBB.............BBBBBBB....",
        "........................................",
        ".@...o.o.......s.....o.o.......s......g.",
        "=================..======..=============",
        "#################..######..#############",
    };
    StageSettings(stage, "Trial: Dash");
    TimeLimit(stage, 120);
    stage.m_vCharaPalette.push_back(GoalDef(0, 0)); // the next numbered stage: "c01-2"
    return Place(stage, common, kMap);
}

// Part 2, "Trial: Leap" (120 seconds): a spring up to a ledge of coins just
// to its right, a frog by a gem, a pit a jump crosses with a lift high over it,
// and a cannon on a pillar; the flag leads on to the last part.
bool BuildTrialLeap(cStage& stage, const cDefSet& common)
{
    static const char* const kMap[] = {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        ".........ooo............................",
        ".........BBB............................",
        "..................p.....................",
        "....................ooo.................",
        "..........................c.............",
        ".........................SSS............",
        ".@.........fd............SSS...m......g.",
        "=======J===========..===================",
        "###################..###################",
    };
    StageSettings(stage, "Trial: Leap");
    TimeLimit(stage, 120);
    stage.m_vCharaPalette.push_back(GoalDef(0, 0)); // the next numbered stage: "c01-3"
    return Place(stage, common, kMap);
}

// Part 3, "Trial: Sprint" (90 seconds): a short run over brick steps with
// coins, a slime and a mushroom, one pit, and the flag that ends the course.
bool BuildTrialSprint(cStage& stage, const cDefSet& common)
{
    static const char* const kMap[] = {
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
        "..............ooo.......................",
        "........................................",
        "..........o...BBB...o.o.o...............",
        ".@....o.o.o.s............m........U..g..",
        "======================..================",
        "######################..################",
    };
    StageSettings(stage, "Trial: Sprint");
    TimeLimit(stage, 90);
    stage.m_vCharaPalette.push_back(GoalDef(3, 0)); // no next stage: the course ends
    return Place(stage, common, kMap);
}

} // namespace

const tDemoStage kDemoStages[kStoryStages + kCourseParts] = {
    {"data\\stg4\\Meadow.stg4", BuildMeadow},
    {"data\\stg4\\Hills.stg4", BuildHills},
    {"data\\stg4\\Castle.stg4", BuildCastle},
    {"data\\stg4\\c01-1.stg4", BuildTrialDash},
    {"data\\stg4\\c01-2.stg4", BuildTrialLeap},
    {"data\\stg4\\c01-3.stg4", BuildTrialSprint},
};

bool WriteStageList(const tDemoStage* pStages, size_t nStages)
{
    cDefSet common;
    BuildCommonPalette(common);
    bool bOk = true;
    for (size_t i = 0; i < nStages; ++i) {
        const tDemoStage& s = pStages[i];
        cStage stage;
        // Saving checks each link against the palettes: the common palette
        // and, as the running stage, this one.
        cPaletteScope scope(&common, &stage);
        if (!s.fnBuild(stage, common)) {
            bOk = false;
            continue;
        }
        char szFile[64];
        bOk = WriteProjectRecord(StageFileOnDisk(s.szFile, szFile, int(sizeof szFile)), stage) && bOk;
    }
    return bOk;
}

bool WriteStages() { return WriteStageList(kDemoStages, std::size(kDemoStages)); }
