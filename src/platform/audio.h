// The sound device: a stand-in for the DirectSound object and its buffers,
// played by our own mixer in the SDL audio callback.
//
// Each buffer is a voice: its samples (shared by its duplicates), a play
// position, a playing flag and a volume in hundredths of a decibel, applied as
// the gain 10^(volume/2000) with -10000 silent. The mixer resamples every voice
// from its own rate to the device rate (linear), adds the registered audio
// sources (platform/audiomix.h) and clips to 16-bit stereo.
//
// When no audio device opens, a null sink pulls the mixer at the same pace and
// drops the samples, so sounds and music still run their course and start-up
// never fails for lack of a sound card; the device is tried again as after a
// loss, so the sound starts when a sound server comes up after the game. A
// sound server that takes the connection but does not answer holds the open
// on a thread of its own: the output plays silent at the device's pace until
// the server answers.
#pragma once
#include "platform/messages.h"
#include "platform/wave.h"

#include <cstdint>
#include <memory>

namespace platform {

constexpr int32_t DSBVOLUME_MIN = -10000;
constexpr int32_t DSBVOLUME_MAX = 0;
constexpr uint32_t DSBPLAY_LOOPING = 1;

constexpr uint32_t DSBCAPS_PRIMARYBUFFER = 0x1;
constexpr uint32_t DSBCAPS_STATIC = 0x2;
constexpr uint32_t DSBCAPS_CTRLFREQUENCY = 0x20;
constexpr uint32_t DSBCAPS_CTRLPAN = 0x40;
constexpr uint32_t DSBCAPS_CTRLVOLUME = 0x80;
constexpr uint32_t DSBCAPS_GETCURRENTPOSITION2 = 0x10000;
constexpr uint32_t DSSCL_PRIORITY = 2;

// Formats a secondary buffer accepts: PCM, 8 or 16 bits, mono or stereo.
constexpr uint32_t kMinBufferRate = 100;
constexpr uint32_t kMaxBufferRate = 200000;
constexpr uint32_t kMaxBufferBytes = 0x0FFFFFFF;

struct tVoice; // mixer state of one buffer

class cSoundBuffer {
public:
    // Play from the current position to the end (or round and round with
    // DSBPLAY_LOOPING); a playing buffer goes on from where it is.
    bool Play(uint32_t dwReserved1, uint32_t dwPriority, uint32_t dwFlags);
    bool Stop();
    bool SetCurrentPosition(uint32_t nBytes);
    uint32_t GetCurrentPosition() const; // bytes
    bool IsPlaying() const;
    bool SetVolume(int32_t nVolume); // refused outside -10000..0, as DirectSound refuses it
    int32_t GetVolume() const;
    // The whole sample memory, for filling a new buffer before it plays.
    bool Lock(void** ppData, uint32_t* pnBytes);
    void Unlock();
    // Primary buffer: the format is kept and reported, the mixer runs at the device rate.
    bool SetFormat(const WAVEFORMATEX& format);
    const WAVEFORMATEX& Format() const;
    uint32_t Bytes() const;
    void Release(); // deletes the buffer; its duplicates keep the samples

private:
    friend class cSoundDevice;
    cSoundBuffer() = default;
    ~cSoundBuffer();
    std::shared_ptr<tVoice> m_pVoice;
};

class cSoundDevice {
public:
    bool SetCooperativeLevel(HWND hWnd, uint32_t dwLevel);
    // dwFlags with DSBCAPS_PRIMARYBUFFER: the primary buffer (no format, no
    // samples). Otherwise a static buffer of nBytes in the given format; null
    // when the format is not one the mixer plays or the size is 0 or too big.
    cSoundBuffer* CreateSoundBuffer(uint32_t dwFlags, uint32_t nBytes, const WAVEFORMATEX* pFormat);
    // A buffer sharing the source's samples with its own position and volume.
    cSoundBuffer* DuplicateSoundBuffer(cSoundBuffer* pSource);
    void Release(); // closes the output; buffers still alive stay valid and silent

private:
    friend cSoundDevice* DirectSoundCreate();
    static cSoundBuffer* NewBuffer(std::shared_ptr<tVoice> pVoice);
    cSoundDevice() = default;
    ~cSoundDevice() = default;
};

// Opens the output (the SDL audio device, else the null sink), waiting for
// the device at most 250 ms, and not once a close is asked (IsCloseAsked).
// Null only when the tests asked it to fail.
cSoundDevice* DirectSoundCreate();

// The gain of a volume in hundredths of a decibel (0 at -10000 and below).
double VolumeToGain(int32_t nVolume);

// The output, shared by the sound device and anyone else who needs the mixer
// running (music tests); counted, so each Open needs one Close.
void OpenAudioOutput();
void CloseAudioOutput();
int GetAudioOutputRate(); // 0 while closed
bool IsAudioNullSink();   // the open output has no device: the mixer's samples are dropped

// Tests: with offline set, the output opens nothing and the mixer runs only
// through RenderAudio; with fail set, DirectSoundCreate returns null.
void SetAudioOffline(bool bOffline);
void SetAudioCreateFails(bool bFail);
// Renders nFrames of interleaved 16-bit stereo at nRate Hz, exactly as the
// device callback does. Not to be mixed with a running output.
void RenderAudio(int16_t* pOut, int nFrames, int nRate);

} // namespace platform
