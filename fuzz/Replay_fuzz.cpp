// Replay files from hostile bytes. A replay that loads has a stage with a hero,
// streams whose every run lasts at least a frame, plays back to its end within
// the frames its runs add up to, and saves, loads and saves again to the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "base/DataRec.h"
#include "play/Replay.h"
#include "project/SaveData.h"
#include "stagedata/DefSet.h"
#include "stagedata/Stage.h"

namespace {

// Playback is walked only this far; longer replays are checked by their counts.
constexpr int64_t kMaxFrames = 1 << 16;

int Load(cReplay& replay, cStage& stage, cStage& snapshot, cSaveData& progress, const void* pData, size_t nSize)
{
    cDataFile* pFile = OpenDataFileReadMemory(pData, nSize, "fuzz.rpl4_834");
    if (!pFile) return 0;
    int bOk = replay.LoadReplayData(pFile, nFileVersion, stage, snapshot, progress);
    return CloseDataFile(pFile) && bOk;
}

std::vector<uint8_t> Save(cReplay& replay, cStage& stage, cStage& snapshot, cSaveData& progress)
{
    auto pFile = cDataFile::OpenMemoryWrite();
    pFile->WriteInt32(DATA_VERSION);
    if (!replay.SaveReplayData(pFile.get(), stage, snapshot, progress)) return {};
    return pFile->Bytes();
}

int64_t Frames(const cCheckedVector<int32_t>& vRun)
{
    int64_t n = 0;
    for (int32_t r : vRun) n += r;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    DATA_VERSION = 834;
    cDefSet common;
    SetCommonPalette(&common);
    cStage stage;
    SetRunningStage(&stage);
    cStage snapshot;
    cSaveData progress;
    cReplay replay;

    if (Load(replay, stage, snapshot, progress, pData, nSize)) {
        if (!stage.HasHero() || !snapshot.m_vChara.empty()) std::abort();
        for (int32_t r : replay.m_vDirRun)
            if (r < 1) std::abort();
        for (int32_t r : replay.m_vButtonRun)
            if (r < 1) std::abort();
        const int64_t nFrames = std::min(Frames(replay.m_vDirRun), Frames(replay.m_vButtonRun));
        if (nFrames <= kMaxFrames) {
            uint16_t wDir = 0, wButton = 0;
            for (int64_t f = 0; f < nFrames; ++f)
                if (replay.PlayFrame(wDir, wButton)) std::abort();
            if (!replay.PlayFrame(wDir, wButton)) std::abort();
        }
        const std::vector<uint8_t> first = Save(replay, stage, snapshot, progress);
        if (first.empty()) std::abort();
        cStage stage2, snapshot2;
        SetRunningStage(&stage2);
        cSaveData progress2;
        cReplay again;
        if (!Load(again, stage2, snapshot2, progress2, first.data(), first.size())) std::abort();
        if (Save(again, stage2, snapshot2, progress2) != first) std::abort();
    } else {
        // Whatever a failed load left must not crash a save.
        Save(replay, stage, snapshot, progress);
    }
    SetRunningStage(nullptr);
    SetCommonPalette(nullptr);
    return 0;
}
