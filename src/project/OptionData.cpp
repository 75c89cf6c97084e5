#include "project/OptionData.h"

#include "base/Log.h"
#include "project/PathTable.h"

const int32_t VolumeTable[cOptionData::kVolumeTop + 1] = {-10000, -3000, -2000, -1300, -800, -500,
                                                          -300,   -150,  -80,   -30,   0};

cOptionData::cOptionData()
{
    SetupMembers(DATA_VERSION);
    SetDefaults();
}

void cOptionData::SetupMembers(int32_t)
{
    ResetMembers();
    AddMember(&m_nPalette);
    AddMember(&m_bMusic);
    AddMember(&m_nVolume);
    AddMember(&m_nRankMode);
    AddString(&m_strRankName);
}

void cOptionData::SetDefaults()
{
    Clear();
    m_nPalette = kPaletteDefault;
    m_bMusic = kMusicDefault;
    m_nVolume = kVolumeDefault;
    m_nRankMode = kRankModeDefault;
    m_strRankName = "aaa";
}

int32_t OptionInUse(int32_t nValue, int32_t nTop, int32_t nDefault)
{
    return nValue >= 0 && nValue <= nTop ? nValue : nDefault;
}

int32_t cOptionData::PaletteInUse() const { return m_nPalette; }
int32_t cOptionData::MusicInUse() const { return m_bMusic; }
int32_t cOptionData::VolumeInUse() const { return m_nVolume; }
int32_t cOptionData::RankModeInUse() const { return m_nRankMode; }

void cOptionData::ReportOutOfRange() const
{
    const int32_t nStep = OptionInUse(m_nVolume, kVolumeTop, kVolumeDefault);
    if (nStep != m_nVolume) LogReport("options: volume step %d out of range; the volume of %d used", m_nVolume, nStep);
}

int32_t GetVolumeOfStep(int32_t nStep)
{
    return VolumeTable[OptionInUse(nStep, cOptionData::kVolumeTop, cOptionData::kVolumeDefault)];
}

int32_t StepOptionValue(int32_t nValue, int32_t nDelta, int32_t nTop)
{
    nValue += nDelta;
    if (nValue > nTop) return 0;
    if (nValue < 0) return nTop;
    return nValue;
}

int LoadOptions(cOptionData& options)
{
    const char* szName = GetPath(PATH_OPTION);
    const int bOk = options.LoadFile(szName);
    options.ReportOutOfRange();
    return bOk;
}

int SaveOptions(cOptionData& options)
{
    return options.SaveFile(GetPath(PATH_OPTION));
}
