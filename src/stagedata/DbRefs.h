// What the definition checks need from the project's databases and play
// settings, which live in higher folders: the project layer installs a
// provider once the databases are loaded. With no provider installed the
// database checks are skipped (nothing is known to clamp against) and
// test-play flows are kept, so tools and tests see the records as stored.
#pragma once
#include <cstdint>
#include <vector>

enum eDatabase : int32_t {
    DB_ANIMSET,
    DB_ANIM,
    DB_CHARA_BMP, // Bmp_CharaExc, the extra character bitmaps
    DB_SWORD,
    DB_EFFECT,
    DB_CHARA_EFFECT,
    DB_SCR_EFFECT,
    DB_PICTURE,
    DB_SOUND,
    DB_BGM,
    DB_COUNT
};

class cDbRefProvider {
public:
    virtual ~cDbRefProvider() = default;
    virtual uint32_t GetCount(eDatabase eDb) const = 0;
    // The frame times of one sword type (nSword below the sword-type count).
    virtual void GetSwordFrameTimes(uint32_t nSword, std::vector<int32_t>& vTimes) const = 0;
    virtual int IsTestPlay() const = 0;
    // The project's keep-test-play-flows switch.
    virtual int KeepTestPlayFlows() const = 0;
};

// The provider is not owned; pass nullptr to remove it.
void SetDbRefProvider(const cDbRefProvider* pProvider);
const cDbRefProvider* GetDbRefProvider();

// A reference is out of range when it is not below the entry count, compared
// unsigned, so negative values count as out of range. Without a provider
// nothing is out of range.
bool IsDbRefOutOfRange(eDatabase eDb, int32_t nRef);

// Entry counts of the common (index 0) and stage (index 1) palettes, passed by
// the stage and common-palette normalization once all palettes exist.
struct tPaletteCounts {
    uint32_t nBlocks[2] = {0, 0};
    uint32_t nCharas[2] = {0, 0};
    uint32_t nItems[2] = {0, 0};
};
