// The project folder "data\": when it is missing, start-up offers to make it
// as a copy of "default\".
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/messages.h"

// 1 when "data\" exists afterwards. With "data\" present nothing is looked at;
// without "default\" it is 0 at once; otherwise the user is asked (Yes/No
// box) and on Yes "default\" is copied. The copy is made beside the target and
// renamed into place only when it is whole, so a failed or interrupted copy
// never leaves a partial "data\".
int CreateDefaultData(platform::HWND hWnd = nullptr);

// What start-up reports with LogError when CreateDefaultData gives 0 (Shift-JIS):
// 「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。
extern const char* const kCreateDataFailedText;

// Tests: the tree copy CreateDefaultData uses (empty: platform::CopyTree).
using tTreeCopier = std::function<bool(std::string_view sjisFrom, std::string_view sjisTo)>;
void SetDefaultDataCopier(tTreeCopier fnCopy);
