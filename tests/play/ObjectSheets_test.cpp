// Which picture stage objects draw from: items from every sheet kind, the
// sword strokes from the pictures the stage loads per sword type, characters
// from the stage's own bitmaps and dying characters' cells, drawn headless
// onto the back buffer and read back pixel by pixel.
#include "gfx/GfxTestEnv.h"
#include "objects/ObjTestWorld.h"
#include "objects/ShotTestWorld.h"

#include "gfx/Surface.h"
#include "objects/Chara.h"
#include "objects/Hero.h"
#include "objects/CharaDraw.h"
#include "objects/Item.h"
#include "objects/PlayWorld.h"
#include "platform/messages.h"
#include "play/StageResources.h"
#include "project/Database.h"
#include "project/EffectDef.h"
#include "project/FixedTables.h"
#include "project/Globals.h"
#include "stagedata/CharaFields.h"
#include "support/TestEnv.h"

using namespace gfx_test;

namespace {

// A sheet of w x h in 32-dot cells, each cell one palette entry: cell (c, r)
// has entry fnCell(c, r).
template <class Fn>
std::string CellsBmp(int w, int h, Fn fnCell)
{
    std::vector<uint32_t> table(256), px(size_t(w) * h);
    for (int i = 0; i < 256; ++i) table[size_t(i)] = TestPaletteRgb(i);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint32_t(fnCell(x / 32, y / 32));
    return WriteBmp(w, h, 8, table, px);
}

void CreateFixed(eMode m, int32_t n, const char* szFile)
{
    const cSurfaceDesc& d = Desc_Fixed[n];
    EXPECT_EQ(DDCreateSurfaceFromFile(&Off_Fixed[n], szFile, 1, Bpp(m), d.nMemoryType, d.nDTMemoryType, nullptr, 0, 0,
                                      0, 0),
              0)
        << n;
}

void Clear() { DDBoxFill(&BackBuffer, 0, 0, 640, 480, 6); }

// An item of def in t's world at (100, 100), laid out on the screen for a draw.
cItem& ItemOnScreen(cObjTestWorld& t, cEdItem& def)
{
    cItem& item = t.world.m_Items.Emplace(t.world);
    item.Setup(0, def, 0);
    item.m_dX = 100;
    item.m_dY = 100;
    item.UpdateScreenRect();
    return item;
}

} // namespace

// An item shows its graphic g of any sheet kind: blocks at ((g / 15) x 32,
// (g % 15) x 32); a character sheet at its cell (the definition's base cell
// plus the animation frame) of row g % 15, sheet g / 15; the item sheet at
// column (g / 15) x 64 plus the frame's cell.
TEST(ObjectSheets, ItemsDrawFromEverySheetKind)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        // Blocks: 64 x 64, entries 1 + column + 2 x row. Character sheet 1:
        // 128 x 64, entries 10 + column + 4 x row. Items: 128 x 64, entries
        // 20 + column + 4 x row.
        env.Folder().WriteFile("bmp/Block.bmp", CellsBmp(64, 64, [](int c, int r) { return 1 + c + 2 * r; }));
        env.Folder().WriteFile("bmp/Chara.bmp", CellsBmp(128, 64, [](int c, int r) { return 10 + c + 4 * r; }));
        env.Folder().WriteFile("bmp/Item.bmp", CellsBmp(128, 64, [](int c, int r) { return 20 + c + 4 * r; }));
        InitSurfaceDescs();
        CreateFixed(m, FIX_BLOCK, "bmp\\Block.bmp");
        CreateFixed(m, FIX_BLOCK + 1, "bmp\\Block.bmp");
        CreateFixed(m, FIX_CHARA1, "bmp\\Chara.bmp");
        CreateFixed(m, 22, "bmp\\Chara.bmp");
        CreateFixed(m, FIX_ITEM, "bmp\\Item.bmp");
        CreateFixed(m, FIX_ITEM + 1, "bmp\\Item.bmp");
        SelectSheetSurfaces(0);

        struct tCase {
            int32_t nKind, g, nBaseCell, nTicks;
            int nEntry;
        };
        const tCase cases[] = {
            {0, 16, 0, 0, 1 + 1 + 2},   // block 16: column 1, row 1
            {0, 1, 0, 20, 1 + 2},       // block 1: row 1; the frame plays no part
            {1, 1, 2, 0, 10 + 2 + 4},   // character: base cell 2, frame 0, row 1
            {1, 0, 2, 16, 10 + 3},      // frame 1 after 15 ticks: cell 3
            {2, 15, 0, 0, 20 + 2},      // item 15: column pair 1, frame 0
            {2, 16, 0, 16, 20 + 3 + 4}, // item 16, frame 1: column 3, row 1
        };
        for (const tCase& k : cases) {
            cObjTestWorld t;
            cEdItem def;
            def.m_nGraphicKind = static_cast<int8_t>(k.nKind);
            def.m_nGraphic = static_cast<int16_t>(k.g);
            def.m_nGraphicSub = static_cast<int16_t>(k.nBaseCell);
            cItem& item = ItemOnScreen(t, def);
            for (int32_t i = 0; i < k.nTicks; ++i) item.Draw(nullptr, 0);
            Clear();
            item.Draw(&BackBuffer, 1);
            const int x = item.m_rcDraw.left, y = item.m_rcDraw.top;
            EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y + 1), TestPaletteRgb(k.nEntry) & 0xFFFFFF)
                << ModeName(m) << " kind " << k.nKind << " g " << k.g;
            EXPECT_EQ(RgbAt(&BackBuffer, x + 30, y + 30), TestPaletteRgb(k.nEntry) & 0xFFFFFF);
            EXPECT_EQ(RgbAt(&BackBuffer, x + 32, y + 1), TestPaletteRgb(6));
        }
        for (int32_t n : {int32_t{FIX_BLOCK}, FIX_BLOCK + 1, int32_t{FIX_CHARA1}, 22, int32_t{FIX_ITEM}, FIX_ITEM + 1})
            DDReleaseSurface(&Off_Fixed[n]);
    }
}

// An item's overlay icon n comes from the mark sheet at ((n / 15) x 32,
// (n % 15) x 32) and lies over the item at its top-left corner; above scale 1
// both the item and its icon are stretched from the 32-dot cell onto the
// scaled one. A hidden item draws neither. The mark sheet is 64 x 480, cell
// (c, r) of entry 30 + c + 2 x r in its left half and transparent in its right.
TEST(ObjectSheets, ItemOverlayIconsAndScaledItems)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        env.Folder().WriteFile("bmp/Item.bmp", CellsBmp(128, 64, [](int c, int r) { return 20 + c + 4 * r; }));
        env.Folder().WriteFile("bmp/Mark.bmp", [] {
            std::vector<uint32_t> table(256), px(64 * 480);
            for (int i = 0; i < 256; ++i) table[size_t(i)] = TestPaletteRgb(i);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 64; ++x) px[size_t(y) * 64 + x] = x % 32 < 16 ? uint32_t(30 + x / 32 + 2 * (y / 32)) : 0u;
            return WriteBmp(64, 480, 8, table, px);
        }());
        InitSurfaceDescs();
        CreateFixed(m, FIX_ITEM, "bmp\\Item.bmp");
        CreateFixed(m, FIX_ITEM + 1, "bmp\\Item.bmp");
        CreateFixed(m, FIX_MARK, "bmp\\Mark.bmp");
        CreateFixed(m, FIX_MARK + 1, "bmp\\Mark.bmp");
        SelectSheetSurfaces(0);

        struct tCase {
            int32_t nScale, nIcon, bHidden;
            int nIconEntry; // 0: no icon is drawn
        };
        const tCase cases[] = {
            {1, 16, 0, 30 + 1 + 2},  // (32, 32)
            {1, 14, 0, 30 + 0 + 28}, // (0, 448)
            {2, 16, 0, 30 + 1 + 2},  // stretched onto 64 x 64
            {1, 16, 1, 0},           // hidden: nothing at all
        };
        for (const tCase& k : cases) {
            cObjTestWorld t;
            cEdItem def;
            def.m_nGraphicKind = 2;
            def.m_nGraphic = 16; // item sheet column 2, row 1: entry 20 + 2 + 4
            def.m_nScale = static_cast<int8_t>(k.nScale);
            def.m_bMarkShown = 1;
            def.m_nMarkIcon = static_cast<int16_t>(k.nIcon);
            def.m_bHidden = static_cast<int8_t>(k.bHidden);
            cItem& item = ItemOnScreen(t, def);
            Clear();
            item.Draw(&BackBuffer, 1);
            const int x = item.m_rcDraw.left, y = item.m_rcDraw.top, s = 32 * k.nScale, h = 16 * k.nScale;
            const uint32_t body = k.bHidden ? TestPaletteRgb(6) : TestPaletteRgb(26) & 0xFFFFFF;
            const uint32_t icon = k.nIconEntry ? TestPaletteRgb(k.nIconEntry) & 0xFFFFFF : body;
            const std::string why = std::string(ModeName(m)) + " scale " + std::to_string(k.nScale) + " icon " +
                                    std::to_string(k.nIcon) + " hidden " + std::to_string(k.bHidden);
            EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y + 1), icon) << why;
            EXPECT_EQ(RgbAt(&BackBuffer, x + h - 2, y + s - 2), icon) << why;
            EXPECT_EQ(RgbAt(&BackBuffer, x + h + 1, y + 1), body) << why;
            EXPECT_EQ(RgbAt(&BackBuffer, x + s - 2, y + s - 2), body) << why;
            EXPECT_EQ(RgbAt(&BackBuffer, x + s + 1, y + 1), TestPaletteRgb(6)) << why;
        }
        for (int32_t n : {int32_t{FIX_ITEM}, FIX_ITEM + 1, int32_t{FIX_MARK}, FIX_MARK + 1})
            DDReleaseSurface(&Off_Fixed[n]);
    }
}

// A sword stroke draws the picture of its own facing: the one named for facing
// left while it faces left, the one named for facing right while it faces
// right, plain at scale 1 and stretched at scale 2.
TEST(ObjectSheets, SwordStrokesDrawTheirFacingsPicture)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        env.Folder().WriteFile("bmp/sword/L.bmp", CellsBmp(64, 32, [](int c, int) { return c ? 3 : 1; }));
        env.Folder().WriteFile("bmp/sword/R.bmp", CellsBmp(64, 32, [](int c, int) { return c ? 3 : 2; }));
        cSwordTypeDef type;
        type.m_strPictureLeft = "bmp\\sword\\L.bmp";
        type.m_strPictureRight = "bmp\\sword\\R.bmp";
        cSwordFrame f;
        f.m_nWidth = 32;
        f.m_nHeight = 32;
        f.m_nTime = 10;
        type.m_vFrame = {f};
        Database.m_vSword.assign(1, type);
        LoadStageSwordSheets();
        ASSERT_EQ(Off_Sword.size(), 4u);

        for (int32_t nScale : {1, 2}) {
            for (int32_t nFacing : {0, 1}) {
                cShotTestWorld w(1);
                cShotTestWorld::PlaceOnScreen(*w.pShooter, 300, 200);
                w.pShooter->m_nFacing = nFacing;
                cEdShot def;
                def.m_nSize = static_cast<int8_t>(nScale);
                auto p = std::make_unique<cShot>(w.world);
                p->Setup(99, *w.pShooter, kShotKindSword, def, cVolley{});
                cShot& sword = cShotList::Add(w.world, std::move(p));
                ASSERT_EQ(sword.UpdateMotion(), 0);
                ASSERT_EQ(sword.m_nFacing, nFacing);
                sword.UpdateScreenRect();
                Clear();
                sword.Draw(&BackBuffer, 0);
                const int x = sword.m_rcDraw.left, y = sword.m_rcDraw.top, s = 32 * nScale;
                const uint32_t want = TestPaletteRgb(nFacing ? 2 : 1);
                EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y + 1), want) << ModeName(m) << " facing " << nFacing;
                EXPECT_EQ(RgbAt(&BackBuffer, x + s - 2, y + s - 2), want) << ModeName(m) << " scale " << nScale;
                EXPECT_EQ(RgbAt(&BackBuffer, x + s + 1, y + 1), TestPaletteRgb(6));
            }
        }
        ReleaseStageResources();
        Database.m_vSword.clear();
    }
}

namespace {

int32_t NeverEnds(cCharaEffect&) { return 0; }

// A character of graphic kind nKind and graphic g showing frame nFrame of its
// base sequence, at (200, 200) with a draw size of nScale x 32.
cChara& PlaceCharacter(cObjTestWorld& t, int32_t nKind, int32_t g, int32_t nBase, int32_t nFrame, int32_t nScale)
{
    cChara& c = t.world.m_Charas.Emplace(t.world);
    c.m_Def.m_nGraphicKind = static_cast<int8_t>(nKind);
    DefBaseCell(c.m_Def) = static_cast<int16_t>(nBase);
    c.m_Def.m_nScale = static_cast<int8_t>(nScale);
    c.m_nGraphic = g;
    c.m_nFacing = 0;
    c.m_dX = 200;
    c.m_dY = 200;
    c.m_nDrawW = c.m_nBoxW = 32 * nScale;
    c.m_nDrawH = c.m_nBoxH = 32 * nScale;
    c.m_nBaseDrawW = c.m_nBaseBoxW = 32;
    c.m_nBaseDrawH = c.m_nBaseBoxH = 32;
    c.m_Anim.AddSequence({{nFrame, 100, 0}, {kAnimLoop, 0, 0}});
    return c;
}

} // namespace

// A gauge's change is a strip as long as the record says, cut only by the
// picture it is read from and the target: HP 10 of 10 after the maximum fell
// from 100 with the points (an expression "my.mhp = 10" on 100 of 100) is a
// loss of 90 x 50 / 10 = 450 dots from the filled 50; an accessory picture
// 128 wide holds 128 of them. Its rows from 208 (the picture is 224 high):
// empty gauge, filled, low, loss, gain, two each.
TEST(ObjectSheets, AGaugeChangePastTheGaugeIsCutByItsPicture)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        std::vector<uint32_t> table(256), px(size_t(128) * 224, 7);
        for (int i = 0; i < 256; ++i) table[size_t(i)] = TestPaletteRgb(i);
        for (int r = 208; r < 218; ++r)
            for (int x = 0; x < 128; ++x) px[size_t(r) * 128 + size_t(x)] = uint32_t(20 + (r - 208) / 2);
        env.Folder().WriteFile("bmp/Accessory.bmp", WriteBmp(128, 224, 8, table, px));
        InitSurfaceDescs();
        CreateFixed(m, FIX_ACCESSORY, "bmp\\Accessory.bmp");
        cObjTestWorld t;
        cChara& c = PlaceCharacter(t, kSheetChara, 0, 0, 0, 1);
        c.m_Def.m_nMaxHP = 10;
        c.m_nHp = 10;
        c.ShowHpGauge(-90);
        ASSERT_EQ(c.m_HpGauge.m_dChange, -450.0);
        c.UpdateScreenRect();
        Clear();
        c.DrawHpGauge(&BackBuffer);
        const int x = c.m_rcDraw.left + 16 - 25, y = c.m_rcDraw.top - 3;
        const uint32_t loss = TestPaletteRgb(23) & 0xFFFFFF;
        EXPECT_EQ(RgbAt(&BackBuffer, x + 50, y), loss) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, x + 100, y + 1), loss) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, x + 177, y + 1), loss) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, x + 178, y), TestPaletteRgb(6)) << ModeName(m);
        DDReleaseSurface(&Off_Fixed[FIX_ACCESSORY]);
    }
}

// The stage's own bitmaps (graphic kind 4) with cells of s x 32 dots hold
// 16 / s cells to a row: cell n is at ((n % (16 / s)) x 32s, (n / (16 / s)) x 32s),
// n counting the base cell too. Each sheet's cell n has palette entry 10 + n.
TEST(ObjectSheets, OwnBitmapCellsWrapAtTheRow)
{
    for (eMode m : {eMode::D3D32, eMode::DD32, eMode::DD8}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        // s = 1: 512 x 64, two rows of 16; s = 2: 512 x 192, three rows of 8.
        env.Folder().WriteFile("bmp/own/One.bmp", CellsBmp(512, 64, [](int c, int r) { return 10 + c + 16 * r; }));
        env.Folder().WriteFile("bmp/own/Two.bmp",
                               CellsBmp(512, 192, [](int c, int r) { return 10 + c / 2 + 8 * (r / 2); }));
        InitSurfaceDescs();
        cCharaBmpDef one, two;
        one.m_strFile = "bmp\\own\\One.bmp";
        two.m_strFile = "bmp\\own\\Two.bmp";
        two.m_bOwnCellSize = 1;
        two.m_nCellSize = 2;
        Database.m_vCharaBmp.assign({cCharaBmpDef{}, one, two});
        LoadStageCharaSheets();
        ASSERT_EQ(Off_Bmp.size(), 8u);
        SelectSheetSurfaces(0);

        struct tCase {
            int32_t g, s, nBase, nFrame;
        };
        const tCase cases[] = {
            {1, 1, 0, 15}, {1, 1, 0, 16}, {1, 1, 0, 17}, {1, 1, 3, 13}, // base 3 + frame 13: cell 16
            {2, 2, 0, 7},  {2, 2, 0, 8},  {2, 2, 0, 15}, {2, 2, 0, 16}, {2, 2, 0, 17},
        };
        for (const tCase& k : cases) {
            cObjTestWorld t;
            cChara& c = PlaceCharacter(t, kSheetExtra, k.g, k.nBase, k.nFrame, k.s);
            Clear();
            c.Draw(&BackBuffer, 1);
            const int x = c.m_rcDraw.left, y = c.m_rcDraw.top, w = 32 * k.s;
            const uint32_t want = TestPaletteRgb(10 + k.nBase + k.nFrame) & 0xFFFFFF;
            EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y + 1), want)
                << ModeName(m) << " s " << k.s << " cell " << k.nBase + k.nFrame;
            EXPECT_EQ(RgbAt(&BackBuffer, x + w - 2, y + w - 2), want)
                << ModeName(m) << " s " << k.s << " cell " << k.nBase + k.nFrame;
            EXPECT_EQ(RgbAt(&BackBuffer, x + w + 1, y + 1), TestPaletteRgb(6));
        }
        ReleaseStageResources();
        Database.m_vCharaBmp.clear();
    }
}

// A small icon of graphic kind 4 is the stage's own bitmap g, from the
// entry's second plain copy (surface 4g - 2): cell n of a sheet of s x 32-dot
// cells at ((n % (16 / s)) x 32s, (n / (16 / s)) x 32s), 32s x 32s stretched
// to 16 x 16, in the integer division of the drawing (toward zero), so that a
// negative cell lies off the picture. A graphic past the bitmap database is a
// bad index of both lists.
TEST(ObjectSheets, OwnBitmapIconsComeFromTheBitmapSheets)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        env.Folder().WriteFile("bmp/own/One.bmp", CellsBmp(512, 64, [](int c, int r) { return 10 + c + 16 * r; }));
        env.Folder().WriteFile("bmp/own/Two.bmp",
                               CellsBmp(512, 192, [](int c, int r) { return 10 + c / 2 + 8 * (r / 2); }));
        InitSurfaceDescs();
        cCharaBmpDef one, two, zero;
        one.m_strFile = "bmp\\own\\One.bmp";
        two.m_strFile = "bmp\\own\\Two.bmp";
        two.m_bOwnCellSize = 1;
        two.m_nCellSize = 2;
        // Its own cell size of 0 blocks: read as 1, cells of 32 (no row of no cells).
        zero.m_strFile = "bmp\\own\\One.bmp";
        zero.m_bOwnCellSize = 1;
        zero.m_nCellSize = 0;
        Database.m_vCharaBmp.assign({cCharaBmpDef{}, one, two, zero});
        // A sword type whose pictures would show entry 40 if they were read.
        env.Folder().WriteFile("bmp/sword/S.bmp", CellsBmp(512, 512, [](int, int) { return 40; }));
        cSwordTypeDef sword;
        sword.m_strPictureLeft = sword.m_strPictureRight = "bmp\\sword\\S.bmp";
        Database.m_vSword.assign(3, sword);
        LoadStageCharaSheets();
        LoadStageSwordSheets();
        ASSERT_EQ(Off_Bmp.size(), 12u);
        const tw_test::cTempGameFolder& folder = env.Folder();
        platform::TakeRecordedMessages();

        const struct {
            int32_t g, nFrame;
            int nEntry;
            const char* szReport; // "" for none
        } cases[] = {
            {1, 17, 10 + 17, ""}, // row 1, column 1 of 16
            {1, 3, 10 + 3, ""},
            {2, 9, 10 + 9, ""},   // 8 cells of 64 to a row: row 1, column 1
            {2, -5, 6, ""},       // cell (-5 % 8 x 64, -5 / 8 x 64) = (-320, 0): left of the picture, nothing drawn
            {3, 17, 10 + 17, ""},
            // Surface 14 of 12 and entry 4 of 4: the first surface (entry 1's
            // plain copy) and entry 0's 32-dot cells stand in.
            {4, 2, 10 + 2, "err V[14] ( 12 , "},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << ModeName(m) << " g " << k.g << " frame " << k.nFrame);
            folder.OpenReport();
            Clear();
            DrawSmallIcon(&BackBuffer, 100, 100, kSheetExtra, k.g, k.nFrame);
            const uint32_t want = TestPaletteRgb(k.nEntry) & 0xFFFFFF;
            EXPECT_EQ(RgbAt(&BackBuffer, 100, 100), want);
            EXPECT_EQ(RgbAt(&BackBuffer, 115, 115), want);
            EXPECT_EQ(RgbAt(&BackBuffer, 116, 100), TestPaletteRgb(6));
            EXPECT_EQ(RgbAt(&BackBuffer, 100, 116), TestPaletteRgb(6));
            const std::string strReport = folder.ReportText();
            size_t nCloses = 0;
            for (const auto& msg : platform::TakeRecordedMessages()) nCloses += msg.nMsg == platform::WM_CLOSE;
            if (*k.szReport) {
                EXPECT_EQ(strReport.rfind(k.szReport, 0), 0u) << strReport;
                EXPECT_NE(strReport.find("\nerr V[4] ( 4 , "), std::string::npos) << strReport;
                EXPECT_EQ(nCloses, 2u);
            } else {
                EXPECT_EQ(strReport, "");
                EXPECT_EQ(nCloses, 0u);
            }
        }
        // A character of kind 4 past the database reads the entry's cell size
        // as a bad index too; its surfaces, past those loaded, draw nothing.
        cObjTestWorld t;
        cChara& c = PlaceCharacter(t, kSheetExtra, 4, 0, 0, 1);
        folder.OpenReport();
        Clear();
        c.Draw(&BackBuffer, 1);
        EXPECT_EQ(folder.ReportText().rfind("err V[4] ( 4 , ", 0), 0u) << folder.ReportText();
        size_t nCloses = 0;
        for (const auto& msg : platform::TakeRecordedMessages()) nCloses += msg.nMsg == platform::WM_CLOSE;
        EXPECT_EQ(nCloses, 1u);
        EXPECT_EQ(RgbAt(&BackBuffer, c.m_rcDraw.left + 1, c.m_rcDraw.top + 1), TestPaletteRgb(6));
        ReleaseStageResources();
        Database.m_vCharaBmp.clear();
        Database.m_vSword.clear();
    }
}

// A sheet of its own with cells of 11 blocks holds one cell to a row (16 / 11
// = 1): frame 1 is the cell at (0, 352), which the sheet colours with entry 11.
TEST(ObjectSheets, OwnCellSizesUpToSixteenKeepTheirCells)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    env.Folder().WriteFile("bmp/own/Eleven.bmp", CellsBmp(352, 704, [](int, int r) { return 10 + r / 11; }));
    InitSurfaceDescs();
    cCharaBmpDef eleven;
    eleven.m_strFile = "bmp\\own\\Eleven.bmp";
    eleven.m_bOwnCellSize = 1;
    eleven.m_nCellSize = 11;
    Database.m_vCharaBmp.assign({cCharaBmpDef{}, eleven});
    LoadStageCharaSheets();
    Clear();
    DrawSmallIcon(&BackBuffer, 100, 100, kSheetExtra, 1, 1);
    EXPECT_EQ(RgbAt(&BackBuffer, 100, 100), TestPaletteRgb(11) & 0xFFFFFF);
    EXPECT_EQ(RgbAt(&BackBuffer, 115, 115), TestPaletteRgb(11) & 0xFFFFFF);
    ReleaseStageResources();
    Database.m_vCharaBmp.clear();
}

// The character sheet (cell (c, r) of palette entry 11 + c + 4r) and the
// work surfaces a giant is drawn through, in one mode; released with the
// environment's end.
class cGiantSheets {
public:
    explicit cGiantSheets(eMode m) : m_Env(m)
    {
        if (!m_Env.Ok()) return;
        m_Env.Folder().WriteFile("bmp/Chara.bmp", CellsBmp(128, 64, [](int c, int r) { return 11 + c + 4 * r; }));
        InitSurfaceDescs();
        CreateFixed(m, FIX_CHARA1, "bmp\\Chara.bmp");
        CreateFixed(m, 22, "bmp\\Chara.bmp");
        m_bOk = true;
        for (int32_t n = FIX_SCREEN_WORK; n <= FIX_OBJECT_WORK; ++n) {
            const cSurfaceDesc& d = Desc_Fixed[n];
            m_bOk = m_bOk && DDCreateSurface(&Off_Fixed[n], d.nWidth, d.nHeight, d.bTrans, d.nMemoryType,
                                             d.nDTMemoryType, nullptr, 0);
        }
        SelectSheetSurfaces(0);
        SetCharaEffectStep(NeverEnds);
    }
    ~cGiantSheets()
    {
    }
    cGiantSheets(const cGiantSheets&) = delete;
    cGiantSheets& operator=(const cGiantSheets&) = delete;
    bool Ok() const { return m_bOk; }

private:
    cModeEnv m_Env;
    bool m_bOk = false;
};

// The disc of a giant has the radius truncate(v) x scale, worked in 32-bit
// integers as the rest of the drawing: a product past them wraps. Giants of
// scale s, 32s x 32s, whose cell is entry 11: radius 40 leaves the corners of
// 64 x 64 out, a radius wrapped to 2 shows a few dots at the centre, one
// wrapped negative nothing, and a radius past the picture all of it.
TEST(ObjectSheets, GiantDiscRadiusIsTheValueTimesTheScale)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cGiantSheets sheets(m);
        ASSERT_TRUE(sheets.Ok()) << ModeName(m);
        const uint32_t cell = TestPaletteRgb(11) & 0xFFFFFF, none = TestPaletteRgb(6);
        const struct {
            int32_t s;
            double v;
            uint32_t centre, corner;
        } cases[] = {
            {2, 20, cell, none},             // radius 40
            {3, 1431655766.0, cell, none},   // 4,294,967,298: wraps to 2
            {2, 1073741824.0, none, none},   // 2^31: wraps to -2^31
            {2, 1000000.0, cell, cell},      // 2,000,000: every row and column
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << ModeName(m) << " scale " << k.s << " v " << k.v);
            cObjTestWorld t;
            cChara& c = PlaceCharacter(t, kSheetChara, 0, 0, 0, k.s);
            cCharaEffectDef disc;
            disc.m_nKind = 10;
            disc.m_nParam[3] = 1; // one-dot bands
            c.m_Effect.m_nNumber = 1;
            c.m_Effect.m_pDef = &disc;
            c.m_Effect.m_dValue = k.v;
            Clear();
            c.Draw(&BackBuffer, 1);
            const int x = c.m_rcDraw.left, y = c.m_rcDraw.top, w = 32 * k.s;
            EXPECT_EQ(RgbAt(&BackBuffer, x + w / 2, y + w / 2), k.centre);
            EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y + 1), k.corner);
            EXPECT_EQ(RgbAt(&BackBuffer, x + w - 2, y + w - 2), k.corner);
        }
    }
}

// A giant larger than its work surface is drawn as far as the work surface
// holds it: the cell stretched into the 640 x 480 work surface is cut there,
// and the zoom (kind 11, value 32: no growth) copies w x h of it back, cut
// again. A giant of scale 16 (512 x 512) whose top is 10 above the screen
// shows its rows 10 to 479, screen rows 0 to 469.
TEST(ObjectSheets, AGiantLargerThanItsWorkSurfaceShowsThePartItHolds)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cGiantSheets sheets(m);
        ASSERT_TRUE(sheets.Ok()) << ModeName(m);
        cObjTestWorld t;
        cChara& c = PlaceCharacter(t, kSheetChara, 0, 0, 0, 16);
        c.m_dX = 40;
        c.m_dY = -10;
        cCharaEffectDef zoom;
        zoom.m_nKind = 11;
        c.m_Effect.m_nNumber = 1;
        c.m_Effect.m_pDef = &zoom;
        c.m_Effect.m_dValue = 32;
        Clear();
        c.Draw(&BackBuffer, 1);
        const int x = c.m_rcDraw.left, y = c.m_rcDraw.top;
        ASSERT_EQ(y, -10) << ModeName(m);
        const uint32_t cell = TestPaletteRgb(11) & 0xFFFFFF;
        EXPECT_EQ(RgbAt(&BackBuffer, x + 1, 0), cell) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, x + 510, y + 479), cell) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y + 480), TestPaletteRgb(6)) << ModeName(m);
        EXPECT_EQ(RgbAt(&BackBuffer, x + 512, 100), TestPaletteRgb(6)) << ModeName(m);
    }
}

// Horizontal blinds (kind 2) cut the 32-dot cell into bands of h / n dots,
// one more with a remainder, for n = slot 4 as the definition gives it: even
// bands move right by the offset (the value, 3), odd ones left. A negative n
// divides as it stands: -40 leaves a remainder, bands of 0 + 1 dot; -5 gives
// bands of -6 + 1, none drawn. Only n = 0 has no bands: a plain copy.
TEST(ObjectSheets, BlindsOfANegativeDivisionCountDivideAsItStands)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        env.Folder().WriteFile("bmp/Chara.bmp", CellsBmp(128, 64, [](int c, int r) { return 11 + c + 4 * r; }));
        InitSurfaceDescs();
        CreateFixed(m, FIX_CHARA1, "bmp\\Chara.bmp");
        CreateFixed(m, 22, "bmp\\Chara.bmp");
        SelectSheetSurfaces(0);
        SetCharaEffectStep(NeverEnds);
        const uint32_t cell = TestPaletteRgb(11) & 0xFFFFFF, none = TestPaletteRgb(6);
        const struct {
            int32_t nDiv;
            uint32_t atLeft, atThree, beforeOdd, inMiddle;
        } cases[] = {
            {-40, none, cell, cell, cell}, // one-dot bands: row 0 starts at x + 3, row 1 at x - 3
            {-5, none, none, none, none},  // no band drawn
            {0, cell, cell, none, cell},   // a plain copy
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << ModeName(m) << " n " << k.nDiv);
            cObjTestWorld t;
            cChara& c = PlaceCharacter(t, kSheetChara, 0, 0, 0, 1);
            cCharaEffectDef blinds;
            blinds.m_nKind = 2;
            blinds.m_nParam[3] = k.nDiv;
            c.m_Effect.m_nNumber = 1;
            c.m_Effect.m_pDef = &blinds;
            c.m_Effect.m_dValue = 3;
            Clear();
            c.Draw(&BackBuffer, 1);
            const int x = c.m_rcDraw.left, y = c.m_rcDraw.top;
            EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y), k.atLeft);
            EXPECT_EQ(RgbAt(&BackBuffer, x + 3, y), k.atThree);
            EXPECT_EQ(RgbAt(&BackBuffer, x - 2, y + 1), k.beforeOdd);
            EXPECT_EQ(RgbAt(&BackBuffer, x + 10, y + 10), k.inMiddle);
        }
        SetCharaEffectStep(nullptr);
        for (int32_t n : {int32_t{FIX_CHARA1}, 22}) DDReleaseSurface(&Off_Fixed[n]);
    }
}

// The stage's sheets: a database with no entries at all gives no surfaces; a
// character sheet with its own cell size is mirrored in cells of that many
// blocks x 32 dots (0 and below included), one without in cells of 32.
TEST(ObjectSheets, StageSheetsOfAnEmptyDatabaseAndOwnCellSizes)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    Database.m_vCharaBmp.clear();
    Database.m_vEffect.clear();
    LoadStageCharaSheets();
    LoadStageEffectSheets();
    EXPECT_TRUE(Off_Bmp.empty());
    EXPECT_TRUE(Off_Effect.empty());

    struct tCase {
        int32_t bOwn, nCellSize, nMirrorWidth;
    };
    const tCase cases[] = {{0, 5, 32}, {1, 3, 96}, {1, 1, 32}, {1, 0, 0}, {1, -1, -32}};
    std::vector<cCharaBmpDef> vDb(1);
    for (const tCase& k : cases) {
        cCharaBmpDef e;
        e.m_strFile = "bmp\\none.bmp";
        e.m_bOwnCellSize = k.bOwn;
        e.m_nCellSize = k.nCellSize;
        vDb.push_back(e);
    }
    Database.m_vCharaBmp.assign(vDb.begin(), vDb.end());
    LoadStageCharaSheets();
    ASSERT_EQ(Desc_Bmp.size(), 4 * std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Desc_Bmp[4 * i].nMirrorWidth, 0) << i;
        EXPECT_EQ(Desc_Bmp[4 * i + 1].nMirrorWidth, cases[i].nMirrorWidth) << i;
        EXPECT_EQ(Desc_Bmp[4 * i + 3].nMirrorWidth, cases[i].nMirrorWidth) << i;
    }
    ReleaseStageResources();
    Database.m_vCharaBmp.clear();
}

// A hero whose sight is below 0 (a definition's byte below 0: -16 dots a
// step) sees nothing, and no box is shown. A square hole makes its mask as
// the radius stands while that mask still covers the screen round the hero
// (down to -240: 1,280 + 2r by 960 + 2r, every dot colour 16, the square of
// negative size clearing none); a round one, or a square below -240, makes
// the mask of a sight of 0.
TEST(ObjectSheets, ANegativeSightRadiusMasksEverything)
{
    struct tCase {
        int8_t nShape;
        int32_t nSight, nWidth, nHeight;
    };
    const tCase cases[] = {
        {3, -16, 1248, 928}, {0, -16, 1248, 928}, {3, -240, 800, 480},
        {3, -256, 1280, 960}, {1, -16, 1280, 960}, {2, -240, 1280, 960},
    };
    for (const tCase& k : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << int(k.nShape) << ", sight " << k.nSight);
        cModeEnv env(eMode::D3D32);
        ASSERT_TRUE(env.Ok());
        cObjTestWorld t;
        cHero& hero = t.world.m_Heroes.Emplace(t.world);
        hero.m_Def.m_nSightShape = k.nShape;
        hero.m_nSightDots = k.nSight;
        tw_test::TakeBoxes();
        DDSURFACEDATA& mask = Off_Fixed[FIX_SIGHT_MASK];
        BuildSightMask(t.world, &mask, &Off_Fixed[FIX_SIGHT_WORK]);
        EXPECT_TRUE(tw_test::TakeBoxes().empty());
        ASSERT_EQ(mask.nWidth, k.nWidth);
        ASSERT_EQ(mask.nHeight, k.nHeight);
        for (int x : {0, k.nWidth / 2, k.nWidth - 1})
            EXPECT_EQ(RgbAt(&mask, x, k.nHeight / 2), TestPaletteRgb(16) & 0xFFFFFF) << x;
        DDReleaseSurface(&mask);
        DDReleaseSurface(&Off_Fixed[FIX_SIGHT_WORK]);
    }
}

// With no hero yet the sight is 0: the mask is the screen's double, all
// masked, and no box.
TEST(ObjectSheets, NoHeroMasksEverything)
{
    cModeEnv env(eMode::D3D32);
    ASSERT_TRUE(env.Ok());
    cObjTestWorld t;
    ASSERT_EQ(t.world.PlayerHero(), nullptr);
    tw_test::TakeBoxes();
    BuildSightMask(t.world, &Off_Fixed[FIX_SIGHT_MASK], &Off_Fixed[FIX_SIGHT_WORK]);
    EXPECT_TRUE(tw_test::TakeBoxes().empty());
    EXPECT_EQ(Off_Fixed[FIX_SIGHT_MASK].nWidth, 1280);
    EXPECT_EQ(Off_Fixed[FIX_SIGHT_MASK].nHeight, 960);
    DDReleaseSurface(&Off_Fixed[FIX_SIGHT_MASK]);
    DDReleaseSurface(&Off_Fixed[FIX_SIGHT_WORK]);
}

// A dying character shows the cell its living draw would show: a running
// priority override's, not the base sequence's, and nothing advances.
TEST(ObjectSheets, DyingDrawShowsTheOverridesCellWithoutAdvancing)
{
    for (eMode m : {eMode::D3D32, eMode::DD32}) {
        cModeEnv env(m);
        ASSERT_TRUE(env.Ok()) << ModeName(m);
        env.Folder().WriteFile("bmp/Chara.bmp", CellsBmp(128, 64, [](int c, int r) { return 10 + c + 4 * r; }));
        InitSurfaceDescs();
        CreateFixed(m, FIX_CHARA1, "bmp\\Chara.bmp");
        CreateFixed(m, 22, "bmp\\Chara.bmp");
        SelectSheetSurfaces(0);
        SetCharaEffectStep(NeverEnds);

        cObjTestWorld t;
        cChara& c = PlaceCharacter(t, kSheetChara, 0, 0, 0, 1);
        cAnimOverride o;
        o.m_Seq.AddSequence({{2, 3, 0}, {3, 3, 0}, {kAnimLoop, 0, 0}});
        o.m_bPriority = 1;
        o.m_nRemaining = 10;
        c.m_AnimOverrides.push_back(o);
        // Its death effect: a blink shown, whose interval outlasts the test.
        cCharaEffectDef blink;
        blink.m_nKind = 6;
        blink.m_nParam[1] = 100;
        c.m_Effect.m_nNumber = 1;
        c.m_Effect.m_pDef = &blink;
        c.m_Effect.m_nWork[1] = 1;
        c.m_nControl = 1;
        c.m_bDying = 1;
        c.UpdateScreenRect();
        const int x = c.m_rcDraw.left, y = c.m_rcDraw.top;
        for (int i = 0; i < 8; ++i) {
            Clear();
            EXPECT_EQ(c.DrawDying(&BackBuffer, i % 2), 0);
            EXPECT_EQ(RgbAt(&BackBuffer, x + 1, y + 1), TestPaletteRgb(10 + 2) & 0xFFFFFF) << ModeName(m) << " " << i;
        }
        ASSERT_EQ(c.m_AnimOverrides.size(), 1u);
        EXPECT_EQ(c.m_AnimOverrides.front().m_nRemaining, 10);
        EXPECT_EQ(c.m_AnimOverrides.front().m_Seq.CurrentFrame(), 2);
        EXPECT_EQ(c.m_Anim.CurrentFrame(), 0);
        SetCharaEffectStep(nullptr);
        for (int32_t n : {int32_t{FIX_CHARA1}, 22}) DDReleaseSurface(&Off_Fixed[n]);
    }
}
