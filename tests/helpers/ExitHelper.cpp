// A player that ends the way a lost display ends it: exit() on the window
// thread from inside the message pump, while the game thread runs and a
// tune plays. Its folder is argv[1]; the exit status must be 1, with no
// sanitizer report and no abort from the static destructors.
#include "app/AppHooks.h"
#include "wiring/Wiring.h"
#include "app/Entry.h"
#include "app/MainWindow.h"
#include "app/SceneManager.h"
#include "platform/fs.h"
#include "platform/messages.h"

#include <atomic>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) return 2;
    platform::SetGameFolder(argv[1]);
    InstallProgram();
    // The start-up game has no title pictures: the placeholder stands in for the title.
    SetSceneFactory([](int32_t nType) -> cScene* { return new cPlaceholderScene(nType); });
    // The frame loop asks for the title's tune, then a repaint; the repaint
    // (on the window thread) is where the display goes away.
    AppHooks.RepaintFrame = [] { std::exit(1); };
    std::atomic<int> nFrames{0};
    AppHooks.UpdateControllerInput = [&nFrames] {
        int n = ++nFrames;
        if (n == 1) platform::SendMainWindowMessage(UM_BGM, 0, 0);
        if (n == 3) platform::PostMainWindowMessage(platform::WM_PAINT);
    };
    WinMain("", 1);
    return 3; // the exit never came
}
