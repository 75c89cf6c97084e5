// Every reader of a count in the stage and definition data, on a file that
// ends inside its list: the list keeps the count it read, the elements before
// the end are read, the one the file ends inside as far as it goes, and the
// rest are the reader's default elements.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "StageBytes.h"
#include "TestDb.h"
#include "stagedata/Anim.h"
#include "stagedata/FlowCmd.h"
#include "stagedata/Stage.h"
#include "support/CutRows.h"
#include "support/TestEnv.h"

using namespace stage_bytes;
using rec_bytes::tCmd;
using rec_bytes::tCond;
using rec_bytes::tFlow;

namespace {

using tw_test::See;
using tw_test::tSeen;

class cCutEnv : public testing::Test {
protected:
    cCutEnv()
    {
        SetCommonPalette(&m_common);
        tw_test::TakeBoxes();
    }
    ~cCutEnv() override
    {
        SetRunningStage(nullptr);
        SetCommonPalette(nullptr);
    }
    cDefSet m_common;
    tw_test_db::cScopedDb m_db;
};

// A list part (its count, then nElems elements of one size) kept up to nWhole
// elements and nInto bytes of the next.
std::string Keep(const std::string& strPart, size_t nElems, size_t nWhole, size_t nInto)
{
    const size_t nElem = (strPart.size() - 4) / nElems;
    return strPart.substr(0, 4 + nWhole * nElem + nInto);
}

// Stage part k cut inside element nWhole, after the parts before it.
std::string StageCut(const std::vector<std::string>& vPart, size_t k, size_t nElems, size_t nWhole, size_t nInto)
{
    std::string str;
    for (size_t i = 0; i < k; ++i) str += vPart[i];
    return str + Keep(vPart[k], nElems, nWhole, nInto);
}

template <class T>
std::string Bytes(const T& rec, void (*fnWrite)(cByteWriter&, int32_t, const T&))
{
    cByteWriter w;
    fnWrite(w, 834, rec);
    return w.Data();
}

tStage CutStage()
{
    tStage s;
    s.mMember[22] = 10;
    s.vResult = {5, 6, 7};
    for (int16_t i = 0; i < 4; ++i) {
        tBlock b;
        b.nCol = static_cast<int16_t>(10 + i);
        b.nGraphic = 1;
        tChara c;
        c.nCol = b.nCol;
        tItem t;
        t.nCol = b.nCol;
        s.vBlockPal.push_back(b);
        s.vCharaPal.push_back(c);
        s.vItemPal.push_back(t);
        s.vBlock.push_back(b);
        s.vChara.push_back(c);
        s.vItem.push_back(t);
    }
    tLayer l;
    l.bFill = 1;
    l.nColour = 5;
    s.vLayer = {l, l, l};
    char sz[16];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(sz, sizeof sz, "v%03d", i);
        s.vVarName.push_back(sz);
    }
    return s;
}

// Element i of a list read back, or a default one past its end: a list read
// short then fails its row instead of reading outside it.
template <class V>
const auto& El(const V& v, size_t i)
{
    static const std::decay_t<decltype(v[0])> kPast{};
    return i < v.size() ? v[i] : kPast;
}

TEST_F(cCutEnv, EveryListCutInsideKeepsItsCount)
{
    const std::vector<std::string> vPart = StageFileParts(834, CutStage());
    // Loads a cut stage into a new running stage record.
    auto Stage = [](const std::string& strBytes, auto&& fnSee) {
        cStage stage;
        SetRunningStage(&stage);
        EXPECT_EQ(rec_bytes::LoadBytes(stage, strBytes), 0);
        const tSeen seen = fnSee(stage);
        SetRunningStage(nullptr);
        return seen;
    };
    auto Col = [](const auto& v, size_t i) { return static_cast<int64_t>(El(v, i).m_nColumn); };

    tBlock block;
    block.nGraphic = 1;
    block.vFlag = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    tChara chara;
    chara.vFlag = std::vector<uint8_t>(37, 1);
    tItem item;
    item.vFlag = std::vector<uint8_t>(13, 1);
    tCond cond;
    cond.nKind = 1;
    cond.nValue = 9;
    const size_t nCond = [&] {
        cByteWriter w;
        rec_bytes::Cond(w, 834, cond);
        return w.Size();
    }();
    tFlow flow;
    flow.nKeyGap = 5;
    tCmd cmd;
    cmd.nTime = 10;
    cmd.bSoundOnScreen = 0;
    cmd.nKind = 19;
    cmd.vParam = std::vector<int32_t>(18, 4);

    const struct {
        const char* szReader;
        std::function<tSeen()> fnLoad;
        tSeen want;
    } kRows[] = {
        // Resized to n, the items before the end read, the rest as they were (1).
        {"cStage result items", [&] { return Stage(StageCut(vPart, 1, 3, 1, 2), [](cStage& s) {
             return tSeen{s.m_vResultItem.size(), El(s.m_vResultItem, 0), El(s.m_vResultItem, 2)};
         }); },
         {3, 5, 1}},
        // Emptied and refilled with n default definitions; entry 0 emptied.
        {"cStage block palette",
         [&] { return Stage(StageCut(vPart, 3, 4, 2, 6), [&](cStage& s) {
                   return tSeen{s.m_vBlockPalette.size(), Col(s.m_vBlockPalette, 1), Col(s.m_vBlockPalette, 3)};
               }); },
         {4, 11, 0}},
        {"cStage character palette",
         [&] { return Stage(StageCut(vPart, 4, 4, 2, 6), [&](cStage& s) {
                   return tSeen{s.m_vCharaPalette.size(), Col(s.m_vCharaPalette, 1), Col(s.m_vCharaPalette, 3)};
               }); },
         {4, 11, 0}},
        {"cStage item palette",
         [&] { return Stage(StageCut(vPart, 5, 4, 2, 6), [&](cStage& s) {
                   return tSeen{s.m_vItemPalette.size(), Col(s.m_vItemPalette, 1), Col(s.m_vItemPalette, 3)};
               }); },
         {4, 11, 0}},
        // Emptied and refilled with n default definitions, each after its ignored int32.
        {"cStage placed blocks", [&] { return Stage(StageCut(vPart, 6, 4, 1, 6), [&](cStage& s) {
             return tSeen{s.m_vBlock.size(), Col(s.m_vBlock, 0), Col(s.m_vBlock, 3)};
         }); },
         {4, 10, 0}},
        {"cStage placed characters", [&] { return Stage(StageCut(vPart, 7, 4, 1, 6), [&](cStage& s) {
             return tSeen{s.m_vChara.size(), Col(s.m_vChara, 0), Col(s.m_vChara, 3)};
         }); },
         {4, 10, 0}},
        {"cStage placed items", [&] { return Stage(StageCut(vPart, 8, 4, 1, 6), [&](cStage& s) {
             return tSeen{s.m_vItem.size(), Col(s.m_vItem, 0), Col(s.m_vItem, 3)};
         }); },
         {4, 10, 0}},
        // n default layers (fill off, colour 16), not the stage's own default layer.
        {"cStage::ReadLayerList", [&] { return Stage(StageCut(vPart, 9, 3, 1, 6), [](cStage& s) {
             return tSeen{s.m_vLayer.size(), El(s.m_vLayer, 0).m_nFillColour, El(s.m_vLayer, 2).m_nFillColour};
         }); },
         {3, 5, 16}},
        {"cStage::ReadVarNameList", [&] { return Stage(StageCut(vPart, 10, 1000, 1, 6), [](cStage& s) {
             return tSeen{s.m_vVarName.size(), El(s.m_vVarName, 0).m_strName == "v000",
                          El(s.m_vVarName, 999).m_strName.empty()};
         }); },
         {1000, 1, 1}},
        {"cDefSet::ReadBlockList",
         [&] {
             std::vector<tBlock> vBlock(4, block);
             for (int16_t i = 0; i < 4; ++i) vBlock[i].nCol = static_cast<int16_t>(10 + i);
             const std::string strFile = CommonPaletteFile(834, vBlock, {}, {});
             const std::string strList = strFile.substr(12, strFile.size() - 12 - 8);
             cDefSet set;
             EXPECT_EQ(rec_bytes::LoadBytes(set, strFile.substr(0, 12) + Keep(strList, 4, 2, 6)), 0);
             return tSeen{set.m_vBlock.size(), Col(set.m_vBlock, 1), Col(set.m_vBlock, 3)};
         },
         {4, 11, 0}},
        // Resized to n, the flags before the end read.
        {"cEdBlock inherit flags",
         [&] {
             std::string str = Bytes(block, Block);
             cEdBlock def;
             EXPECT_EQ(rec_bytes::LoadBytes(def, cByteWriter().Version(834).Data() + str.substr(0, str.size() - 4 - 8)),
                       0);
             return tSeen{def.m_vInheritFlag.size(), El(def.m_vInheritFlag, 2), El(def.m_vInheritFlag, 10)};
         },
         {11, 1, 0}},
        {"cEdChara inherit flags",
         [&] {
             std::string str = Bytes(chara, Chara);
             cEdChara def;
             EXPECT_EQ(rec_bytes::LoadBytes(def, cByteWriter().Version(834).Data() + str.substr(0, str.size() - 8 - 30)),
                       0);
             return tSeen{def.m_vInheritFlag.size(), El(def.m_vInheritFlag, 2), El(def.m_vInheritFlag, 36)};
         },
         {37, 1, 0}},
        {"cEdItem inherit flags",
         [&] {
             std::string str = Bytes(item, Item);
             cEdItem def;
             EXPECT_EQ(rec_bytes::LoadBytes(def, cByteWriter().Version(834).Data() + str.substr(0, str.size() - 8 - 10)),
                       0);
             return tSeen{def.m_vInheritFlag.size(), El(def.m_vInheritFlag, 2), El(def.m_vInheritFlag, 12)};
         },
         {13, 1, 0}},
        // n default conditions (kind 0: never holds), each read in turn.
        {"LoadCondList (a block's conditions)",
         [&] {
             tBlock b = block;
             b.vCond = {cond, cond, cond};
             std::string str = Bytes(b, Block);
             cEdBlock def;
             EXPECT_EQ(rec_bytes::LoadBytes(def, cByteWriter().Version(834).Data() + str.substr(0, str.size() - 2 * nCond + 6)), 0);
             return tSeen{def.m_vCond.size(), El(def.m_vCond, 0).m_nValue, El(def.m_vCond, 2).m_nKind};
         },
         {3, 9, 0}},
        {"cCondList::Load",
         [&] {
             cByteWriter w;
             w.Version(834);
             rec_bytes::CmdBlock(w, cmd);
             w.I32(0).I32(0).I32(1).Count(2).I8(1).I8(0).Count(0).Count(3);
             rec_bytes::Cond(w, 834, cond);
             w.Count(17).I8(1);
             cFlowCmd c;
             EXPECT_EQ(rec_bytes::LoadBytes(c, w.Data()), 0);
             return tSeen{c.m_pCondList->m_vCond.size(), El(c.m_pCondList->m_vCond, 0).m_nValue,
                          El(c.m_pCondList->m_vCond, 2).m_nKind};
         },
         {3, 9, 0}},
        // n default flows: key gap 3 (a command's flows; a character's empty ones vanish on loading).
        {"LoadFlowList (a command's flows)",
         [&] {
             cByteWriter fw;
             rec_bytes::EmptyFlow(fw, 834, flow);
             cByteWriter w;
             w.Version(834);
             rec_bytes::CmdBlock(w, cmd);
             w.I32(0).I32(0).I32(0).Count(3).Bytes(fw.Data()).Bytes(fw.Data().substr(0, 6));
             cFlowCmd c;
             EXPECT_EQ(rec_bytes::LoadBytes(c, w.Data()), 0);
             return tSeen{c.m_vFlow.size(), El(c.m_vFlow, 0).m_nKeyGap, El(c.m_vFlow, 2).m_nKeyGap};
         },
         {3, 5, 3}},
        // n default key steps: 19 states each.
        {"LoadFlowSubList",
         [&] {
             cByteWriter w;
             w.Version(834);
             rec_bytes::FlowBlock(w, 834, flow);
             w.Count(0).Count(3).Count(5).I8(0).I16(7).I16(9).I8(0).I8(0).Count(0).Count(0).Count(5).I8(0);
             cFlow f;
             EXPECT_EQ(rec_bytes::LoadBytes(f, w.Data()), 0);
             return tSeen{f.m_vKeyStep.size(), El(f.m_vKeyStep, 0).m_nMinFrames,
                          static_cast<int64_t>(El(f.m_vKeyStep, 2).m_vKeyState.size())};
         },
         {3, 7, 19}},
        // Brought to n, the states before the end read.
        {"cFlowSub key states",
         [&] {
             cByteWriter w;
             w.Version(834).Count(5).I8(0).I16(0).I16(0).I8(0).I8(0).Count(0).Count(25).I8(2).I8(1).I8(2);
             cFlowSub sub;
             EXPECT_EQ(rec_bytes::LoadBytes(sub, w.Data()), 0);
             return tSeen{sub.m_vKeyState.size(), El(sub.m_vKeyState, 2), El(sub.m_vKeyState, 24)};
         },
         {25, 2, 0}},
        // n commands in their reset state (sound on screen only 1).
        {"LoadFlowCmdList",
         [&] {
             cByteWriter cw;
             rec_bytes::PlainCmd(cw, 834, cmd);
             cByteWriter w;
             w.Version(834);
             rec_bytes::FlowBlock(w, 834, flow);
             w.Count(0).Count(0).Count(3).Bytes(cw.Data()).Bytes(cw.Data().substr(0, 30));
             cFlow f;
             EXPECT_EQ(rec_bytes::LoadBytes(f, w.Data()), 0);
             return tSeen{f.m_vCmd.size(), El(f.m_vCmd, 0).m_nTime, El(f.m_vCmd, 2).m_bSoundOnScreenOnly};
         },
         {3, 10, 1}},
        // Brought to n, the parameters before the end read.
        {"cFlowCmd parameters",
         [&] {
             cByteWriter w;
             w.Version(834);
             rec_bytes::PlainCmd(w, 834, cmd);
             cFlowCmd c;
             EXPECT_EQ(rec_bytes::LoadBytes(c, w.Data().substr(0, w.Size() - 17 * 4 + 1)), 0);
             return tSeen{c.m_vParam.size(), El(c.m_vParam, 0), El(c.m_vParam, 17)};
         },
         {18, 4, 0}},
        // Resized to n with default frames (time 1), each read.
        {"cAnim::ReadFrameList",
         [&] {
             cByteWriter w;
             w.Version(834).Count(3).I16(0).I8(1).I16(0).Count(1).Str("a").Count(3);
             w.Count(3).I32(8).I32(9).I32(0).Count(0).Count(3).I32(4);
             cAnim anim;
             EXPECT_EQ(rec_bytes::LoadBytes(anim, w.Data()), 0);
             return tSeen{anim.m_vFrame.size(), El(anim.m_vFrame, 0).m_nCell, El(anim.m_vFrame, 2).m_nTime};
         },
         {3, 8, 1}},
        // Emptied and refilled with n default animations (one frame each).
        {"cAnimSet animations",
         [&] {
             cByteWriter w;
             w.Version(834).Count(3).I32(4).I32(8).I32(0).Count(1).Str("set").Count(3);
             w.Count(3).I16(0).I8(1).I16(0).Count(1).Str("a").Count(2).Count(3).I32(8).I32(9).I32(0).Count(0);
             w.Count(3).I32(1).I32(2).I32(0).Count(0).Count(3);
             cAnimSet set;
             EXPECT_EQ(rec_bytes::LoadBytes(set, w.Data()), 0);
             return tSeen{set.m_vAnim.size(), static_cast<int64_t>(El(set.m_vAnim, 0).m_vFrame.size()),
                          static_cast<int64_t>(El(set.m_vAnim, 2).m_vFrame.size())};
         },
         {3, 2, 1}},
        // n default pairs {0, 1}.
        {"LoadIntPairList",
         [&] {
             cByteWriter w;
             w.Version(834).Count(3).Count(2).I32(6).I32(7).Count(0).Count(2).I32(5);
             cDataFile* pFile = OpenDataFileReadMemory(w.Data().data(), w.Size(), "test.dat");
             cCheckedVector<cIntPairRec> vPair;
             EXPECT_EQ(LoadIntPairList(pFile, vPair), 0);
             CloseDataFile(pFile);
             return tSeen{vPair.size(), El(vPair, 0).m_nSecond, El(vPair, 2).m_nSecond};
         },
         {3, 7, 1}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.szReader);
        EXPECT_EQ(row.fnLoad(), row.want);
    }
}

} // namespace
