// The single-instance rule between real processes: the player itself and a
// lock holder that has not made its window yet.
#include "app/Entry.h"
#include "platform/clock.h"
#include "platform/instance.h"
#include "platform/msgbox.h"
#include "support/TestEnv.h"
#include "support/VirtualDisplay.h"
#include "support/Wait.h"
#include "StartupGame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

// A child process in the game folder, headless: no display, dummy SDL drivers.
class cChild {
public:
    cChild(const std::string& strFolder, const std::vector<std::string>& vArgs)
    {
        std::vector<std::string> vExtra = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        if (const char* sz = std::getenv("ASAN_OPTIONS")) vExtra.push_back(std::string("ASAN_OPTIONS=") + sz);
        m_nPid = tw_test::SpawnProgram(vArgs, tw_test::ChildEnvironment(vExtra), strFolder, "", "");
    }
    ~cChild()
    {
        if (m_nPid > 0 && !m_bDone) {
            kill(m_nPid, SIGKILL);
            waitpid(m_nPid, nullptr, 0);
        }
    }
    int Pid() const { return m_nPid; }
    bool Running()
    {
        if (m_bDone) return false;
        if (waitpid(m_nPid, &m_nStatus, WNOHANG) == m_nPid) m_bDone = true;
        return !m_bDone;
    }
    // Waits for the end; the exit code, -1 while it runs (a hang) or after a signal.
    int Wait()
    {
        tw_test::WaitUntil([this] { return !Running(); });
        if (!m_bDone) return -1;
        return WIFEXITED(m_nStatus) ? WEXITSTATUS(m_nStatus) : -1;
    }
    bool Signalled() const { return m_bDone && WIFSIGNALED(m_nStatus); }

private:
    pid_t m_nPid = -1;
    int m_nStatus = 0;
    bool m_bDone = false;
};

// The project files the player starts from; the test's own "System.ini" stays.
void WriteGameKeepingIni()
{
    tw_game::tStartupGame game;
    game.strIni.clear();
    ASSERT_TRUE(tw_game::WriteStartupGame(game));
}

std::string LockText(const tw_test::cTempGameFolder& folder)
{
    return folder.Exists("user_data/Game.lock") ? folder.ReadFile("user_data/Game.lock") : "";
}

TEST(SingleInstanceProcesses, SecondStartWithNobodyToAskLeavesTheRunningPlayerAlone)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Exit\n");
    WriteGameKeepingIni();
    cChild first(folder.Path(), {TARNWICK_EXE});
    ASSERT_GT(first.Pid(), 0);
    // The first player's id is in the lock once its window exists.
    ASSERT_TRUE(tw_test::WaitUntil([&] { return LockText(folder) == std::to_string(first.Pid()) + "\n"; }))
        << LockText(folder);

    cChild second(folder.Path(), {TARNWICK_EXE});
    EXPECT_EQ(second.Wait(), 0); // answered No: it ends at once
    EXPECT_TRUE(first.Running());

    kill(first.Pid(), SIGTERM); // closes as if its window were closed
    EXPECT_EQ(first.Wait(), 0);
}

TEST(SingleInstanceProcesses, YesWhileTheFirstHasNoWindowEndsNothing)
{
    tw_test::cTempGameFolder folder;
    cChild holder(folder.Path(), {TARNWICK_INSTANCE_HOLDER, folder.Path(), "nowindow"});
    ASSERT_TRUE(tw_test::WaitUntil([&] { return folder.Exists("holder.ready"); }));
    EXPECT_EQ(LockText(folder), ""); // no window, no id

    tw_test::TakeBoxes();
    tw_test::QueueBoxAnswer(platform::IDYES);
    platform::cInstanceLock lock;
    EXPECT_TRUE(CheckSingleInstance(lock, kInstanceLockPath)); // both run
    EXPECT_FALSE(lock.IsOwned());
    EXPECT_EQ(tw_test::TakeBoxes().size(), 1u);
    platform::Sleep(100);
    EXPECT_TRUE(holder.Running());
}

TEST(SingleInstanceProcesses, YesEndsTheRunningPlayerAndTakesItsLock)
{
    tw_test::cTempGameFolder folder;
    folder.WriteFile("System.ini", "Exit\n");
    WriteGameKeepingIni();
    cChild first(folder.Path(), {TARNWICK_EXE});
    ASSERT_TRUE(tw_test::WaitUntil([&] { return LockText(folder) == std::to_string(first.Pid()) + "\n"; }));

    tw_test::TakeBoxes();
    tw_test::QueueBoxAnswer(platform::IDYES);
    platform::cInstanceLock lock;
    EXPECT_TRUE(CheckSingleInstance(lock, kInstanceLockPath));
    EXPECT_EQ(tw_test::TakeBoxes().size(), 1u); // the double-start question
    EXPECT_TRUE(lock.IsOwned());
    first.Wait();
    EXPECT_FALSE(first.Running()); // it has been ended
    lock.MarkWindowExists();
    EXPECT_EQ(LockText(folder), std::to_string(platform::GetCurrentProcessId()) + "\n");
}

// Yes ends the running player from outside, as a terminated process ends: its
// own close does not run. Its lock may outlive it while the system tears it
// down; this start waits for the lock, so that a later start finds it.
TEST(SingleInstanceProcesses, YesEndsTheRunningPlayerWithoutItsCloseAndWaitsForItsLock)
{
    tw_test::cTempGameFolder folder;
    const pid_t nHolder = tw_test::SpawnProgram({TARNWICK_INSTANCE_HOLDER, folder.Path(), "window", "slow-end"},
                                                tw_test::ChildEnvironment({}), folder.Path(), "", "");
    ASSERT_GT(nHolder, 0);
    int nStatus = 0;
    std::thread reaper([&] { waitpid(nHolder, &nStatus, 0); });
    EXPECT_TRUE(tw_test::WaitUntil([&] { return folder.Exists("holder.ready"); }));

    tw_test::TakeBoxes();
    tw_test::QueueBoxAnswer(platform::IDYES);
    platform::cInstanceLock lock;
    EXPECT_TRUE(CheckSingleInstance(lock, kInstanceLockPath));
    EXPECT_EQ(tw_test::TakeBoxes().size(), 1u);
    if (::kill(nHolder, 0) == 0 && !folder.Exists("holder.closed")) ::kill(nHolder, SIGKILL); // never left running
    reaper.join();
    EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == SIGKILL) << nStatus;
    EXPECT_FALSE(folder.Exists("holder.closed"));
    EXPECT_TRUE(lock.IsOwned());
}

} // namespace
