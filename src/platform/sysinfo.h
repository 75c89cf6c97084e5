// Facts about this machine for the report log's system report.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct tCpuInfo {
    std::string strVendor; // "GenuineIntel"; empty when unknown
    std::string strBrand;  // the processor's own name; empty when unknown
    double dClockHz = 0;
};

struct tMemoryInfo {
    uint64_t nTotalPhys = 0, nAvailPhys = 0, nTotalVirtual = 0, nAvailVirtual = 0;
};

std::string GetOsDescription();          // e.g. "Linux 6.1.0 x86_64"
tCpuInfo GetCpuInfo();
tMemoryInfo GetMemoryInfo();
uint64_t GetDiskFreeBytes(const std::string& hostPath); // 0 when unknown

} // namespace platform
