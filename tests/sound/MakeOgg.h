// Makes a short OGG tune with sox for the tests that play one (skipped when
// sox is missing).
#pragma once
#include <cstdlib>
#include <string>

namespace ogg_test {

// A sine of nHz for dSeconds at nRate, nChannels, peak dAmplitude (0..1).
inline bool MakeOgg(const std::string& strHostPath, double dSeconds, int nRate = 44100, int nChannels = 2,
                    double dAmplitude = 0.5, int nHz = 440)
{
    std::string cmd = "sox -q -n -r " + std::to_string(nRate) + " -c " + std::to_string(nChannels) + " -t ogg '" + strHostPath +
                      "' synth " + std::to_string(dSeconds) + " sine " + std::to_string(nHz) + " vol " +
                      std::to_string(dAmplitude) + " 2>/dev/null";
    return std::system(cmd.c_str()) == 0;
}

} // namespace ogg_test
