// The cursor calls the graphics library asks of the window: the display
// count as the set-up, the error boxes and the dialog mode move it, in full
// screen and in a window, under either back end. The calls are written down
// in order ('+' ShowCursor(TRUE), '-' ShowCursor(FALSE), 'B' a box shown).
#include "GfxTestEnv.h"

#include "base/Log.h"
#include "gfx/Present.h"
#include "platform/msgbox.h"

#include <string>
#include <utility>
#include <vector>

using namespace gfx_test;

namespace {

// A window whose ShowCursor keeps the system's count (from 0) and writes
// every call down, and boxes that only write themselves down.
class cCursorWindow {
public:
    cCursorWindow()
    {
        tDDWindowServices services;
        services.ShowCursor = [this](int32_t bShow) {
            m_strCalls += bShow ? '+' : '-';
            return m_nCount += bShow ? 1 : -1;
        };
        DDSetWindowServices(services);
        platform::SetMessageBoxHook([this](const std::string&, const std::string&, uint32_t) {
            m_strCalls += 'B';
            m_vCountAtBox.push_back(m_nCount);
            return platform::IDOK;
        });
    }
    ~cCursorWindow()
    {
        DDSetWindowServices(tDDWindowServices{});
        platform::SetMessageBoxHook([](const std::string& text, const std::string& caption, uint32_t nType) {
            return tw_test::RecordMessageBox(text, caption, nType);
        });
    }
    std::string TakeCalls() { return std::exchange(m_strCalls, std::string()); }
    int32_t Count() const { return m_nCount; }
    std::vector<int32_t> TakeCountsAtBoxes() { return std::exchange(m_vCountAtBox, {}); }

private:
    std::string m_strCalls;
    int32_t m_nCount = 0;
    std::vector<int32_t> m_vCountAtBox;
};

// Full screen: the set-up hides the cursor (one ShowCursor(FALSE) takes the
// count from 0 to -1); an error box shows it for the box and hides it again
// (ShowMesBox goes through DDMesBox once the library is up in full screen);
// the dialog mode shows it (one ShowCursor(TRUE)) and hides it. DirectDraw in
// a window shows it at the set-up (0 to 1); in a window neither boxes nor the
// dialog mode touch it. A box before the set-up leaves it alone.
TEST(GfxDialogCursor, SetUpBoxesAndDialogModeMoveTheDisplayCount)
{
    {
        cCursorWindow window;
        ErrorBox("before the set-up");
        EXPECT_EQ(window.TakeCalls(), "B");
    }
    const struct {
        eMode mode;
        int bWindow;
        const char* szInit;
        int32_t nAfterInit;
        const char* szBox;
        const char* szDialogOn;
        const char* szDialogOff;
    } aCases[] = {
        {eMode::D3D32, 0, "-", -1, "+B-", "+", "-"},
        {eMode::D3D16, 0, "-", -1, "+B-", "+", "-"},
        {eMode::DD16, 0, "-", -1, "+B-", "+", "-"},
        {eMode::DD8, 0, "-", -1, "+B-", "+", "-"},
        {eMode::D3D32, 1, "", 0, "B", "", ""},
        {eMode::DD32, 1, "+", 1, "B", "", ""},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::string(ModeName(c.mode)) + (c.bWindow ? " in a window" : " full screen"));
        cCursorWindow window;
        cModeEnv env(c.mode, c.bWindow);
        ASSERT_TRUE(env.Ok());
        EXPECT_EQ(window.TakeCalls(), c.szInit);
        EXPECT_EQ(window.Count(), c.nAfterInit);
        window.TakeCountsAtBoxes();

        ErrorBox("a box");
        EXPECT_EQ(window.TakeCalls(), c.szBox);
        // Full screen: the box stands while the cursor shows.
        if (!c.bWindow) {
            EXPECT_EQ(window.TakeCountsAtBoxes(), std::vector<int32_t>{0});
        }
        EXPECT_EQ(window.Count(), c.nAfterInit);

        EXPECT_TRUE(DDSetDialogMode(1));
        EXPECT_EQ(window.TakeCalls(), c.szDialogOn);
        EXPECT_GE(window.Count(), 0);
        EXPECT_TRUE(DDSetDialogMode(0));
        EXPECT_EQ(window.TakeCalls(), c.szDialogOff);
        EXPECT_EQ(window.Count(), c.nAfterInit);
    }
}

} // namespace
