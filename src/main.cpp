#include "app/Entry.h"
#include "platform/window.h"
#include "wiring/Wiring.h"

namespace {
// A SIGTERM at any moment of the run closes the player: the handler comes
// before the constructors of the libraries and of the program itself, and
// lets through the one the launcher held back while the libraries loaded.
void CatchCloseSignalFirst(int, char**, char**) { platform::CatchCloseSignal(); }
[[gnu::used, gnu::section(".preinit_array")]] void (*g_fnCatchCloseSignal)(int, char**, char**) = CatchCloseSignalFirst;
} // namespace

int main(int argc, char** argv)
{
    InstallProgram();
    return TarnwickMain(argc, argv);
}
