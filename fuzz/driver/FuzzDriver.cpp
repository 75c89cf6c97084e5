// Replays a seed corpus, then feeds seeded random mutations of it to the fuzz
// entry. Deterministic (fixed seed), so a failure in CI repeats by hand.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS [BUDGET_MS]]\n", argv[0]);
        return 2;
    }
    long nMutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10000;
    // A budget per input in milliseconds (0: none): an input that takes longer
    // is written to "slow-input" and fails the run, as libFuzzer's -timeout would.
    const long nBudgetMs = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
    auto Run = [nBudgetMs](const std::vector<uint8_t>& vInput) {
        const auto tStart = std::chrono::steady_clock::now();
        LLVMFuzzerTestOneInput(vInput.data(), vInput.size());
        const auto nMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - tStart).count();
        if (nBudgetMs <= 0 || nMs <= nBudgetMs) return;
        std::ofstream("slow-input", std::ios::binary).write(reinterpret_cast<const char*>(vInput.data()),
                                                              static_cast<std::streamsize>(vInput.size()));
        std::fprintf(stderr, "an input took %lld ms, over the budget of %ld ms; written to slow-input\n",
                     static_cast<long long>(nMs), nBudgetMs);
        std::exit(1);
    };
    auto vSeeds = ReadCorpus(argv[1]);
    if (vSeeds.empty()) vSeeds.push_back({});
    for (const auto& seed : vSeeds) Run(seed);
    std::mt19937 rng(12345);
    for (long i = 0; i < nMutations; ++i) {
        std::vector<uint8_t> vBuf = vSeeds[rng() % vSeeds.size()];
        Mutate(vBuf, rng);
        Run(vBuf);
    }
    std::printf("%zu seeds, %ld mutations: no fault\n", vSeeds.size(), nMutations);
    return 0;
}
