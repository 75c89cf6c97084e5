// Which picture stage objects draw from: items from every sheet kind, and the
// sword strokes from the pictures the stage loads per sword type, drawn
// headless onto the back buffer and read back pixel by pixel.
#include "gfx/GfxTestEnv.h"
#include "objects/ObjTestWorld.h"
#include "objects/ShotTestWorld.h"

#include "gfx/Surface.h"
#include "objects/CharaDraw.h"
#include "objects/Item.h"
#include "objects/PlayWorld.h"
#include "play/StageResources.h"
#include "project/Database.h"
#include "project/FixedTables.h"
#include "project/Globals.h"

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
            cItem& item = t.world.m_Items.Emplace(t.world);
            item.Setup(0, def, 0);
            item.m_dX = 100;
            item.m_dY = 100;
            item.UpdateScreenRect();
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
            cItem& item = t.world.m_Items.Emplace(t.world);
            item.Setup(0, def, 0);
            item.m_dX = 100;
            item.m_dY = 100;
            item.UpdateScreenRect();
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
