#include "platform/editorlink.h"

#include <cstdlib>
#include <mutex>

namespace platform {

namespace {
std::mutex g_mutex;
tEditorWindow g_editor;
} // namespace

void RegisterEditorWindow(tEditorWindow editor)
{
    std::lock_guard lock(g_mutex);
    g_editor = std::move(editor);
}

bool SendEditorNotice(uint32_t dwData, int32_t nValue)
{
    tEditorWindow editor;
    {
        std::lock_guard lock(g_mutex);
        editor = g_editor;
    }
    if (!editor) return false;
    editor({1, dwData, nValue});
    return true;
}

int GetStartShowCommand()
{
    const char* sz = std::getenv("TARNWICK_SHOWCMD");
    if (!sz || !*sz) return 1; // SW_SHOWNORMAL
    return std::atoi(sz);
}

} // namespace platform
