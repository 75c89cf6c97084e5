// Every message window of the demo fits the screen as the player lays it
// out: font 1 gives each character its full pitch, and a window wider than
// the screen would be pushed off its left edge by the keep-inside rule, its
// first characters never seen. Every stage file the maker writes is read
// the way the player reads it, with the common palette, and each message
// command of its characters and items is placed as the window places it.
#include "FlowKit.h"
#include "Records.h"

#include "base/Paths.h"
#include "platform/fs.h"
#include "play/Messages.h"
#include "project/Database.h"
#include "project/FixedTables.h"
#include "project/PathTable.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"
#include "stagedata/StageLoad.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

struct tMessage {
    std::string strWhere;
    const cFlowCmd* pCmd;
};

void FromCmds(const cCheckedVector<cFlowCmd>& vCmd, const std::string& strWhere, std::vector<tMessage>& out)
{
    for (const cFlowCmd& cmd : vCmd) {
        if (cmd.FullKind() == kCmdMessage) out.push_back({strWhere, &cmd});
        for (const cFlow& f : cmd.m_vFlow) FromCmds(f.m_vCmd, strWhere, out);
    }
}

void FromChara(const cEdChara& c, const std::string& strWhere, std::vector<tMessage>& out)
{
    for (const cFlow& f : c.m_vFlow) FromCmds(f.m_vCmd, strWhere + " " + c.m_strName, out);
}

// The window's left and top edges on the screen, as the keep-inside rule
// leaves them: at 0 or more when the window fits.
void Place(const tMessage& m, int32_t& x, int32_t& y, int32_t& w, int32_t& h)
{
    const cCheckedVector<int32_t>& p = m.pCmd->m_vParam;
    MeasureText(w, h, m.pCmd->m_strText);
    const int32_t nPlace = p.At(0);
    if (nPlace == 0) { // the screen's centre
        x = p.At(3) - w / 2 + 320;
        y = p.At(4) - h / 2 + 240;
    } else if (nPlace == 7) { // blocks on the screen
        x = p.At(3) + p.At(1) * 32;
        y = p.At(4) + p.At(2) * 32;
    } else { // on a character or the stage: anywhere; only its size can keep it inside
        x = 0;
        y = 20;
    }
    if (p.At(5)) {
        if (x < 0) x = 0;
        if (x + w > 638) x = 640 - w;
        if (y <= 19) y = 20;
        if (y + h > 478) y = 480 - h;
    }
}

} // namespace

TEST(MkdemoTexts, EveryMessageWindowFitsTheScreen)
{
    tw_test::cTempGameFolder folder;
    ASSERT_TRUE(WriteSystemIni() && WriteRecords());
    cDatabase db;
    ASSERT_EQ(db.LoadDatabases(), 1);
    cDefSet common;
    SetCommonPalette(&common);
    ASSERT_EQ(common.LoadFile(GetPath(PATH_COMMON_PALETTE)), 1);
    InitFontDescs();

    std::vector<tMessage> vMessages;
    for (const cEdChara& c : common.m_vChara) FromChara(c, "common", vMessages);
    for (const cEdItem& i : common.m_vItem) FromCmds(i.m_vCmd, "common " + i.m_strName, vMessages);
    std::vector<std::string> vFiles;
    ASSERT_TRUE(platform::ListDirectory("data\\stg4", vFiles, true));
    std::deque<cStage> vStages; // never moved: the running stage points at one
    for (const std::string& strFile : vFiles) {
        vStages.emplace_back();
        SetRunningStage(&vStages.back());
        ASSERT_EQ(StartStagePlay(("data\\stg4\\" + strFile).c_str(), 0, nullptr, nullptr), 1) << strFile;
        const cStage& stage = vStages.back();
        for (const cEdChara& c : stage.m_vCharaPalette) FromChara(c, strFile, vMessages);
        for (const cEdChara& c : stage.m_vChara) FromChara(c, strFile, vMessages);
        for (const cEdItem& i : stage.m_vItemPalette) FromCmds(i.m_vCmd, strFile + " " + i.m_strName, vMessages);
        for (const cEdItem& i : stage.m_vItem) FromCmds(i.m_vCmd, strFile + " " + i.m_strName, vMessages);
    }
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);

    // The sign of the first stage and the hero's coin counter at least.
    EXPECT_GE(vMessages.size(), 2u);
    for (const tMessage& m : vMessages) {
        int32_t x = 0, y = 0, w = 0, h = 0;
        Place(m, x, y, w, h);
        SCOPED_TRACE(m.strWhere + ": \"" + m.pCmd->m_strText + "\"");
        EXPECT_GE(x, 0) << "a window " << w << " dots wide starts left of the screen";
        EXPECT_LE(x + w, 640);
        EXPECT_GE(y, 0);
        EXPECT_LE(y + h, 480);
    }
}
