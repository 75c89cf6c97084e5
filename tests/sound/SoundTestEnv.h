// A game folder with a report log and an offline sound device, for the
// sound-effect tests; the mixer runs only when a test renders.
#pragma once
#include "base/Log.h"
#include "platform/audio.h"
#include "sound/SoundEffect.h"
#include "sound/AudioDriverEnv.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace tw_test {

class SoundTest : public testing::Test {
protected:
    void SetUp() override
    {
        OpenReportLog((m_folder.Path() + "/Report_Game.txt").c_str());
        platform::SetAudioOffline(true);
        ASSERT_TRUE(DS_Init(nullptr, 22050, 8, 1));
    }
    void TearDown() override
    {
        DS_Release();
        DS_LoadSounds(nullptr, nullptr, 0); // forget the test's vectors
        platform::SetAudioOffline(false);
    }
    // The report log so far (UTF-8), emptied for the next look.
    std::string TakeReport()
    {
        std::string s = m_folder.ReadFile("Report_Game.txt");
        OpenReportLog((m_folder.Path() + "/Report_Game.txt").c_str());
        return s;
    }
    cTempGameFolder m_folder;
    // Tables handed to DS_LoadSounds live until after TearDown's DS_Release.
    cCheckedVector<DSSOUNDDATA> m_sounds;
    cCheckedVector<DSSOUNDINFO> m_infos;
};

} // namespace tw_test
