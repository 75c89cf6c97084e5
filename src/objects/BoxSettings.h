// The running stage's box settings (in dots) as the objects read them: the
// hero's body boxes, hit ranges, item box and overlay, the same boxes of the
// other characters, and the shot-versus-character ranges of shots. The stage
// record keeps them as runs of plain members; which member holds which box is
// decided here, in one place, in the order the stage lists them.
#pragma once
#include <cstdint>

#include "objects/HitArea.h"
#include "stagedata/Stage.h"

// A box inside the object's 32-dot cell: its size, and whether it stands on
// the cell's bottom (else it is centred).
struct cBoxSize {
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_bBottom = 0;
};

// Body box of a walking (pose 1) or flying (pose 2) hero.
inline cBoxSize HeroBodyBox(const cStage& s, int32_t bFlying)
{
    return bFlying ? cBoxSize{s.m_nHeroBox[2], s.m_nHeroBox[3], s.m_bHeroBoxBottom[1]}
                   : cBoxSize{s.m_nHeroBox[0], s.m_nHeroBox[1], s.m_bHeroBoxBottom[0]};
}

// Character hit range of a walking or a flying hero.
inline cBoxSize HeroHitRange(const cStage& s, int32_t bFlying)
{
    return bFlying ? cBoxSize{s.m_nHeroJudge[2], s.m_nHeroJudge[3], s.m_nHeroJudgeSet[1]}
                   : cBoxSize{s.m_nHeroJudge[0], s.m_nHeroJudge[1], s.m_nHeroJudgeSet[0]};
}

// The hero's character-versus-shot range, centred.
inline cBoxSize HeroShotRange(const cStage& s) { return {s.m_nHeroJudge[4], s.m_nHeroJudge[5], 0}; }

// The hero's item pick-up box, centred.
inline cBoxSize HeroItemBox(const cStage& s) { return {s.m_nHeroJudge[6], s.m_nHeroJudge[7], 0}; }

// Overlay of the hero's boxes, n = 0 body box, 1 character hit area, 2 shot
// hit area, 3 item box: mode (0 not drawn, 1 filled, 2 frame) and colour number 0..7.
inline int32_t HeroOverlayMode(const cStage& s, int32_t n) { return s.m_nOverlay[n & 3]; }
inline int32_t HeroOverlayColour(const cStage& s, int32_t n) { return s.m_nOverlay[4 + (n & 3)]; }

// Body box of a walking or flying character other than a hero.
inline cBoxSize CharaBodyBox(const cStage& s, int32_t bFlying)
{
    return bFlying ? cBoxSize{s.m_nCharaArea[2], s.m_nCharaArea[3], s.m_nCharaArea[11]}
                   : cBoxSize{s.m_nCharaArea[0], s.m_nCharaArea[1], s.m_nCharaArea[10]};
}

// Character hit range of a walking or flying character other than a hero.
inline cBoxSize CharaHitRange(const cStage& s, int32_t bFlying)
{
    return bFlying ? cBoxSize{s.m_nCharaArea[6], s.m_nCharaArea[7], s.m_nCharaArea[13]}
                   : cBoxSize{s.m_nCharaArea[4], s.m_nCharaArea[5], s.m_nCharaArea[12]};
}

// Character-versus-shot range of the other characters, centred.
inline cBoxSize CharaShotRange(const cStage& s) { return {s.m_nCharaArea[8], s.m_nCharaArea[9], 0}; }

// Shot-versus-character range of the shots of heroes (bHero) or of the other characters.
inline cBoxSize ShotVsCharaRange(const cStage& s, int32_t bHero)
{
    return bHero ? cBoxSize{s.m_nShotBox[0], s.m_nShotBox[1], 0} : cBoxSize{s.m_nShotBox[2], s.m_nShotBox[3], 0};
}

// Hit box of an item, centred in its 32-dot cell.
inline cBoxSize ItemHitBox(const cStage& s) { return {s.m_nItemBox[0], s.m_nItemBox[1], 0}; }

// An area of the given size placed in the 32-dot cell, its offsets relative to
// the box at (nBoxOffX, nBoxOffY): centred across, standing on the cell's
// bottom or centred down; the copy at scale 1 alike.
void PlaceArea(cHitArea& area, const cBoxSize& size, int32_t nBoxOffX, int32_t nBoxOffY);

// A character hit area by the definition's hit-range choice: 0 the character
// hit range of the fly state, 1 the character-versus-shot range, 2 the
// shot-versus-character range, 3 the 32-dot cell; from the heroes' settings or
// the other characters'. A choice outside 0..3 leaves the area as it is.
void PlaceHitRangeArea(cHitArea& area, const cStage& stage, int32_t nChoice, int32_t bHero, int32_t bFlying,
                       int32_t nBoxOffX, int32_t nBoxOffY);
