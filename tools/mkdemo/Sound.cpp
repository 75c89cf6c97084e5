#include "Sound.h"

#include "DemoFile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979;

enum eWave { kSquare, kTriangle, kSaw, kSine, kNoise };

// One stretch of a sound: a tone sliding from one pitch to another while its
// loudness moves from one level to another.
struct tSegment {
    double dSeconds;
    double dFreqFrom, dFreqTo; // Hz; for noise, how often the value changes
    eWave wave;
    double dVolFrom, dVolTo;   // 0..1
    double dDuty = 0.5;        // square waves
    double dVibrato = 0;       // Hz of a slight pitch wobble
};

class cSynth {
public:
    void Add(const tSegment& seg)
    {
        const int n = int(seg.dSeconds * kDemoSoundRate);
        for (int i = 0; i < n; ++i) {
            double t = double(i) / std::max(1, n - 1);
            double f = seg.dFreqFrom * std::pow(seg.dFreqTo / seg.dFreqFrom, t);
            if (seg.dVibrato > 0) f *= 1 + 0.03 * std::sin(2 * kPi * seg.dVibrato * i / kDemoSoundRate);
            m_dPhase += f / kDemoSoundRate;
            m_dPhase -= std::floor(m_dPhase);
            double v = 0;
            switch (seg.wave) {
            case kSquare: v = m_dPhase < seg.dDuty ? 1 : -1; break;
            case kTriangle: v = m_dPhase < 0.5 ? 4 * m_dPhase - 1 : 3 - 4 * m_dPhase; break;
            case kSaw: v = 2 * m_dPhase - 1; break;
            case kSine: v = std::sin(2 * kPi * m_dPhase); break;
            case kNoise:
                // A new random value at the noise "pitch": lower sounds duller.
                m_dNoiseClock += f / kDemoSoundRate;
                if (m_dNoiseClock >= 1) {
                    m_dNoiseClock -= std::floor(m_dNoiseClock);
                    m_nSeed = m_nSeed * 1103515245u + 12345u;
                    m_dNoise = double((m_nSeed >> 16) & 0x7FFF) / 16383.5 - 1;
                }
                v = m_dNoise;
                break;
            }
            m_vSamples.push_back(v * (seg.dVolFrom + (seg.dVolTo - seg.dVolFrom) * t));
        }
    }
    void Rest(double dSeconds) { m_vSamples.resize(m_vSamples.size() + size_t(dSeconds * kDemoSoundRate), 0.0); }
    // Mixes another synth's samples in from the start.
    void Mix(const cSynth& other)
    {
        if (other.m_vSamples.size() > m_vSamples.size()) m_vSamples.resize(other.m_vSamples.size(), 0.0);
        for (size_t i = 0; i < other.m_vSamples.size(); ++i) m_vSamples[i] += other.m_vSamples[i];
    }
    // 8-bit unsigned samples, with 3 ms fades at both ends against clicks.
    std::vector<uint8_t> Finish(double dGain = 0.55) const
    {
        std::vector<uint8_t> v(m_vSamples.size());
        const size_t nFade = size_t(0.003 * kDemoSoundRate);
        for (size_t i = 0; i < v.size(); ++i) {
            double s = m_vSamples[i] * dGain;
            if (i < nFade) s *= double(i) / nFade;
            if (v.size() - 1 - i < nFade) s *= double(v.size() - 1 - i) / nFade;
            v[i] = uint8_t(std::clamp(int(std::lround(128 + 127 * std::clamp(s, -1.0, 1.0))), 0, 255));
        }
        return v;
    }

private:
    std::vector<double> m_vSamples;
    double m_dPhase = 0, m_dNoiseClock = 0, m_dNoise = 0;
    uint32_t m_nSeed = 12345;
};

// A run of equal notes (Hz), each nSeconds long with a falling level.
void Notes(cSynth& s, std::initializer_list<double> freqs, double dEach, eWave wave, double dVol, double dDuty = 0.5)
{
    for (double f : freqs) s.Add({dEach, f, f, wave, dVol, dVol * 0.35, dDuty});
}

} // namespace

std::vector<uint8_t> SynthSound(int n)
{
    cSynth s;
    switch (n) {
    case 0: s.Add({0.045, 880, 880, kSquare, 0.6, 0.1, 0.25}); break; // cursor move
    case 1: Notes(s, {660, 990}, 0.06, kSquare, 0.6, 0.25); break;    // decide
    case 2: s.Add({0.12, 700, 300, kSquare, 0.6, 0.1, 0.5}); break;   // cancel
    case 3:                                                            // refused
        s.Add({0.08, 120, 110, kSaw, 0.8, 0.6});
        s.Rest(0.04);
        s.Add({0.12, 120, 100, kSaw, 0.8, 0.1});
        break;
    case 4: Notes(s, {1320, 990, 1320}, 0.05, kSquare, 0.5, 0.25); break;        // pause
    case 5: Notes(s, {523, 659, 784, 1047}, 0.065, kTriangle, 0.9); break;       // saved
    case 6: s.Add({0.05, 1200, 1500, kSquare, 0.5, 0.1, 0.125}); break;          // ranking genre
    case 7: {                                                                   // survived a shot
        s.Add({0.1, 260, 90, kSquare, 0.7, 0.1});
        cSynth noise;
        noise.Add({0.06, 8000, 3000, kNoise, 0.5, 0.0});
        s.Mix(noise);
        break;
    }
    case 8: // the hero dies: a wobbling fall
        Notes(s, {988, 784}, 0.08, kSquare, 0.6);
        s.Add({0.6, 660, 110, kSquare, 0.6, 0.05, 0.5, 8});
        break;
    case 9: { // a character is defeated: a pop
        s.Add({0.18, 500, 80, kSquare, 0.7, 0.0, 0.5});
        cSynth noise;
        noise.Add({0.14, 6000, 800, kNoise, 0.6, 0.0});
        s.Mix(noise);
        break;
    }
    case 10: s.Add({0.28, 180, 1100, kSine, 0.9, 0.2, 0.5, 14}); break; // spring floor
    case 11: Notes(s, {784, 1175}, 0.06, kTriangle, 0.9); break;        // message opened
    case 12: Notes(s, {1175, 784}, 0.05, kTriangle, 0.9); break;        // message closed
    case 13: s.Add({0.12, 1760, 1760, kSquare, 0.5, 0.4, 0.5}); break;  // time warning
    case 14:                                                            // end of play: a fanfare
        Notes(s, {392, 523, 659, 784}, 0.09, kSquare, 0.55, 0.5);
        s.Add({0.4, 1047, 1047, kSquare, 0.55, 0.05, 0.5, 6});
        break;
    case 15: Notes(s, {659, 784, 1319, 1047, 1175, 1568}, 0.07, kSquare, 0.5, 0.25); break; // extra life
    case 16: {                                                                               // registered
        s.Add({0.35, 1047, 1047, kTriangle, 0.8, 0.0});
        cSynth fifth;
        fifth.Rest(0.05);
        fifth.Add({0.3, 1568, 1568, kTriangle, 0.6, 0.0});
        s.Mix(fifth);
        break;
    }
    case 17 + kSoundJump: s.Add({0.15, 300, 760, kSquare, 0.5, 0.2, 0.25}); break;
    case 17 + kSoundShot: {
        s.Add({0.1, 1400, 300, kSquare, 0.5, 0.05, 0.25});
        cSynth noise;
        noise.Add({0.05, 9000, 9000, kNoise, 0.3, 0.0});
        s.Mix(noise);
        break;
    }
    case 17 + kSoundCoin:
        s.Add({0.05, 988, 988, kSquare, 0.5, 0.5, 0.5});
        s.Add({0.25, 1319, 1319, kSquare, 0.5, 0.0, 0.5});
        break;
    case 17 + kSoundPowerUp:
        for (int i = 0; i < 6; ++i) s.Add({0.06, 330.0 * (1 + i * 0.25), 440.0 * (1 + i * 0.25), kTriangle, 0.8, 0.6});
        break;
    case 17 + kSoundExplode: s.Add({0.5, 3000, 200, kNoise, 1.0, 0.0}); break;
    default: s.Rest(0.01); break;
    }
    return s.Finish();
}

std::vector<uint8_t> EncodeWave(const std::vector<uint8_t>& vSamples, int nRate)
{
    std::vector<uint8_t> v;
    v.reserve(44 + vSamples.size() + 1); // the header, the samples and the pad byte
    auto tag = [&](const char* sz) { for (int i = 0; i < 4; ++i) v.push_back(uint8_t(sz[i])); };
    auto u16 = [&](uint32_t n) { v.push_back(uint8_t(n)); v.push_back(uint8_t(n >> 8)); };
    auto u32 = [&](uint32_t n) { u16(n & 0xFFFF); u16(n >> 16); };
    const uint32_t nData = uint32_t(vSamples.size());
    const uint32_t nPad = nData & 1;
    tag("RIFF");
    u32(4 + 8 + 16 + 8 + nData + nPad);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);              // PCM
    u16(1);              // mono
    u32(uint32_t(nRate));
    u32(uint32_t(nRate)); // bytes per second: one byte a sample
    u16(1);              // block align
    u16(8);              // bits
    tag("data");
    u32(nData);
    v.insert(v.end(), vSamples.begin(), vSamples.end());
    if (nPad) v.push_back(0);
    return v;
}

bool WriteSounds()
{
    bool bOk = true;
    for (int n = 0; n < 17 + kUserSoundCount; ++n) {
        const char* szFile = n < 17 ? kSystemSoundFiles[n] : kUserSoundFiles[n - 17];
        std::vector<uint8_t> v = EncodeWave(SynthSound(n), kDemoSoundRate);
        bOk = WriteDemoFile(szFile, v.data(), v.size()) && bOk;
    }
    return bOk;
}
