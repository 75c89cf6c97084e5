#include "objects/BoxSettings.h"

#include "base/Trunc.h"

void PlaceArea(cHitArea& area, const cBoxSize& size, int32_t nBoxOffX, int32_t nBoxOffY)
{
    const int32_t w = size.m_nWidth;
    const int32_t h = size.m_nHeight;
    area.m_nOffX = area.m_nBaseOffX = WrapInt32(int64_t{16} - nBoxOffX - (w >> 1));
    area.m_nOffY = area.m_nBaseOffY = size.m_bBottom ? WrapInt32(int64_t{32} - nBoxOffY - h)
                                                     : WrapInt32(int64_t{16} - nBoxOffY - (h >> 1));
    area.m_nWidth = area.m_nBaseWidth = w;
    area.m_nHeight = area.m_nBaseHeight = h;
}

void PlaceHitRangeArea(cHitArea& area, const cStage& stage, int32_t nChoice, int32_t bHero, int32_t bFlying,
                       int32_t nBoxOffX, int32_t nBoxOffY)
{
    switch (nChoice) {
    case 0:
        PlaceArea(area, bHero ? HeroHitRange(stage, bFlying) : CharaHitRange(stage, bFlying), nBoxOffX, nBoxOffY);
        break;
    case 1: PlaceArea(area, bHero ? HeroShotRange(stage) : CharaShotRange(stage), nBoxOffX, nBoxOffY); break;
    case 2: PlaceArea(area, ShotVsCharaRange(stage, bHero), nBoxOffX, nBoxOffY); break;
    case 3: PlaceArea(area, cBoxSize{32, 32, 0}, nBoxOffX, nBoxOffY); break;
    default: break;
    }
}
