// Drawing a character: the frame (base sequence or a flow's animation over
// it), the sheet and cell of its graphic, and one of 17 draw modes chosen by
// the kind of the character effect that runs on it. Also the dying display,
// the HP and SP gauges above characters, small icons of any sheet, and the
// search of characters by id.
//
// Every draw also runs what play depends on (the animation ticks, the effect's
// step and its end, the death display's frames), so a null target runs the
// same updates without touching pixels.
#pragma once
#include <cstdint>

struct DDSURFACEDATA;
class cCharaBase;
class cCharaEffect;
class cPlayWorld;
class cStageObj;

// One draw's choice of pictures.
struct cSheetCell {
    // Primary and secondary record of the own facing, then of the opposite one.
    DDSURFACEDATA* m_pSurface[4] = {nullptr, nullptr, nullptr, nullptr};
    // The own and opposite records that stretched drawing reads.
    DDSURFACEDATA* m_pStretch[2] = {nullptr, nullptr};
    int32_t m_bColour = 0;
    int32_t m_aColour[2] = {0, 0}; // draw colour, colour operation
    int32_t m_bOwnScale = 0;       // the sheet has its own scale
    int32_t m_nOwnScale = 1;
    int32_t m_nSrcX = 0;
    int32_t m_nSrcY = 0;
};

// Sheet kinds.
constexpr int32_t kSheetBlock = 0;
constexpr int32_t kSheetChara = 1;
constexpr int32_t kSheetItem = 2;
constexpr int32_t kSheetShot = 3;
constexpr int32_t kSheetExtra = 4; // characters: the bitmap database's sheets; icons: sword types

// Picks the overlay sheet and the work surfaces for the back end (the play
// scene's initialisation): bVideoStretch is "DD_VideoStretch" under DirectDraw.
void SelectSheetSurfaces(int32_t bVideoStretch);
// "DD_VideoStretch" as the last SelectSheetSurfaces took it (0 under Direct3D).
int32_t SheetVideoStretch();

// Fills the selection for graphic g of a sheet kind; type 1 is a facing object
// (a character), 2 an item; nFacing 1 right, 0 left.
void SelectSheet(cSheetCell& sel, int32_t nType, int32_t nKind, int32_t g, int32_t nBase, int32_t nFacing,
                 int32_t nFrame);

// A graphic of any sheet at 16 x 16, top-left at (x, y), transparent.
void DrawSmallIcon(DDSURFACEDATA* lpTarget, int32_t x, int32_t y, int32_t nKind, int32_t g, int32_t nFrame);

// The first hero with the id, else the first character with it, else none
// (the play's block rules have their own search of the characters alone).
cCharaBase* FindCharaOrHeroById(cPlayWorld& world, int32_t nId);

// How a character effect advances one drawn frame (the effects' run-time
// registers it): 1 when it has ended. Without one every effect ends at its
// first step and the report log says so.
using tCharaEffectStep = int32_t (*)(cCharaEffect& effect);
void SetCharaEffectStep(tCharaEffectStep fn);
int32_t StepCharaEffect(cCharaEffect& effect);

// Entry n of the blinking colour table (renewed every frame by the menu
// colour animation, which lives with the application): draw colour and colour
// operation; 0 when there is no such entry. The play scene registers it.
using tBlinkColour = int32_t (*)(int32_t n, int32_t& nColour, int32_t& nOp);
void SetBlinkColourSource(tBlinkColour fn);

// The kind of the effect that runs on the character, 0 for none.
int32_t CharaEffectKind(const cCharaBase& chara);

// The colour of the gauges (entries 2 and 3 of the status bar decide "low").
// Implemented with the project's system record.
int32_t GaugeIsLow(int32_t bSp, int32_t nValue, int32_t nMax);
