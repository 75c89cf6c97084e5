// The editor's window notices. On Windows the player finds the editor's
// window by class and title and sends it WM_COPYDATA; on Linux there is no
// such window, so a notice goes nowhere unless an editor link is registered
// (tests register a fake editor).
#pragma once
#include <cstdint>
#include <functional>

#include "platform/messages.h"

namespace platform {

struct tEditorNotice {
    WPARAM hPlayerWindow; // the player's main window handle (wParam)
    uint32_t dwData;      // the notice code
    int32_t nValue;       // the 4-byte value
};

using tEditorWindow = std::function<void(const tEditorNotice& notice)>;
// Registers the editor window (null removes it).
void RegisterEditorWindow(tEditorWindow editor);
// Sends a notice and returns after the editor handled it; false when no editor window exists.
bool SendEditorNotice(uint32_t dwData, int32_t nValue);

// The show command the player was started with: the stand-in for the editor's
// show command 5 is the environment variable TARNWICK_SHOWCMD (1 when unset).
int GetStartShowCommand();

} // namespace platform
