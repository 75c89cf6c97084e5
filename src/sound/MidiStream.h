// The player's own MIDI player: a standard MIDI file's format-0 image played
// through the MIDI stream functions, two buffers of stream events at a time,
// refilled by a worker thread of its own as playback reaches their ends. The
// end of the tune is met in the stream's callback itself: stop, rewind, and
// restart when it loops, on the frame it ended; once in a rendered block, a
// further end in the same block going to the worker, a block later.
#pragma once
#include "platform/midi.h"
#include "sound/Smf.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class cMidiStream : public cSmfFile {
public:
    static constexpr uint8_t kBufferCount = 2;
    static constexpr uint32_t kBufferSize = 24000;
    enum { STATE_STOPPED = 0, STATE_PLAYING = 1, STATE_PAUSED = 2 };

    explicit cMidiStream(const char* szFileName);
    // Stops and joins the worker before the stream and its buffers go.
    ~cMidiStream() override;

    void Resume(int bLoop);
    void Halt(int bPause);

    int GetState();
    // Tests: waits until the worker has handled every message posted so far.
    void WaitWorkerIdle();

    // Converts the image's events from nPos into the header's buffer; returns
    // the image bytes consumed. dwCarry holds the delta of skipped meta events
    // until an event is written.
    static uint32_t BuildEvents(const uint8_t* pImage, uint32_t nEnd, uint32_t nPos, platform::MIDIHDR& hdr,
                                uint32_t& dwCarry);
    // Every event of the image fits an empty buffer.
    static bool CheckEvents(const std::vector<uint8_t>& vImage);

private:
    void Open();
    void Fill();
    void ResumeLocked(int bLoop);
    void HaltLocked(int bPause);
    void EndOfTrack();
    void OnCallback(uint32_t nMsg, platform::MIDIHDR* pHdr);
    void MidiWorker();
    void LogError(const char* szWhat, platform::MMRESULT nResult);
    uint32_t ImageEnd() const { return uint32_t(m_vImage.size()); }

    int m_nCurrent = 0;
    platform::HMIDISTRM m_hStream = nullptr;
    std::vector<platform::MIDIHDR> m_vHeaders;
    std::vector<std::vector<char>> m_vBuffers;
    uint8_t m_nBufferCount = kBufferCount;
    uint32_t m_nBufferSize = kBufferSize;
    uint32_t m_nReadPos = kImageHeader;
    uint32_t m_dwCarry = 0;
    int m_nState = STATE_STOPPED;
    int m_bLoop = 0;
    uint64_t m_qwLastEndBlock = UINT64_MAX; // the block (its first frame) of the last restart in the callback

    // The window thread, the worker and the audio thread's callback all drive
    // the player, each under the streams' lock (platform::LockMidiStreams).
    // A stop makes callbacks that were already on their way stale.
    std::atomic<uint32_t> m_nEpoch{0};

    // What the callback leaves the worker, kept as counts so that posting
    // never allocates: refills and an end of the latest epoch posted (older
    // ones are stale by then). The worker refills before it ends the tune, as
    // the buffers played in that order.
    std::thread m_Worker;
    std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    uint32_t m_nPostEpoch = 0;
    uint32_t m_nRefills = 0;
    bool m_bEndPosted = false;
    bool m_bQuit = false;
    bool m_bWorkerBusy = false;
};
