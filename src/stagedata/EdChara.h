// Character definitions: an entry of the common or a stage's character
// palette, or a character placed on a stage's map, the hero included.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/SmallBytes.h"
#include "base/DataRec.h"
#include "stagedata/Cond.h"
#include "stagedata/Flow.h"

class cEdChara : public cDataRec {
public:
    static constexpr int32_t kInheritFlags = 37; // groups of CharaInheritTable
    // Block counts, column, row, carried item and the three list counts.
    static constexpr size_t kMinFileBytes = 28;
    static constexpr size_t kDefaultHeldBytes = 2 * kInheritFlags; // its flags, on the heap

    cEdChara();
    cEdChara(const cEdChara& other) = default;
    cEdChara& operator=(const cEdChara& other) = default;
    ~cEdChara() override = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    void SetDefaults();
    // Resets out-of-range links and references, settles a hero's settings,
    // and drops flows that hold nothing.
    void Normalize();
    void CheckPaletteRefs();
    void InheritParams();

    // Offset of copy i of a placed character; mirrored when facing left (1).
    double GetOffsetX(int32_t i, int32_t nDirection) const;
    double GetOffsetY(int32_t i, int32_t nDirection) const;

    int16_t m_nColumn = 0;
    int16_t m_nRow = 0;
    int32_t m_nCarriedItem = 0; // placed item index, -1 none
    cSmallBytes m_vInheritFlag;
    std::string m_strName;
    cCheckedVector<cCond> m_vCond;

    // Registered members by their number. Those that the play reads under
    // other names (fly mode, control byte, faction, transparent ...) are
    // reached through stagedata/CharaFields.h, which says which is which.
    int8_t m_nInheritSource = 0;  // 1
    int16_t m_nInheritIndex = 0;  // 2
    int8_t m_nCondMode = 0;       // 3
    int8_t m_bStayOn = 0;         // 4
    int8_t m_nStartFacing = 0;    // 5: facing at spawn, 0 left, 1 right
    int8_t m_nMemberCount = 0;    // 6: copies placed besides the first; 0 for a hero
    int16_t m_nOffsetX = 0;       // 7: copies of a placed character
    int16_t m_nOffsetStepX = 0;   // 8
    int16_t m_nOffsetY = 0;       // 9
    int16_t m_nOffsetStepY = 0;   // 10
    int8_t m_bMirrorX = 0;        // 11
    int8_t m_bMirrorY = 0;        // 12
    int16_t m_nGraphic = 0;       // 13
    int8_t m_nGraphicKind = 1;    // 14: 4 = extra character bitmap
    int16_t m_nGraphicSub = 0;    // 15
    int16_t m_nAnimSet = 0;       // 16
    int8_t m_nDrawLayer = 3;      // 17: status "z"
    int8_t m_bItemIconHidden = 0; // 18: transparent; no icon of its item either
    int16_t m_nCharaEffect = 0;   // 19
    int8_t m_nEffectOption1 = 0;  // 20 (from 196)
    int8_t m_nEffectOption2 = 1;  // 21
    int16_t m_nDeathEffect = 0;   // 22
    int8_t m_nDeathOption = 0;    // 23 (from 196)
    int8_t m_bMarkShown = 0;      // 24
    int16_t m_nMarkIcon = 0;      // 25: status "mark"
    int8_t m_nType = 1;           // 26: 0 hero, 1 placed by the stage set-up
    int8_t m_nPlayerNo = 0;       // 27: controller of a player's character
    int8_t m_nGroupNumber = 1;    // 28: faction, layer and block group
    int8_t m_nCharaId = 0;        // 29: status "cid"
    int8_t m_nFlyMode = 0;        // 30: 0 walks, 1 to 3 fly (CharaFields.h)
    int8_t m_bFixedDirection = 1; // 31: moving does not turn it
    int8_t m_bInvincible = 0;     // 32: 0 none, modes 1 and 2
    int8_t m_nColourVariation = 0; // 33 (from 285)
    int8_t m_bBlockLike = 0;      // 34: block character; 0 for a hero
    int8_t m_nScale = 1;          // 35: at least 1
    int8_t m_bScrollSync = 0;     // 36 (from 210): moves with the auto scroll
    int8_t m_nSightShape = 0;     // 37
    int8_t m_nSight = 0;          // 38: status "sight"
    int32_t m_nMaxHP = 10;        // 39: status "mhp"
    int32_t m_nMaxSP = 0;         // 40: status "msp"
    int16_t m_nStop = 10;         // 41: status "stop"
    int8_t m_nBoxType = 0;        // 42 (from 201)
    int32_t m_nPower = 0;         // 43: status "power"
    int8_t m_nImpact = 0;         // 44: status "imp"
    int16_t m_nHitEffect = 0;     // 45
    int32_t m_nDefence = 0;       // 46 (from 168): status "def"
    int8_t m_nImpactResist = 0;   // 47: status "impd"
    int32_t m_nScore = 0;         // 48: status "getsc"
    int8_t m_nControl = 1;        // 49: 0 a player's character, 1 computer-controlled
    int8_t m_bSightMember = 0;    // 50
    int16_t m_nSightGroup = 0;    // 51
    int8_t m_nWakeMode = 0;       // 52
    int8_t m_nWakeOption = 0;     // 53: in-view mode 0..3

    cCheckedVector<cFlow> m_vFlow;
};

// Inserts a new flag set to 1 at nAt into a vector of 37 inherit flags; the
// last flag drops out. Files before a group was added lack its flag.
void InsertInheritFlag(cSmallBytes& vFlag, size_t nAt);
