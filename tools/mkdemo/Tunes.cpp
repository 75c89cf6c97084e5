#include "Tunes.h"

#include "DemoFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int kSixteenth = kTuneDivision / 4;
constexpr int kBar = 16 * kSixteenth;
constexpr int kTuneTicks = kTuneBars * kBar;
constexpr int kDrumChannel = 9;

// General MIDI drum keys.
constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kCrash = 49, kRide = 51;

struct tEvent {
    uint32_t nTick;
    int nOrder; // at one tick: note-offs (0) before controls (1) before note-ons (2)
    std::vector<uint8_t> vBytes;
};

// One track's events, written out as an MTrk chunk.
class cTrack {
public:
    void Meta(uint32_t nTick, uint8_t nType, const std::vector<uint8_t>& vData)
    {
        std::vector<uint8_t> b = {0xFF, nType, uint8_t(vData.size())};
        b.insert(b.end(), vData.begin(), vData.end());
        m_vEvents.push_back({nTick, 1, b});
    }
    void Control(int ch, uint8_t nController, uint8_t nValue)
    {
        m_vEvents.push_back({0, 1, {uint8_t(0xB0 | ch), nController, nValue}});
    }
    void Program(int ch, uint8_t nProgram) { m_vEvents.push_back({0, 1, {uint8_t(0xC0 | ch), nProgram}}); }
    void Note(int ch, uint32_t nTick, uint32_t nLength, int nKey, int nVelocity)
    {
        m_vEvents.push_back({nTick, 2, {uint8_t(0x90 | ch), uint8_t(nKey), uint8_t(nVelocity)}});
        m_vEvents.push_back({nTick + nLength, 0, {uint8_t(0x80 | ch), uint8_t(nKey), 64}});
    }
    // The chunk, closed by the end of track at the loop's end so that every
    // track (and so the tune) is exactly kTuneTicks long.
    std::vector<uint8_t> Chunk() const
    {
        std::vector<tEvent> v = m_vEvents;
        std::stable_sort(v.begin(), v.end(), [](const tEvent& a, const tEvent& b) {
            return a.nTick != b.nTick ? a.nTick < b.nTick : a.nOrder < b.nOrder;
        });
        std::vector<uint8_t> body;
        uint32_t nLast = 0;
        auto varlen = [&](uint32_t n) {
            uint8_t tmp[4];
            int k = 0;
            tmp[k++] = uint8_t(n & 0x7F);
            while (n >>= 7) tmp[k++] = uint8_t(0x80 | (n & 0x7F));
            while (k) body.push_back(tmp[--k]);
        };
        for (const tEvent& e : v) {
            varlen(e.nTick - nLast);
            nLast = e.nTick;
            body.insert(body.end(), e.vBytes.begin(), e.vBytes.end());
        }
        varlen(uint32_t(kTuneTicks) - std::min(nLast, uint32_t(kTuneTicks)));
        body.insert(body.end(), {0xFF, 0x2F, 0x00});
        std::vector<uint8_t> chunk = {'M', 'T', 'r', 'k'};
        for (int s = 24; s >= 0; s -= 8) chunk.push_back(uint8_t(body.size() >> s));
        chunk.insert(chunk.end(), body.begin(), body.end());
        return chunk;
    }

private:
    std::vector<tEvent> m_vEvents;
};

// Key number of a note name such as "c5", "f#4" or "bb3" (c4 = 60).
int KeyOf(std::string_view s)
{
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7}; // a b c d e f g
    int key = kSemitone[std::tolower(static_cast<unsigned char>(s[0])) - 'a'];
    size_t i = 1;
    for (; i < s.size() && (s[i] == '#' || s[i] == 'b'); ++i) key += s[i] == '#' ? 1 : -1;
    int octave = i < s.size() ? s[i] - '0' : 4;
    return 12 * (octave + 1) + key;
}

// A line of notes: "e5:4 r:2 f#5:2", each note name (or r for a rest) and its
// length in sixteenths, from tick 0; returns the ticks used.
uint32_t Melody(cTrack& t, int ch, std::string_view score, int nVelocity, double dLegato = 0.9)
{
    uint32_t nTick = 0;
    size_t i = 0;
    while (i < score.size()) {
        while (i < score.size() && score[i] == ' ') ++i;
        if (i >= score.size()) break;
        size_t j = score.find(' ', i);
        std::string_view tok = score.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
        i = j == std::string_view::npos ? score.size() : j;
        size_t colon = tok.find(':');
        uint32_t nLen = uint32_t(std::stoi(std::string(tok.substr(colon + 1)))) * kSixteenth;
        std::string_view name = tok.substr(0, colon);
        if (name != "r") t.Note(ch, nTick, uint32_t(nLen * dLegato), KeyOf(name), nVelocity);
        nTick += nLen;
    }
    return nTick;
}

// One chord per half bar, as note names separated by '-': "c4-e4-g4".
struct tChord {
    int nKeys[3];
};
std::vector<tChord> Chords(std::initializer_list<const char*> names)
{
    std::vector<tChord> v;
    for (const char* sz : names) {
        std::string s(sz);
        tChord c{};
        size_t p = 0;
        for (int k = 0; k < 3; ++k) {
            size_t q = s.find('-', p);
            c.nKeys[k] = KeyOf(s.substr(p, q - p));
            p = q + 1;
        }
        v.push_back(c);
    }
    return v;
}

void Instrument(cTrack& t, int ch, uint8_t nProgram, uint8_t nVolume, uint8_t nPan)
{
    t.Program(ch, nProgram);
    t.Control(ch, 7, nVolume);
    t.Control(ch, 10, nPan);
    t.Control(ch, 91, 40); // a little reverb
}

cTrack TempoTrack(int nBpm, const char* szName)
{
    cTrack t;
    std::string name(szName);
    t.Meta(0, 0x03, std::vector<uint8_t>(name.begin(), name.end()));
    uint32_t us = 60000000u / uint32_t(nBpm);
    t.Meta(0, 0x51, {uint8_t(us >> 16), uint8_t(us >> 8), uint8_t(us)});
    t.Meta(0, 0x58, {4, 2, 24, 8});
    return t;
}

// Kick, snare and hats over the 8 bars; bBusy adds the offbeat kick.
cTrack Drums(int nHatVelocity, bool bBusy, int nHatKey = kClosedHat)
{
    cTrack t;
    t.Control(kDrumChannel, 7, 100);
    for (int bar = 0; bar < kTuneBars; ++bar) {
        uint32_t b = uint32_t(bar * kBar);
        for (int e = 0; e < 8; ++e)
            t.Note(kDrumChannel, b + e * 2 * kSixteenth, kSixteenth, nHatKey, nHatVelocity - (e % 2) * 15);
        t.Note(kDrumChannel, b, kSixteenth, kKick, 100);
        t.Note(kDrumChannel, b + 8 * kSixteenth, kSixteenth, kKick, 90);
        if (bBusy) t.Note(kDrumChannel, b + 10 * kSixteenth, kSixteenth, kKick, 70);
        t.Note(kDrumChannel, b + 4 * kSixteenth, kSixteenth, kSnare, 90);
        t.Note(kDrumChannel, b + 12 * kSixteenth, kSixteenth, kSnare, 90);
    }
    t.Note(kDrumChannel, 0, kSixteenth * 4, kCrash, 90);
    return t;
}

std::vector<uint8_t> Assemble(const std::vector<cTrack>& vTracks)
{
    std::vector<uint8_t> v = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    v.push_back(uint8_t(vTracks.size() >> 8));
    v.push_back(uint8_t(vTracks.size()));
    v.push_back(uint8_t(kTuneDivision >> 8));
    v.push_back(uint8_t(kTuneDivision));
    for (const cTrack& t : vTracks) {
        std::vector<uint8_t> c = t.Chunk();
        v.insert(v.end(), c.begin(), c.end());
    }
    return v;
}

// Title: a stately theme in C over strings and a walking bass.
std::vector<uint8_t> Title()
{
    std::vector<cTrack> v;
    v.push_back(TempoTrack(96, kTuneNames[kTuneTitle]));
    cTrack lead;
    Instrument(lead, 0, 56, 100, 64); // trumpet
    Melody(lead, 0,
           "g4:4 c5:4 e5:4 g5:4  a5:6 g5:2 e5:8  f5:4 a5:4 c6:4 a5:4  g5:8 d5:4 b4:4 "
           "c5:4 e5:4 g5:4 c6:4  b5:4 a5:4 e5:8  f5:4 a5:4 g5:4 b5:4  c6:16",
           100);
    v.push_back(lead);
    cTrack strings;
    Instrument(strings, 1, 48, 80, 40);
    const std::vector<tChord> chords =
        Chords({"c4-e4-g4", "c4-e4-g4", "a3-c4-e4", "a3-c4-e4", "f3-a3-c4", "f3-a3-c4", "g3-b3-d4", "g3-b3-d4",
                "c4-e4-g4", "c4-e4-g4", "a3-c4-e4", "a3-c4-e4", "f3-a3-c4", "g3-b3-d4", "c4-e4-g4", "c4-e4-g4"});
    for (size_t i = 0; i < chords.size(); ++i)
        for (int k : chords[i].nKeys) strings.Note(1, uint32_t(i * 8 * kSixteenth), 8 * kSixteenth - 10, k, 70);
    v.push_back(strings);
    cTrack bass;
    Instrument(bass, 2, 32, 100, 70); // acoustic bass
    Melody(bass, 2, "c3:8 g2:8 a2:8 e3:8 f2:8 c3:8 g2:8 d3:8 c3:8 g2:8 a2:8 e3:8 f2:8 g2:8 c3:16", 100, 0.8);
    v.push_back(bass);
    v.push_back(Drums(60, false, kRide));
    return Assemble(v);
}

// World map: a light walking tune in G: flute, guitar arpeggios, bass.
std::vector<uint8_t> WorldMap()
{
    std::vector<cTrack> v;
    v.push_back(TempoTrack(120, kTuneNames[kTuneWorldMap]));
    cTrack lead;
    Instrument(lead, 0, 73, 100, 70); // flute
    Melody(lead, 0,
           "d5:2 g5:2 b5:4 a5:2 g5:2 d5:4  e5:2 g5:2 b5:4 a5:4 g5:4  c5:2 e5:2 g5:4 e5:2 g5:2 c6:4  "
           "b5:4 a5:4 f#5:4 d5:4  g5:2 a5:2 b5:4 d6:4 b5:4  a5:2 g5:2 e5:4 g5:8  e5:4 g5:4 f#5:4 a5:4  g5:12 r:4",
           96);
    v.push_back(lead);
    cTrack guitar;
    Instrument(guitar, 1, 25, 76, 40); // steel guitar
    const std::vector<tChord> chords = Chords({"g3-b3-d4", "g3-b3-d4", "e3-g3-b3", "e3-g3-b3", "c3-e3-g3", "c3-e3-g3",
                                               "d3-f#3-a3", "d3-f#3-a3", "g3-b3-d4", "g3-b3-d4", "e3-g3-b3", "e3-g3-b3",
                                               "c3-e3-g3", "d3-f#3-a3", "g3-b3-d4", "g3-b3-d4"});
    static const int kPattern[4] = {0, 1, 2, 1};
    for (size_t i = 0; i < chords.size(); ++i)
        for (int e = 0; e < 4; ++e)
            guitar.Note(1, uint32_t(i * 8 * kSixteenth + e * 2 * kSixteenth), 2 * kSixteenth,
                        chords[i].nKeys[kPattern[e]], e == 0 ? 80 : 64);
    v.push_back(guitar);
    cTrack bass;
    Instrument(bass, 2, 33, 100, 64); // finger bass
    Melody(bass, 2,
           "g2:4 d3:4 g2:4 d3:4 e2:4 b2:4 e2:4 b2:4 c3:4 g2:4 c3:4 g2:4 d3:4 a2:4 d3:4 a2:4 "
           "g2:4 d3:4 g2:4 d3:4 e2:4 b2:4 e2:4 b2:4 c3:4 g2:4 d3:4 a2:4 g2:4 d3:4 g2:8",
           96, 0.8);
    v.push_back(bass);
    v.push_back(Drums(50, false));
    return Assemble(v);
}

// Stage: a quick, bouncy tune in C: square lead, octave bass, piano stabs.
std::vector<uint8_t> Stage()
{
    std::vector<cTrack> v;
    v.push_back(TempoTrack(144, kTuneNames[kTuneStage]));
    cTrack lead;
    Instrument(lead, 0, 80, 90, 64); // square lead
    Melody(lead, 0,
           "c5:2 c5:2 r:2 e5:2 g5:2 r:2 e5:2 g5:2  a5:4 g5:2 f5:2 a5:4 c6:4  "
           "b5:2 b5:2 r:2 a5:2 g5:2 r:2 f5:2 d5:2  e5:4 c5:4 g4:4 r:4  "
           "a4:2 c5:2 e5:2 a5:2 g5:4 e5:4  f5:2 a5:2 c6:2 a5:2 g5:4 f5:4  "
           "d5:2 e5:2 f5:2 g5:2 a5:2 b5:2 c6:2 d6:2  c6:4 g5:4 c6:8",
           96, 0.8);
    v.push_back(lead);
    const std::vector<tChord> chords = Chords({"c4-e4-g4", "c4-e4-g4", "f3-a3-c4", "f3-a3-c4", "g3-b3-d4", "g3-b3-d4",
                                               "c4-e4-g4", "c4-e4-g4", "a3-c4-e4", "a3-c4-e4", "f3-a3-c4", "f3-a3-c4",
                                               "g3-b3-d4", "g3-b3-d4", "c4-e4-g4", "c4-e4-g4"});
    cTrack piano;
    Instrument(piano, 1, 4, 70, 36); // electric piano, on the offbeats
    for (size_t i = 0; i < chords.size(); ++i)
        for (int e = 0; e < 2; ++e)
            for (int k : chords[i].nKeys)
                piano.Note(1, uint32_t(i * 8 * kSixteenth + (e * 4 + 2) * kSixteenth), kSixteenth + 20, k, 70);
    v.push_back(piano);
    cTrack bass;
    Instrument(bass, 2, 38, 100, 80); // synth bass, octaves in eighths
    for (size_t i = 0; i < chords.size(); ++i)
        for (int e = 0; e < 4; ++e)
            bass.Note(2, uint32_t(i * 8 * kSixteenth + e * 2 * kSixteenth), 2 * kSixteenth - 30,
                      chords[i].nKeys[0] - (e % 2 ? 12 : 24), 100);
    v.push_back(bass);
    v.push_back(Drums(64, true));
    return Assemble(v);
}

} // namespace

std::vector<uint8_t> ComposeTune(int nTune)
{
    switch (nTune) {
    case kTuneTitle: return Title();
    case kTuneWorldMap: return WorldMap();
    case kTuneStage: return Stage();
    default: return {};
    }
}

bool WriteTunes()
{
    bool bOk = true;
    for (int n = 0; n < kTuneCount; ++n) {
        std::vector<uint8_t> v = ComposeTune(n);
        bOk = WriteDemoFile(kTuneFiles[n], v.data(), v.size()) && bOk;
    }
    return bOk;
}
