// A small play world for object tests: a stage of W x H cells with its
// block-map margin and scroll axes laid out as the stage set-up lays them out.
#pragma once
#include <bit>
#include <cstdint>

#include "objects/PlayWorld.h"
#include "stagedata/Stage.h"

struct cObjTestWorld {
    cStage stage;
    cPlayWorld world;

    // Stage of nWidth x nHeight cells; gravity G per frame squared.
    cObjTestWorld(int32_t nWidth = 20, int32_t nHeight = 15, int32_t nSpeedLevel = 1, double dGravity = 0.4)
    {
        stage.m_nWidth = nWidth;
        stage.m_nHeight = nHeight;
        stage.m_dGravity = dGravity;
        stage.SetSpeedLevel(nSpeedLevel);
        world.m_pStage = &stage;
        // Row stride 2^k, k the bit length of width + 19.
        const int32_t k = static_cast<int32_t>(std::bit_width(static_cast<uint32_t>(nWidth + 19)));
        cScrollAxis& ax = world.m_ScrollX;
        ax.m_nBaseFirst = 320;
        ax.m_nBaseLast = (nWidth + 10) * 32;
        ax.m_nOuterBound = nWidth * 32 + 640;
        ax.m_nExtent = nWidth + 20;
        ax.m_nStride = 1 << k;
        ax.m_nShift = k;
        ax.SetLimits(0, 0, 0, 0);
        cScrollAxis& ay = world.m_ScrollY;
        ay.m_nBaseFirst = 320;
        ay.m_nBaseLast = (nHeight + 10) * 32;
        ay.m_nOuterBound = nHeight * 32 + 640;
        ay.m_nExtent = nHeight + 20;
        ay.m_nStride = nHeight + 20;
        ay.m_nShift = 0;
        ay.SetLimits(0, 0, 0, 0);
        world.m_BlockMap.assign(static_cast<size_t>((nHeight + 20) << k), cBlockCell{});
        for (cBlockCell& cell : world.m_BlockMap) cell.m_nHitType = 0;
    }

    // A solid block (hit type 1) of group nGroup at a cell of the map (margins included).
    void PutBlock(int32_t nColumn, int32_t nRow, int8_t nGroup = -1, int8_t nHitType = 1)
    {
        cBlockCell& cell = world.m_BlockMap.At(world.CellIndex(nColumn, nRow));
        cell.m_nGraphic = 1;
        cell.m_nHitType = nHitType;
        cell.m_nGroup = nGroup;
    }
};
