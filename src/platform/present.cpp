#include "platform/present.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
tFramePresenter g_presenter;
} // namespace

void SetFramePresenter(tFramePresenter presenter)
{
    std::lock_guard lock(g_mutex);
    g_presenter = std::move(presenter);
}

bool PresentFrame(const tFrame& frame)
{
    tFramePresenter presenter;
    {
        std::lock_guard lock(g_mutex);
        presenter = g_presenter;
    }
    return presenter ? presenter(frame) : true;
}

} // namespace platform
