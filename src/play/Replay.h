// Replays: the random seed of a stage start and, per play frame, controller
// 0's direction and button words, each stream kept as runs of equal words.
//
// Replay file (little-endian, "user_data\rpl4\*.rpl4_834"): int32 data
// version; the stage in stage-file layout (the snapshot's settings, rules,
// layers and names with the running stage's palettes and placements, ending
// with the end mark); the replay record: its record block (member count 1,
// the seed, string count 0), int32 n and n int16 direction words, int32 m and
// m int16 button words, int32 n and n int32 direction run lengths, int32 m and
// m int32 button run lengths; from version 173 on, the play progress as it
// was when the play started.
#pragma once
#include <cstdint>
#include <string>

#include "base/CheckedContainer.h"
#include "base/DataRec.h"

class cInputState;
class cSaveData;
class cStage;

class cReplay : public cDataRec {
public:
    // Files of this version and older end after the replay record.
    static constexpr int32_t kLastVersionWithoutProgress = 172;

    cReplay();
    cReplay(const cReplay& other);
    // Copies the seed and the streams; the playback cursors stay.
    cReplay& operator=(const cReplay& other);
    ~cReplay() override = default;

    void SetupMembers(int32_t nVersion) override;
    int Load(cDataFile* pFile) override;
    int Save(cDataFile* pFile) override;

    // Empties the record and its streams and rewinds the cursors.
    void Reset();
    // Appends one play frame.
    void RecordFrame(uint16_t wDir, uint16_t wButton);
    // The next frame's words; 1 (nothing written) when either stream has run out.
    int32_t PlayFrame(uint16_t& wDir, uint16_t& wButton);
    void Rewind();
    bool IsEmpty() const { return m_vDirValue.empty(); }

    // The whole file: 1 when it was written and replaced (an old file of that
    // name stays whole on 0).
    int32_t SaveReplayFile(const char* szName, cStage& stage, cStage& snapshot, cSaveData& progress);
    // 1 when the file was read whole: the stage into stage (its file name
    // becomes szName), the snapshot's share of it into snapshot, the streams
    // into this record and, from version 173 on, the progress. A file that
    // cannot be opened, is newer, or is broken (short, a run or count that the
    // player never writes, no hero placed) gives 0 and the load-failure box;
    // this record and the progress then stay as they were.
    int32_t LoadReplayFile(const char* szName, cStage& stage, cStage& snapshot, cSaveData& progress);

    // The same over an open stream (the version already read); tests and fuzzing.
    int32_t SaveReplayData(cDataFile* pFile, cStage& stage, cStage& snapshot, cSaveData& progress);
    int32_t LoadReplayData(cDataFile* pFile, int32_t nVersion, cStage& stage, cStage& snapshot, cSaveData& progress);

    int32_t m_nSeed = 0;
    cCheckedVector<int16_t> m_vDirValue;
    cCheckedVector<int16_t> m_vButtonValue;
    cCheckedVector<int32_t> m_vDirRun;
    cCheckedVector<int32_t> m_vButtonRun;

    // Not stored: the playback cursors, and the version of the file this
    // replay came from (0 for one recorded here).
    int32_t m_nDirIndex = 0;
    int32_t m_nButtonIndex = 0;
    int32_t m_nDirUsed = 0;
    int32_t m_nButtonUsed = 0;
    int32_t m_nFileVersion = 0;
};

// The replays of the current play (recorded, or being played back) and of the play before it.
extern cReplay Replay;
extern cReplay ReplayPrev;

// Title choice 4: a replay is played back.
int32_t ReplayPlayback();
// ReplayPrev := Replay; Replay emptied and given the seed (a new play starts).
void RotateReplays(uint32_t nSeed);
void ResetReplays();
// Reloads the replay file named by the running stage into Replay, a scratch
// snapshot and SaveData; 0 on failure.
int32_t ReloadReplayFile(cStage& stage);

// The name proposed for saving a replay of stageFile: its stem with the
// course suffix of the play progress, the local time and the replay
// extension, under "user_data\rpl4\", numbered " (2)" .. " (999)" while taken,
// then made full. An empty stage name gives an empty name. Always 1.
int32_t MakeReplayFileName(std::string& strOut, const std::string& strStageFile);

// F1 (this play) and F2 (the previous play) while a stage runs: the save
// chooser with the proposed name. 1 when a save was requested (the caller's
// frame ends), 0 otherwise.
int32_t PollReplayKeys();
// The title's replay choice: the open chooser, then the chosen file loaded;
// 1 when a replay was loaded.
int32_t RequestLoadReplay();

// A replay that could not be saved under this name: the box and the report
// line, with the reason the system gave.
void ReportReplayNotSaved(const char* szName);
// The window procedure's replay requests (load, save, proposed name).
void InstallReplayHooks();
