// Every reader of a count in the project and player data, on a file that
// ends inside its list: the list keeps the count it read, the elements before
// the end are read, the one the file ends inside as far as it goes, and the
// rest are what the reader's rule makes them (new elements, or for a list
// that is resized the ones it held).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DbBytes.h"
#include "PlayerBytes.h"
#include "RecIo.h"
#include "SystemBytes.h"
#include "project/Database.h"
#include "project/Globals.h"
#include "project/RankFile.h"
#include "project/SaveData.h"
#include "project/SystemData.h"
#include "project/WorldMap.h"

using tw_test::cByteWriter;

namespace {

// What a row sees after the load: the list's size, a value of an element the
// file holds whole, and the same value of the last element (one the file
// does not reach).
struct tSeen {
    size_t nSize = 0;
    int64_t nHeld = 0;
    int64_t nLast = 0;
    bool operator==(const tSeen&) const = default;
};

void PrintTo(const tSeen& s, std::ostream* os) { *os << "{" << s.nSize << ", " << s.nHeld << ", " << s.nLast << "}"; }

// fnValue(element) of elements iHeld and iLast of v (-1 for one v lacks).
template <class V, class F>
tSeen See(const V& v, size_t iHeld, size_t iLast, F&& fnValue)
{
    auto Value = [&](size_t i) { return i < v.size() ? static_cast<int64_t>(fnValue(v[i])) : int64_t{-1}; };
    return tSeen{v.size(), Value(iHeld), Value(iLast)};
}

// The bytes of a file up to the count of its list k of nLists, when every
// list of the file is empty (each is then its count alone).
std::string UpTo(const std::string& strEmptyLists, int nLists, int k)
{
    return strEmptyLists.substr(0, strEmptyLists.size() - 4 * static_cast<size_t>(nLists - k));
}

int ReadDb(cDatabase& db, int32_t nList, const std::string& bytes)
{
    cDataFile* pFile = OpenDataFileReadMemory(bytes.data(), bytes.size(), cDatabase::FileName(nList));
    int bOk = db.ReadListFile(nList, pFile);
    return CloseDataFile(pFile) && bOk;
}

sys_bytes::tSystem EmptySystem()
{
    sys_bytes::tSystem s;
    s.vScalar.assign(sys_bytes::Scalars().size(), 0);
    return s;
}

TEST(CutFiles, EveryListCutInsideKeepsItsCount)
{
    auto System = [](int k, const std::string& strList, auto&& fnSee) {
        cSystemData d;
        EXPECT_EQ(rec_io::LoadBytes(d, UpTo(sys_bytes::File(834, EmptySystem()), 15, k) + strList), 0);
        return fnSee(d);
    };
    // A map of ten chips (cell 4) and no other list.
    player_bytes::tMap map;
    map.vChips.assign(10, player_bytes::tChip{0, 1, 4, "c", ""});
    const std::string strMap = player_bytes::WorldMapFile(834, map);
    auto Map = [&](int k, const std::string& strList, auto&& fnSee) {
        cWorldMap m;
        const std::string strHead = k == 0 ? UpTo(player_bytes::WorldMapFile(834, player_bytes::tMap()), 4, 0)
                                           : UpTo(strMap, 3, k - 1);
        EXPECT_EQ(rec_io::LoadBytes(m, strHead + strList), 0);
        return fnSee(m);
    };
    player_bytes::tSave save;
    save.vCarryFlag.clear();
    save.vCarry.clear();
    save.vStageClear.clear();
    save.vCommonVar.clear();
    const std::string strSave = player_bytes::SaveFile(834, save);
    auto Save = [&](int k, const std::string& strList, auto&& fnSee) {
        cSaveData s;
        s.m_vCarryFlag.back() = 1;
        EXPECT_EQ(rec_io::LoadBytes(s, UpTo(strSave, 6, k) + strList), 0);
        return fnSee(s);
    };
    player_bytes::tEntry kind2;
    kind2.nKind = 2;
    kind2.nCourse = 7;
    cByteWriter entry;
    player_bytes::Entry(entry, 834, kind2);
    const cByteWriter node = cByteWriter().Count(2).I32(5).I32(6).Count(1).Str("n");

    const struct {
        const char* szReader;
        std::function<tSeen()> fnLoad;
        tSeen want;
    } kRows[] = {
        // Resized to n; the records below both sizes stay as they were and are
        // read over, new ones are the class's default record.
        {"cDatabase::ReadListFile (sounds)",
         [] {
             cDatabase db;
             db.m_vSound[1].m_strFile = "held.wav";
             cByteWriter w;
             w.Version(834).Count(3);
             db_bytes::NamedFile(w, 834, {0, "a", "a.wav"});
             w.Count(1).I32(0).Count(2).Str("b");
             EXPECT_EQ(ReadDb(db, cDatabase::LIST_SOUND, w.Data()), 0);
             return See(db.m_vSound, 1, 2, [](const cSoundDef& r) { return r.m_strFile == "held.wav"; });
         },
         {3, 1, 0}},
        // A new animation set is the default set: four animations.
        {"cDatabase::ReadListFile (animation sets)",
         [] {
             cDatabase db;
             cByteWriter w;
             w.Version(834).Count(3);
             db_bytes::AnimSet(w, 834, {"s", {4, 8, 0}, {db_bytes::tAnim{}}});
             w.Count(3);
             EXPECT_EQ(ReadDb(db, cDatabase::LIST_ANIMSET, w.Data()), 0);
             return See(db.m_vAnimSet, 0, 2, [](const cAnimSet& r) { return r.m_vAnim.size(); });
         },
         {3, 1, 4}},
        // A nested list: emptied, n default frames.
        {"cSwordTypeDef frames",
         [] {
             cDatabase db;
             cByteWriter w;
             w.Version(834).Count(1).Count(1).I32(0).Count(3).Str("s").Str("").Str("").Count(3);
             db_bytes::tSwordFrame frame;
             frame.nTime = 6;
             db_bytes::SwordFrame(w, 834, frame);
             w.Count(10).I32(1);
             EXPECT_EQ(ReadDb(db, cDatabase::LIST_SWORD, w.Data()), 0);
             if (db.m_vSword.empty()) return tSeen{};
             return See(db.m_vSword[0].m_vFrame, 0, 2, [](const cSwordFrame& r) { return r.m_nTime; });
         },
         {3, 6, cSwordFrame().m_nTime}},
        // The lists of System.dat: n fresh elements (0, empty string, a new sub-record).
        {"cSystemData values (m_StartLives)",
         [&] {
             return System(3, cByteWriter().Count(4).I32(9).I16(1).Data(),
                           [](cSystemData& d) { return See(d.m_StartLives, 0, 3, [](int32_t n) { return n; }); });
         },
         {4, 9, 0}},
        {"cSystemData records (m_DisplayItems)",
         [&] {
             cByteWriter w;
             w.Count(5).Count(6).I32(1).I32(7).I32(0).I32(0).I32(0).I32(0).Count(1).Str("x").Count(6).I32(1);
             return System(2, w.Data(), [](cSystemData& d) {
                 return See(d.m_DisplayItems, 0, 4, [](const cDisplayItem& r) { return r.m_Icon; });
             });
         },
         {5, 7, 0}},
        {"cSystemData strings (m_Texts)",
         [&] {
             return System(6, cByteWriter().Count(29).Str("t").I32(5).Data(), [](cSystemData& d) {
                 return See(d.m_Texts, 0, 28, [](const std::string& str) { return str.size(); });
             });
         },
         {29, 1, 0}},
        {"cRankRule genres",
         [&] {
             return System(5, cByteWriter().Count(1).Count(1).I32(1).Count(0).Count(5).U8(1).U8(1).Data(),
                           [](cSystemData& d) {
                               if (d.m_RankRules.empty()) return tSeen{};
                               return See(d.m_RankRules[0].m_Genres, 1, 4, [](uint8_t n) { return n; });
                           });
         },
         {5, 1, 0}},
        // The world map: n new chips (picture cell 0), n cells of 0 (15 rows
        // of 32 here, as the map is laid out), n new nodes each with its one
        // new entry (course 1).
        {"cWorldMap chips",
         [&] {
             return Map(0, cByteWriter().Count(4).Data(),
                        [](cWorldMap& m) { return See(m.m_Chips, 0, 3, [](const cMapChip& r) { return r.m_Cell; }); });
         },
         {4, 0, 0}},
        {"cWorldMap grid",
         [&] {
             return Map(1, cByteWriter().Count(480).I32(3).I32(4).Data(),
                        [](cWorldMap& m) { return See(m.m_Grid, 1, 479, [](int32_t n) { return n; }); });
         },
         {480, 4, 0}},
        {"cWorldMap nodes",
         [&] {
             return Map(2, cByteWriter().Count(3).Bytes(node.Data()).Count(0).Count(2).Data(), [](cWorldMap& m) {
                 return See(m.m_Nodes, 0, 2, [](const cMapNode& r) { return r.m_X + 100 * r.m_Entries.size(); });
             });
         },
         {3, 5, 100}},
        {"cMapNode entries",
         [&] {
             return Map(2, cByteWriter().Count(1).Bytes(node.Data()).Count(3).Data() + entry.Data() +
                               entry.Data().substr(0, 10),
                        [](cWorldMap& m) {
                            return See(m.m_Nodes.at(0).m_Entries, 0, 2,
                                       [](const cMapEntry& r) { return r.m_Kind + 10 * r.m_Course; });
                        });
         },
         {3, 72, 10}},
        {"cWorldMap named nodes",
         [&] {
             return Map(3, cByteWriter().Count(2).Count(2).I32(5).Data(), [](cWorldMap& m) {
                 return See(m.m_NamedNodes, 0, 1, [](const cMapNode& r) { return r.m_X + 100 * r.m_Entries.size(); });
             });
         },
         {2, 105, 100}},
        // The carry flags are resized to n (the ones not reached stay as they
        // were); the other lists become n new elements.
        {"cSaveData carry flags",
         [&] {
             return Save(0, cByteWriter().Count(25).I32(2).I32(3).Data(), [](cSaveData& s) {
                 return See(s.m_vCarryFlag, 1, 24, [](int32_t n) { return n; });
             });
         },
         {25, 3, 1}},
        {"cSaveData carry records",
         [&] {
             return Save(1, cByteWriter().Count(2).Count(5).I32(70).I32(1).Data(), [](cSaveData& s) {
                 return See(s.m_vCarry, 0, 1, [](const cCarryRec& r) { return r.m_nHp; });
             });
         },
         {2, 70, 0}},
        {"cSaveData score entries",
         [&] {
             return Save(2, cByteWriter().Count(3).Count(4).I32(0).I32(0).I32(0).I32(80).Count(2).Str("s").Data(),
                         [](cSaveData& s) {
                             return See(s.m_vScores, 0, 2, [](const cScoreEntry& r) { return r.m_nBest; });
                         });
         },
         {3, 80, 0}},
        // Then brought to the course's count by the normalisation after loading.
        {"cSaveData challenge records",
         [&] {
             return Save(3, cByteWriter().Count(3).Count(2).I32(1).I32(90).Count(0).Count(2).Data(), [](cSaveData& s) {
                 return See(s.m_vChallenge, 0, 2, [](const cChallengeRec& r) { return r.m_nBest; });
             });
         },
         {static_cast<size_t>(SystemData.m_ChallengeCount), 90, 0}},
        {"cSaveData stage flags",
         [&] {
             return Save(4, cByteWriter().Count(1000).I32(1).I32(1).Data(), [](cSaveData& s) {
                 return See(s.m_vStageClear, 1, 999, [](int32_t n) { return n; });
             });
         },
         {1000, 1, 0}},
        {"cSaveData common variables",
         [&] {
             return Save(5, cByteWriter().Count(1001).I32(4).I32(5).Data(), [](cSaveData& s) {
                 return See(s.m_vCommonVar, 1, 1000, [](int32_t n) { return n; });
             });
         },
         {1001, 5, 0}},
        // The ranking lists are read over the ones held (five, each ranking
        // its genre's way), so the fifth still ranks higher values first.
        {"cRankFile lists",
         [] {
             const std::string str = player_bytes::RankFile(834, std::vector<player_bytes::tRankList>(5));
             cRankFile rank;
             EXPECT_EQ(rec_io::LoadBytes(rank, str.substr(0, 16 + (str.size() - 16) / 5 + 10)), 0);
             return See(rank.m_vLists, 0, 4, [](const cRankList& r) { return r.m_bHigherBetter; });
         },
         {5, 0, 1}},
        {"cRankList entries",
         [] {
             std::vector<player_bytes::tRankList> vLists(1);
             vLists[0].vEntries[0] = {1, 50, "a"};
             const std::string str = player_bytes::RankFile(834, vLists);
             cRankFile rank;
             EXPECT_EQ(rec_io::LoadBytes(rank, str.substr(0, 16 + 16 + 22 + 6)), 0);
             return See(rank.m_vLists.at(0).m_vEntries, 0, 19,
                        [](const cRankEntry& r) { return r.m_nValue + 1000 * r.m_bUsed; });
         },
         {20, 1050, 0}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.szReader);
        EXPECT_EQ(row.fnLoad(), row.want);
    }
}

} // namespace
