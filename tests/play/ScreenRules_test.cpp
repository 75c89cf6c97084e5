// Rules on the demo's screen rule stages (tools/mkdemo/ScreenRuleStages.cpp),
// played by the headless runner as stages given at start: the death display,
// hits credited to a summoner or a shooter, the icons of carried items, the
// pick-up pop-up and the gauges over characters, and the hero's square and
// closed sights. Every stage fades in for 10 frames and shows its start
// caption for 80: play starts at frame 90, the watch line of frame n holds
// the state after frame n - 1, and the play screen is drawn once in every
// frame from frame 0, so frame f is the (f + 1)-th drawing. The speed level
// is 10: 10 sub-steps a frame, a wait of t tenths lasts t x 6 x 10 passes.
// TARNWICK_UPDATE_GOLDEN=1 rewrites the goldens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "WatchFile.h"
#include "base/Trunc.h"
#include "platform/image.h"
#include "project/PathTable.h"
#include "project/SystemData.h"
#include "support/Command.h"
#include "support/Golden.h"
#include "support/TestEnv.h"

using tw_test::CommandOutput;
using tw_test::JsonField;
using watch_test::ReadWatch;
using watch_test::tObj;
using watch_test::tWatch;

namespace {

class ScreenRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string strOut = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + m_folder.Path() + " 2>&1");
        ASSERT_TRUE(m_folder.Exists("data/System.dat")) << strOut;
        UseDrawingMode(true);
    }

    // "System.ini" of the demo with the drawing mode of the run: Direct3D
    // 32-bit in a window, or DirectDraw 16-bit full screen.
    void UseDrawingMode(bool bD3D)
    {
        m_folder.WriteFile("System.ini", tw_test::DrawingModeIni(bD3D));
    }

    // The demo's system record with fnChange applied.
    void ChangeSystem(const std::function<void(cSystemData&)>& fnChange)
    {
        cSystemData sys;
        ASSERT_EQ(sys.LoadFile(GetPath(PATH_SYSTEM)), 1);
        fnChange(sys);
        ASSERT_EQ(sys.SaveFile(GetPath(PATH_SYSTEM)), 1);
    }

    // The stage data\stg4\<szStage>.stg4 for nFrames; the runner's report. With
    // pWatch, the watch file's lines; each frame of vShots drawn to
    // <folder>/<szStage>_<frame>.png.
    std::string Play(const char* szStage, int nFrames, std::vector<tWatch>* pWatch = nullptr,
                     const std::vector<int>& vShots = {})
    {
        std::string strExtra;
        const std::string strWatch = m_folder.Path() + "/watch.txt";
        if (pWatch) strExtra += " --watch " + strWatch;
        for (int f : vShots) strExtra += " --shot " + std::to_string(f) + ":" + ShotPath(szStage, f);
        const std::string strJson =
            CommandOutput(std::string(TARNWICK_RUN) + " " + m_folder.Path() + " --stage data\\\\stg4\\\\" + szStage +
                          ".stg4 --frames " + std::to_string(nFrames) + strExtra + " 2>/dev/null");
        if (pWatch) {
            *pWatch = ReadWatch(strWatch);
            EXPECT_EQ(pWatch->size(), size_t(nFrames)) << strJson;
        }
        return strJson;
    }

    std::string ShotPath(const char* szStage, int nFrame) const
    {
        return m_folder.Path() + "/" + szStage + "_" + std::to_string(nFrame) + ".png";
    }

    platform::tImage Shot(const char* szStage, int nFrame) const
    {
        return tw_test::ReadPng(ShotPath(szStage, nFrame));
    }

    // A picture of the demo's game folder.
    static platform::tImage Picture(const char* szFile)
    {
        platform::tImage img;
        EXPECT_TRUE(platform::LoadImageFile(szFile, img)) << szFile;
        return img;
    }

    tw_test::cTempGameFolder m_folder;
};

// The sound effects of the runner's report: [frame, entry] pairs.
std::vector<std::pair<int, int>> Sounds(const std::string& strJson)
{
    std::vector<std::pair<int, int>> v;
    const std::string strKey = "\"sounds\":[";
    size_t n = strJson.find(strKey);
    if (n == std::string::npos) {
        ADD_FAILURE() << "no sounds in " << strJson;
        return v;
    }
    n += strKey.size();
    while (n < strJson.size() && strJson[n] == '[') {
        const char* p = strJson.c_str() + n + 1;
        char* pEnd = nullptr;
        const long nFrame = std::strtol(p, &pEnd, 10);
        const long nEntry = std::strtol(pEnd + 1, &pEnd, 10);
        v.emplace_back(int(nFrame), int(nEntry));
        n = size_t(pEnd - strJson.c_str()) + 1; // past "]"
        if (n < strJson.size() && strJson[n] == ',') ++n;
    }
    return v;
}

const tObj* FindChara(const tWatch& w, int nId)
{
    for (const tObj& o : w.vCharas)
        if (o.nId == nId) return &o;
    return nullptr;
}

uint32_t Rgb(uint32_t n) { return n & 0xFFFFFFu; }

struct tRect {
    int x, y, w, h;
    bool Has(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// What a frame of ShowcaseIcons must show over the plain stage: the
// rectangles in which it may differ, each of which must differ somewhere,
// and the pixels it must hold exactly (from a picture's blit).
struct tExpect {
    std::vector<tRect> vRects;
    std::vector<std::pair<std::pair<int, int>, uint32_t>> vExact; // ((x, y), 0xRRGGBB)
    // Rectangles whose drawn pixels take their colours from a picture's area.
    std::vector<std::pair<tRect, std::set<uint32_t>>> vColours;
};

// The change drawn in drawing k (k = 1 at frame 162) of a change of
// nDelta of nMax: frames left from 120, drained while 60 or more.
int Change(int nDelta, int nMax, int k)
{
    double c = double(nDelta) * 50 / nMax;
    const double dDrain = c / 60;
    int nFrames = 120;
    for (int i = 1; i < k; ++i) {
        --nFrames;
        if (nFrames >= 60) c -= dDrain;
        else c = 0.0;
    }
    return TruncToInt(c);
}

// Frame nFrame of ShowcaseIcons (on) against the plain stage: what differs
// lies in the rectangles, each rectangle differs somewhere, and the pixels
// hold what they must.
void Check(int nFrame, const tExpect& e, const platform::tImage& on, const platform::tImage& plain)
{
    SCOPED_TRACE("frame " + std::to_string(nFrame));
    ASSERT_EQ(on.nWidth, 640);
    ASSERT_EQ(plain.nWidth, 640);
    std::vector<int> vDiffers(e.vRects.size(), 0);
    int nStray = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (on.At(x, y) == plain.At(x, y)) continue;
            bool bInside = false;
            for (size_t r = 0; r < e.vRects.size(); ++r)
                if (e.vRects[r].Has(x, y)) {
                    ++vDiffers[r];
                    bInside = true;
                }
            if (!bInside && ++nStray <= 5) ADD_FAILURE() << "(" << x << ", " << y << ") differs";
        }
    EXPECT_EQ(nStray, 0);
    for (size_t r = 0; r < e.vRects.size(); ++r)
        EXPECT_GT(vDiffers[r], 0) << "nothing drawn at (" << e.vRects[r].x << ", " << e.vRects[r].y << ")";
    int nWrong = 0;
    for (const auto& [rect, colours] : e.vColours)
        for (int y = rect.y; y < rect.y + rect.h; ++y)
            for (int x = rect.x; x < rect.x + rect.w; ++x)
                if (on.At(x, y) != plain.At(x, y) && !colours.count(Rgb(on.At(x, y))) && ++nWrong <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << Rgb(on.At(x, y))
                                  << " is not of the sheet";
    for (const auto& [xy, nRgb] : e.vExact)
        if (Rgb(on.At(xy.first, xy.second)) != nRgb && ++nWrong <= 5)
            ADD_FAILURE() << "(" << xy.first << ", " << xy.second << ") is " << std::hex
                          << Rgb(on.At(xy.first, xy.second)) << ", not " << nRgb;
    EXPECT_EQ(nWrong, 0);
}

} // namespace

// The death display. After a second (600 passes) the ghost's flow sets its
// own HP to 0: the command runs in the first sub-step of frame 150 and the
// flow pass reports the ghost finished. After two seconds the elder's flow
// targets the mushroom (frame 210, sub-step 1) and sets its HP to 0 in the
// next pass; the status change makes the death-by-status check defeat it in
// sub-step 2. Both die with the burst effect (slots: 5 tenths, from 0 to 32),
// stepped once a drawing by 32 / (5 x 6) until its value passes 32: in
// doubles the 31st step ends it, so a dying character's display ends in the
// 31st drawing from its death, the drawing of frame D + 30, which removes it.
// With the project's death-display switch on, each stays in the list, HP 0,
// in the watch lines D + 1 to D + 30, gone from D + 31, and system sound 9
// plays on its death frame; with it off, each is gone from line D + 1 and no
// sound 9 plays.
TEST_F(ScreenRulesTest, TheDeathDisplaySwitchKeepsTheDyingUntilTheirEffectEnds)
{
    int nSteps = 0;
    for (double v = 0; v <= 32; v += 32.0 / (5 * 6)) ++nSteps;
    ASSERT_EQ(nSteps, 31);
    const struct {
        const char* szName;
        int nIndex; // in the stage's list: ghost, mushroom, elder
        int nDeath;
    } kDying[] = {{"ghost", 0, 150}, {"mushroom", 1, 210}};

    for (int32_t bDisplay : {0, 1}) {
        SCOPED_TRACE(bDisplay ? "m_DeathDisplay = 1" : "m_DeathDisplay = 0");
        ChangeSystem([&](cSystemData& sys) { sys.m_DeathDisplay = bDisplay; });
        std::vector<tWatch> v;
        const std::string strJson = Play("RuleDeath", 260, &v);
        ASSERT_EQ(v.size(), 260u);
        ASSERT_EQ(v[90].vCharas.size(), 3u);
        std::vector<int> vNines;
        for (const auto& [nFrame, nEntry] : Sounds(strJson))
            if (nEntry == 9) vNines.push_back(nFrame);
        const std::vector<int> vWant = bDisplay ? std::vector<int>{150, 210} : std::vector<int>{};
        EXPECT_EQ(vNines, vWant) << strJson;

        for (const auto& d : kDying) {
            SCOPED_TRACE(d.szName);
            const int nId = v[90].vCharas[size_t(d.nIndex)].nId;
            const tObj* pAlive = FindChara(v[d.nDeath], nId);
            ASSERT_NE(pAlive, nullptr);
            EXPECT_EQ(pAlive->nHp, 100);
            const int nGoneFrom = bDisplay ? d.nDeath + nSteps : d.nDeath + 1;
            for (int f = d.nDeath + 1; f < nGoneFrom; ++f) {
                const tObj* p = FindChara(v[size_t(f)], nId);
                ASSERT_NE(p, nullptr) << "line " << f;
                EXPECT_EQ(p->nHp, 0) << "line " << f;
            }
            EXPECT_EQ(FindChara(v[size_t(nGoneFrom)], nId), nullptr) << "line " << nGoneFrom;
        }
    }
}

// Hits credited to a summoner or a shooter. The target's damage and impact
// flows keep their partner's ID in S1 and S2; the credited character's
// trigger 18 and 19 flows of flow ID 5 keep theirs (the target, 3) in S3 and
// S4, and its flows of flow ID 6 would set S5; the hero shows S1 .. S5 as the
// score's digits. A darter (ID 1) summoned by the caller (ID 2) with the
// summon's switch on acts for the caller: the target's triggers 1 and 2 name
// the caller, and the caller's triggers 18 and 19 fire with the target and
// the summon's flow ID 5 (the ID 6 flows are passed over). Without the
// switch they name the darter and nothing fires on the caller. A shot names
// its thrower (ID 1) either way; with its switch the thrower's triggers 18
// and 19 fire as the caller's did.
TEST_F(ScreenRulesTest, AHitCreditedToASummonerOrAShooterFiresTheirTriggers)
{
    const struct {
        const char* szStage;
        const char* szScore;
    } kCases[] = {
        {"RuleCreditBody", "223300"},
        {"RuleCreditBodyOff", "110000"},
        {"RuleCreditShot", "113300"},
        {"RuleCreditShotOff", "110000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.szStage);
        const std::string strJson = Play(c.szStage, 200);
        EXPECT_EQ(JsonField(strJson, "score"), c.szScore) << strJson;
    }
}

// The icons of carried items, the pick-up pop-up and the gauges, on
// ShowcaseIcons against ShowcaseIconsPlain (the same stage with nothing
// carried and no gauge flows), drawn in Direct3D 32-bit, where a blit copies
// a picture's colours exactly. The project's gauges read low at 33 per cent.
//
// Icons: a carrier's counter counts its drawings and shows the icon in the
// 64th to 95th of every 96: frames 63 to 94 and 159 to 190; not at frame 158.
// Each is 16 x 16 at (left + (32 >> 1) - (32 >> 2), top - (32 >> 1)) =
// (32 column + 8, 32 row - 16) over carriers on row 5: y 144, x 104, 200,
// 296, 392, 488 and, for the giver at column 18, 584. The item sheet's icons
// (the gem, graphic 1, and the giver's heart, 2) are plain blits of the
// small-item picture's 16 x 16 at (g / 15 x 32, g % 15 x 16): (0, 16) and
// (0, 32); the others are stretched from the block, character and shot
// sheets and the stage's own bitmap.
//
// After 1.2 s (720 passes) the giver sets its HP to 0, the gauge flyers run
// their commands, in the first sub-step of frame 162. The giver's heart goes
// to the hero: its pop-up, the small-item picture's cell (0, 2 x 16), is
// placed above the hero standing at column 2 of row 11, at (64 + 32 / 2 -
// 16 / 2, 352 - 16) = (72, 336), and rises (30 - t) >> 2 dots with t = 29 in
// the drawing of frame 162, 29 - (f - 162) in frame f. The gauges: 50 x 2 at
// (left + 16 - 25, top - 3) for HP and top - 7 for SP, flyers on row 9
// (top 288) at columns 4, 9 and 14 (x 119, 279, 439). The accessory picture
// is 224 high (above 208): base row 208, step 2. Empty gauge from row 208,
// the filled length (value x 50 / maximum) from 210, or 212 when low; a gain
// of trunc(c) dots ending at the filled length from 216, a loss starting
// there from 214; c is the change x 50 / maximum, less a 60th of it in each
// drawing but the first.
TEST_F(ScreenRulesTest, CarriedItemIconsPopUpAndGaugesAreDrawnWhereTheRulesPlaceThem)
{
    ChangeSystem([](cSystemData& sys) {
        for (size_t i : {2u, 3u}) {
            sys.m_DisplayItems.At(i).m_Threshold = 33;
            sys.m_DisplayItems.At(i).m_ThresholdPercent = 1;
        }
    });
    // Frame 158, the 63rd drawing of its cycle, shows nothing more; 159 the
    // icons alone; 175 all; 191 the pop-up's last drawing; 192 no pop-up.
    const std::vector<int> kFrames = {158, 159, 175, 191, 192};
    std::vector<tWatch> v;
    Play("ShowcaseIcons", 193, &v, kFrames);
    Play("ShowcaseIconsPlain", 193, nullptr, kFrames);
    // The watch agrees on the frame of the commands: HP unchanged in line 162, changed in 163.
    ASSERT_EQ(v.size(), 193u);
    ASSERT_EQ(v[90].vCharas.size(), 9u);
    EXPECT_EQ(v[162].vCharas.size(), 9u);
    EXPECT_EQ(v[163].vCharas.size(), 8u); // the giver is gone
    const int kGaugedHp[3] = {80, 70, 20};
    for (int i = 0; i < 3; ++i) {
        const int nId = v[90].vCharas[size_t(6 + i)].nId;
        ASSERT_NE(FindChara(v[162], nId), nullptr);
        EXPECT_EQ(FindChara(v[162], nId)->nHp, 100);
        ASSERT_NE(FindChara(v[163], nId), nullptr);
        EXPECT_EQ(FindChara(v[163], nId)->nHp, kGaugedHp[i]);
    }

    const platform::tImage mini = Picture("bmp\\Item_Mini.bmp");
    const platform::tImage acc = Picture("bmp\\Accessory.bmp");
    ASSERT_EQ(acc.nHeight, 224);

    // An area of a picture (its drawn pixels; 32 x 32 unless said) stretched
    // to 16 x 16 at (x, y): only its colours are drawn.
    auto Stretched = [](tExpect& e, int x, int y, const char* szFile, int sx, int sy, int sw = 32, int sh = 32) {
        e.vRects.push_back({x, y, 16, 16});
        const platform::tImage pic = Picture(szFile);
        std::set<uint32_t> colours;
        for (int j = sy; j < sy + sh; ++j)
            for (int i = sx; i < sx + sw; ++i)
                if (pic.vIndices[size_t(j) * size_t(pic.nWidth) + size_t(i)]) colours.insert(Rgb(pic.At(i, j)));
        e.vColours.push_back({{x, y, 16, 16}, colours});
    };
    auto BlitMini = [&](tExpect& e, const platform::tImage& plain, int x, int y, int sx, int sy) {
        e.vRects.push_back({x, y, 16, 16});
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                const size_t n = size_t(sy + j) * size_t(mini.nWidth) + size_t(sx + i);
                // Index 0 is the transparent colour: the stage shows through.
                const uint32_t nRgb = mini.vIndices[n] ? Rgb(mini.vPixels[n]) : Rgb(plain.At(x + i, y + j));
                e.vExact.push_back({{x + i, y + j}, nRgb});
            }
    };
    // The block sheet's question block (graphic 5) at (5 / 15 x 32, 5 % 15 x
    // 32); the first character sheet's slime (graphic 2), cell 0, at (0, 2 x
    // 32); the shot work sheet's star (graphic 4) at (0, 4 x 32), which holds
    // the shot picture's cell (0, 4 x 16) at (8, 8); the stage's own bitmap 1
    // ("Cast", cells of 32), surface 4 x 1 - 2 (its second plain copy), cell 0
    // at (0, 0).
    auto Icons = [&](tExpect& e, const platform::tImage& plain, bool bGiver) {
        Stretched(e, 104, 144, "bmp\\Block.bmp", 0, 160);
        Stretched(e, 200, 144, "bmp\\Character1.bmp", 0, 64);
        BlitMini(e, plain, 296, 144, 0, 16);
        Stretched(e, 392, 144, "bmp\\Shot.bmp", 0, 64, 16, 16);
        Stretched(e, 488, 144, "bmp\\chara_sp\\Cast.bmp", 0, 0);
        if (bGiver) BlitMini(e, plain, 584, 144, 0, 32);
    };
    // A gauge of 50 x 2 at (x, y) from column sx: the filled length, its row
    // and the change drawn (gain > 0, loss < 0, in dots).
    auto Gauge = [&](tExpect& e, int x, int y, int sx, int nLen, bool bLow, int nChange) {
        e.vRects.push_back({x, y, 50, 2});
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 50; ++i) {
                int nRow = 208, nSrc = sx + i;
                if (i < nLen) nRow = bLow ? 212 : 210;
                if (nChange > 0 && i >= nLen - nChange && i < nLen) {
                    nRow = 216;
                    nSrc = sx + i - (nLen - nChange);
                } else if (nChange < 0 && i >= nLen && i < nLen - nChange) {
                    nRow = 214;
                    nSrc = sx + i - nLen;
                }
                e.vExact.push_back({{x + i, y + j}, Rgb(acc.At(nSrc, nRow + j))});
            }
    };
    // What frame f shows over the plain stage. The icons in drawings 64 to 95
    // of every 96, the giver's until it dies in frame 162. From frame 162, in
    // drawing k = f - 161 since the commands: the pop-up while t = 30 - k is
    // 0 or more; the gauges for 120 drawings. Gainer: HP 100 -> 60 -> 80 (the
    // gain of 20 is shown: 40 filled), SP 50 -> 20 -> 35 (35 filled, a gain
    // of 15); loser: HP 70 (35 filled, a loss of 30), SP 40 (40 filled, a
    // loss of 10); the third: HP 20, low (10 filled, a loss of 80).
    auto Expected = [&](int f, const platform::tImage& plain) {
        tExpect e;
        const int nCycle = (f + 1) % 96;
        if (nCycle >= 64) Icons(e, plain, f < 162);
        const int k = f - 161, t = 30 - k;
        if (k >= 1 && t >= 0) BlitMini(e, plain, 72, 336 - ((30 - t) >> 2), 0, 32);
        if (k >= 1 && k <= 120) {
            Gauge(e, 119, 285, 0, 40, false, Change(20, 100, k));
            Gauge(e, 119, 281, 64, 35, false, Change(15, 50, k));
            Gauge(e, 279, 285, 0, 35, false, Change(-30, 100, k));
            Gauge(e, 279, 281, 64, 40, false, Change(-10, 50, k));
            Gauge(e, 439, 285, 0, 10, true, Change(-80, 100, k));
        }
        return e;
    };
    // Frame 175 (k = 14): the gainer's HP gain is trunc(10 - 13 x 10 / 60) =
    // 7 dots, the pop-up 3 dots up; frame 191 (k = 30): the pop-up's last
    // drawing, 7 dots up; frame 192: it has ended.
    EXPECT_EQ(Change(20, 100, 14), 7);
    for (int f : kFrames) {
        const platform::tImage plain = Shot("ShowcaseIconsPlain", f);
        Check(f, Expected(f, plain), Shot("ShowcaseIcons", f), plain);
    }
    tw_test::ComparePngWithGolden(ShotPath("ShowcaseIcons", 175),
                                  std::string(TARNWICK_GOLDEN) + "/play/showcase_icons_D3D32.png");

    // The same frame in DirectDraw 16-bit.
    UseDrawingMode(false);
    Play("ShowcaseIcons", 176, nullptr, {175});
    tw_test::ComparePngWithGolden(ShotPath("ShowcaseIcons", 175),
                                  std::string(TARNWICK_GOLDEN) + "/play/showcase_icons_DD16.png");
}

// The hero's sight, against the plain stage at frame 40 (the ready state).
// The mask is (1280 + 2r) x (960 + 2r), palette colour 16, with its hole at
// its centre, and its window is laid over the screen with the hole's centre
// on the centre of the hero's cell, (64 + 16, 352 + 16). A square sight of 4
// half blocks (r = 64) leaves the square [16, 144) x [304, 432) as the stage
// draws it; a sight of radius 0 leaves nothing. Outside the hole every pixel
// is colour 16, but where the status bar, the ready caption and the caption
// line are drawn over it.
// The round sight of "ShowcaseSight" (10 half blocks, r = 160) around the
// hero's cell centre (80, 368), in a project whose full-colour switch is on
// and whose transparent colour (255, 0, 255) is no palette entry's: the hole
// is the stage as the same project draws it without the sight, in Direct3D
// 32-bit and in DirectDraw 32-bit. (Its work surface is cleared with the
// transparent colour itself; palette entry 0 would leave the hole opaque.)
TEST_F(ScreenRulesTest, ARoundSightInFullColourShowsTheStageThroughItsHole)
{
    ChangeSystem([](cSystemData& sys) {
        sys.m_FullColour = 1;
        sys.m_KeyColourR = 255;
        sys.m_KeyColourG = 0;
        sys.m_KeyColourB = 255;
    });
    const std::string strDD32 = "Direct3D=0\r\nWindowMode=0\r\nBpp=32\r\nVSync=2\r\nD3D_FontCache=0\r\n"
                                "DD_FontCache=1\r\nDD_VideoStretch=0\r\nShowFps=0\r\nFreeStage=\r\nEnglish=0\r\nExit\r\n";
    for (bool bD3D : {true, false}) {
        SCOPED_TRACE(bD3D ? "Direct3D 32-bit" : "DirectDraw 32-bit");
        if (bD3D) UseDrawingMode(true);
        else m_folder.WriteFile("System.ini", strDD32);
        Play("Showcase", 41, nullptr, {40});
        Play("ShowcaseSight", 41, nullptr, {40});
        const platform::tImage plain = Shot("Showcase", 40);
        const platform::tImage sight = Shot("ShowcaseSight", 40);
        ASSERT_EQ(plain.nWidth, 640);
        ASSERT_EQ(sight.nWidth, 640);
        int nWrong = 0, nInside = 0;
        for (int y = 20; y < 456; ++y)
            for (int x = 0; x < 640; ++x) {
                const int dx = x - 80, dy = y - 368;
                if (dx * dx + dy * dy > 150 * 150) continue;
                if (x >= 280 && x < 360 && y >= 224 && y < 256) continue; // the ready caption
                ++nInside;
                if (Rgb(sight.At(x, y)) != Rgb(plain.At(x, y)) && ++nWrong <= 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << Rgb(sight.At(x, y));
            }
        EXPECT_EQ(nWrong, 0);
        EXPECT_GT(nInside, 30000);
    }
}

TEST_F(ScreenRulesTest, ASquareSightShowsASquareAndASightOfRadiusZeroNothing)
{
    Play("ShowcaseIconsPlain", 41, nullptr, {40});
    const platform::tImage plain = Shot("ShowcaseIconsPlain", 40);
    const platform::tImage palette = Picture("bmp\\plt\\Palette.bmp");
    // Entry i of the palette is the picture's pixel (i % 16, 8 + i / 16).
    const uint32_t nColour16 = Rgb(palette.At(0, 9));
    struct tCase {
        const char* szStage;
        int nLeft, nTop, nSide;
        const char* szGolden;
    } kCases[] = {
        {"ShowcaseSightSquare", 16, 304, 128, "showcase_sight_square_D3D32.png"},
        {"ShowcaseSightZero", 80, 368, 0, "showcase_sight_zero_D3D32.png"},
    };
    auto DrawnOver = [](int x, int y) {
        return y < 20 || (x >= 280 && x < 360 && y >= 224 && y < 256) || (x >= 248 && x < 392 && y >= 456);
    };
    for (const tCase& c : kCases) {
        SCOPED_TRACE(c.szStage);
        Play(c.szStage, 41, nullptr, {40});
        const platform::tImage img = Shot(c.szStage, 40);
        ASSERT_EQ(img.nWidth, 640);
        ASSERT_EQ(plain.nWidth, 640);
        int nWrong = 0, nShown = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const uint32_t n = Rgb(img.At(x, y));
                const bool bHole = x >= c.nLeft && x < c.nLeft + c.nSide && y >= c.nTop && y < c.nTop + c.nSide;
                bool bRight = false;
                if (bHole) {
                    bRight = n == Rgb(plain.At(x, y));
                } else if (DrawnOver(x, y)) {
                    bRight = n == nColour16 || n == Rgb(plain.At(x, y));
                } else {
                    bRight = n == nColour16;
                }
                if (bHole && n != nColour16) ++nShown;
                if (!bRight && ++nWrong <= 5) ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << n;
            }
        EXPECT_EQ(nWrong, 0);
        // The stage seen through the hole is not colour 16 itself.
        EXPECT_GE(nShown, c.nSide * c.nSide / 2);
        tw_test::ComparePngWithGolden(ShotPath(c.szStage, 40), std::string(TARNWICK_GOLDEN) + "/play/" + c.szGolden);
    }
}
