#include "support/Command.h"

#include <cstdio>
#include <sys/wait.h>

namespace tw_test {

std::string CommandOutput(const std::string& strCommand, int* pStatus)
{
    std::string strOut;
    if (pStatus) *pStatus = -1;
    if (FILE* p = popen(strCommand.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) strOut.append(buf, n);
        const int nWait = pclose(p);
        if (pStatus && nWait != -1 && WIFEXITED(nWait)) *pStatus = WEXITSTATUS(nWait);
    }
    return strOut;
}

std::string JsonField(const std::string& strJson, const std::string& strKey)
{
    const std::string strFind = "\"" + strKey + "\":";
    const size_t n = strJson.find(strFind);
    if (n == std::string::npos) return "";
    const size_t nStart = n + strFind.size();
    const char cOpen = nStart < strJson.size() ? strJson[nStart] : 0;
    if (cOpen == '[' || cOpen == '{') {
        const size_t nClose = strJson.find(cOpen == '[' ? ']' : '}', nStart);
        return nClose == std::string::npos ? strJson.substr(nStart) : strJson.substr(nStart, nClose + 1 - nStart);
    }
    const size_t nEnd = strJson.find_first_of(",}", nStart);
    return strJson.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
}

} // namespace tw_test
