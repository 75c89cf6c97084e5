// Test-side writers of the player's files (world map, play progress,
// rankings, options), field by field from the file tables and per data
// version. Independent of the records' Save.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "stagedata/StageBytes.h"
#include "support/ByteWriter.h"

namespace player_bytes {

using tw_test::cByteWriter;

// ---- World map ----

struct tEntry {
    int32_t nKind = 0, nIcon = 0, nClearFlag = 0, nFreePass = 0, nReplay = 0, nAfterClear = 0, nNeedFlag = 0,
            nCondVar = 0, nCondValue = 0, nCondOp = 0, nNeedTotal = 0, nCourseOn = 0, nCourse = 1, nPart = 0;
    std::string strCaption, strStageFile;
};

struct tNode {
    int32_t x = 0, y = 0;
    std::string strName;
    std::vector<tEntry> vEntries = std::vector<tEntry>(1);
};

struct tChip {
    int32_t nExtra = 0, nBlocks = 0, nCell = 0;
    std::string strName, strText2;
};

struct tMap {
    int32_t nWidth = 20, nHeight = 15, nPitch = 32, nShift = 5, nStartX = 9, nStartY = 7, nBack = 16, nShowBack = 0;
    std::string strName, strBackFile;
    std::vector<tChip> vChips;
    std::vector<int32_t> vGrid;
    std::vector<tNode> vNodes, vNamed;
};

inline void Entry(cByteWriter& w, int32_t v, const tEntry& e)
{
    w.Count(v >= 758 ? 14 : v >= 209 ? 11 : 10);
    w.I32(e.nKind).I32(e.nIcon).I32(e.nClearFlag).I32(e.nFreePass).I32(e.nReplay).I32(e.nAfterClear);
    w.I32(e.nNeedFlag).I32(e.nCondVar).I32(e.nCondValue).I32(e.nCondOp);
    if (v >= 209) w.I32(e.nNeedTotal);
    if (v >= 758) w.I32(e.nCourseOn).I32(e.nCourse).I32(e.nPart);
    w.Count(2).Str(e.strCaption).Str(e.strStageFile);
}

inline void Nodes(cByteWriter& w, int32_t v, const std::vector<tNode>& vNodes)
{
    w.Count(static_cast<int32_t>(vNodes.size()));
    for (const tNode& n : vNodes) {
        w.Count(2).I32(n.x).I32(n.y).Count(1).Str(n.strName);
        w.Count(static_cast<int32_t>(n.vEntries.size()));
        for (const tEntry& e : n.vEntries) Entry(w, v, e);
    }
}

inline std::string WorldMapFile(int32_t v, const tMap& m)
{
    cByteWriter w;
    w.Version(v).Count(8).I32(m.nWidth).I32(m.nHeight).I32(m.nPitch).I32(m.nShift);
    w.I32(m.nStartX).I32(m.nStartY).I32(m.nBack).I32(m.nShowBack);
    w.Count(2).Str(m.strName).Str(m.strBackFile);
    w.Count(static_cast<int32_t>(m.vChips.size()));
    for (const tChip& c : m.vChips) w.Count(3).I32(c.nExtra).I32(c.nBlocks).I32(c.nCell).Count(2).Str(c.strName).Str(c.strText2);
    w.Count(static_cast<int32_t>(m.vGrid.size()));
    for (int32_t n : m.vGrid) w.I32(n);
    Nodes(w, v, m.vNodes);
    Nodes(w, v, m.vNamed);
    return w.Data();
}

// ---- Play progress ----

struct tCarry {
    int32_t nHp = 0, nSp = 0, nTime = 0, nLives = 0, nBgm = 0;
    stage_bytes::tChara chara;
};

struct tScore {
    int32_t bCourse = 0, nCourse = 0, nPart = 0, nBest = 0;
    std::string strName, strKey;
};

struct tSave {
    int32_t bCarryValid = 0, nMapX = 0, nMapY = 0, nMapNode = 0, nResetCount = 0;
    std::string strStage, strRankKey, strRankName = "aaa";
    int32_t bCourse = 0, nCourse = 0, nCoursePart = 0;
    int32_t nStageNo = 0, nStageSeq = 0, nLivesShown = 0, nLives = 0, nScore = 0, nGameScore = 0, nTotalScore = 0,
            nSumTime = 0, nSumPlay = 0, nSumHp = 0, nSumSp = 0, bNumbered = 0, nBgm = 0, nBgmValue = 0,
            nMapState = 0, bMapReturn = 0, nMenuCol = 0, nMenuRow = 0, nChallengeOpen = 1, nSlot = -1,
            bAutoSave = 0, bRankShown = 0, nRankGenre = 0, bNextPos = 0, nNextX = 0, nNextY = 0, nNextDir = 0;
    uint16_t anTime[8] = {};
    std::vector<int32_t> vCarryFlag = std::vector<int32_t>(25, 0);
    std::vector<tCarry> vCarry = std::vector<tCarry>(1);
    std::vector<tScore> vScores;
    std::vector<std::pair<int32_t, int32_t>> vChallenge;
    std::vector<int32_t> vStageClear = std::vector<int32_t>(1000, 0);
    std::vector<int32_t> vCommonVar = std::vector<int32_t>(1001, 0);
};

inline void IntList(cByteWriter& w, const std::vector<int32_t>& v)
{
    w.Count(static_cast<int32_t>(v.size()));
    for (int32_t n : v) w.I32(n);
}

// The registered members of the table, each from its version on.
inline std::string SaveFile(int32_t v, const tSave& s)
{
    cByteWriter body;
    int32_t n = 0;
    auto I = [&](int32_t x) {
        body.I32(x);
        ++n;
    };
    I(s.bCarryValid), I(s.nMapX), I(s.nMapY), I(s.nMapNode), I(s.nResetCount);
    if (v > 757) I(s.bCourse), I(s.nCourse), I(s.nCoursePart);
    I(s.nStageNo), I(s.nStageSeq), I(s.nLivesShown), I(s.nLives), I(s.nScore), I(s.nGameScore), I(s.nTotalScore);
    I(s.nSumTime), I(s.nSumPlay);
    if (v > 181) I(s.nSumHp), I(s.nSumSp);
    I(s.bNumbered), I(s.nBgm);
    if (v > 165) I(s.nBgmValue);
    if (v >= 190) {
        if (v > 193) I(s.nMapState);
        I(s.bMapReturn);
        if (v > 190) I(s.nMenuCol), I(s.nMenuRow);
    }
    I(s.nChallengeOpen), I(s.nSlot);
    if (v > 168) I(s.bAutoSave);
    I(s.bRankShown), I(s.nRankGenre);
    if (v >= 678) {
        I(s.bNextPos), I(s.nNextX), I(s.nNextY);
        if (v > 678) I(s.nNextDir);
    }
    cByteWriter w;
    w.Version(v).Count(n).Bytes(body.Data());
    w.Count(v > 723 ? 3 : 2).Str(s.strStage);
    if (v > 723) w.Str(s.strRankKey);
    w.Str(s.strRankName);
    for (uint16_t t : s.anTime) w.U16(t);
    if (v > 500) IntList(w, s.vCarryFlag);
    w.Count(static_cast<int32_t>(s.vCarry.size()));
    for (const tCarry& c : s.vCarry) {
        w.Count(5).I32(c.nHp).I32(c.nSp).I32(c.nTime).I32(c.nLives).I32(c.nBgm).Count(0);
        stage_bytes::Chara(w, v, c.chara);
    }
    w.Count(static_cast<int32_t>(s.vScores.size()));
    for (const tScore& e : s.vScores) {
        w.Count(v >= 759 ? 4 : 1);
        if (v >= 759) w.I32(e.bCourse).I32(e.nCourse).I32(e.nPart);
        w.I32(e.nBest);
        w.Count(v >= 759 ? 2 : 1).Str(e.strName);
        if (v >= 759) w.Str(e.strKey);
    }
    w.Count(static_cast<int32_t>(s.vChallenge.size()));
    for (const auto& c : s.vChallenge) w.Count(2).I32(c.first).I32(c.second).Count(0);
    IntList(w, s.vStageClear);
    IntList(w, s.vCommonVar);
    return w.Data();
}

// What a file of version v holds once read and written again at 834: the
// members it lacks as a new game has them, then the migrations of the
// loader; the map-node word 0. The lists stay as the file has them, but for
// the carry flags of 500 and before (25, all set), the 1,000 common variables
// of files before 754 and the score entries' key and course of files before 759.
inline tSave ResavedAs834(int32_t v, tSave s)
{
    s.nMapNode = 0;
    if (v <= 723) s.strRankKey.clear();
    if (v <= 757) s.bCourse = s.nCourse = s.nCoursePart = 0;
    if (v < 166) s.nBgmValue = 1;
    if (v < 169) s.bAutoSave = 0;
    if (v < 182) s.nSumHp = s.nSumSp = 0;
    if (v < 190) s.bMapReturn = 0;
    if (v <= 190) s.nMenuCol = s.nMenuRow = 0;
    if (v < 194) s.nMapState = 0;
    if (v < 678) s.bNextPos = s.nNextX = s.nNextY = 0;
    if (v <= 678) s.nNextDir = 0;
    if (v <= 500) s.vCarryFlag.assign(25, 1);
    if (v < 754) s.vCommonVar.resize(1000);
    if (v < 804 && !s.vStageClear.empty()) s.vStageClear[0] = 1;
    if (v < 759) {
        for (tScore& e : s.vScores) {
            e.strKey = e.strName;
            e.bCourse = e.nCourse = e.nPart = 0;
        }
    }
    return s;
}

// ---- Rankings ----

struct tRankEntry {
    int32_t bUsed = 0, nValue = 0;
    std::string strName;
};

struct tRankList {
    int32_t bHigherBetter = 0;
    std::vector<tRankEntry> vEntries = std::vector<tRankEntry>(20);
};

inline std::string RankFile(int32_t v, const std::vector<tRankList>& vLists)
{
    cByteWriter w;
    w.Version(v).Count(0).Count(0).Count(static_cast<int32_t>(vLists.size()));
    for (const tRankList& l : vLists) {
        w.Count(1).I32(l.bHigherBetter).Count(0).Count(static_cast<int32_t>(l.vEntries.size()));
        for (const tRankEntry& e : l.vEntries) w.Count(2).I32(e.bUsed).I32(e.nValue).Count(1).Str(e.strName);
    }
    return w.Data();
}

} // namespace player_bytes
