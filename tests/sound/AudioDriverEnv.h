// Picks the SDL audio driver for a scope (a test), whatever the run set.
#pragma once
#include <cstdlib>
#include <string>

namespace tw_test {

// Sets SDL_AUDIODRIVER for a scope and puts the old value back.
class cAudioDriverEnv {
public:
    explicit cAudioDriverEnv(const char* szDriver)
    {
        const char* szOld = std::getenv("SDL_AUDIODRIVER");
        m_bHad = szOld != nullptr;
        if (szOld) m_strOld = szOld;
        setenv("SDL_AUDIODRIVER", szDriver, 1);
    }
    ~cAudioDriverEnv()
    {
        if (m_bHad) setenv("SDL_AUDIODRIVER", m_strOld.c_str(), 1);
        else unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool m_bHad = false;
    std::string m_strOld;
};

} // namespace tw_test
