// The real player (TARNWICK_EXE) in a copy of the demo game, started on a
// display for the live tests: its report, its end and its window; and the
// suite that makes the demo game once for its tests.
#pragma once

#include "support/Command.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tw_test {

class cLivePlayer {
public:
    explicit cLivePlayer(const std::string& strDemo)
    {
        std::filesystem::copy(strDemo, m_folder.Path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    }
    ~cLivePlayer()
    {
        if (m_nPid > 0 && !m_bEnded) KillAndReap(m_nPid);
    }
    cLivePlayer(const cLivePlayer&) = delete;
    cLivePlayer& operator=(const cLivePlayer&) = delete;

    const cTempGameFolder& Folder() const { return m_folder; }
    std::string Path(const std::string& strRel) const { return m_folder.Path() + "/" + strRel; }

    // The settings of "System.ini" (its lines, in the demo's order).
    void SetIni(const std::string& strKey, const std::string& strValue)
    {
        std::string strIni = m_folder.ReadFile("System.ini");
        const size_t nAt = strIni.find(strKey + "=");
        ASSERT_NE(nAt, std::string::npos) << strKey;
        const size_t nEnd = strIni.find("\r\n", nAt);
        strIni.replace(nAt, nEnd - nAt, strKey + "=" + strValue);
        m_folder.WriteFile("System.ini", strIni);
    }
    // The environment holds only what is given (no display unless given);
    // the sound goes to SDL's dummy driver unless bDummyAudio is false.
    void Start(const std::string& strKeys, const std::vector<std::string>& vEnv, bool bDummyAudio = true)
    {
        if (m_nPid > 0) {
            // A new start in the same folder: nothing of the last one's report is taken for its own.
            m_bEnded = false;
            std::filesystem::remove(Path("Report_Game.txt"));
        }
        std::vector<std::string> vAll = vEnv;
        if (bDummyAudio) vAll.push_back("SDL_AUDIODRIVER=dummy");
        vAll.push_back("ASAN_OPTIONS=" + PlayerOnXAsanOptions());
        if (!strKeys.empty()) {
            m_folder.WriteFile("test.keys", strKeys);
            vAll.push_back("TARNWICK_KEYS=" + Path("test.keys"));
        }
        m_nPid = SpawnProgram({TARNWICK_EXE}, ChildEnvironment(vAll), m_folder.Path(), "", Path("stderr.txt"));
        ASSERT_GT(m_nPid, 0);
    }
    pid_t Pid() const { return m_nPid; }
    void Signal(int nSignal) const { kill(m_nPid, nSignal); }

    bool Ended()
    {
        if (!m_bEnded && waitpid(m_nPid, &m_nStatus, WNOHANG) == m_nPid) m_bEnded = true;
        return m_bEnded;
    }
    // The wait status at the end, or -1 when it still runs after the hang limit.
    int WaitForEnd()
    {
        WaitUntil([this] { return Ended(); });
        if (!m_bEnded) TakeStacks();
        return m_bEnded ? m_nStatus : -1;
    }
    // Waits for a line of the report log; false when the player ended first or the limit passed.
    bool WaitForReport(const std::string& strLine)
    {
        bool bFound = false;
        WaitUntil([&] {
            bFound = m_folder.ReportText().find(strLine) != std::string::npos;
            return bFound || Ended();
        });
        if (!bFound && !m_bEnded) TakeStacks();
        return bFound;
    }
    // The window exists once the lock file holds the player's id.
    bool WaitForWindow()
    {
        return WaitUntil([this] {
            std::ifstream in(Path("user_data/Game.lock"));
            long nId = 0;
            return (static_cast<bool>(in >> nId) && nId == m_nPid) || Ended();
        }) && !m_bEnded;
    }
    std::string Report() const { return m_folder.ReportText(); }
    std::string Err() const { return ReadWholeFile(Path("stderr.txt")); }
    std::string Trace() const
    {
        return "--- report\n" + Report() + "--- stderr\n" + Err() +
               (m_strStacks.empty() ? "" : "--- stacks of a player still running\n" + m_strStacks);
    }

private:
    // A player that hangs tells where: every thread's stack, where gdb is there
    // to take them, and the active flag, as an inactive window holds the game
    // thread's frames without a wait of its own.
    void TakeStacks()
    {
        int nStatus = -1;
        CommandOutput("command -v gdb >/dev/null", &nStatus);
        if (nStatus != 0) return;
        m_strStacks = CommandOutput("gdb -p " + std::to_string(m_nPid) +
                                    " -batch -ex 'thread apply all bt' -ex 'print bActive' 2>&1");
    }

    cTempGameFolder m_folder;
    std::string m_strStacks;
    pid_t m_nPid = -1;
    int m_nStatus = 0;
    bool m_bEnded = false;
};

// A suite of live tests: the demo game made once for all of them (each
// player copies it), and the programs they start looked for once, so a
// missing one fails every test with its name. Xvfb unless a suite's own
// SetUpTestSuite names others.
class cLivePlayerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { MakeDemo({"Xvfb"}); }
    static void TearDownTestSuite()
    {
        delete s_pDemo;
        s_pDemo = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_strMissing.empty()) << s_strMissing << " missing (scripts/deps installs them)";
        ASSERT_TRUE(s_pDemo->Exists("data/System.dat")) << s_strMade;
    }
    static void MakeDemo(const std::vector<std::string>& vTools)
    {
        s_strMissing.clear();
        for (const std::string& strTool : vTools) {
            int nStatus = -1;
            CommandOutput("command -v " + strTool + " >/dev/null", &nStatus);
            if (nStatus != 0) s_strMissing += (s_strMissing.empty() ? "" : ", ") + strTool;
        }
        s_pDemo = new cTempGameFolder;
        s_strMade = CommandOutput(std::string(TARNWICK_MKDEMO) + " " + s_pDemo->Path() + " 2>&1");
    }
    static const std::string& Demo() { return s_pDemo->Path(); }
    // Closes the player by SIGTERM (as its close box does); its wait status.
    static int Close(cLivePlayer& player)
    {
        player.Signal(SIGTERM);
        return player.WaitForEnd();
    }

private:
    static inline cTempGameFolder* s_pDemo = nullptr;
    static inline std::string s_strMade;
    static inline std::string s_strMissing;
};

} // namespace tw_test
