// Running the tools from tests and reading their one-line JSON outcome.
#pragma once
#include <string>

namespace tw_test {

// The standard output of a shell command, read whole; its exit status (-1 when
// it did not exit normally) through pStatus.
std::string CommandOutput(const std::string& strCommand, int* pStatus = nullptr);

// A value of a one-line JSON object as it stands in the text: a number, a
// quoted string, or a flat list or object with its brackets; "" when absent.
std::string JsonField(const std::string& strJson, const std::string& strKey);

} // namespace tw_test
