#include "platform/audio.h"

#include "platform/audiomix.h"
#include "platform/report.h"
#include "platform/thread.h"

#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <new>
#include <string>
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
// How long the close waits for the device before leaving it behind.
constexpr int kCloseWaitMs = 250;

std::atomic<bool> g_bOffline{false};
std::atomic<bool> g_bCreateFails{false};

struct tOutput {
    int nRefs = 0;
    SDL_AudioDeviceID nDevice = 0;
    bool bSdl = false; // SDL's audio is up, with a device or one lost
    bool bNull = false;
    std::thread nullSink;
    std::thread keeper;
    bool bStop = false;
    std::condition_variable cvStop;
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
        g_out.cvStop.wait_until(lock, next, [] { return g_out.bStop; });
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

// SDL's open, out of line: the race detector names a function of ours only
// as the caller of another one of ours, so this is what lets the race
// build's suppressions name OpenSdlDevice (tests/tsan.supp).
[[gnu::noinline]] SDL_AudioDeviceID OpenSdlAudio(const SDL_AudioSpec& want, SDL_AudioSpec& have)
{
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

[[gnu::noinline]] SDL_AudioDeviceID OpenSdlDevice(int& nRate)
{
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kOutputFrames;
    want.callback = SdlCallback;
    // The device picks its rate; the mixer resamples every voice to it.
    SDL_AudioDeviceID nDevice = OpenSdlAudio(want, have);
    if (nDevice != 0 && have.freq > 0) {
        nRate = have.freq;
        return nDevice;
    }
    if (nDevice != 0) SDL_CloseAudioDevice(nDevice);
    return 0;
}

// Watches the open device. Once SDL says it is gone (the server ended, the
// stream failed) the keeper says so once, closes it, pulls the mixer at the
// device's pace, so music and sounds go on from where they are, and opens
// the device again now and then until it comes back.
void KeeperThread()
{
    using tClock = std::chrono::steady_clock;
    std::vector<int16_t> vOut(size_t(kOutputFrames) * 2);
    const auto period = std::chrono::microseconds(int64_t(kOutputFrames) * 1000000 / kOutputRate);
    bool bLost = false;
    int nTries = 0;
    auto retry = kFirstReopen;
    tClock::time_point nextTry;
    tClock::time_point nextBuffer;
    std::unique_lock lock(g_outMutex);
    while (!g_out.bStop) {
        if (!bLost) {
            g_out.cvStop.wait_for(lock, kWatchPeriod, [] { return g_out.bStop; });
            if (g_out.bStop || SDL_GetAudioDeviceStatus(g_out.nDevice) != SDL_AUDIO_STOPPED) continue;
            const SDL_AudioDeviceID nLost = g_out.nDevice;
            g_out.nDevice = 0;
            lock.unlock();
            ReportLine("the sound device was lost: sound is silent until it opens again");
            g_nAudioTid = 0;
            SDL_CloseAudioDevice(nLost); // its thread no longer waits on the server
            lock.lock();
            bLost = true;
            nTries = 0;
            retry = kFirstReopen;
            nextTry = tClock::now() + retry;
            nextBuffer = tClock::now();
            continue;
        }
        if (nTries < kMaxReopenTries && tClock::now() >= nextTry) {
            ++nTries;
            lock.unlock();
            int nRate = 0;
            const SDL_AudioDeviceID nDevice = OpenSdlDevice(nRate);
            lock.lock();
            if (nDevice != 0) {
                if (g_out.bStop) {
                    lock.unlock();
                    SDL_CloseAudioDevice(nDevice);
                    lock.lock();
                    break;
                }
                g_out.nDevice = nDevice;
                g_nOutRate = nRate;
                SDL_PauseAudioDevice(nDevice, 0);
                bLost = false;
                continue;
            }
            if (nTries == kMaxReopenTries) ReportLine("the sound device did not open again: sound stays silent");
            retry = std::min<std::chrono::milliseconds>(retry * 2, kLastReopen);
            nextTry = tClock::now() + retry;
            nextBuffer = tClock::now(); // the attempt's time is not made up for
        }
        lock.unlock();
        RenderAudio(vOut.data(), kOutputFrames, g_nOutRate.load());
        lock.lock();
        nextBuffer += period;
        g_out.cvStop.wait_until(lock, nextBuffer, [] { return g_out.bStop; });
    }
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
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        int nRate = 0;
        if (SDL_AudioDeviceID nDevice = OpenSdlDevice(nRate)) {
            g_out.nDevice = nDevice;
            g_out.bSdl = true;
            g_nOutRate = nRate;
            SDL_PauseAudioDevice(nDevice, 0);
            try {
                g_out.keeper = std::thread(KeeperThread);
            } catch (const std::system_error&) {
                // Plays on; only a lost device is not opened again.
                ReportLine("sound: no thread to watch the device; a lost device is not opened again");
            }
            return;
        }
        ReportLine(std::string("no audio device (") + SDL_GetError() + "): sound is silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
        ReportLine(std::string("no audio driver (") + SDL_GetError() + "): sound is silent");
    }
    g_out.bNull = true;
    g_nOutRate = kOutputRate;
    g_out.nullSink = std::thread(NullSinkThread);
}

namespace {

// Closes the SDL device on a thread of its own, waking SDL's audio thread
// from its wait on the sound server, for at most kCloseWaitMs. A close that
// still waits then is left behind: the process leaves as it does for a thread
// left behind, and SDL, the only one to touch what that close uses, is not
// torn down under it.
void CloseSdlOutput(std::unique_lock<std::mutex>& lock)
{
    g_out.bStop = true;
    g_out.cvStop.notify_all();
    auto pKeeper = std::make_shared<std::thread>(std::move(g_out.keeper));
    lock.unlock();
    auto pEnded = std::make_shared<std::atomic<bool>>(false);
    auto close = [pEnded, pKeeper] {
        if (pKeeper->joinable()) pKeeper->join();
        SDL_AudioDeviceID nDevice;
        {
            std::lock_guard outLock(g_outMutex);
            nDevice = g_out.nDevice;
            g_out.nDevice = 0;
        }
        if (nDevice != 0) SDL_CloseAudioDevice(nDevice); // waits for SDL's audio thread
        pEnded->store(true, std::memory_order_release);
    };
    std::thread closer;
    try {
        closer = std::thread(close);
    } catch (const std::system_error&) {
        close();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseWaitMs);
    while (!pEnded->load(std::memory_order_acquire) && std::chrono::steady_clock::now() < deadline) {
        if (pid_t nTid = g_nAudioTid.load()) syscall(SYS_tgkill, getpid(), nTid, WakeSignal());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!pEnded->load(std::memory_order_acquire)) {
        ReportLine("the sound server does not answer: the sound device is left to close by itself");
        closer.detach();
        NoteHelperLeftBehind(pEnded);
        lock.lock();
        return;
    }
    if (closer.joinable()) closer.join();
    g_nAudioTid = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
        g_out.cvStop.notify_all();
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
    return g_out.bNull;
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
