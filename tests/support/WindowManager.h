// A virtual X server with a window manager on it, for the tests that watch
// the player's window on a desktop as users have it: its frame, its place,
// maximise, full screen and the close box, which a bare server never shows.
#pragma once
#include "support/VirtualDisplay.h"

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tw_test {

class cManagedDisplay {
public:
    // Starts Xvfb with the screen given, then the manager (its command line)
    // with a home folder of its own (so its own default settings), and waits,
    // bounded, until it manages the screen: it redirects the root's
    // requests, and with bEwmh it has also published the window that says it
    // follows the desktop conventions.
    // With eStart::Later only the server starts: StartManager starts the
    // manager and returns at once, as a desktop's start-up file does, and
    // WaitForManager waits for it as the constructor would.
    enum class eStart { AndWait, Later };
    cManagedDisplay(const std::vector<std::string>& vManager, bool bEwmh, const std::string& strScreen = "1024x768x24",
                    eStart start = eStart::AndWait);
    ~cManagedDisplay();
    cManagedDisplay(const cManagedDisplay&) = delete;
    cManagedDisplay& operator=(const cManagedDisplay&) = delete;

    // ":N" once the manager runs.
    const std::string& Name() const { return m_pServer->Name(); }
    // "" when the manager runs; otherwise why not (the server or the manager
    // did not start, or the manager ended or never took the screen, with
    // what it wrote).
    const std::string& Failure() const { return m_strFailure; }

    void StartManager();
    bool WaitForManager();
    // Stops the manager (SIGSTOP) the moment it redirects the root's
    // requests, as it takes the screen; true when that came before it named
    // itself as following the desktop conventions. Continue lets it go on.
    bool HoldAsItTakesTheScreen();
    void Continue();

private:
    std::unique_ptr<cVirtualDisplay> m_pServer;
    std::vector<std::string> m_vManager;
    bool m_bEwmh = false;
    pid_t m_nManager = -1;
    bool m_bHeld = false;
    std::string m_strHome;
    std::string m_strFailure;
};

} // namespace tw_test
