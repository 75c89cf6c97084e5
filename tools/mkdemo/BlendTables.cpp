#include "Palette.h"

#include "DemoFile.h"
#include "app/SceneManager.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kVariants = 24;

uint32_t Pack(const tRgb& c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }
int Channel(uint32_t c, int nShift) { return int(c >> nShift & 0xFF); }

// Half of each channel of two colours, rounded up.
uint32_t HalfMix(uint32_t a, uint32_t b)
{
    uint32_t m = 0;
    for (int nShift : {16, 8, 0}) m |= uint32_t((Channel(a, nShift) + Channel(b, nShift) + 1) / 2) << nShift;
    return m;
}

int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int nShift : {16, 8, 0}) {
        int e = Channel(a, nShift) - Channel(b, nShift);
        d += e * e;
    }
    return d;
}

// A blend never lands on the transparent colour or on the cycle ramps, whose
// colours change while the game runs.
bool IsBlendTarget(int i) { return i != kClear && (i < Cycle(0, 0) || i > Cycle(7, 3)); }

} // namespace

bool WriteBlendTables()
{
    uint32_t aBase[256];
    for (int i = 0; i < 256; ++i) aBase[i] = Pack(DemoPalette()[i]);
    // Variants 0-11 hold the same colours in other places: their nearest
    // colours are found once.
    std::vector<uint32_t> vLastTargets;
    std::unordered_map<uint32_t, uint32_t> nearest; // mixed colour -> nearest target colour
    std::vector<uint8_t> vTable(256 * 256);
    bool bOk = true;
    for (int n = 0; n < kVariants; ++n) {
        uint32_t aPal[256];
        std::copy(aBase, aBase + 256, aPal);
        ApplyPaletteVariant(aPal, n);
        std::unordered_map<uint32_t, uint8_t> firstIndex; // a colour's lowest target entry
        std::vector<uint32_t> vTargets;
        for (int i = 0; i < 256; ++i)
            if (IsBlendTarget(i) && firstIndex.emplace(aPal[i], uint8_t(i)).second) vTargets.push_back(aPal[i]);
        std::sort(vTargets.begin(), vTargets.end());
        if (vTargets != vLastTargets) {
            nearest.clear();
            vLastTargets = vTargets;
        }
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                if (a == b) {
                    vTable[size_t(a) * 256 + b] = uint8_t(a); // a colour over itself stays
                    continue;
                }
                const uint32_t mix = HalfMix(aPal[a], aPal[b]);
                auto it = nearest.find(mix);
                if (it == nearest.end()) {
                    uint32_t best = vTargets.front();
                    for (uint32_t c : vTargets)
                        if (Distance(mix, c) < Distance(mix, best)) best = c;
                    it = nearest.emplace(mix, best).first;
                }
                vTable[size_t(a) * 256 + b] = firstIndex[it->second];
            }
        }
        char szName[32];
        std::snprintf(szName, sizeof szName, "bmp\\hbt\\hbt%02d.dat", n);
        bOk = WriteDemoFile(szName, vTable.data(), vTable.size()) && bOk;
    }
    return bOk;
}
