// Animation records: frames, named animations, and the animation sets that
// characters use (standing, moving while standing, flying, moving while flying
// first); and the small two-integer record that other records list.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"

class cAnimFrame : public cDataRec {
public:
    cAnimFrame();

    void SetupMembers(int32_t nVersion) override;

    int32_t m_nCell = 0; // picture cell on the sheet
    int32_t m_nTime = 1; // tenths of a second
    int32_t m_bLock = 0; // from this frame on the animation cannot be replaced
};

class cAnim : public cDataRec {
public:
    static constexpr size_t kDefaultHeldBytes = sizeof(cAnimFrame); // its one frame

    cAnim();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    // Cleared, one default frame, setting 2 = 1.
    void SetDefaults();
    int ReadFrameList(cDataFile* pFile);

    std::string m_strName;
    cCheckedVector<cAnimFrame> m_vFrame;
    int16_t m_nSetting1 = 0;
    int8_t m_nSetting2 = 1;
    int16_t m_nSetting3 = 0;
};

class cAnimSet : public cDataRec {
public:
    // The first four animations of a set, by role.
    static constexpr int32_t kBaseAnims = 4;
    // The default set of the animation database holds the four.
    static constexpr size_t kDefaultHeldBytes = kBaseAnims * (sizeof(cAnim) + cAnim::kDefaultHeldBytes);

    cAnimSet();

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;
    // The default set: offsets 4, 8, 0 and the four named base animations.
    void SetDefaults();

    std::string m_strName;
    // Added to a character's graphic sub-number while it is invincible, while
    // it is block-like, and while it flies (its fly mode is not 0).
    int32_t m_nOffset[3] = {4, 8, 0};
    cCheckedVector<cAnim> m_vAnim;

private:
    void BringToBaseAnims();
};

// Names of the four base animations, Shift-JIS.
extern const char* const AnimSetBaseNames[cAnimSet::kBaseAnims];

// Two integers; lists of it default the second to 1.
class cIntPairRec : public cDataRec {
public:
    cIntPairRec();

    void SetupMembers(int32_t nVersion) override;

    int32_t m_nFirst = 0;
    int32_t m_nSecond = 0;
};

// A bad index into a list of pairs reports the record's 44 bytes of its 32-bit layout.
template <>
struct tCheckedElemSize<cIntPairRec> {
    static constexpr size_t value = 44;
};

// Reads int32 n and n pairs, each starting with its second member 1.
int LoadIntPairList(cDataFile* pFile, cCheckedVector<cIntPairRec>& vPair);
