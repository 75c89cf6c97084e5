#include "base/CheckedContainer.h"

#include "base/Log.h"
#include "base/Text.h"
#include "platform/messages.h"

namespace checked_detail {

void ReportBadIndex(char cKind, int32_t nIndex, size_t nCount, size_t nElemSize)
{
    std::string text;
    FormatStr(text, "err %c[%d] ( %d , %d )", cKind, nIndex, static_cast<int>(nCount), static_cast<int>(nElemSize));
    LogDebug(text.c_str());
    LogReportText(text);
    // Posted, never sent: a worker must not wait for the window thread here.
    platform::PostMainWindowMessage(platform::WM_CLOSE);
}

} // namespace checked_detail
