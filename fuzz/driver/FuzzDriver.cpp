// Replays a seed corpus, then feeds seeded random mutations of it to the fuzz
// entry. Deterministic (fixed seed): mutation i is the same input in every
// run, so a failure in CI repeats by hand with the same count and no time
// limit. The corpus is always replayed whole; the time limit only ends the
// mutations early, so a busy machine runs fewer of them and never fails for it.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <time.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize);

namespace {

std::vector<std::vector<uint8_t>> ReadCorpus(const char* szDir)
{
    std::vector<std::vector<uint8_t>> vSeeds;
    std::error_code ec;
    if (!std::filesystem::is_directory(szDir, ec)) return vSeeds;
    std::vector<std::filesystem::path> vPaths;
    for (const auto& entry : std::filesystem::directory_iterator(szDir, ec))
        if (entry.is_regular_file()) vPaths.push_back(entry.path());
    std::sort(vPaths.begin(), vPaths.end());
    for (const auto& path : vPaths) {
        std::ifstream in(path, std::ios::binary);
        vSeeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return vSeeds;
}

void Mutate(std::vector<uint8_t>& vBuf, std::mt19937& rng)
{
    int nEdits = 1 + rng() % 8;
    for (int i = 0; i < nEdits; ++i) {
        switch (rng() % 6) {
        case 0: // flip a bit
            if (!vBuf.empty()) vBuf[rng() % vBuf.size()] ^= uint8_t(1u << (rng() % 8));
            break;
        case 1: // random byte
            if (!vBuf.empty()) vBuf[rng() % vBuf.size()] = uint8_t(rng());
            break;
        case 2: // interesting 32-bit value
            if (vBuf.size() >= 4) {
                static const uint32_t kValues[] = {0, 1, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 5120, 5121, 65536};
                uint32_t v = kValues[rng() % 8];
                size_t pos = rng() % (vBuf.size() - 3);
                for (int b = 0; b < 4; ++b) vBuf[pos + b] = uint8_t(v >> (8 * b));
            }
            break;
        case 3: // truncate
            if (!vBuf.empty()) vBuf.resize(rng() % vBuf.size());
            break;
        case 4: // duplicate a span
            if (!vBuf.empty() && vBuf.size() < (1u << 20)) {
                size_t pos = rng() % vBuf.size();
                size_t len = std::min<size_t>(vBuf.size() - pos, 1 + rng() % 64);
                std::vector<uint8_t> span(vBuf.begin() + pos, vBuf.begin() + pos + len);
                vBuf.insert(vBuf.begin() + rng() % (vBuf.size() + 1), span.begin(), span.end());
            }
            break;
        default: // erase a span
            if (!vBuf.empty()) {
                size_t pos = rng() % vBuf.size();
                size_t len = std::min<size_t>(vBuf.size() - pos, 1 + rng() % 16);
                vBuf.erase(vBuf.begin() + pos, vBuf.begin() + pos + len);
            }
            break;
        }
    }
}

// CPU time of this thread: what an input costs, however many other processes
// share the machine (the wall clock of a loaded machine runs several times as long).
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS [BUDGET_MS [SECONDS]]]\n", argv[0]);
        return 2;
    }
    const long nMutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10000;
    // A budget per input in milliseconds of CPU time (0: none): an input that
    // takes longer is written to "slow-input" and fails the run, as libFuzzer's
    // -timeout would.
    const long nBudgetMs = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
    // Wall-clock seconds for the run (0: no limit): no mutation starts after
    // them. The corpus runs whole however long it takes.
    const long nSeconds = argc > 4 ? std::strtol(argv[4], nullptr, 10) : 0;
    double dSlowestMs = 0;
    auto Run = [nBudgetMs, &dSlowestMs](const std::vector<uint8_t>& vInput) {
        const double dStart = ThreadCpuMs();
        LLVMFuzzerTestOneInput(vInput.data(), vInput.size());
        const double dMs = ThreadCpuMs() - dStart;
        dSlowestMs = std::max(dSlowestMs, dMs);
        if (nBudgetMs <= 0 || dMs <= static_cast<double>(nBudgetMs)) return;
        std::ofstream("slow-input", std::ios::binary).write(reinterpret_cast<const char*>(vInput.data()),
                                                              static_cast<std::streamsize>(vInput.size()));
        std::fprintf(stderr, "an input took %.0f ms of CPU time, over the budget of %ld ms; written to slow-input\n",
                     dMs, nBudgetMs);
        std::exit(1);
    };
    const auto tStart = std::chrono::steady_clock::now();
    auto vSeeds = ReadCorpus(argv[1]);
    if (vSeeds.empty()) vSeeds.push_back({});
    for (const auto& seed : vSeeds) Run(seed);
    const auto tCorpus = std::chrono::steady_clock::now();
    const auto tEnd = tStart + std::chrono::seconds(nSeconds);
    std::mt19937 rng(12345);
    long nDone = 0;
    for (; nDone < nMutations; ++nDone) {
        if (nSeconds > 0 && std::chrono::steady_clock::now() >= tEnd) break;
        std::vector<uint8_t> vBuf = vSeeds[rng() % vSeeds.size()];
        Mutate(vBuf, rng);
        Run(vBuf);
    }
    const auto tDone = std::chrono::steady_clock::now();
    const auto Seconds = [](auto d) { return std::chrono::duration<double>(d).count(); };
    std::printf("%zu seeds in %.1f s, %ld of %ld mutations in %.1f s: no fault; slowest input %.0f ms of CPU time\n",
                vSeeds.size(), Seconds(tCorpus - tStart), nDone, nMutations, Seconds(tDone - tCorpus), dSlowestMs);
    return 0;
}
