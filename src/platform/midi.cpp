#include "platform/midi.h"

#include "platform/audiomix.h"
#include "platform/fs.h"
#include "platform/musicresample.h"
#include "platform/report.h"
#include "platform/text.h"

#include <fluidsynth.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace platform {

// Waits are counted in 1/den of an audio frame, so tempo changes and
// fractions of a frame never drift; delta (< 2^32) x tempo (< 2^24) x rate
// needs more than 64 bits.
using tWide = __int128;

constexpr uint32_t kDefaultTempo = 500000; // us per quarter note

struct tMidiStream {
    // Queued buffers, oldest first, in a ring of fixed size: queuing never
    // allocates, so a callback on the audio thread may queue again.
    static constexpr size_t kMaxQueued = 64;
    std::array<MIDIHDR*, kMaxQueued> aQueue{};
    size_t nHead = 0;
    size_t nQueued = 0;
    bool Empty() const { return nQueued == 0; }
    MIDIHDR* Front() const { return aQueue[nHead]; }
    void PopFront()
    {
        nHead = (nHead + 1) % kMaxQueued;
        --nQueued;
    }
    bool PushBack(MIDIHDR* pHdr)
    {
        if (nQueued == kMaxQueued) return false;
        aQueue[(nHead + nQueued) % kMaxQueued] = pHdr;
        ++nQueued;
        return true;
    }

    tMidiCallback callback;
    uint32_t nOffset = 0;   // next event in Front()
    bool bPlaying = false;  // opened paused, as the stream functions do
    bool bHaveWait = false; // the head event's delta is counted in nWait
    tWide nWait = 0;
    uint32_t dwTimeDiv = 96;
    uint32_t dwTempo = kDefaultTempo;
};

namespace {

constexpr int kSynthRate = 44100;
constexpr double kSynthGain = 0.5;

// The synthesiser is made on a loader thread of its own, so that a start does
// not wait for its SoundFont; until it is there (or none could be loaded) the
// streams wait, their clock standing, and a tune started meanwhile plays whole
// once it is.
struct tDevice {
    fluid_settings_t* pSettings = nullptr; // these four are set by the loader, under the streams' lock
    fluid_synth_t* pSynth = nullptr;
    std::string strSoundFont;
    bool bReady = false;
    std::thread loader;
    int nSourceId = 0;
    std::vector<tMidiStream*> vStreams;
    uint64_t qwFrames = 0;
    uint64_t qwBlockStart = 0; // the frame at which the block being rendered began
    cStereoResampler resampler;
    std::vector<float> vScratch;
};

// The synthesiser and every stream's state. Recursive: a callback runs under
// it and may drive its stream again.
std::recursive_mutex g_streamMutex;
std::mutex g_createMutex; // device creation and the settings below
std::atomic<tDevice*> g_pDevice{nullptr};
std::string g_strSetting;
bool g_bSystemListSet = false;
std::vector<std::string> g_vSystemFonts;
std::condition_variable_any g_readyCv; // a device's bReady, under g_streamMutex
std::atomic<bool> g_bCancelLoad{false}; // the load in progress gives up (shutdown)
std::mutex g_tapMutex;
tMidiEventTap g_tap;
double g_dWaitedSeconds = 0;  // under g_createMutex
double g_dLoadingSeconds = 0; // under g_streamMutex

// A SoundFont to try: a file of the game folder (by its game name) or a host path.
struct tSoundFont {
    std::string strShown; // host path, for the report and GetLoadedSoundFont
    std::string strGameName;
    bool bSetting = false;
};

// The SoundFonts to try, in order. Nothing is opened here: whatever stands
// under a name when it is opened is what is read.
std::vector<tSoundFont> SoundFontCandidates()
{
    std::vector<tSoundFont> vFound;
    std::string setting = g_strSetting;
    if (setting.empty()) {
        const char* env = std::getenv("TARNWICK_SOUNDFONT");
        if (env) setting = env;
    }
    if (!setting.empty()) vFound.push_back({setting, "", true});

    std::vector<std::string> vNames;
    if (ListDirectory("", vNames, true)) {
        for (const std::string& name : vNames) {
            if (name.size() < 4) continue;
            std::string ext = name.substr(name.size() - 4);
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
            std::string host;
            if (ext == ".sf2" && ResolvePath(name, host)) vFound.push_back({host, name, false});
        }
    }
    std::vector<std::string> vSystem = g_bSystemListSet
        ? g_vSystemFonts
        : std::vector<std::string>{"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                   "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    for (const std::string& path : vSystem) vFound.push_back({path, "", false});
    return vFound;
}

// The synthesiser reads a SoundFont through these callbacks from a descriptor
// we opened, never by a name of its own: the name it is given stands for the
// descriptor, and lies under /dev/null/, so the library's other loaders open
// nothing with it. Each open reads at its own position. The library asks for
// a field of a record at a time (some 93,000 asks of 1 to 20 bytes for a
// 6 MB SoundFont): those are served from a block of the file in a buffer of
// the reader's own; the samples, asked for in one piece, are read straight
// into the library's memory.
std::mutex g_fontFdMutex;
std::map<std::string, int> g_fontFds;
uint64_t g_nFontSerial = 0;

constexpr int64_t kFontBlock = 64 * 1024;

struct tFontReader {
    int fd = -1;
    int64_t nPos = 0;
    int64_t nSize = 0;       // the descriptor's size when opened: nothing past it is read
    std::vector<char> vBlock; // the file's bytes from nBlockAt on
    int64_t nBlockAt = 0;
    int64_t nBlockLen = 0;
};

void* FontOpen(const char* szName)
{
    std::lock_guard lock(g_fontFdMutex);
    auto it = szName ? g_fontFds.find(szName) : g_fontFds.end();
    if (it == g_fontFds.end()) return nullptr;
    struct stat st;
    int fd = ::fcntl(it->second, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto* r = new tFontReader;
    r->fd = fd;
    r->nSize = int64_t(st.st_size);
    r->vBlock.resize(size_t(std::min<int64_t>(kFontBlock, r->nSize)));
    return r;
}

// Requests of a block or more (the samples, asked for in one piece) are read
// in slices, the cancel flag checked before each: a load given up at the end
// of the process stops within one slice, whatever the SoundFont's size (one
// read of 1.5 GB took 23 s), while a start reads a few megabytes at a time.
constexpr int64_t kFontSlice = 4 * 1024 * 1024;

std::mutex g_readTapMutex;
tSoundFontReadTap g_readTap;

// nCount bytes at nAt, all of them.
bool ReadFontBytes(int fd, char* p, int64_t nCount, int64_t nAt)
{
    {
        std::lock_guard lock(g_readTapMutex);
        if (g_readTap) g_readTap(nAt, nCount);
    }
    int64_t nDone = 0;
    while (nDone < nCount) {
        ssize_t n = ::pread(fd, p + nDone, size_t(nCount - nDone), off_t(nAt + nDone));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false; // shorter than it was: the caller sees a broken file
        nDone += n;
    }
    return true;
}

int FontRead(void* pBuf, fluid_long_long_t nCount, void* pHandle)
{
    auto* r = static_cast<tFontReader*>(pHandle);
    if (nCount < 0 || nCount > r->nSize - r->nPos || g_bCancelLoad) return FLUID_FAILED;
    auto* p = static_cast<char*>(pBuf);
    int64_t nPos = r->nPos;
    int64_t nLeft = nCount;
    while (nLeft > 0) {
        if (nPos >= r->nBlockAt && nPos < r->nBlockAt + r->nBlockLen) {
            int64_t n = std::min(nLeft, r->nBlockAt + r->nBlockLen - nPos);
            std::memcpy(p, r->vBlock.data() + (nPos - r->nBlockAt), size_t(n));
            p += n;
            nPos += n;
            nLeft -= n;
        } else if (nLeft >= kFontBlock) {
            do {
                int64_t n = std::min(nLeft, kFontSlice);
                if (g_bCancelLoad || !ReadFontBytes(r->fd, p, n, nPos)) return FLUID_FAILED;
                p += n;
                nPos += n;
                nLeft -= n;
            } while (nLeft > 0);
        } else {
            // nLeft fits: nPos + nLeft lies within the size.
            int64_t nFill = std::min(kFontBlock, r->nSize - nPos);
            r->nBlockLen = 0;
            if (!ReadFontBytes(r->fd, r->vBlock.data(), nFill, nPos)) return FLUID_FAILED;
            r->nBlockAt = nPos;
            r->nBlockLen = nFill;
        }
    }
    r->nPos = nPos;
    return FLUID_OK;
}

int FontSeek(void* pHandle, fluid_long_long_t nOffset, int nOrigin)
{
    auto* r = static_cast<tFontReader*>(pHandle);
    int64_t nBase = nOrigin == SEEK_SET ? 0 : nOrigin == SEEK_CUR ? r->nPos : nOrigin == SEEK_END ? r->nSize : -1;
    if (nBase < 0 || nOffset < -nBase || nOffset > r->nSize - nBase) return FLUID_FAILED;
    r->nPos = nBase + nOffset;
    return FLUID_OK;
}

fluid_long_long_t FontTell(void* pHandle) { return static_cast<tFontReader*>(pHandle)->nPos; }

int FontClose(void* pHandle)
{
    auto* r = static_cast<tFontReader*>(pHandle);
    ::close(r->fd);
    delete r;
    return FLUID_OK;
}

// Opens a SoundFont candidate: game files beneath the game folder (regular
// files only, never blocking, never through a link that leads out), host
// paths as the user named them, but regular files only. -1 when it cannot be.
int OpenSoundFont(const tSoundFont& font)
{
    if (!font.strGameName.empty()) return OpenFileDescriptor(font.strGameName, O_RDONLY);
    return OpenHostFileDescriptor(font.strShown);
}

void Tap(uint64_t qwFrame, uint32_t dwMessage)
{
    std::lock_guard lock(g_tapMutex);
    if (g_tap) g_tap(qwFrame, dwMessage);
}

void SendShort(tDevice& dev, uint32_t dwMsg)
{
    int nStatus = dwMsg & 0xFF;
    // Meta events (the end of track is FF 2F 00) and system messages never reach the synthesiser.
    if (nStatus < 0x80 || nStatus >= 0xF0) return;
    Tap(dev.qwFrames, dwMsg & 0xFFFFFF);
    fluid_synth_t* s = dev.pSynth;
    if (!s) return;
    int ch = nStatus & 0x0F;
    int d1 = (dwMsg >> 8) & 0x7F;
    int d2 = (dwMsg >> 16) & 0x7F;
    switch (nStatus & 0xF0) {
    case 0x80: fluid_synth_noteoff(s, ch, d1); break;
    case 0x90:
        if (d2) fluid_synth_noteon(s, ch, d1, d2);
        else fluid_synth_noteoff(s, ch, d1);
        break;
    case 0xA0: fluid_synth_key_pressure(s, ch, d1, d2); break;
    case 0xB0: fluid_synth_cc(s, ch, d1, d2); break;
    case 0xC0: fluid_synth_program_change(s, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(s, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(s, ch, d1 | (d2 << 7)); break;
    }
}

void SendLong(tDevice& dev, const uint8_t* pBytes, uint32_t nLen)
{
    if (nLen == 0 || pBytes[0] != 0xF0) return; // F7 escapes carry no complete message
    Tap(dev.qwFrames, 0xF0 | (nLen << 8));
    if (!dev.pSynth) return;
    uint32_t n = nLen - 1;
    if (n && pBytes[nLen - 1] == 0xF7) --n;
    if (n) fluid_synth_sysex(dev.pSynth, reinterpret_cast<const char*>(pBytes + 1), int(n), nullptr, nullptr, nullptr, 0);
}

void NotesOff(tDevice& dev)
{
    if (dev.pSynth) fluid_synth_all_notes_off(dev.pSynth, -1);
}

// Units of wait per frame, and per tick at the stream's tempo.
tWide Den(const tMidiStream& s)
{
    if (s.dwTimeDiv & 0x8000) {
        int nFps = -static_cast<int8_t>(s.dwTimeDiv >> 8);
        int nTicks = s.dwTimeDiv & 0xFF;
        return tWide(std::max(1, nFps * std::max(1, nTicks)));
    }
    return tWide(std::max<uint32_t>(1, s.dwTimeDiv & 0x7FFF)) * 1000000;
}

tWide PerTick(const tMidiStream& s, int nRate)
{
    if (s.dwTimeDiv & 0x8000) return tWide(nRate);
    return tWide(s.dwTempo) * nRate;
}

// Hands every queued buffer back, marked done; the caller holds the device lock.
void ReturnBuffers(tMidiStream& s, bool bNotify)
{
    while (!s.Empty()) {
        MIDIHDR* pHdr = s.Front();
        s.PopFront();
        pHdr->dwFlags = (pHdr->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        if (bNotify && s.callback) s.callback(MM_MOM_DONE, pHdr);
    }
    s.nOffset = 0;
    s.bHaveWait = false;
    s.nWait = 0;
}

// Plays every event of the stream that is due now.
void DispatchDue(tDevice& dev, tMidiStream& s, int nRate)
{
    while (s.bPlaying && !s.Empty()) {
        MIDIHDR* pHdr = s.Front();
        const uint8_t* pData = reinterpret_cast<const uint8_t*>(pHdr->lpData);
        uint32_t nEnd = std::min(pHdr->dwBytesRecorded, pHdr->dwBufferLength);
        bool bCallback = false;
        if (s.nOffset + 12 <= nEnd && pData) {
            uint32_t w[3];
            std::memcpy(w, pData + s.nOffset, 12);
            if (!s.bHaveWait) {
                s.nWait += tWide(w[0]) * PerTick(s, nRate);
                s.bHaveWait = true;
            }
            if (s.nWait > 0) return;
            s.bHaveWait = false;
            uint32_t dwEvent = w[2];
            uint32_t nNext = s.nOffset + 12;
            if (dwEvent & MEVT_F_LONG) {
                uint32_t nLen = dwEvent & 0xFFFFFF;
                uint32_t nPadded = (nLen + 3) & ~3u;
                if (nPadded > nEnd - nNext) {
                    nNext = nEnd; // a long message past the recorded bytes ends the buffer
                } else {
                    if (((dwEvent >> 24) & 0x3F) == (MEVT_LONGMSG & 0x3F)) SendLong(dev, pData + nNext, nLen); // flags aside
                    nNext += nPadded;
                }
            } else {
                uint32_t nType = (dwEvent >> 24) & 0x3F;
                if (nType == MEVT_SHORTMSG) SendShort(dev, dwEvent);
                else if (nType == MEVT_TEMPO) s.dwTempo = dwEvent & 0xFFFFFF;
            }
            bCallback = (dwEvent & MEVT_F_CALLBACK) != 0;
            if (bCallback) pHdr->dwOffset = s.nOffset;
            s.nOffset = nNext;
        } else {
            s.nOffset = nEnd;
        }
        bool bDone = s.nOffset >= nEnd;
        // A buffer is returned before its last callback goes out, so that the
        // receiver may refill it at once.
        if (bDone) {
            s.PopFront();
            s.nOffset = 0;
            pHdr->dwFlags = (pHdr->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
        }
        if (bCallback && s.callback) s.callback(MM_MOM_POSITIONCB, pHdr);
        // A loop restarted in that callback may have queued the buffer again: it is not done then.
        if (bDone && s.callback && !(pHdr->dwFlags & MHDR_INQUEUE)) s.callback(MM_MOM_DONE, pHdr);
    }
}

void RenderSynth(tDevice& dev, int32_t* pMix, int nFrames, int nRate)
{
    if (!dev.pSynth || nFrames <= 0) return;
    dev.vScratch.resize(size_t(nFrames) * 2);
    float* pBuf = dev.vScratch.data();
    fluid_synth_t* pSynth = dev.pSynth;
    auto pull = [pSynth](float* p, int n) {
        fluid_synth_write_float(pSynth, n, p, 0, 2, p, 1, 2);
        return n;
    };
    dev.resampler.Render(pBuf, nFrames, double(kSynthRate) / double(nRate), pull);
    for (int i = 0; i < nFrames * 2; ++i) {
        float f = std::clamp(pBuf[i], -1.0f, 1.0f);
        pMix[i] += static_cast<int32_t>(std::lrint(f * 32767.0f));
    }
}

void Render(int32_t* pMix, int nFrames, int nRate)
{
    tDevice* pDev = g_pDevice;
    if (!pDev || nRate <= 0) return;
    tDevice& dev = *pDev;
    std::lock_guard lock(g_streamMutex);
    if (!dev.bReady) return; // the streams wait for the synthesiser
    dev.qwBlockStart = dev.qwFrames;
    int nDone = 0;
    while (nDone < nFrames) {
        for (size_t i = 0; i < dev.vStreams.size(); ++i) DispatchDue(dev, *dev.vStreams[i], nRate);
        int nStep = nFrames - nDone;
        for (tMidiStream* s : dev.vStreams) {
            if (!s->bPlaying || !s->bHaveWait) continue;
            tWide den = Den(*s);
            tWide frames = (s->nWait + den - 1) / den;
            if (frames < nStep) nStep = int(frames);
        }
        nStep = std::max(nStep, 1);
        RenderSynth(dev, pMix + 2 * nDone, nStep, nRate);
        for (tMidiStream* s : dev.vStreams)
            if (s->bPlaying && s->bHaveWait) s->nWait -= Den(*s) * nStep;
        nDone += nStep;
        dev.qwFrames += uint64_t(nStep);
    }
}

fluid_synth_t* MakeSynth(fluid_settings_t*& pSettings, int fdFont)
{
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    // A load given up at the end of the process is no broken file: nothing to say.
    fluid_set_log_function(
        FLUID_ERR,
        [](int nLevel, const char* szMessage, void*) {
            if (!g_bCancelLoad) fluid_default_log_function(nLevel, szMessage, nullptr);
        },
        nullptr);
    pSettings = new_fluid_settings();
    if (!pSettings) return nullptr;
    fluid_settings_setnum(pSettings, "synth.sample-rate", kSynthRate);
    fluid_settings_setnum(pSettings, "synth.gain", kSynthGain);
    fluid_synth_t* pSynth = new_fluid_synth(pSettings);
    fluid_sfloader_t* pLoader = pSynth ? new_fluid_defsfloader(pSettings) : nullptr;
    if (pLoader) {
        fluid_sfloader_set_callbacks(pLoader, FontOpen, FontRead, FontSeek, FontTell, FontClose);
        fluid_synth_add_sfloader(pSynth, pLoader); // the synthesiser owns it now
    }
    std::string strName;
    {
        std::lock_guard lock(g_fontFdMutex);
        strName = "/dev/null/tarnwick-soundfont-" + std::to_string(++g_nFontSerial);
        g_fontFds[strName] = fdFont;
    }
    if (pSynth && (!pLoader || fluid_synth_sfload(pSynth, strName.c_str(), 1) == FLUID_FAILED)) {
        delete_fluid_synth(pSynth);
        pSynth = nullptr;
    }
    {
        std::lock_guard lock(g_fontFdMutex);
        g_fontFds.erase(strName);
    }
    if (!pSynth) {
        delete_fluid_settings(pSettings);
        pSettings = nullptr;
    }
    return pSynth;
}

// The loader thread: the first SoundFont that loads, else silence. A file that
// will not load is reported and the next one tried. Report lines are Shift-JIS.
void LoadSynth(tDevice* pDev, std::vector<tSoundFont> vFonts)
{
    const auto tStart = std::chrono::steady_clock::now();
    // The library spreads its pass over the samples across every processor
    // (OpenMP, when it was built with it): on a busy machine that pass took
    // hundreds of milliseconds where one thread takes tens, and an unfinished
    // load is waited for when the player ends. This thread keeps it to itself.
    using tSetThreads = void (*)(int);
    if (auto fnSet = reinterpret_cast<tSetThreads>(::dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) fnSet(1);
    fluid_settings_t* pSettings = nullptr;
    fluid_synth_t* pSynth = nullptr;
    std::string strShown;
    for (const tSoundFont& font : vFonts) {
        if (g_bCancelLoad) break;
        int fd = OpenSoundFont(font);
        if (fd < 0) {
            // A system SoundFont that is not there is no news; the game folder's were refused with their line.
            if (font.bSetting)
                ReportLine("Midi: SoundFont " + Utf8ToSjis(font.strShown) +
                           (errno == ENOENT || errno == ENOTDIR ? " not found" : " is not a regular file that can be read"));
            continue;
        }
        pSynth = MakeSynth(pSettings, fd);
        ::close(fd);
        if (pSynth) {
            strShown = font.strShown;
            break;
        }
        if (!g_bCancelLoad) ReportLine("Midi: SoundFont " + Utf8ToSjis(font.strShown) + " cannot be loaded");
    }
    if (!pSynth && !g_bCancelLoad)
        ReportLine("Midi: no SoundFont found (TARNWICK_SOUNDFONT, a .sf2 file in the game folder, "
                   "/usr/share/sounds/sf2/default-GM.sf2, FluidR3_GM.sf2 or TimGM6mb.sf2): MIDI music is silent");
    {
        std::lock_guard lock(g_streamMutex);
        pDev->pSettings = pSettings;
        pDev->pSynth = pSynth;
        pDev->strSoundFont = strShown;
        pDev->bReady = true;
        g_dLoadingSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    }
    g_readyCv.notify_all();
}

// A load still running when the process ends gives up and is waited for, so
// that nothing it uses is destroyed under it.
void EndLoadAtExit()
{
    std::lock_guard lock(g_createMutex);
    tDevice* pDev = g_pDevice;
    if (!pDev || !pDev->loader.joinable()) return;
    g_bCancelLoad = true;
    pDev->loader.join();
}

tDevice* GetDevice()
{
    std::lock_guard lock(g_createMutex);
    if (g_pDevice) return g_pDevice;
    const auto tStart = std::chrono::steady_clock::now();
    static bool bEndAtExit = false;
    if (!bEndAtExit) bEndAtExit = std::atexit(EndLoadAtExit) == 0;
    // The synthesiser renders into our mixer and needs none of the library's
    // audio drivers. Registered, their settings are made with every settings
    // object: its SDL driver then lists SDL's audio devices from the loader
    // thread, while the window thread may be closing SDL's audio. Set before
    // any of the library's objects exists, as it must be.
    static std::once_flag s_noDrivers;
    std::call_once(s_noDrivers, [] {
        const char* aNone[] = {nullptr};
        fluid_audio_driver_register(aNone);
    });
    auto* pDev = new tDevice;
    // Listed here: whatever stands under a name when the loader opens it is what is read.
    std::vector<tSoundFont> vFonts = SoundFontCandidates();
    g_bCancelLoad = false;
    g_pDevice = pDev;
    pDev->nSourceId = AddAudioSource([](int32_t* pMix, int nFrames, int nRate) { Render(pMix, nFrames, nRate); });
    pDev->loader = std::thread(LoadSynth, pDev, std::move(vFonts));
    g_dWaitedSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tStart).count();
    return pDev;
}

bool IsOpen(tDevice* pDev, HMIDISTRM h)
{
    return pDev && h && std::find(pDev->vStreams.begin(), pDev->vStreams.end(), h) != pDev->vStreams.end();
}

// fn(device) under the device lock when hStream is an open stream; an unknown
// or closed handle is refused as a stale handle is by the MIDI stream functions.
template <class F>
MMRESULT WithOpenStream(HMIDISTRM hStream, F&& fn)
{
    tDevice* pDev = g_pDevice;
    if (!hStream || !pDev) return MMSYSERR_INVALHANDLE;
    std::lock_guard lock(g_streamMutex);
    if (!IsOpen(pDev, hStream)) return MMSYSERR_INVALHANDLE;
    return fn(*pDev);
}

} // namespace

std::unique_lock<std::recursive_mutex> LockMidiStreams() { return std::unique_lock(g_streamMutex); }

MMRESULT midiStreamOpen(HMIDISTRM* phStream, tMidiCallback callback)
{
    if (!phStream) return MMSYSERR_INVALPARAM;
    *phStream = nullptr;
    tDevice* pDev = GetDevice();
    auto* s = new tMidiStream;
    s->callback = std::move(callback);
    std::lock_guard lock(g_streamMutex);
    // One synthesiser serves tune after tune: nothing of the last one carries over.
    if (pDev->pSynth) fluid_synth_system_reset(pDev->pSynth);
    pDev->vStreams.push_back(s);
    *phStream = s;
    return MMSYSERR_NOERROR;
}

MMRESULT midiStreamProperty(HMIDISTRM hStream, uint32_t* pdwValue, uint32_t dwFlags)
{
    return WithOpenStream(hStream, [&](tDevice&) {
        if (!pdwValue) return MMSYSERR_INVALPARAM;
        uint32_t* pField = (dwFlags & MIDIPROP_TIMEDIV) ? &hStream->dwTimeDiv
                         : (dwFlags & MIDIPROP_TEMPO)   ? &hStream->dwTempo
                                                        : nullptr;
        if (!pField) return MMSYSERR_INVALPARAM;
        if (dwFlags & MIDIPROP_SET) {
            if ((dwFlags & MIDIPROP_TIMEDIV) && (*pdwValue == 0 || *pdwValue > 0xFFFF)) return MMSYSERR_INVALPARAM;
            *pField = *pdwValue;
        } else if (dwFlags & MIDIPROP_GET) {
            *pdwValue = *pField;
        } else {
            return MMSYSERR_INVALPARAM;
        }
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutPrepareHeader(HMIDISTRM hStream, MIDIHDR* pHdr)
{
    if (!hStream) return MMSYSERR_INVALHANDLE;
    if (!pHdr || !pHdr->lpData) return MMSYSERR_INVALPARAM;
    return WithOpenStream(hStream, [&](tDevice&) {
        pHdr->dwFlags |= MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutUnprepareHeader(HMIDISTRM hStream, MIDIHDR* pHdr)
{
    if (!hStream) return MMSYSERR_INVALHANDLE;
    if (!pHdr) return MMSYSERR_INVALPARAM;
    return WithOpenStream(hStream, [&](tDevice&) {
        if (pHdr->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        pHdr->dwFlags &= ~MHDR_PREPARED;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamOut(HMIDISTRM hStream, MIDIHDR* pHdr)
{
    if (!hStream) return MMSYSERR_INVALHANDLE;
    if (!pHdr) return MMSYSERR_INVALPARAM;
    return WithOpenStream(hStream, [&](tDevice&) {
        if (!(pHdr->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
        if (pHdr->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
        if (pHdr->dwBytesRecorded > pHdr->dwBufferLength) return MMSYSERR_INVALPARAM;
        if (!hStream->PushBack(pHdr)) return MMSYSERR_NOMEM;
        pHdr->dwFlags = (pHdr->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamRestart(HMIDISTRM hStream)
{
    return WithOpenStream(hStream, [&](tDevice&) {
        hStream->bPlaying = true;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamPause(HMIDISTRM hStream)
{
    return WithOpenStream(hStream, [&](tDevice& dev) {
        if (hStream->bPlaying) NotesOff(dev); // a paused tune holds no notes
        hStream->bPlaying = false;
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiStreamStop(HMIDISTRM hStream)
{
    return WithOpenStream(hStream, [&](tDevice& dev) {
        hStream->bPlaying = false;
        ReturnBuffers(*hStream, true);
        // Rewound to its start, a tune starts at the default tempo again, as it
        // did the first time: a tempo change late in it must not carry into the next loop.
        hStream->dwTempo = kDefaultTempo;
        NotesOff(dev);
        return MMSYSERR_NOERROR;
    });
}

MMRESULT midiOutReset(HMIDISTRM hStream) { return midiStreamStop(hStream); }

MMRESULT midiStreamClose(HMIDISTRM hStream)
{
    MMRESULT nResult = WithOpenStream(hStream, [&](tDevice& dev) {
        std::erase(dev.vStreams, hStream);
        ReturnBuffers(*hStream, false);
        if (dev.pSynth) fluid_synth_system_reset(dev.pSynth);
        return MMSYSERR_NOERROR;
    });
    if (nResult == MMSYSERR_NOERROR) delete hStream;
    return nResult;
}

std::string MidiErrorText(MMRESULT nError)
{
    switch (nError) {
    case MMSYSERR_NOERROR: return "The command was carried out.";
    case MMSYSERR_INVALHANDLE: return "The device handle is invalid.";
    case MMSYSERR_NOMEM: return "The system is out of memory.";
    case MMSYSERR_INVALPARAM: return "An invalid parameter was passed to a system function.";
    case MIDIERR_UNPREPARED: return "The header was not prepared.";
    case MIDIERR_STILLPLAYING: return "The buffer is still playing.";
    default: return "Undefined external error.";
    }
}

void SetSoundFontSetting(const std::string& hostPath)
{
    std::lock_guard lock(g_createMutex);
    g_strSetting = hostPath;
}

void SetSystemSoundFontsForTest(std::vector<std::string> vPaths)
{
    std::lock_guard lock(g_createMutex);
    g_vSystemFonts = std::move(vPaths);
    g_bSystemListSet = true;
}

void SetSoundFontReadTapForTest(tSoundFontReadTap tap)
{
    std::lock_guard lock(g_readTapMutex);
    g_readTap = std::move(tap);
}

void CancelSoundFontLoadForTest() { g_bCancelLoad = true; }

std::string GetLoadedSoundFont()
{
    std::lock_guard create(g_createMutex);
    tDevice* pDev = g_pDevice;
    if (!pDev) return std::string();
    std::unique_lock lock(g_streamMutex);
    g_readyCv.wait(lock, [pDev] { return pDev->bReady; });
    return pDev->strSoundFont;
}

tMidiStartTimes GetMidiStartTimes()
{
    tMidiStartTimes times;
    {
        std::lock_guard lock(g_createMutex);
        times.dWaited = g_dWaitedSeconds;
    }
    std::lock_guard lock(g_streamMutex);
    times.dLoading = g_dLoadingSeconds;
    return times;
}

void SetMidiEventTap(tMidiEventTap tap)
{
    std::lock_guard lock(g_tapMutex);
    g_tap = std::move(tap);
}

uint64_t GetMidiClockFrames()
{
    tDevice* pDev = g_pDevice;
    if (!pDev) return 0;
    std::lock_guard lock(g_streamMutex);
    return pDev->qwFrames;
}

uint64_t GetMidiBlockStart()
{
    tDevice* pDev = g_pDevice;
    if (!pDev) return 0;
    std::lock_guard lock(g_streamMutex);
    return pDev->qwBlockStart;
}

void MidiShutdown()
{
    std::lock_guard create(g_createMutex);
    tDevice* pDev = g_pDevice;
    if (!pDev) return;
    {
        std::lock_guard lock(g_streamMutex);
        if (!pDev->vStreams.empty()) return; // a player still owns a stream
    }
    g_bCancelLoad = true;
    if (pDev->loader.joinable()) pDev->loader.join();
    RemoveAudioSource(pDev->nSourceId);
    g_pDevice = nullptr;
    if (pDev->pSynth) delete_fluid_synth(pDev->pSynth);
    if (pDev->pSettings) delete_fluid_settings(pDev->pSettings);
    delete pDev;
}

} // namespace platform
