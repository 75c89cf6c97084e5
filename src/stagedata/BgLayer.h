// One background layer of a stage: a picture tiled behind (or between) the
// play screen's layers, or a fill colour.
#pragma once
#include <cstdint>
#include <string>

#include "base/DataRec.h"

class cBgLayer : public cDataRec {
public:
    cBgLayer();
    cBgLayer(const cBgLayer& other) = default;
    cBgLayer& operator=(const cBgLayer& other) = default;
    ~cBgLayer() override = default;

    void SetupMembers(int32_t nVersion) override;
    void SetDefaults();

    int32_t m_bShown = 1;     // from 62
    int32_t m_bFill = 0;      // fill the screen with the fill colour instead
    int32_t m_nFillColour = 16;
    int32_t m_nDepthKey = 0;  // drawn by the background pass of this key
    double m_dFactorX = 0.1;  // from 61: parallax factor, or auto-scroll speed
    double m_dFactorY = 0.1;  // from 61
    int32_t m_bAutoScrollX = 0; // from 61
    int32_t m_bAutoScrollY = 0; // from 61
    std::string m_strPicture;
    double m_dOffsetX = 0; // from 62: current auto-scroll offset
    double m_dOffsetY = 0; // from 62
};
