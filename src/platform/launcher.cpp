// The program the user runs as "tarnwick": it holds SIGTERM back and becomes
// the player (the same process, arguments and environment). The player links
// many shared libraries, and the system takes tens of milliseconds to load
// them before any code of the player runs; a SIGTERM then would kill it
// outright where it should close it. Blocked here, the signal stays pending
// through the exec and the loading, and the player's handler takes it the
// moment the player unblocks it (platform::CatchCloseSignal).
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#if defined(__x86_64__)
// The entry point (the link names it): SIGTERM is blocked by the bare system
// call before the C library's start-up, which takes milliseconds on a busy
// virtual machine, then that start-up runs as usual with the stack and
// registers the system gave.
__asm__(R"(
    .text
    .globl TarnwickEntry
    .type TarnwickEntry, @function
TarnwickEntry:
    mov %rdx, %r9
    push $0x4000          # the set holding SIGTERM (15): bit 14
    mov $14, %eax         # rt_sigprocmask
    xor %edi, %edi        # SIG_BLOCK
    mov %rsp, %rsi
    xor %edx, %edx
    mov $8, %r10d
    syscall
    add $8, %rsp
    mov %r9, %rdx
    jmp _start
    .size TarnwickEntry, . - TarnwickEntry
)");
#endif

int main(int, char** argv)
{
#if !defined(__x86_64__)
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, nullptr);
#endif
    char szSelf[PATH_MAX];
    const ssize_t nLen = readlink("/proc/self/exe", szSelf, sizeof szSelf);
    if (nLen <= 0 || nLen >= static_cast<ssize_t>(sizeof szSelf)) {
        std::fprintf(stderr, "tarnwick: cannot find its own file (/proc/self/exe): %s\n",
                     nLen < 0 ? std::strerror(errno) : "name too long");
        return 1;
    }
    szSelf[nLen] = '\0';
    char* pSlash = std::strrchr(szSelf, '/');
    if (pSlash) *pSlash = '\0';
    char szPlayer[PATH_MAX + sizeof TARNWICK_PLAYER_FILE + 1];
    std::snprintf(szPlayer, sizeof szPlayer, "%s/%s", szSelf, TARNWICK_PLAYER_FILE);
    execv(szPlayer, argv);
    std::fprintf(stderr, "tarnwick: cannot run %s: %s\n", szPlayer, std::strerror(errno));
    return 1;
}
