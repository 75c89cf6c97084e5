#include "platform/audio.h"

#include "platform/audiomix.h"
#include "platform/report.h"
#include "platform/thread.h"
#include "platform/window.h"

#include <SDL.h>
#include <dirent.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {

struct tVoice {
    std::shared_ptr<std::vector<uint8_t>> pSamples; // shared with the duplicates
    WAVEFORMATEX format{};
    uint32_t nBytes = 0;
    uint32_t nFrames = 0;
    bool bPrimary = false;
    // The rest changes under g_mixMutex: the mixer runs on the audio thread.
    bool bPlaying = false;
    bool bLoop = false;
    uint64_t nPos = 0; // frames, 32.32 fixed point
    int32_t nVolume = 0;
    double dGain = 1.0;
};

namespace {

// Held while the mixer walks the voices and by every call that changes one.
std::mutex g_mixMutex;
std::vector<std::shared_ptr<tVoice>> g_voices; // creation order

constexpr int kOutputRate = 44100;
// The mixer fills 512 frames (about 12 ms) at a time; a sound server holds
// about 60 ms ahead of them (below), so a busy machine that keeps the audio
// thread waiting that long makes no hole, while a new sound still starts
// within about a frame and a half of being asked for.
constexpr int kOutputFrames = 512;

// SDL asks PulseAudio (PipeWire's server too) for one callback's worth of
// buffer, which a busy machine outruns; the client library takes a larger
// one from its environment. Set before main, while no thread can read the
// environment, and never over the user's own.
const bool g_bServerLatencySet = [] { return setenv("PULSE_LATENCY_MSEC", "60", 0) == 0; }();

// A lost device: how often the keeper looks, and how it tries to open it
// again (waits doubling from the first to the last, a bounded number of tries).
constexpr auto kWatchPeriod = std::chrono::milliseconds(100);
constexpr auto kFirstReopen = std::chrono::milliseconds(250);
constexpr auto kLastReopen = std::chrono::milliseconds(4000);
constexpr int kMaxReopenTries = 150; // about ten minutes
// How long the close waits for the device before leaving it behind, and the
// start for the first open before it goes on silent.
constexpr int kCloseWaitMs = 250;
constexpr auto kFirstOpenWait = std::chrono::milliseconds(250);

std::atomic<bool> g_bOffline{false};
std::atomic<bool> g_bCreateFails{false};

// One try of the opener: a device, or why there is none.
struct tTry {
    SDL_AudioDeviceID nDevice = 0;
    int nRate = 0;
    std::string strError; // "no audio driver (...)" or "no audio device (...)"
};

// The first open, as the start waits for it: opened, found no device (the
// keeper tries again as after a loss), or still waiting when the start went on.
enum class eFirst { Waiting, Opened, Failed, Late };

struct tOutput {
    int nRefs = 0;
    SDL_AudioDeviceID nDevice = 0;
    bool bSdl = false; // SDL's audio is the keeper's: a device, one lost, or one being opened
    bool bNull = false;
    std::thread nullSink;
    std::thread keeper;
    std::thread opener;
    bool bStop = false;
    // Wakes every wait on the output: a stop, a try asked for, a try's outcome.
    std::condition_variable cvChange;
    // The opener's one try at a time: asked by the keeper, handed back to it.
    bool bTryAsked = false;
    bool bTrying = false;
    bool bTried = false;
    tTry tried;
    eFirst first = eFirst::Waiting;
    std::string strFirstError; // why the first try found no device
};
std::mutex g_outMutex;
tOutput g_out;
std::atomic<int> g_nOutRate{0};
std::atomic<pid_t> g_nAudioTid{0}; // SDL's audio thread, as the callback last saw it

int32_t SampleAt(const uint8_t* p, const tVoice& v, uint32_t nFrame, int nChannel)
{
    size_t nAt = size_t(nFrame) * v.format.nBlockAlign;
    if (v.format.wBitsPerSample == 8) return (int32_t(p[nAt + size_t(nChannel)]) - 128) * 256;
    const uint8_t* q = p + nAt + size_t(nChannel) * 2;
    return int16_t(uint16_t(q[0] | q[1] << 8));
}

void MixVoice(tVoice& v, int32_t* pMix, int nFrames, int nRate)
{
    if (!v.bPlaying || v.nFrames == 0) return;
    const uint8_t* p = v.pSamples->data();
    const uint64_t nStep = (uint64_t(v.format.nSamplesPerSec) << 32) / uint64_t(nRate);
    const uint64_t nLen = uint64_t(v.nFrames) << 32;
    const bool bStereo = v.format.nChannels == 2;
    for (int f = 0; f < nFrames; ++f) {
        if (v.nPos >= nLen) {
            if (!v.bLoop) {
                v.bPlaying = false;
                v.nPos = 0;
                return;
            }
            v.nPos %= nLen;
        }
        if (v.dGain > 0.0) {
            uint32_t i = uint32_t(v.nPos >> 32);
            double dFrac = double(uint32_t(v.nPos)) / 4294967296.0;
            uint32_t j = i + 1;
            bool bNext = j < v.nFrames;
            if (!bNext && v.bLoop) { // a loop interpolates into its first frame
                j = 0;
                bNext = true;
            }
            for (int c = 0; c < 2; ++c) {
                int nSrc = bStereo ? c : 0;
                int32_t s0 = SampleAt(p, v, i, nSrc);
                int32_t s1 = bNext ? SampleAt(p, v, j, nSrc) : s0;
                double d = (double(s0) + double(s1 - s0) * dFrac) * v.dGain;
                pMix[2 * f + c] += int32_t(std::lround(d));
            }
        }
        v.nPos += nStep;
    }
}

void SdlCallback(void*, Uint8* pStream, int nLen)
{
    thread_local const pid_t nTid = gettid();
    g_nAudioTid.store(nTid, std::memory_order_relaxed);
    RenderAudio(reinterpret_cast<int16_t*>(pStream), nLen / 4, g_nOutRate.load());
}

void NullSinkThread()
{
    std::vector<int16_t> vOut(size_t(kOutputFrames) * 2);
    auto next = std::chrono::steady_clock::now();
    const auto period = std::chrono::microseconds(int64_t(kOutputFrames) * 1000000 / kOutputRate);
    std::unique_lock lock(g_outMutex);
    while (!g_out.bStop) {
        lock.unlock();
        RenderAudio(vOut.data(), kOutputFrames, kOutputRate);
        lock.lock();
        next += period;
        g_out.cvChange.wait_until(lock, next, [] { return g_out.bStop; });
    }
}

bool IsPlayableFormat(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && (f.nChannels == 1 || f.nChannels == 2) &&
           (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8 && f.nSamplesPerSec >= kMinBufferRate &&
           f.nSamplesPerSec <= kMaxBufferRate;
}

} // namespace

double VolumeToGain(int32_t nVolume)
{
    if (nVolume <= DSBVOLUME_MIN) return 0.0;
    if (nVolume >= DSBVOLUME_MAX) return 1.0;
    return std::pow(10.0, double(nVolume) / 2000.0);
}

// ---- output -------------------------------------------------------------

namespace {

void QuietAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// SDL reaches ALSA through the shared library it loads at run time; ALSA
// prints each failed step of opening a device to the terminal (eight lines
// on a machine without a sound card). The same library, loaded here first,
// takes a handler that prints nothing: the outcome is one report line below.
// Without the library there is nothing to quiet.
void QuietAlsa()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The library stays loaded: SDL shares it, and the handler with it.
        void* pLib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!pLib) return;
        using tSetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        if (auto fn = reinterpret_cast<tSetHandler>(dlsym(pLib, "snd_lib_error_set_handler"))) fn(QuietAlsaMessage);
    });
}

// SDL's audio thread waits inside the sound server's client library for the
// server's next request, and a close waits for that thread: a server that is
// slow to ask (a null sink asks every second or two) or stopped holds the
// close. A signal with a handler that does nothing ends such a wait early (the
// library takes the interrupted poll as an empty turn), and SDL's thread then
// sees the close. The signal is one of the real-time ones nothing else here uses.
int WakeSignal() { return SIGRTMIN + 7; }
void WakeHandler(int) {}

void InstallWakeHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_handler = WakeHandler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0; // no SA_RESTART: the wait is to end
        sigaction(WakeSignal(), &action, nullptr);
    });
}

// SDL's audio is brought up here, on the opener's thread, by SDL_AudioInit:
// SDL_InitSubSystem keeps counts that are not for two threads, and the window
// thread keeps its own subsystems. A try that finds no device takes down what
// it brought up, so the next one looks for a driver afresh (a sound server
// that answers at last, where ALSA had been all there was).
tTry OpenSdlDevice()
{
    tTry t;
    const bool bUp = SDL_GetCurrentAudioDriver() != nullptr;
    if (!bUp && SDL_AudioInit(nullptr) != 0) {
        t.strError = std::string("no audio driver (") + SDL_GetError() + ")";
        return t;
    }
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kOutputFrames;
    want.callback = SdlCallback;
    // The device picks its rate; the mixer resamples every voice to it.
    SDL_AudioDeviceID nDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (nDevice != 0 && have.freq > 0) {
        t.nDevice = nDevice;
        t.nRate = have.freq;
        return t;
    }
    t.strError = std::string("no audio device (") + (nDevice != 0 ? "no rate" : SDL_GetError()) + ")";
    if (nDevice != 0) SDL_CloseAudioDevice(nDevice);
    if (!bUp) SDL_AudioQuit();
    return t;
}

// Whether the process holds a connection to a sound server: a socket connected
// to PulseAudio's (named "native"; PipeWire's server for PulseAudio clients
// has the same). The server's client library opens it as a try begins and
// holds it through the wait for the server's answer; a machine without a
// server has none. A try that only takes long names no server: a busy
// machine's tries take long too.
bool IsSoundServerConnected()
{
    DIR* pDir = opendir("/proc/self/fd");
    if (!pDir) return false;
    bool bConnected = false;
    while (dirent* pEntry = readdir(pDir)) {
        char* pEnd = nullptr;
        const long nFd = std::strtol(pEntry->d_name, &pEnd, 10);
        if (pEnd == pEntry->d_name || *pEnd != '\0' || nFd == dirfd(pDir)) continue;
        sockaddr_un addr{};
        socklen_t nLen = sizeof(addr);
        if (getpeername(int(nFd), reinterpret_cast<sockaddr*>(&addr), &nLen) != 0 || addr.sun_family != AF_UNIX ||
            nLen <= offsetof(sockaddr_un, sun_path))
            continue;
        const size_t nMax = std::min<size_t>(nLen - offsetof(sockaddr_un, sun_path), sizeof(addr.sun_path));
        const std::string_view path(addr.sun_path, strnlen(addr.sun_path, nMax));
        if (path.ends_with("/native")) {
            bConnected = true;
            break;
        }
    }
    closedir(pDir);
    return bConnected;
}

// The line of a close that leaves the device behind; it names the server only
// where one holds it.
void ReportDeviceLeftBehind()
{
    if (IsSoundServerConnected())
        ReportLine("the sound server does not answer: the sound device is left to close by itself");
    else
        ReportLine("the sound device did not close in time: it is left to close by itself");
}

// Opens the device when the keeper asks, one try at a time. A sound server
// that takes the connection but does not answer holds a try for as long as it
// does, which only this thread waits out: the start, the keeper's pace and the
// close go on without it.
void OpenerThread()
{
    // SDL keeps the error text of a failed try per thread, freed only here:
    // this is not a thread SDL made.
    struct tTlsCleanup {
        ~tTlsCleanup() { SDL_TLSCleanup(); }
    } tlsCleanup;
    std::unique_lock lock(g_outMutex);
    for (;;) {
        g_out.cvChange.wait(lock, [] { return g_out.bStop || g_out.bTryAsked; });
        if (g_out.bStop) return;
        g_out.bTryAsked = false;
        g_out.bTrying = true;
        lock.unlock();
        tTry t = OpenSdlDevice();
        lock.lock();
        g_out.bTrying = false;
        if (g_out.bStop) {
            lock.unlock();
            if (t.nDevice != 0) SDL_CloseAudioDevice(t.nDevice);
            return;
        }
        g_out.tried = std::move(t);
        g_out.bTried = true;
        g_out.cvChange.notify_all();
    }
}

// Watches the open device and, while there is none, pulls the mixer at the
// device's pace, so music and sounds go on from where they are, and asks the
// opener for the device now and then until it comes. Once SDL says the device
// is gone (the server ended, the stream failed) the keeper says so once and
// closes it. The first try is the start's (OpenAudioOutput); one that finds no
// device, or ends only after the start went on, is followed by the tries after
// a loss: a sound server may come up after the game (a desktop starting its
// own), or answer again once its queue of callers is taken.
void KeeperThread()
{
    using tClock = std::chrono::steady_clock;
    std::vector<int16_t> vOut(size_t(kOutputFrames) * 2);
    const auto period = std::chrono::microseconds(int64_t(kOutputFrames) * 1000000 / kOutputRate);
    bool bFirstTry = true; // asked for by the start
    int nTries = 0;
    auto retry = kFirstReopen;
    tClock::time_point nextTry;
    tClock::time_point nextBuffer = tClock::now();
    std::unique_lock lock(g_outMutex);
    while (!g_out.bStop) {
        if (g_out.nDevice != 0) {
            g_out.cvChange.wait_for(lock, kWatchPeriod, [] { return g_out.bStop; });
            if (g_out.bStop || SDL_GetAudioDeviceStatus(g_out.nDevice) != SDL_AUDIO_STOPPED) continue;
            const SDL_AudioDeviceID nLost = g_out.nDevice;
            g_out.nDevice = 0;
            lock.unlock();
            ReportLine("the sound device was lost: sound is silent until it opens again");
            g_nAudioTid = 0;
            SDL_CloseAudioDevice(nLost); // its thread no longer waits on the server
            lock.lock();
            nTries = 0;
            retry = kFirstReopen;
            nextTry = tClock::now() + retry;
            nextBuffer = tClock::now();
            continue;
        }
        if (g_out.bTried) {
            g_out.bTried = false;
            tTry t = std::move(g_out.tried);
            const bool bFirst = bFirstTry;
            bFirstTry = false;
            if (t.nDevice != 0) {
                g_out.nDevice = t.nDevice;
                g_nOutRate = t.nRate;
                SDL_PauseAudioDevice(t.nDevice, 0);
                if (g_out.first == eFirst::Waiting) g_out.first = eFirst::Opened;
                g_out.cvChange.notify_all();
                continue;
            }
            if (g_out.first == eFirst::Waiting) {
                // The start says why, once; the tries say nothing until they end.
                g_out.strFirstError = std::move(t.strError);
                g_out.first = eFirst::Failed;
                g_out.cvChange.notify_all();
            }
            if (bFirst) {
                // The tries after a loss follow the start's.
                nTries = 0;
                retry = kFirstReopen;
            } else {
                if (nTries == kMaxReopenTries) ReportLine("the sound device did not open again: sound stays silent");
                retry = std::min<std::chrono::milliseconds>(retry * 2, kLastReopen);
            }
            nextTry = tClock::now() + retry;
            nextBuffer = tClock::now(); // the attempt's time is not made up for
        }
        if (!g_out.bTryAsked && !g_out.bTrying && nTries < kMaxReopenTries && tClock::now() >= nextTry) {
            ++nTries;
            g_out.bTryAsked = true;
            g_out.cvChange.notify_all();
        }
        lock.unlock();
        RenderAudio(vOut.data(), kOutputFrames, g_nOutRate.load());
        lock.lock();
        nextBuffer += period;
        g_out.cvChange.wait_until(lock, nextBuffer, [] { return g_out.bStop || g_out.bTried; });
    }
}

} // namespace

namespace {

// Ends the keeper and the opener before the first try: one of them could not start.
void StopIdleSdlThreads(std::unique_lock<std::mutex>& lock)
{
    g_out.bStop = true;
    g_out.cvChange.notify_all();
    std::thread keeper = std::move(g_out.keeper);
    std::thread opener = std::move(g_out.opener);
    lock.unlock();
    if (keeper.joinable()) keeper.join();
    if (opener.joinable()) opener.join();
    lock.lock();
    g_out.bStop = false;
}

// The first open is the keeper's first try, on the opener's thread. The start
// waits for it at most kFirstOpenWait, and not at all once a close is asked:
// past that, or when the try found no device, it goes on silent, the keeper
// pulls the mixer at the device's pace, and the sound starts when a device opens.
bool StartSdlOutput(std::unique_lock<std::mutex>& lock)
{
    g_out.bTryAsked = true;
    g_out.bTried = false;
    g_out.first = eFirst::Waiting;
    g_out.strFirstError.clear();
    try {
        // The keeper first: a keeper that cannot start leaves no try asked of a running opener.
        g_out.keeper = std::thread(KeeperThread);
        g_out.opener = std::thread(OpenerThread);
    } catch (const std::system_error&) {
        StopIdleSdlThreads(lock);
        ReportLine("no thread to open the sound device: sound is silent");
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + kFirstOpenWait;
    bool bCloseAsked = false;
    while (g_out.first == eFirst::Waiting && std::chrono::steady_clock::now() < deadline) {
        // Without the lock: a look at the window's queue may take a while, and
        // the keeper hands the outcome over under it.
        lock.unlock();
        bCloseAsked = IsCloseAsked();
        lock.lock();
        if (bCloseAsked) break;
        g_out.cvChange.wait_for(lock, std::chrono::milliseconds(5), [] { return g_out.first != eFirst::Waiting; });
    }
    g_out.bSdl = true;
    if (g_out.first == eFirst::Failed) {
        g_nOutRate = kOutputRate;
        ReportLine(g_out.strFirstError + ": sound is silent until one opens");
    } else if (g_out.first == eFirst::Waiting) {
        g_out.first = eFirst::Late;
        g_nOutRate = kOutputRate;
        if (!bCloseAsked)
            ReportLine(IsSoundServerConnected() ? "the sound server does not answer: sound starts when it does"
                                                : "the sound device did not open in time: sound starts when it does");
    }
    return true;
}

} // namespace

void OpenAudioOutput()
{
    std::unique_lock lock(g_outMutex);
    if (g_out.nRefs++ > 0 || g_bOffline) return;

    QuietAlsa();
    InstallWakeHandler();
    g_out.bStop = false;
    g_nAudioTid = 0;
    if (StartSdlOutput(lock)) return;
    g_out.bNull = true;
    g_nOutRate = kOutputRate;
    g_out.nullSink = std::thread(NullSinkThread);
}

namespace {

// Closes the SDL device on a thread of its own, waking SDL's audio thread
// from its wait on the sound server, for at most kCloseWaitMs. A close that
// still waits then is left behind, and so is, at once, an open the server has
// not answered yet: the process leaves as it does for a thread left behind,
// and SDL, the only one to touch what that close uses, is not torn down under it.
void CloseSdlOutput(std::unique_lock<std::mutex>& lock)
{
    g_out.bStop = true;
    g_out.cvChange.notify_all();
    auto pKeeper = std::make_shared<std::thread>(std::move(g_out.keeper));
    auto pOpener = std::make_shared<std::thread>(std::move(g_out.opener));
    const bool bOpening = g_out.bTrying;
    lock.unlock();
    auto pEnded = std::make_shared<std::atomic<bool>>(false);
    auto close = [pEnded, pKeeper, pOpener] {
        if (pKeeper->joinable()) pKeeper->join();
        if (pOpener->joinable()) pOpener->join();
        SDL_AudioDeviceID nDevice;
        {
            std::lock_guard outLock(g_outMutex);
            nDevice = g_out.nDevice;
            g_out.nDevice = 0;
            if (g_out.bTried && nDevice == 0) nDevice = g_out.tried.nDevice; // opened as the close began
            g_out.bTried = false;
        }
        if (nDevice != 0) SDL_CloseAudioDevice(nDevice); // waits for SDL's audio thread
        pEnded->store(true, std::memory_order_release);
    };
    std::thread closer;
    try {
        closer = std::thread(close);
    } catch (const std::system_error&) {
        if (bOpening) {
            // Joining the opener here would hold the close as long as the server.
            ReportDeviceLeftBehind();
            NoteHelperLeftBehind(pEnded);
            lock.lock();
            return;
        }
        close();
    }
    const auto deadline =
        bOpening ? std::chrono::steady_clock::now() : std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseWaitMs);
    while (!pEnded->load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
        if (pid_t nTid = g_nAudioTid.load()) syscall(SYS_tgkill, getpid(), nTid, WakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!pEnded->load(std::memory_order_acquire)) {
        ReportDeviceLeftBehind();
        closer.detach();
        NoteHelperLeftBehind(pEnded);
        lock.lock();
        return;
    }
    if (closer.joinable()) closer.join();
    g_nAudioTid = 0;
    SDL_AudioQuit();
    lock.lock();
    g_out.bSdl = false;
}

} // namespace

void CloseAudioOutput()
{
    std::unique_lock lock(g_outMutex);
    if (g_out.nRefs == 0 || --g_out.nRefs > 0) return;
    if (g_out.bSdl) {
        CloseSdlOutput(lock);
    } else if (g_out.bNull) {
        g_out.bStop = true;
        g_out.cvChange.notify_all();
        std::thread sink = std::move(g_out.nullSink);
        lock.unlock();
        sink.join();
        lock.lock();
        g_out.bNull = false;
    }
    g_nOutRate = 0;
}

int GetAudioOutputRate() { return g_nOutRate.load(); }

bool IsAudioNullSink()
{
    std::lock_guard lock(g_outMutex);
    return g_out.bNull || (g_out.bSdl && g_out.nDevice == 0);
}

void SetAudioOffline(bool bOffline) { g_bOffline = bOffline; }
void SetAudioCreateFails(bool bFail) { g_bCreateFails = bFail; }

void RenderAudio(int16_t* pOut, int nFrames, int nRate)
{
    if (nFrames <= 0) return;
    if (nRate <= 0) {
        std::fill(pOut, pOut + size_t(nFrames) * 2, int16_t(0));
        return;
    }
    thread_local std::vector<int32_t> vMix;
    vMix.assign(size_t(nFrames) * 2, 0);
    {
        std::lock_guard lock(g_mixMutex);
        for (auto& pVoice : g_voices) MixVoice(*pVoice, vMix.data(), nFrames, nRate);
    }
    MixAudioSources(vMix.data(), nFrames, nRate);
    for (size_t i = 0; i < vMix.size(); ++i) pOut[i] = int16_t(std::clamp<int32_t>(vMix[i], -32768, 32767));
}

// ---- device -------------------------------------------------------------

cSoundDevice* DirectSoundCreate()
{
    if (g_bCreateFails) return nullptr;
    cSoundDevice* pDevice = new (std::nothrow) cSoundDevice;
    if (pDevice) OpenAudioOutput();
    return pDevice;
}

bool cSoundDevice::SetCooperativeLevel(HWND, uint32_t) { return true; }

cSoundBuffer* cSoundDevice::CreateSoundBuffer(uint32_t dwFlags, uint32_t nBytes, const WAVEFORMATEX* pFormat)
{
    auto pVoice = std::make_shared<tVoice>();
    if (dwFlags & DSBCAPS_PRIMARYBUFFER) {
        pVoice->bPrimary = true;
        return NewBuffer(std::move(pVoice));
    }
    if (!pFormat || !IsPlayableFormat(*pFormat) || nBytes == 0 || nBytes > kMaxBufferBytes) return nullptr;
    pVoice->format = *pFormat;
    pVoice->nBytes = nBytes;
    pVoice->nFrames = nBytes / pFormat->nBlockAlign;
    try {
        pVoice->pSamples = std::make_shared<std::vector<uint8_t>>(nBytes, uint8_t(pFormat->wBitsPerSample == 8 ? 128 : 0));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return NewBuffer(std::move(pVoice));
}

cSoundBuffer* cSoundDevice::DuplicateSoundBuffer(cSoundBuffer* pSource)
{
    if (!pSource || pSource->m_pVoice->bPrimary) return nullptr;
    auto pVoice = std::make_shared<tVoice>();
    {
        std::lock_guard lock(g_mixMutex);
        const tVoice& src = *pSource->m_pVoice;
        pVoice->pSamples = src.pSamples;
        pVoice->format = src.format;
        pVoice->nBytes = src.nBytes;
        pVoice->nFrames = src.nFrames;
        pVoice->nVolume = src.nVolume;
        pVoice->dGain = src.dGain;
    }
    return NewBuffer(std::move(pVoice));
}

void cSoundDevice::Release()
{
    CloseAudioOutput();
    delete this;
}

// ---- buffers ------------------------------------------------------------

cSoundBuffer* cSoundDevice::NewBuffer(std::shared_ptr<tVoice> pVoice)
{
    cSoundBuffer* pBuffer = new (std::nothrow) cSoundBuffer;
    if (!pBuffer) return nullptr;
    pBuffer->m_pVoice = pVoice;
    if (!pVoice->bPrimary) {
        std::lock_guard lock(g_mixMutex);
        g_voices.push_back(std::move(pVoice));
    }
    return pBuffer;
}

cSoundBuffer::~cSoundBuffer() = default;

bool cSoundBuffer::Play(uint32_t, uint32_t, uint32_t dwFlags)
{
    if (m_pVoice->bPrimary) return true;
    std::lock_guard lock(g_mixMutex);
    m_pVoice->bPlaying = true;
    m_pVoice->bLoop = (dwFlags & DSBPLAY_LOOPING) != 0;
    return true;
}

bool cSoundBuffer::Stop()
{
    std::lock_guard lock(g_mixMutex);
    m_pVoice->bPlaying = false;
    return true;
}

bool cSoundBuffer::SetCurrentPosition(uint32_t nBytes)
{
    std::lock_guard lock(g_mixMutex);
    tVoice& v = *m_pVoice;
    if (v.bPrimary || nBytes >= v.nBytes) return false;
    v.nPos = uint64_t(nBytes / v.format.nBlockAlign) << 32;
    return true;
}

uint32_t cSoundBuffer::GetCurrentPosition() const
{
    std::lock_guard lock(g_mixMutex);
    const tVoice& v = *m_pVoice;
    if (v.bPrimary) return 0;
    return uint32_t(v.nPos >> 32) * v.format.nBlockAlign;
}

bool cSoundBuffer::IsPlaying() const
{
    std::lock_guard lock(g_mixMutex);
    return m_pVoice->bPlaying;
}

bool cSoundBuffer::SetVolume(int32_t nVolume)
{
    if (nVolume < DSBVOLUME_MIN || nVolume > DSBVOLUME_MAX) return false;
    double dGain = VolumeToGain(nVolume);
    std::lock_guard lock(g_mixMutex);
    m_pVoice->nVolume = nVolume;
    m_pVoice->dGain = dGain;
    return true;
}

int32_t cSoundBuffer::GetVolume() const
{
    std::lock_guard lock(g_mixMutex);
    return m_pVoice->nVolume;
}

bool cSoundBuffer::Lock(void** ppData, uint32_t* pnBytes)
{
    if (m_pVoice->bPrimary) return false;
    *ppData = m_pVoice->pSamples->data();
    *pnBytes = m_pVoice->nBytes;
    return true;
}

void cSoundBuffer::Unlock() {}

bool cSoundBuffer::SetFormat(const WAVEFORMATEX& format)
{
    if (!m_pVoice->bPrimary) return false;
    m_pVoice->format = format;
    return true;
}

const WAVEFORMATEX& cSoundBuffer::Format() const { return m_pVoice->format; }

uint32_t cSoundBuffer::Bytes() const { return m_pVoice->nBytes; }

void cSoundBuffer::Release()
{
    {
        std::lock_guard lock(g_mixMutex);
        std::erase(g_voices, m_pVoice);
    }
    delete this;
}

} // namespace platform
