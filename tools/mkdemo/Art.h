// The demo's pictures, all drawn by code: the standard pictures under "bmp\"
// that the player's fixed surface table loads, and the few per-stage pictures
// (backgrounds, a picture, effect strips) that the demo's records name.
//
// The player fixes where it reads each cell (sheet rows of 15, 64-dot item
// columns, the accessory and word cells, 32-dot digits); the rest is chosen
// here: how wide each sheet is, which graphic sits where, the frame columns of
// a character row, the captions' wording ("GO!" as the start caption, which
// must fit 80 dots). The cells below are where things sit, for the records
// that point at them (graphic numbers, animation cells, map chips and icons).
#pragma once

// Everything; false when a file cannot be written (named on stderr).
bool WriteArt();

// The picture groups, each writing its files.
bool WriteScreenArt();  // palette, debug sheet, windows, title, menus, accessory, glyphs, words
bool WriteSpriteArt();  // character sheet
bool WriteTileArt();    // blocks, items, small items, shots, marks
bool WriteWorldArt();   // world-map chips, events and sea; stage backgrounds, picture, effects

// Sheet sizes.
constexpr int kCharaSheetW = 640, kCharaSheetH = 480;   // 20 frames x 15 graphics of 32 x 32
constexpr int kBlockSheetW = 320, kBlockSheetH = 480;   // graphic g at column g / 15, row g % 15
constexpr int kItemSheetW = 320, kItemSheetH = 480;     // 64-dot columns: two frames per item
constexpr int kShotSheetW = 128, kShotSheetH = 480;     // 16 x 16 cells, pairs of frames, 30 rows
constexpr int kMarkSheetW = 256, kMarkSheetH = 480;     // 120 overlay icons of 32 x 32
constexpr int kAccessoryW = 128, kAccessoryH = 224;     // taller than 208: the fine gauges exist
constexpr int kWordW = 320, kWordH = 192;
constexpr int kSymbolW = 26 * 16, kSymbolH = 16;        // glyphs a-z at the 16-dot font's pitch
constexpr int kChipSheetW = 160, kChipSheetH = 128;     // 5 chips per row
constexpr int kEventSheetW = 64, kEventSheetH = 192;    // uncleared, cleared; one row per icon

// The character sheets the player loads: "bmp\Character1.bmp" to "bmp\Character8.bmp".
constexpr int kCharaSheets = 8;
// Character graphics on "bmp\Character1.bmp" (graphic number = row; the
// sheet draws every character facing left, its mirror facing right). Row 0
// stays empty: a placed character with graphic 0 has no graphic, and the
// stage's hero is the first placed hero that has one.
enum eCharaGraphic : int {
    kCharaHero = 1, kCharaSlime, kCharaFrog, kCharaCannon, kCharaBat, kCharaMushroom, kCharaGhost, kCharaSpiky,
    kCharaPlatform, kCharaGoalFlag, kCharaElder, kCharaKnight, kCharaGraphicEnd
};
// Animation cells (columns) shared by every character row.
enum eCharaCell : int {
    kCellStand = 0,  // 2 frames
    kCellWalk = 2,   // 4 frames
    kCellJump = 6,
    kCellFall = 7,
    kCellAttack = 8, // 2 frames
    kCellHurt = 10,
    kCellDown = 11,  // defeated
    kCellExtra = 12, // 4 frames: flying, floating, waving
    kCellCount = 16
};

// Block graphics on "bmp\Block.bmp" (0 means no graphic).
enum eBlockGraphic : int {
    kBlockGrass = 1, kBlockDirt, kBlockBrick, kBlockStone, kBlockQuestion, kBlockUsed, kBlockThinFloor,
    kBlockSpring, kBlockSpikes, kBlockIce, kBlockLadder, kBlockWaterTop, kBlockWater, kBlockCloud,
    kBlockGrassLeft, kBlockGrassRight, kBlockRockyDirt, kBlockMetal, kBlockArrow, kBlockLavaTop, kBlockLava,
    kBlockDoor, kBlockDoorTop, kBlockBush, kBlockFlower, kBlockFence, kBlockSign, kBlockTrunk, kBlockLeaves,
    kBlockCastle, kBlockCastleWindow, kBlockTorch, kBlockCrate, kBlockLift, kBlockSwitchOn, kBlockSwitchOff,
    kBlockGraphicEnd
};

// Item graphics on "bmp\Item.bmp" (two frames each) and "bmp\Item_Mini.bmp".
enum eItemGraphic : int {
    kItemCoin, kItemGem, kItemHeart, kItemStar, kItemKey, kItemLifeUp, kItemPotion, kItemClock, kItemTrophy,
    kItemApple, kItemShield, kItemBomb, kItemBell, kItemCrown, kItemRuby, kItemGraphicCount
};

// Shot graphics on "bmp\Shot.bmp" (two 16 x 16 frames each, pointing left).
enum eShotGraphic : int {
    kShotPellet, kShotFire, kShotOrb, kShotArrow, kShotStar, kShotIce, kShotBubble, kShotRock, kShotLeaf,
    kShotLaser, kShotMagic, kShotBomb, kShotGraphicCount
};

// Overlay icons on "bmp\Mark.bmp".
enum eMarkIcon : int {
    kMarkExclaim, kMarkQuestion, kMarkHeart, kMarkAngry, kMarkSweat, kMarkSleep, kMarkArrowDown, kMarkSparkle,
    kMarkSkull, kMarkNote, kMarkDots, kMarkLock, kMarkKey, kMarkArrowUp, kMarkCheck,
    kMarkDigit0, // 0 to 9 follow
    kMarkIconCount = kMarkDigit0 + 10
};

// World-map chips on "bmp\WorldMapChip.bmp" (cell index; chips marked
// "blocks" are meant for cells the token may not enter).
enum eMapChip : int {
    kChipGrass, kChipFlowers, kChipRoadH, kChipRoadV, kChipRoadCross,
    kChipRoadDownRight, kChipRoadDownLeft, kChipRoadUpRight, kChipRoadUpLeft, kChipWater /* blocks */,
    kChipShore, kChipTree /* blocks */, kChipMountain /* blocks */, kChipSand, kChipBridgeH,
    kChipBridgeV, kChipForest /* blocks */, kChipRoadEnd, kChipHouse /* blocks */, kChipCastle /* blocks */,
    kChipCount
};

// World-map event icons on "bmp\WorldEvent.bmp" (the node's icon number).
enum eMapIcon : int { kIconStage, kIconCastle, kIconTower, kIconHouse, kIconGate, kIconBonus, kIconCount };

// Per-stage pictures (file names as the records store them).
constexpr const char kBackSkyFile[] = "bmp\\back\\Sky.bmp";     // 640 x 480, opaque
constexpr const char kBackHillsFile[] = "bmp\\back\\Hills.bmp"; // 640 x 480, keyed above the hills
constexpr const char kPictureSignFile[] = "bmp\\picture\\Welcome.bmp"; // 256 x 128
constexpr const char kEffectBurstFile[] = "bmp\\effect\\Burst.bmp";     // 8 cells of 32 x 32
constexpr const char kEffectSparkleFile[] = "bmp\\effect\\Sparkle.bmp"; // 8 cells of 32 x 32
constexpr int kEffectCells = 8;
// The bitmap database's sheet (graphic kind 4): one character's row, the
// knight's 16 cells, as that kind draws the first row of its picture only.
constexpr const char kCastStripFile[] = "bmp\\chara_sp\\Cast.bmp"; // 512 x 32

// The game's name as the title picture shows it.
constexpr const char kDemoTitle[] = "TARNWICK";
constexpr const char kDemoSubtitle[] = "A LITTLE ADVENTURE";
