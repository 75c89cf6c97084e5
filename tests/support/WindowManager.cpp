#include "support/WindowManager.h"

#include "support/Wait.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tw_test {

namespace {
int IgnoreError(Display*, XErrorEvent*) { return 0; }

bool Redirects(Display* pDisplay)
{
    XWindowAttributes a;
    return XGetWindowAttributes(pDisplay, DefaultRootWindow(pDisplay), &a) && (a.all_event_masks & SubstructureRedirectMask);
}

// Whether a client redirects the root's requests (a manager of any kind) and,
// with bEwmh, a check window stands that names itself.
bool Manages(Display* pDisplay, bool bEwmh)
{
    const Window root = DefaultRootWindow(pDisplay);
    if (!Redirects(pDisplay)) return false;
    if (!bEwmh) return true;
    const Atom check = XInternAtom(pDisplay, "_NET_SUPPORTING_WM_CHECK", False);
    auto ReadWindow = [&](Window w) {
        Atom type = None;
        int nFormat = 0;
        unsigned long nItems = 0, nAfter = 0;
        unsigned char* pData = nullptr;
        Window v = 0;
        if (XGetWindowProperty(pDisplay, w, check, 0, 1, False, XA_WINDOW, &type, &nFormat, &nItems, &nAfter, &pData) ==
                Success &&
            pData && type == XA_WINDOW && nFormat == 32 && nItems == 1)
            v = static_cast<Window>(*reinterpret_cast<long*>(pData));
        if (pData) XFree(pData);
        return v;
    };
    const Window w = ReadWindow(root);
    return w != 0 && ReadWindow(w) == w;
}

std::string StatusText(int nStatus)
{
    if (WIFSIGNALED(nStatus)) return "killed by signal " + std::to_string(WTERMSIG(nStatus));
    return "exit status " + std::to_string(WEXITSTATUS(nStatus));
}
} // namespace

cManagedDisplay::cManagedDisplay(const std::vector<std::string>& vManager, bool bEwmh, const std::string& strScreen,
                                 eStart start)
    : m_pServer(std::make_unique<cVirtualDisplay>(strScreen)), m_vManager(vManager), m_bEwmh(bEwmh)
{
    if (Name().empty()) {
        m_strFailure = "Xvfb did not start";
        return;
    }
    if (start == eStart::AndWait) {
        StartManager();
        WaitForManager();
    }
}

void cManagedDisplay::StartManager()
{
    const std::string strName = m_vManager.empty() ? "" : m_vManager[0];
    if (!m_strFailure.empty() || m_nManager > 0) return;
    char aHome[] = "/tmp/tw_wm_XXXXXX";
    if (!mkdtemp(aHome)) {
        m_strFailure = "no home folder for " + strName;
        return;
    }
    m_strHome = aHome;
    // fluxbox in a new home sets its style's wallpaper through fbsetbg, which
    // finds no setter here and shows its complaint in a box a second or so
    // later; mapped over a starting player, the box takes the focus and the
    // game waits, inactive, for it to come back. Its style leaves the
    // background alone instead.
    if (strName == "fluxbox") {
        std::error_code ec;
        std::filesystem::create_directories(m_strHome + "/.fluxbox", ec);
        std::ofstream(m_strHome + "/.fluxbox/overlay") << "background: unset\n";
    }
    // The C locale: twm warns of every font set a locale lacks. No
    // accessibility bus or settings service is started (metacity's toolkit
    // would ask the session bus for them), and the manager leads a group of
    // its own: a session bus it runs under ends with it.
    m_nManager = SpawnProgram(m_vManager,
                              ChildEnvironment({"DISPLAY=" + Name(), "HOME=" + m_strHome, "LC_ALL=C", "NO_AT_BRIDGE=1",
                                                "GSETTINGS_BACKEND=memory"}),
                              m_strHome, "", m_strHome + "/stderr.txt", true);
    if (m_nManager <= 0) m_strFailure = strName + " could not be started (scripts/deps installs it)";
}

bool cManagedDisplay::WaitForManager()
{
    const std::string strName = m_vManager.empty() ? "" : m_vManager[0];
    if (!m_strFailure.empty()) return false;
    if (m_nManager <= 0) {
        m_strFailure = strName + " was not started";
        return false;
    }
    Display* pDisplay = XOpenDisplay(Name().c_str());
    if (!pDisplay) {
        m_strFailure = "the display " + Name() + " cannot be opened";
        return false;
    }
    const std::string strErr = m_strHome + "/stderr.txt";
    XErrorHandler fnPrevious = XSetErrorHandler(IgnoreError);
    int nStatus = 0;
    bool bEnded = false;
    const bool bManages = WaitUntil([&] {
        if (waitpid(m_nManager, &nStatus, WNOHANG) == m_nManager) bEnded = true;
        return bEnded || Manages(pDisplay, m_bEwmh);
    });
    XSetErrorHandler(fnPrevious);
    XCloseDisplay(pDisplay);
    if (bEnded) {
        m_nManager = -1;
        m_strFailure = strName + " ended as it started (" + StatusText(nStatus) + "): " + ReadWholeFile(strErr);
    } else if (!bManages) {
        m_strFailure = strName + " never took the screen: " + ReadWholeFile(strErr);
    } else if (strName == "fluxbox" && !std::filesystem::exists(m_strHome + "/.fluxbox/init")) {
        // It makes its settings in the home it runs in before it takes the
        // screen: without them there, it ran in another, with that one's style.
        m_strFailure = "fluxbox did not run in its own home " + m_strHome;
    }
    return m_strFailure.empty();
}

bool cManagedDisplay::HoldAsItTakesTheScreen()
{
    Display* pDisplay = m_nManager > 0 ? XOpenDisplay(Name().c_str()) : nullptr;
    if (!pDisplay) return false;
    XErrorHandler fnPrevious = XSetErrorHandler(IgnoreError);
    // Asked every millisecond: the manager names itself a few hundred
    // milliseconds after it takes the screen.
    auto Ended = [this] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(m_nManager), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
    };
    WaitUntil([&] { return Redirects(pDisplay) || Ended(); });
    if (Redirects(pDisplay)) {
        kill(-m_nManager, SIGSTOP);
        m_bHeld = true;
    }
    const bool bNamed = Manages(pDisplay, true);
    XSetErrorHandler(fnPrevious);
    XCloseDisplay(pDisplay);
    return m_bHeld && !bNamed;
}

void cManagedDisplay::Continue()
{
    if (m_bHeld) kill(-m_nManager, SIGCONT);
    m_bHeld = false;
}

cManagedDisplay::~cManagedDisplay()
{
    Continue();
    if (m_nManager > 0) {
        kill(-m_nManager, SIGTERM);
        if (WaitForExit(m_nManager, std::chrono::seconds(kHangSeconds)) == -1) KillAndReap(m_nManager);
        kill(-m_nManager, SIGKILL); // what of the group still stands
    }
    m_pServer.reset();
    if (!m_strHome.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_strHome, ec);
    }
}

} // namespace tw_test
