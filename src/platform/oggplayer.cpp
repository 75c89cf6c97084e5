#include "platform/oggplayer.h"

#include "platform/audiomix.h"
#include "platform/fs.h"
#include "platform/musicresample.h"
#include "platform/report.h"

#include <vorbis/vorbisfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Decoded sound kept ready for the mixer, about 0.37 s at 44.1 kHz. The
// decoder thread tops it up, so the audio thread only copies out of memory: a
// slow disk makes a late refill, never a wait in the mixer. With the file read
// as it plays, this and the decoder's own state are what a tune holds in
// memory, whatever the size of its file.
constexpr int kRingFrames = 16384;
constexpr int kChunkFrames = 1024; // frames the decoder makes at a time
constexpr int kMaxHoles = 8;       // holes in the data in a row before the tune counts as broken off

// Where a tune's bytes come from: its file, read where the decoder stands, or
// bytes already in memory.
struct tSource {
    int fd = -1;
    std::vector<uint8_t> vBytes;
    uint64_t nPos = 0;

    tSource() = default;
    tSource(const tSource&) = delete;
    tSource& operator=(const tSource&) = delete;
    ~tSource()
    {
        if (fd >= 0) ::close(fd);
    }
};

size_t ReadSource(void* pDst, size_t nSize, size_t nCount, void* pSource)
{
    auto* s = static_cast<tSource*>(pSource);
    if (nSize == 0 || nCount == 0) return 0;
    if (s->fd < 0) {
        size_t nLeft = s->nPos < s->vBytes.size() ? s->vBytes.size() - size_t(s->nPos) : 0;
        size_t n = std::min(nCount, nLeft / nSize);
        if (n == 0) return 0; // at the end, or nothing there at all
        std::memcpy(pDst, s->vBytes.data() + s->nPos, n * nSize);
        s->nPos += n * nSize;
        return n;
    }
    size_t nWant = std::min(nCount, size_t(SSIZE_MAX) / nSize) * nSize;
    ssize_t nRead;
    do {
        nRead = ::pread(s->fd, pDst, nWant, off_t(s->nPos));
    } while (nRead < 0 && errno == EINTR);
    if (nRead <= 0) return 0; // errno tells the library a failed read from the end of the file
    size_t n = size_t(nRead) / nSize;
    s->nPos += n * nSize;
    return n;
}

// One pass through a tune, front to back. Opened without a seek callback: the
// library then keeps the headers of the one link it is in, where with seeking
// it would walk every link of a chained file at the open and keep all their
// headers (hundreds of megabytes for a long chain; the installed library's walk
// also loses 8 bytes when a new stream's page follows a link's headers). Going
// back to the start opens the tune again.
struct tStream {
    tSource source;
    OggVorbis_File vf{};
    bool bOpen = false;
    bool bBroken = false;
    std::string strName;       // as the game named it, for the report line
    bool bCutReported = false; // a cut is found again at every pass: its line is written once

    ~tStream() { Close(); }
    void Close()
    {
        if (bOpen) ov_clear(&vf);
        bOpen = false;
    }
    int Open()
    {
        Close();
        source.nPos = 0;
        ov_callbacks callbacks{ReadSource, nullptr, nullptr, nullptr};
        int nResult = ov_open_callbacks(&source, &vf, nullptr, 0, callbacks);
        bOpen = nResult == 0;
        return nResult;
    }
    // A failure other than a hole in the data can leave the decoder half made
    // (libvorbis then divides by zero on the next packet it decodes), so after
    // one the tune is never decoded or opened again.
    long Decode(float*** pppPcm, int nMax)
    {
        if (bBroken || !bOpen) return OV_EFAULT;
        int nBitstream = 0;
        long n = ov_read_float(&vf, pppPcm, nMax, &nBitstream);
        if (n < 0 && n != OV_HOLE) bBroken = true;
        return n;
    }
    bool Rewind()
    {
        if (!bBroken && Open() != 0) bBroken = true;
        return !bBroken;
    }
};

// A link whose rate lies outside these is not played (a tune is refused, a
// later link breaks the tune off).
constexpr long kMinRate = 1;
constexpr long kMaxRate = 384000;

// Why the decoder broke off, in the words of the report line. The first
// link's headers and decoder were tried when the tune was loaded, so a header
// or decoder failure met while playing is a later link's.
std::string BreakOffReason(long nResult)
{
    switch (nResult) {
    case OV_HOLE: return "more than " + std::to_string(kMaxHoles) + " pieces of its data in a row are missing or damaged";
    case OV_ENOTVORBIS: return "a later link of the chained tune holds no complete OGG Vorbis headers";
    case OV_EBADHEADER:
    case OV_EVERSION: return "a later link of the chained tune has broken Vorbis headers";
    case OV_EBADLINK: return "a later link of the chained tune cannot be decoded";
    default: return "its Vorbis data cannot be decoded";
    }
}

// Up to nMax frames as interleaved stereo, and through pRate the rate of the
// link they come from (each link of a chained tune has its own): the frames
// made, 0 at the end of the tune, below 0 when it broke off, and then why
// through pWhy.
int DecodeStereo(tStream& s, float* pOut, int nMax, int* pRate, std::string* pWhy = nullptr)
{
    for (int nHoles = 0;;) {
        float** ppPcm = nullptr;
        long n = s.Decode(&ppPcm, nMax);
        if (n == OV_HOLE && ++nHoles <= kMaxHoles) continue; // a hole in the data: go on after it
        if (n < 0 && pWhy) *pWhy = BreakOffReason(n);
        if (n <= 0) return n == 0 ? 0 : -1;
        // The frames read come from the link the decoder stands in.
        vorbis_info* pInfo = ov_info(&s.vf, -1);
        if (!pInfo || pInfo->channels < 1 || pInfo->rate < kMinRate || pInfo->rate > kMaxRate) {
            if (pWhy)
                *pWhy = !pInfo                ? BreakOffReason(OV_EFAULT)
                        : pInfo->channels < 1 ? "a later link of the chained tune declares no channels"
                                              : "a later link of the chained tune declares an unplayable rate of " +
                                                    std::to_string(pInfo->rate) + " Hz";
            return -1;
        }
        int nCh = pInfo->channels;
        *pRate = int(pInfo->rate);
        for (long i = 0; i < n; ++i) {
            pOut[2 * i] = ppPcm[0][i];
            pOut[2 * i + 1] = nCh > 1 ? ppPcm[1][i] : ppPcm[0][i];
        }
        return int(n);
    }
}

std::atomic<bool> g_bVoxMissing{false};

} // namespace

struct cVoxPlayer::tImpl {
    enum class eState {
        kIdle,     // nothing loaded
        kDecoding, // the decoder goes on where it stands
        kAtEnd,    // the decoder reached the end of the tune: a loop opens it again
        kCutOff,   // the tune broke off: what the ring holds is the rest of it
        kRewind,   // the decoder goes back to the start
    };

    // The loaded tune's decoder, touched only under decodeMutex: by the decoder
    // thread, or by a load or release changing the tune. The mixer never takes it.
    std::mutex decodeMutex;
    std::unique_ptr<tStream> stream;

    // The rest: held briefly by every side, never across a read or a decode.
    mutable std::mutex mutex;
    std::condition_variable cvWork;         // wakes the decoder thread
    mutable std::condition_variable cvIdle; // the decoder thread has finished a step
    eState state = eState::kIdle;
    bool bBusy = false; // the decoder thread is at work outside the lock
    bool bQuit = false;
    bool bPassHasSound = false; // the pass under way has made sound: an empty one must not loop for ever
    uint64_t nGeneration = 0;   // moves whenever the ring is cut, so what was decoded before is dropped
    std::vector<float> vRing = std::vector<float>(size_t(kRingFrames) * 2);
    uint64_t nWritten = 0; // frames put into the ring and taken out since the load
    uint64_t nRead = 0;
    std::deque<uint64_t> vLoopStarts; // where decoded loops begin that the mixer has not reached
    int nRate = 44100;                // of the frames the mixer takes now
    // Where decoded frames of another rate begin (a link of a chained tune, or
    // the first link again after a loop) that the mixer has not reached, with that rate.
    std::deque<std::pair<uint64_t, int>> vRateChanges;
    bool bPlaying = false;
    int nLoops = 0; // loops left, counted from where the mixer stands
    float fVolume = 1.0f;
    cStereoResampler resampler;
    std::vector<float> vScratch;
    int nSourceId = 0;
    std::thread decoder;

    size_t Filled() const { return size_t(nWritten - nRead); }

    bool HasWork() const
    {
        switch (state) {
        case eState::kRewind: return true;
        case eState::kDecoding: return kRingFrames - Filled() >= size_t(kChunkFrames);
        case eState::kAtEnd: return size_t(nLoops) > vLoopStarts.size();
        default: return false;
        }
    }

    // Nothing more will come: the ring is empty and the decoder is at an end no loop goes past.
    bool Finished() const
    {
        if (Filled() > 0) return false;
        return state == eState::kCutOff || (state == eState::kAtEnd && size_t(nLoops) <= vLoopStarts.size());
    }

    // The rate of the frames pushed last.
    int RateAtEnd() const { return vRateChanges.empty() ? nRate : vRateChanges.back().second; }

    void Push(const float* p, int n, int nFrameRate)
    {
        size_t nFrames = std::min(size_t(n), kRingFrames - Filled());
        if (nFrames > 0 && nFrameRate != RateAtEnd()) vRateChanges.push_back({nWritten, nFrameRate});
        for (size_t i = 0; i < nFrames; ++i) {
            size_t nAt = size_t((nWritten + i) % kRingFrames);
            vRing[2 * nAt] = p[2 * i];
            vRing[2 * nAt + 1] = p[2 * i + 1];
        }
        nWritten += nFrames;
    }

    // Frames of the tune at its own rate, as far as the decoder has come and
    // up to where the rate changes.
    int Pull(float* pOut, int nMax)
    {
        size_t n = std::min(size_t(nMax), Filled());
        if (!vRateChanges.empty()) n = std::min(n, size_t(vRateChanges.front().first - nRead));
        for (size_t i = 0; i < n; ++i) {
            size_t nAt = size_t((nRead + i) % kRingFrames);
            pOut[2 * i] = vRing[2 * nAt];
            pOut[2 * i + 1] = vRing[2 * nAt + 1];
        }
        nRead += n;
        while (!vLoopStarts.empty() && vLoopStarts.front() <= nRead) {
            vLoopStarts.pop_front();
            if (nLoops > 0) --nLoops;
        }
        return int(n);
    }

    void Mix(int32_t* pMix, int nFrames, int nOutRate)
    {
        std::lock_guard lock(mutex);
        if (!bPlaying || nOutRate <= 0) return;
        vScratch.resize(size_t(nFrames) * 2);
        auto pull = [this](float* p, int n) { return Pull(p, n); };
        int nOut = resampler.Render(vScratch.data(), nFrames, double(nRate) / double(nOutRate), pull);
        // The resampler has taken every frame before a change of rate: what
        // follows plays at its own rate.
        while (nOut < nFrames && !vRateChanges.empty() && vRateChanges.front().first == nRead) {
            nRate = vRateChanges.front().second;
            vRateChanges.pop_front();
            nOut += resampler.Render(vScratch.data() + 2 * nOut, nFrames - nOut, double(nRate) / double(nOutRate), pull);
        }
        for (int i = 0; i < nOut * 2; ++i) {
            float f = std::clamp(vScratch[size_t(i)] * fVolume, -1.0f, 1.0f);
            pMix[i] += static_cast<int32_t>(std::lrint(f * 32767.0f));
        }
        if (nOut < nFrames && Finished()) { // the tune ended; short of that, the decoder is late
            bPlaying = false;
            Rewind();
        }
        if (HasWork()) cvWork.notify_one();
    }

    // Empties the ring and sends the decoder back to the start.
    void Rewind()
    {
        nRead = nWritten;
        vLoopStarts.clear();
        vRateChanges.clear();
        if (state != eState::kIdle) state = eState::kRewind;
        ++nGeneration;
        resampler.Reset();
        cvWork.notify_one();
    }

    // A new tune (or none), stopped at its start with its first frames in the
    // ring; bFresh: at full volume, played once.
    void Replace(std::unique_ptr<tStream> next, const float* pFirst, int nFirst, int nTuneRate, bool bFresh)
    {
        std::unique_ptr<tStream> old;
        {
            std::lock_guard decoding(decodeMutex);
            std::lock_guard lock(mutex);
            old = std::move(stream);
            stream = std::move(next);
            state = stream ? eState::kDecoding : eState::kIdle;
            ++nGeneration;
            nRead = nWritten = 0;
            vLoopStarts.clear();
            vRateChanges.clear();
            nRate = nTuneRate;
            if (nFirst > 0) Push(pFirst, nFirst, nTuneRate);
            bPassHasSound = nFirst > 0;
            bPlaying = false;
            resampler.Reset();
            if (bFresh) {
                nLoops = 0;
                fVolume = 1.0f;
            }
        }
        cvWork.notify_one();
    } // the old tune is closed here, after the locks are let go

    void DecoderLoop()
    {
        std::vector<float> vChunk(size_t(kChunkFrames) * 2);
        std::unique_lock lock(mutex);
        for (;;) {
            cvWork.wait(lock, [this] { return bQuit || HasWork(); });
            if (bQuit) return;
            bBusy = true;
            lock.unlock();
            {
                std::lock_guard decoding(decodeMutex);
                lock.lock();
                // The tune may have changed while this thread waited for it.
                if (!bQuit && HasWork()) {
                    const eState what = state;
                    const uint64_t nGen = nGeneration;
                    lock.unlock();
                    int n = 0;
                    int nChunkRate = 0;
                    bool bOpened = false;
                    if (what == eState::kDecoding) {
                        std::string strWhy;
                        n = DecodeStereo(*stream, vChunk.data(), kChunkFrames, &nChunkRate, &strWhy);
                        // Written before the cut is known to the mixer, so the line is there when the play stops.
                        if (n < 0 && !stream->bCutReported) {
                            stream->bCutReported = true;
                            ReportLine("Ogg: " + stream->strName + " is cut short: " + strWhy);
                        }
                    } else {
                        bOpened = stream->Rewind();
                    }
                    lock.lock();
                    if (nGen == nGeneration) {
                        if (what != eState::kDecoding) {
                            if (bOpened && what == eState::kAtEnd) vLoopStarts.push_back(nWritten);
                            state = bOpened ? eState::kDecoding : eState::kCutOff;
                            bPassHasSound = false;
                        } else if (n > 0) {
                            Push(vChunk.data(), n, nChunkRate);
                            bPassHasSound = true;
                        } else {
                            state = n == 0 && bPassHasSound ? eState::kAtEnd : eState::kCutOff;
                        }
                    }
                }
            }
            bBusy = false;
            cvIdle.notify_all();
        }
    }

    void StopDecoder()
    {
        {
            std::lock_guard lock(mutex);
            bQuit = true;
        }
        cvWork.notify_all();
        if (decoder.joinable()) decoder.join();
    }
};

cVoxPlayer::cVoxPlayer() : m_p(std::make_unique<tImpl>())
{
    tImpl* p = m_p.get();
    p->decoder = std::thread([p] { p->DecoderLoop(); });
    p->nSourceId = AddAudioSource([p](int32_t* pMix, int nFrames, int nRate) { p->Mix(pMix, nFrames, nRate); });
}

cVoxPlayer::~cVoxPlayer()
{
    RemoveAudioSource(m_p->nSourceId);
    m_p->StopDecoder();
}

namespace {

// The refusals of a tune that is there but cannot be played, each with its report line.
bool LoadStream(cVoxPlayer::tImpl& impl, std::unique_ptr<tStream> stream, bool bEmpty, const char* szName)
{
    const char* szWhy = nullptr;
    std::vector<float> vFirst(size_t(kChunkFrames) * 2);
    int nFirst = 0;
    int nRate = 44100;
    if (bEmpty) {
        szWhy = "the file is empty";
    } else {
        int nResult = stream->Open();
        vorbis_info* pInfo = stream->bOpen ? ov_info(&stream->vf, -1) : nullptr;
        if (nResult == OV_ENOTVORBIS) szWhy = "it holds no complete OGG Vorbis headers";
        else if (nResult != 0 || !pInfo) szWhy = "its Vorbis headers are broken";
        else if (pInfo->channels < 1 || pInfo->rate < kMinRate || pInfo->rate > kMaxRate) szWhy = "its channels or rate cannot be played";
        else nRate = int(pInfo->rate);
        if (!szWhy) { // the first sound decodes, and waits in the ring for the play
            nFirst = DecodeStereo(*stream, vFirst.data(), kChunkFrames, &nRate);
            if (nFirst == 0) szWhy = "it holds no sound";
            else if (nFirst < 0) szWhy = "its Vorbis data cannot be decoded";
        }
    }
    const std::string strName = szName ? szName : "";
    if (szWhy) {
        ReportLine("Ogg: " + strName + " cannot be played: " + szWhy);
        stream.reset();
        nFirst = 0;
    } else {
        stream->strName = strName;
    }
    impl.Replace(std::move(stream), vFirst.data(), nFirst, nRate, true);
    return !szWhy;
}

} // namespace

bool cVoxPlayer::Load(const char* szSjisPath)
{
    int fd = szSjisPath && *szSjisPath ? OpenFileDescriptor(szSjisPath, O_RDONLY) : -1;
    if (fd < 0) {
        // A missing file is only a tune that is not there; one that is there but cannot be read is reported.
        if (szSjisPath && *szSjisPath && FileExists(szSjisPath))
            ReportLine("Ogg: " + std::string(szSjisPath) + " cannot be played: the file cannot be read");
        m_p->Replace(nullptr, nullptr, 0, 44100, true);
        return false;
    }
    auto stream = std::make_unique<tStream>();
    stream->source.fd = fd;
    struct stat st;
    bool bEmpty = ::fstat(fd, &st) == 0 && st.st_size == 0;
    return LoadStream(*m_p, std::move(stream), bEmpty, szSjisPath);
}

bool cVoxPlayer::LoadBytes(std::vector<uint8_t> vBytes, const char* szName)
{
    auto stream = std::make_unique<tStream>();
    stream->source.vBytes = std::move(vBytes);
    bool bEmpty = stream->source.vBytes.empty();
    return LoadStream(*m_p, std::move(stream), bEmpty, szName);
}

void cVoxPlayer::Play()
{
    std::lock_guard lock(m_p->mutex);
    if (m_p->state != tImpl::eState::kIdle) m_p->bPlaying = true;
}

void cVoxPlayer::Stop()
{
    std::lock_guard lock(m_p->mutex);
    m_p->bPlaying = false;
    m_p->Rewind();
}

void cVoxPlayer::Release() { m_p->Replace(nullptr, nullptr, 0, 44100, false); }

void cVoxPlayer::SetLoop(int nCount)
{
    std::lock_guard lock(m_p->mutex);
    tImpl& p = *m_p;
    p.nLoops = std::max(0, nCount);
    if (p.vLoopStarts.size() > size_t(p.nLoops)) {
        // Fewer loops than the decoder has gone round already: the ring ends where the first one too many begins.
        p.nWritten = p.vLoopStarts[size_t(p.nLoops)];
        p.vLoopStarts.resize(size_t(p.nLoops));
        while (!p.vRateChanges.empty() && p.vRateChanges.back().first >= p.nWritten) p.vRateChanges.pop_back();
        p.state = tImpl::eState::kAtEnd;
        ++p.nGeneration;
    }
    if (p.HasWork()) p.cvWork.notify_one();
}

void cVoxPlayer::SetVolume(float fVolume)
{
    std::lock_guard lock(m_p->mutex);
    m_p->fVolume = std::isfinite(fVolume) ? std::clamp(fVolume, 0.0f, 1.0f) : 1.0f;
}

void cVoxPlayer::Delete() { delete this; }

bool cVoxPlayer::IsLoaded() const
{
    std::lock_guard lock(m_p->mutex);
    return m_p->state != tImpl::eState::kIdle;
}

bool cVoxPlayer::IsPlaying() const
{
    std::lock_guard lock(m_p->mutex);
    return m_p->bPlaying;
}

float cVoxPlayer::GetVolume() const
{
    std::lock_guard lock(m_p->mutex);
    return m_p->fVolume;
}

void cVoxPlayer::WaitDecoderIdle() const
{
    std::unique_lock lock(m_p->mutex);
    m_p->cvIdle.wait(lock, [this] { return !m_p->bBusy && !m_p->HasWork(); });
}

struct tVoxModule {
    int nUnused = 0;
};

namespace {
cVoxPlayer* CreateVox() { return new cVoxPlayer; }
} // namespace

HVOXMODULE LoadVoxModule()
{
    if (g_bVoxMissing) return nullptr;
    return new tVoxModule;
}

tCreateVox GetCreateVox(HVOXMODULE hModule) { return hModule ? &CreateVox : nullptr; }

int FreeVoxModule(HVOXMODULE hModule)
{
    if (!hModule) return 0;
    delete hModule;
    return 1;
}

void SetVoxMissingForTest(bool bMissing) { g_bVoxMissing = bMissing; }

} // namespace platform
