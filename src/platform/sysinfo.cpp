#include "platform/sysinfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace platform {

std::string GetOsDescription()
{
    utsname uts{};
    if (uname(&uts) != 0) return "";
    std::string s = uts.sysname;
    s += " ";
    s += uts.release;
    s += " ";
    s += uts.machine;
    return s;
}

tCpuInfo GetCpuInfo()
{
    tCpuInfo info;
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    auto value = [](const std::string& l) {
        size_t pos = l.find(':');
        if (pos == std::string::npos) return std::string();
        size_t start = l.find_first_not_of(" \t", pos + 1);
        return start == std::string::npos ? std::string() : l.substr(start);
    };
    while (std::getline(in, line)) {
        if (info.strVendor.empty() && line.rfind("vendor_id", 0) == 0) info.strVendor = value(line);
        else if (info.strBrand.empty() && line.rfind("model name", 0) == 0) info.strBrand = value(line);
        else if (info.dClockHz == 0 && line.rfind("cpu MHz", 0) == 0) info.dClockHz = std::atof(value(line).c_str()) * 1e6;
        if (!info.strVendor.empty() && !info.strBrand.empty() && info.dClockHz != 0) break;
    }
    if (info.dClockHz == 0) { // processors that do not list their clock there
        std::ifstream freq("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
        double dKHz = 0;
        if (freq >> dKHz) info.dClockHz = dKHz * 1e3;
    }
    return info;
}

tMemoryInfo GetMemoryInfo()
{
    tMemoryInfo info;
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t nKb = 0;
    std::string unit;
    while (in >> key >> nKb) {
        std::getline(in, unit);
        if (key == "MemTotal:") info.nTotalPhys = nKb * 1024;
        else if (key == "MemAvailable:") info.nAvailPhys = nKb * 1024;
        else if (key == "SwapTotal:") info.nTotalVirtual = nKb * 1024;
        else if (key == "SwapFree:") info.nAvailVirtual = nKb * 1024;
    }
    // Virtual memory: what can be committed, physical plus swap (a 64-bit
    // address space would say nothing about this machine).
    info.nTotalVirtual += info.nTotalPhys;
    info.nAvailVirtual += info.nAvailPhys;
    return info;
}

uint64_t GetDiskFreeBytes(const std::string& hostPath)
{
    struct statvfs st{};
    if (statvfs(hostPath.empty() ? "." : hostPath.c_str(), &st) != 0) return 0;
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

} // namespace platform
