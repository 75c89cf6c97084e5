// Block definitions: an entry of the common or a stage's block palette, or a
// block placed on a stage's map, and the cells of the running block map.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/SmallBytes.h"
#include "base/DataRec.h"
#include "stagedata/Cond.h"

struct DDSURFACEDATA;

class cEdBlock : public cDataRec {
public:
    static constexpr int32_t kInheritFlags = 11; // groups of InheritTable
    // Smallest record in a file: the two counts of its block, column and row,
    // and the flag and condition counts.
    static constexpr size_t kMinFileBytes = 20;

    cEdBlock();
    cEdBlock(const cEdBlock& other) = default;
    cEdBlock& operator=(const cEdBlock& other) = default;
    ~cEdBlock() override = default;

    // A placed block's entry after its leading int32, read at once: its block, placement and
    // conditions in their usual shape (every member, no name, at most cSmallBytes::kInline
    // inherit flags, no conditions) lying whole in the stream's window.
    struct tPlainEntry {
        const uint8_t* pBytes;
    };
    // The bytes of such an entry at the stream's position, nothing read; 0 for any other shape.
    static size_t PlainEntryBytes(const cDataFile& file);
    // The block Load reads from a copy of def over such an entry, but for what Load does after
    // reading (FinishLoad).
    cEdBlock(const cEdBlock& def, tPlainEntry entry) noexcept;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    // What Load does once the block is read: old shot graphics, the inherit link, validation.
    void FinishLoad(int32_t nVersion);

    void SetDefaults();
    // Resets an inherit link out of range; no graphic means no hit and no protection.
    void Validate();
    // Resets an item link out of range; run once all palettes are read.
    void CheckItemLink();
    // Copies the groups chosen by the inherit flags from the linked entry.
    void InheritParams();

    // 0 none, 1 solid, 2 deadly; 0 while the appearance conditions do not hold
    // and for objects of the block's own group.
    int8_t GetHitType(int32_t nGroup);
    // Draws the block (and its mark) at (x, y) of the destination.
    void Draw(DDSURFACEDATA* pDest, int32_t x, int32_t y) const;

    int16_t m_nColumn = 0; // placed blocks: block-map cell
    int16_t m_nRow = 0;
    int8_t m_nInheritSource = 0; // 0 none, 1 common palette, 2 stage palette
    int16_t m_nInheritIndex = 0;
    cSmallBytes m_vInheritFlag;
    std::string m_strName;
    cCheckedVector<cCond> m_vCond; // appearance conditions
    int8_t m_nCondMode = 0;        // 0 all must hold, 1 at least one
    int8_t m_bStayOn = 0;          // once met, present for good
    int16_t m_nGraphic = 0;        // 0 = no graphic
    int8_t m_nGraphicKind = 0;     // 0 block, 1 character, 2 item, 3 shot sheet, 4 own bitmap
    int16_t m_nGraphicSub = 0;
    int8_t m_nDrawLayer = 0;
    int8_t m_bHidden = 0;
    int8_t m_bMarkShown = 0;
    int16_t m_nMarkIcon = 0; // 0..119 on "bmp\Mark.bmp", columns of 15
    int8_t m_nHitType = 1;   // 0 none, 1 solid, 2 deadly
    int8_t m_nGroup = -1;    // 255 as stored: objects of this group pass
    int8_t m_nFloorKind = 0;
    int32_t m_nFloorValue = 0;
    int8_t m_nItemSource = 0; // 0 none, 1 common palette, 2 stage palette
    int16_t m_nItemIndex = 0;
    int8_t m_bProtected = 0; // not replaced by a summoned block
};

// One cell of the running stage's block map: a copy of the placed block and
// the latch of its appearance conditions (0 not yet met, 1 met once).
class cBlockCell : public cEdBlock {
public:
    cBlockCell() = default;
    cBlockCell(const cBlockCell& other) = default;
    cBlockCell& operator=(const cBlockCell& other) = default;
    // The play scene copies a placed block in; the latch is its own business.
    cBlockCell& operator=(const cEdBlock& block)
    {
        cEdBlock::operator=(block);
        return *this;
    }

    int32_t m_nLatch = 0;
};

// What a block needs from the play scene and the graphics library, which sit
// above this folder: they install their services; with none installed a block
// with conditions counts as absent and drawing does nothing.
class cBlockServices {
public:
    virtual ~cBlockServices() = default;
    // The play scene's CheckBlockConds; GetHitType is asked of block-map cells only, so
    // the block is a cBlockCell.
    virtual int CheckBlockConds(cEdBlock& block) = 0;
    // SelectSheet (type 0, kind, number, sub-number) and a transparent 32 x 32 blit to (x, y).
    virtual void DrawSheetPicture(DDSURFACEDATA* pDest, int32_t x, int32_t y, int8_t nKind, int16_t nNumber,
                                  int16_t nSub) = 0;
    // A transparent 32 x 32 blit from the mark sheet at (nSrcX, nSrcY) to (x, y).
    virtual void DrawMarkPicture(DDSURFACEDATA* pDest, int32_t x, int32_t y, int32_t nSrcX, int32_t nSrcY) = 0;
};

// Not owned; nullptr removes.
void SetBlockServices(cBlockServices* pServices);
cBlockServices* GetBlockServices();

// Source position of a mark icon on the mark sheet (icons in columns of 15).
void GetMarkSourcePos(int32_t nIcon, int32_t& nSrcX, int32_t& nSrcY);

// Converts the graphic number of a shot-sheet picture of a file below 219,
// when the shot sheet gained a picture at its head.
void ConvertOldShotGraphic(int8_t nKind, int16_t& nGraphic);
