#include "project/DefaultData.h"

#include "base/Log.h"
#include "platform/fs.h"
#include "platform/msgbox.h"
#include "project/PathTable.h"

#include <string>

const char* const kCreateDataFailedText =
    "\x81udata\x81v\x83t\x83H\x83\x8B\x83_\x82\xCC\x8D\xEC\x90\xAC\x82\xC9\x8E\xB8\x94s\x81" "c\n"
    "\x81udefault\x81v\x83t\x83H\x83\x8B\x83_\x82\xC9\x96\xE2\x91\xE8\x82\xAA\x82\xA0\x82\xE9\x89\xC2\x94\\\x90\xAB"
    "\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B";

namespace {

// データが存在しません！デフォルトデータを作成しますか？
constexpr const char kQuestion[] = "\x83" "f\x81[\x83^\x82\xAA\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81I"
                                   "\x83" "f\x83t\x83H\x83\x8B\x83g\x83" "f\x81[\x83^\x82\xF0\x8D\xEC\x90\xAC\x82\xB5"
                                   "\x82\xDC\x82\xB7\x82\xA9\x81H\n";
// デフォルトデータ作成の確認
constexpr const char kCaption[] = "\x83" "f\x83t\x83H\x83\x8B\x83g\x83" "f\x81[\x83^\x8D\xEC\x90\xAC\x82\xCC\x8Am\x94" "F";

// The copy is built here, then renamed to "data".
constexpr const char kPartialFolder[] = "data.partial";

tTreeCopier g_fnCopy;

// "data\" and "default\" without their final separator.
std::string FolderName(int32_t nEntry)
{
    std::string str = PathTable[nEntry];
    if (!str.empty() && str.back() == '\\') str.pop_back();
    return str;
}

} // namespace

void SetDefaultDataCopier(tTreeCopier fnCopy) { g_fnCopy = std::move(fnCopy); }

int CreateDefaultData(platform::HWND /*hWnd*/)
{
    if (platform::IsDirectory(PathTable[PATH_DATA])) return 1;
    if (!platform::IsDirectory(PathTable[PATH_DEFAULT])) return 0;
    if (ShowMesBox(kQuestion, kCaption, platform::MB_YESNO) != platform::IDYES) return 0;

    const std::string strData = FolderName(PATH_DATA);
    const std::string strDefault = FolderName(PATH_DEFAULT);
    // What an interrupted earlier copy left.
    if (platform::FileExists(kPartialFolder) && !platform::RemoveTree(kPartialFolder)) {
        LogReport("\"%s\" is left from an earlier copy and cannot be removed", kPartialFolder);
        return 0;
    }
    const bool bCopied = g_fnCopy ? g_fnCopy(strDefault, kPartialFolder) : platform::CopyTree(strDefault, kPartialFolder);
    // A failure is reported by start-up, which names "default".
    if (!bCopied || !platform::RenamePath(kPartialFolder, strData)) {
        platform::RemoveTree(kPartialFolder);
        return 0;
    }
    return 1;
}
