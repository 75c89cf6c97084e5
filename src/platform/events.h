// The main thread's event pump hands every SDL event to the listeners here
// (input, dialogs, text entry), so each service reads events without owning
// the pump. Events are passed as const SDL_Event* behind a void pointer to
// keep SDL out of the callers' headers.
#pragma once
#include <functional>

namespace platform {

using tEventListener = std::function<void(const void* pSdlEvent)>;
// Returns an id for RemoveEventListener.
int AddEventListener(tEventListener listener);
void RemoveEventListener(int nId);
// Called by the pump on the main thread for each event.
void DispatchEvent(const void* pSdlEvent);

} // namespace platform
