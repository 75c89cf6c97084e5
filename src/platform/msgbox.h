// Modal message boxes. With a display, the box in the game window once it
// shows, before that the same box in a window of its own; headless, the box
// is written to stderr and answered by the test hook (or its default button).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

constexpr uint32_t MB_OK = 0x0;
constexpr uint32_t MB_OKCANCEL = 0x1;
constexpr uint32_t MB_YESNO = 0x4;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Texts are Shift-JIS, as the player holds them.
using tMessageBoxHook = std::function<int(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType)>;
void SetMessageBoxHook(tMessageBoxHook hook);

// The box drawn in the game window (installed by the window module): the
// answer, or -1 when it cannot be shown there (no window shown yet), which
// leaves the box to a window of its own.
void SetMessageBoxPresenter(tMessageBoxHook presenter);

// The answer of a box that could not be answered: No to a question, Cancel, or OK.
int UnansweredBoxAnswer(uint32_t nType);

// Once the player's close has begun, every box, on any thread, takes the
// answer above at once and is not drawn (it goes to stderr): a close must
// not wait for someone at the keys. The window module turns it off when a
// window is made and when the run ends.
void SetBoxesAnsweredAtOnce(bool bOn);
bool AreBoxesAnsweredAtOnce();

int ShowMessageBox(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType);
// The same for a question nobody may answer by default: with no display and
// no hook (a player started from a script) it is answered nUnattended, not
// by its default button.
int ShowMessageBoxUnattended(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType,
                             int nUnattended);
// The same box, its text also written to stderr once, whether or not it can
// be shown: for a start that ends where the report log may not be written.
int ShowMessageBoxAlsoOnStderr(const std::string& sjisText, const std::string& sjisCaption, uint32_t nType);

} // namespace platform
