#include "platform/oggplayer.h"

#include "platform/audiomix.h"
#include "platform/fs.h"
#include "platform/musicresample.h"
#include "platform/report.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

// A tune is read whole; this bounds what one file may make us allocate.
constexpr size_t kMaxOggBytes = 64u << 20;

struct tTune {
    std::vector<uint8_t> vBytes;
    size_t nPos = 0;
    OggVorbis_File vf{};
    bool bOpen = false;
    bool bBroken = false;
    int nRate = 44100;

    ~tTune()
    {
        if (bOpen) ov_clear(&vf);
    }

    // A failure other than a hole in the data can leave the decoder half made
    // (libvorbis then divides by zero on the next packet it decodes), so after
    // one the tune is never decoded or sought again.
    long Decode(float*** pppPcm, int nMax)
    {
        if (bBroken) return OV_EFAULT;
        int nBitstream = 0;
        long n = ov_read_float(&vf, pppPcm, nMax, &nBitstream);
        if (n < 0 && n != OV_HOLE) bBroken = true;
        return n;
    }
    bool SeekStart()
    {
        if (!bBroken && ov_pcm_seek(&vf, 0) != 0) bBroken = true;
        return !bBroken;
    }
};

size_t ReadMem(void* pDst, size_t nSize, size_t nCount, void* pSource)
{
    auto* t = static_cast<tTune*>(pSource);
    if (nSize == 0) return 0;
    size_t nLeft = t->vBytes.size() - t->nPos;
    size_t n = std::min(nCount, nLeft / nSize);
    if (n == 0) return 0; // at the end, or nothing there at all
    std::memcpy(pDst, t->vBytes.data() + t->nPos, n * nSize);
    t->nPos += n * nSize;
    return n;
}

int SeekMem(void* pSource, ogg_int64_t nOffset, int nWhence)
{
    auto* t = static_cast<tTune*>(pSource);
    ogg_int64_t nBase = nWhence == SEEK_SET ? 0 : nWhence == SEEK_CUR ? ogg_int64_t(t->nPos) : ogg_int64_t(t->vBytes.size());
    ogg_int64_t nNew = nBase + nOffset;
    if (nNew < 0 || nNew > ogg_int64_t(t->vBytes.size())) return -1;
    t->nPos = size_t(nNew);
    return 0;
}

long TellMem(void* pSource) { return long(static_cast<tTune*>(pSource)->nPos); }

std::atomic<bool> g_bVoxMissing{false};

} // namespace

struct cVoxPlayer::tImpl {
    mutable std::mutex mutex; // held briefly by either side; loading and freeing happen outside it
    int nSourceId = 0;
    std::unique_ptr<tTune> tune;
    bool bPlaying = false;
    int nLoops = 0;
    float fVolume = 1.0f;
    cStereoResampler resampler;
    std::vector<float> vScratch;

    // Frames of the tune at its own rate; loops at its end while loops are left.
    int Pull(float* pOut, int nMax)
    {
        int nGot = 0;
        int nFailures = 0;
        while (nGot < nMax) {
            float** ppPcm = nullptr;
            long n = tune->Decode(&ppPcm, nMax - nGot);
            if (n > 0) {
                vorbis_info* pInfo = ov_info(&tune->vf, -1);
                int nCh = pInfo ? pInfo->channels : 1;
                for (long i = 0; i < n; ++i) {
                    pOut[2 * (nGot + i)] = ppPcm[0][i];
                    pOut[2 * (nGot + i) + 1] = nCh > 1 ? ppPcm[1][i] : ppPcm[0][i];
                }
                nGot += int(n);
                nFailures = 0;
            } else if (n == 0 && nLoops > 0) {
                --nLoops;
                if (!tune->SeekStart() || ++nFailures > 2) break;
            } else if (n == OV_HOLE && ++nFailures <= 8) {
                continue; // a hole in the data: go on after it
            } else {
                break;
            }
        }
        return nGot;
    }

    void Mix(int32_t* pMix, int nFrames, int nRate)
    {
        std::lock_guard lock(mutex);
        if (!bPlaying || !tune || nRate <= 0) return;
        vScratch.resize(size_t(nFrames) * 2);
        int nOut = resampler.Render(vScratch.data(), nFrames, double(tune->nRate) / double(nRate),
                                    [this](float* p, int n) { return Pull(p, n); });
        for (int i = 0; i < nOut * 2; ++i) {
            float f = std::clamp(vScratch[size_t(i)] * fVolume, -1.0f, 1.0f);
            pMix[i] += static_cast<int32_t>(std::lrint(f * 32767.0f));
        }
        if (nOut < nFrames) { // the tune ended
            bPlaying = false;
            Rewind();
        }
    }

    // A new tune (or none), stopped at its start, at full volume, played once.
    void Replace(std::unique_ptr<tTune> next)
    {
        std::unique_ptr<tTune> old;
        std::lock_guard lock(mutex);
        old = std::move(tune);
        tune = std::move(next);
        bPlaying = false;
        nLoops = 0;
        fVolume = 1.0f;
        resampler.Reset();
    } // the old tune is freed here, after the lock is let go

    void Rewind()
    {
        if (tune) tune->SeekStart();
        resampler.Reset();
    }
};

cVoxPlayer::cVoxPlayer() : m_p(std::make_unique<tImpl>())
{
    tImpl* p = m_p.get();
    p->nSourceId = AddAudioSource([p](int32_t* pMix, int nFrames, int nRate) { p->Mix(pMix, nFrames, nRate); });
}

cVoxPlayer::~cVoxPlayer()
{
    RemoveAudioSource(m_p->nSourceId);
}

bool cVoxPlayer::Load(const char* szSjisPath)
{
    std::vector<uint8_t> vBytes;
    if (!szSjisPath || !*szSjisPath || !ReadWholeFile(szSjisPath, vBytes, kMaxOggBytes)) {
        // A missing file is only a tune that is not there; one that is there but cannot be read is reported.
        if (szSjisPath && *szSjisPath && FileExists(szSjisPath))
            ReportLine("Ogg: " + std::string(szSjisPath) + " cannot be played: the file cannot be read (larger than " +
                       std::to_string(kMaxOggBytes >> 20) + " MB, or not a regular file)");
        m_p->Replace(nullptr);
        return false;
    }
    return LoadBytes(std::move(vBytes), szSjisPath);
}

bool cVoxPlayer::LoadBytes(std::vector<uint8_t> vBytes, const char* szName)
{
    auto tune = std::make_unique<tTune>();
    tune->vBytes = std::move(vBytes);
    const char* szWhy = nullptr;
    if (tune->vBytes.empty()) {
        szWhy = "the file is empty";
    } else {
        ov_callbacks callbacks{ReadMem, SeekMem, nullptr, TellMem};
        int nResult = ov_open_callbacks(tune.get(), &tune->vf, nullptr, 0, callbacks);
        tune->bOpen = nResult == 0;
        vorbis_info* pInfo = tune->bOpen ? ov_info(&tune->vf, -1) : nullptr;
        if (nResult == OV_ENOTVORBIS) szWhy = "it holds no complete OGG Vorbis headers";
        else if (nResult != 0 || !pInfo) szWhy = "its Vorbis headers are broken";
        else if (pInfo->channels < 1 || pInfo->rate <= 0 || pInfo->rate > 384000) szWhy = "its channels or rate cannot be played";
        else tune->nRate = int(pInfo->rate);
        if (!szWhy) { // the first sound decodes, and the tune goes back to its start
            float** ppPcm = nullptr;
            long n;
            int nHoles = 0;
            while ((n = tune->Decode(&ppPcm, 1)) == OV_HOLE && ++nHoles <= 8) {
            }
            if (n == 0) szWhy = "it holds no sound";
            else if (n < 0 || !tune->SeekStart()) szWhy = "its Vorbis data cannot be decoded";
        }
    }
    if (szWhy) {
        ReportLine("Ogg: " + std::string(szName ? szName : "") + " cannot be played: " + szWhy);
        tune.reset();
    }
    m_p->Replace(std::move(tune));
    return !szWhy;
}

void cVoxPlayer::Play()
{
    std::lock_guard lock(m_p->mutex);
    if (m_p->tune) m_p->bPlaying = true;
}

void cVoxPlayer::Stop()
{
    std::lock_guard lock(m_p->mutex);
    m_p->bPlaying = false;
    m_p->Rewind();
}

void cVoxPlayer::Release()
{
    std::unique_ptr<tTune> old;
    std::lock_guard lock(m_p->mutex);
    m_p->bPlaying = false;
    old = std::move(m_p->tune);
    m_p->resampler.Reset();
}

void cVoxPlayer::SetLoop(int nCount)
{
    std::lock_guard lock(m_p->mutex);
    m_p->nLoops = std::max(0, nCount);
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
    return m_p->tune != nullptr;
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
