// The player's own settings, kept in "user_data\Option.dat": the palette
// variant, music on or off, the sound volume step, the ranking registration
// mode and the fixed ranking name.
#pragma once
#include <cstdint>
#include <string>

#include "base/DataRec.h"

class cOptionData : public cDataRec {
public:
    // Tops of the ranges (each value runs from 0).
    static constexpr int32_t kPaletteTop = 23;
    static constexpr int32_t kMusicTop = 1;
    static constexpr int32_t kVolumeTop = 10;
    static constexpr int32_t kRankModeTop = 3;
    static constexpr int32_t kPaletteDefault = 0;
    static constexpr int32_t kMusicDefault = 1;
    static constexpr int32_t kVolumeDefault = 7;
    static constexpr int32_t kRankModeDefault = 0;

    cOptionData();
    cOptionData(const cOptionData& other) = default;
    cOptionData& operator=(const cOptionData& other) = default;

    void SetupMembers(int32_t nVersion) override;
    void SetDefaults();
    // The values the player uses: the ones the file holds, in range or not
    // (a palette names its file, music is on unless 0, a ranking mode outside
    // 0..3 is neither on request nor fixed). Only the volume table is indexed
    // by a value: GetVolumeOfStep bounds the step.
    int32_t PaletteInUse() const;
    int32_t MusicInUse() const;
    int32_t VolumeInUse() const;
    int32_t RankModeInUse() const;
    // A report line for a volume step outside the table.
    void ReportOutOfRange() const;

    int32_t m_nPalette = 0;   // blend table "bmp\hbt\hbt%02d.dat" of 8-bit DirectDraw
    int32_t m_bMusic = 1;     // 0: the music manager is not started
    int32_t m_nVolume = 7;    // step into VolumeTable
    int32_t m_nRankMode = 0;  // 0/1 on request, 2/3 automatic; 1/3 with m_strRankName
    std::string m_strRankName;
};

// DirectSound volume (hundredths of a decibel) of volume steps 0..10.
extern const int32_t VolumeTable[cOptionData::kVolumeTop + 1];
// The volume of a step; a step outside 0..10 gives that of the default step 7.
int32_t GetVolumeOfStep(int32_t nStep);
// One step up or down within 0..nTop, wrapping at both ends (the options screen).
int32_t StepOptionValue(int32_t nValue, int32_t nDelta, int32_t nTop);
// nValue when it lies in 0..nTop, else nDefault.
int32_t OptionInUse(int32_t nValue, int32_t nTop, int32_t nDefault);

// Loads "user_data\Option.dat" over the defaults: 1 when it opened, read as
// far as it goes (what a short file lacks keeps its value); 0 (the values
// kept) when it is missing or newer.
int LoadOptions(cOptionData& options);
int SaveOptions(cOptionData& options);

// The player's options (one for the whole run).
extern cOptionData OptionData;
