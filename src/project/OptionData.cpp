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
    m_nPalette = 0;
    m_bMusic = 1;
    m_nVolume = 7;
    m_nRankMode = 0;
    m_strRankName = "aaa";
}

void cOptionData::Normalize()
{
    const cOptionData def;
    auto fix = [](int32_t& n, int32_t nTop, int32_t nDefault, const char* szWhat) {
        if (n >= 0 && n <= nTop) return;
        LogReport("options: %s %d out of range; %d used", szWhat, n, nDefault);
        n = nDefault;
    };
    fix(m_nPalette, kPaletteTop, def.m_nPalette, "palette variant");
    fix(m_bMusic, kMusicTop, def.m_bMusic, "music switch");
    fix(m_nVolume, kVolumeTop, def.m_nVolume, "volume step");
    fix(m_nRankMode, kRankModeTop, def.m_nRankMode, "ranking mode");
}

int32_t GetVolumeOfStep(int32_t nStep)
{
    if (nStep < 0 || nStep > cOptionData::kVolumeTop) nStep = 7;
    return VolumeTable[nStep];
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
    int bOk = options.LoadFile(szName);
    options.Normalize();
    return bOk;
}

int SaveOptions(cOptionData& options)
{
    options.Normalize();
    return options.SaveFile(GetPath(PATH_OPTION));
}
