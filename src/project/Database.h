// The project's ten databases (animation sets, animations, character bitmaps,
// sword types, effect animations, character effects, screen effects,
// pictures, sounds, tunes) and the working copies of the two effect lists.
// Stage and definition data refer to entries by index; entry 0 stands for
// "none" where a kind needs one.
//
// A database file is int32 data version, int32 record count, then the
// records of its one class. The player reads the ten files once at start-up
// and never writes them; saving exists for tools and tests.
#pragma once
#include <cstdint>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"
#include "project/DbRecords.h"
#include "project/EffectDef.h"
#include "project/PathTable.h"
#include "stagedata/Anim.h"
#include "stagedata/DbRefs.h"

class cDatabase : public cDataRec {
public:
    // The lists in file order; the last two have no file.
    enum eList : int32_t {
        LIST_ANIMSET,
        LIST_ANIM,
        LIST_CHARA_BMP,
        LIST_SWORD,
        LIST_EFFECT,
        LIST_CHARA_EFFECT,
        LIST_SCR_EFFECT,
        LIST_PICTURE,
        LIST_SOUND,
        LIST_BGM,
        LIST_CHARA_EFFECT_WORK,
        LIST_SCR_EFFECT_WORK,
        LIST_COUNT
    };
    static constexpr int32_t kFiles = kDatabaseFiles;
    // Sword-type files before 828 could hold more types than the player had room for.
    static constexpr int32_t kOldSwordLimit = 128;

    // The twelve lists empty, then the built-in entries.
    cDatabase();
    ~cDatabase() override;
    cDatabase(const cDatabase&) = delete;
    cDatabase& operator=(const cDatabase&) = delete;

    void SetupMembers(int32_t nVersion) override; // registers nothing

    // Lists 0-9 get their built-in entries; 10 and 11 are emptied.
    void SetDefaults();
    // List n's built-in entries (lists 10 and 11: empty).
    void SetListDefaults(int32_t nList);

    // Reads the ten files of "data\database\" in list order. 0 at the first
    // file that cannot be opened or is newer than this player (reported with
    // its box); the lists read before keep what they read, the rest their
    // built-in entries. On 1, entry 0 of both effect lists is "no effect"
    // and the definition checks count against these lists.
    int LoadDatabases();
    // Lists 10 and 11 become copies of lists 5 and 6.
    void MakeEffectWorkCopies();

    // One database file's list from an open file (its version read), with
    // the repairs by file version. A file cut short or holding a count it
    // cannot hold keeps the records read (with a report line); a file
    // without records gives an empty list. 1 when the list was read whole.
    int ReadListFile(int32_t nList, cDataFile* pFile);
    // Record count and records of list n (for tools and tests; the player never saves).
    int WriteList(int32_t nList, cDataFile* pFile);
    int SaveListFile(int32_t nList, const char* szName);

    // The game path of list n's file; null for lists without one.
    static const char* FileName(int32_t nList);
    // The list whose file has this name (any folder, any letter case); -1 for none.
    static int32_t ListOfFileName(const char* szName);

    uint32_t Count(int32_t nList) const;

    // The switches of the definition checks that depend on the run, set by
    // start-up once the project's system record is read.
    void SetPlayFlags(int bTestPlay, int nKeepTestFlows);

    // Calls fn(list) with the list of that number; returns what fn returns, 0 for a bad number.
    template <class F>
    int WithList(int32_t nList, F&& fn)
    {
        return VisitList(*this, nList, fn);
    }
    template <class F>
    int WithList(int32_t nList, F&& fn) const
    {
        return VisitList(*this, nList, fn);
    }

    cCheckedVector<cAnimSet> m_vAnimSet;
    cCheckedVector<cAnim> m_vAnim;
    cCheckedVector<cCharaBmpDef> m_vCharaBmp;
    cCheckedVector<cSwordTypeDef> m_vSword;
    cCheckedVector<cEffectAnimDef> m_vEffect;
    cCheckedVector<cCharaEffectDef> m_vCharaEffect;
    cCheckedVector<cScrEffectDef> m_vScrEffect;
    cCheckedVector<cPictureDef> m_vPicture;
    cCheckedVector<cSoundDef> m_vSound;
    cCheckedVector<cBgmDef> m_vBgm;
    cCheckedVector<cCharaEffectDef> m_vCharaEffectWork; // the reversed effect set-up changes these
    cCheckedVector<cScrEffectDef> m_vScrEffectWork;

private:
    template <class Self, class F>
    static int VisitList(Self& db, int32_t nList, F& fn);

    // Answers the definition checks from this database's lists.
    class cRefs : public cDbRefProvider {
    public:
        explicit cRefs(const cDatabase& db) : m_db(db) {}
        uint32_t GetCount(eDatabase eDb) const override;
        void GetSwordFrameTimes(uint32_t nSword, std::vector<int32_t>& vTimes) const override;
        int IsTestPlay() const override;
        int KeepTestPlayFlows() const override;

        int m_bFlagsSet = 0;
        int m_bTestPlay = 0;
        int m_nKeepTestFlows = 0;

    private:
        const cDatabase& m_db;
    };
    cRefs m_Refs{*this};
};

template <class Self, class F>
int cDatabase::VisitList(Self& db, int32_t nList, F& fn)
{
    switch (nList) {
    case LIST_ANIMSET: return fn(db.m_vAnimSet);
    case LIST_ANIM: return fn(db.m_vAnim);
    case LIST_CHARA_BMP: return fn(db.m_vCharaBmp);
    case LIST_SWORD: return fn(db.m_vSword);
    case LIST_EFFECT: return fn(db.m_vEffect);
    case LIST_CHARA_EFFECT: return fn(db.m_vCharaEffect);
    case LIST_SCR_EFFECT: return fn(db.m_vScrEffect);
    case LIST_PICTURE: return fn(db.m_vPicture);
    case LIST_SOUND: return fn(db.m_vSound);
    case LIST_BGM: return fn(db.m_vBgm);
    case LIST_CHARA_EFFECT_WORK: return fn(db.m_vCharaEffectWork);
    case LIST_SCR_EFFECT_WORK: return fn(db.m_vScrEffectWork);
    default: return 0;
    }
}

// The one database of the run, with the built-in entries until start-up loads it.
extern cDatabase Database;
