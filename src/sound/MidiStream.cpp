#include "sound/MidiStream.h"

#include "base/Log.h"

#include <cstring>

using namespace platform;

namespace {

constexpr uint32_t kEndOfTrackEvent = 0x2FFF; // the short message FF 2F 00

void PutWord(uint8_t* p, uint32_t dw) { std::memcpy(p, &dw, 4); }
uint32_t GetWord(const uint8_t* p)
{
    uint32_t dw;
    std::memcpy(&dw, p, 4);
    return dw;
}

// Bytes of a long message's stream event: the words, the status and its bytes made up to a multiple of 4.
uint64_t LongEventSize(uint32_t nLen) { return 12 + ((uint64_t(nLen) + 1 + 3) & ~uint64_t(3)); }

} // namespace

cMidiStream::cMidiStream(const char* szFileName) : cSmfFile(szFileName)
{
    if (HasImage() && !CheckEvents(m_vImage)) {
        // イベントが大きすぎる: a system-exclusive message larger than a buffer would never be sent
        LogReport("Midi %s Init \x83\x43\x83\x78\x83\x93\x83\x67\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac\x82\xe9", Name().c_str());
        m_vImage.clear();
    }
    if (HasImage()) Open();
}

cMidiStream::~cMidiStream()
{
    if (!HasImage()) return;
    {
        std::lock_guard lock(m_queueMutex);
        m_bQuit = true;
    }
    m_queueCv.notify_all();
    if (m_Worker.joinable()) m_Worker.join();
    // Held to the close: a loop's restart on the audio thread cannot queue a buffer in between.
    auto lock = LockMidiStreams();
    LogError("Reset", midiOutReset(m_hStream));
    for (MIDIHDR& hdr : m_vHeaders) LogError("Unprepare", midiOutUnprepareHeader(m_hStream, &hdr));
    LogError("Close", midiStreamClose(m_hStream));
    // No callback runs after the close: the buffers and the queue may go.
}

void cMidiStream::LogError(const char* szWhat, MMRESULT nResult)
{
    if (nResult == MMSYSERR_NOERROR) return;
    LogBoth("Midi %s %s %s", Name().c_str(), szWhat, MidiErrorText(nResult).c_str());
}

void cMidiStream::Open()
{
    m_nCurrent = 0;
    m_nBufferCount = kBufferCount;
    m_nBufferSize = kBufferSize;
    m_vHeaders.assign(m_nBufferCount, MIDIHDR{});
    m_vBuffers.assign(m_nBufferCount, std::vector<char>(m_nBufferSize));
    for (uint8_t i = 0; i < m_nBufferCount; ++i) {
        m_vHeaders[i].lpData = m_vBuffers[i].data();
        m_vHeaders[i].dwBufferLength = m_nBufferSize;
        m_vHeaders[i].dwUser = i;
    }
    // The queue exists before the worker does, so nothing posted to it is lost.
    m_Worker = std::thread([this] { MidiWorker(); });

    MMRESULT r = midiStreamOpen(&m_hStream, [this](uint32_t nMsg, MIDIHDR* pHdr) { OnCallback(nMsg, pHdr); });
    LogError("Open", r);
    uint32_t dwDivision = uint32_t(m_vImage[12]) << 8 | m_vImage[13];
    LogError("Property", midiStreamProperty(m_hStream, &dwDivision, MIDIPROP_SET | MIDIPROP_TIMEDIV));

    auto lock = LockMidiStreams(); // not held while the stream opens: the device may be made then
    m_nReadPos = kImageHeader;
    m_dwCarry = 0;
    m_nState = STATE_STOPPED;
    Fill();
}

// Runs on the audio thread (or inside a stop) under the streams' lock, which
// guards the player too, and allocates nothing. The end of the tune is handled
// here, in the block being rendered, so that a loop starts again on the very
// frame the tune ended; through the worker it would start a block later. A
// tune that lasts a frame or none at all would otherwise start again here on
// every frame of the block: one restart a block is done here, a further end
// in the same block goes to the worker. Refills go to the worker.
void cMidiStream::OnCallback(uint32_t nMsg, MIDIHDR* pHdr)
{
    if (nMsg != MM_MOM_POSITIONCB || !pHdr) return;
    uint32_t dwEvent = 0;
    if (pHdr->dwOffset + 12 <= pHdr->dwBytesRecorded)
        dwEvent = GetWord(reinterpret_cast<const uint8_t*>(pHdr->lpData) + pHdr->dwOffset + 8);
    bool bEnd = (dwEvent & 0xFFFFFF) == kEndOfTrackEvent;
    if (bEnd) {
        uint64_t qwBlock = GetMidiBlockStart();
        if (qwBlock != m_qwLastEndBlock) {
            m_qwLastEndBlock = qwBlock;
            EndOfTrack();
            return;
        }
    }
    {
        std::lock_guard lock(m_queueMutex);
        uint32_t nEpoch = m_nEpoch.load();
        if (nEpoch != m_nPostEpoch) { // what was left for an earlier epoch is stale
            m_nPostEpoch = nEpoch;
            m_nRefills = 0;
            m_bEndPosted = false;
        }
        if (bEnd) m_bEndPosted = true;
        else ++m_nRefills;
    }
    m_queueCv.notify_all();
}

void cMidiStream::MidiWorker()
{
    for (;;) {
        uint32_t nEpoch, nRefills;
        bool bEnd;
        {
            std::unique_lock lock(m_queueMutex);
            m_queueCv.wait(lock, [this] { return m_bQuit || m_nRefills > 0 || m_bEndPosted; });
            if (m_bQuit) break;
            nEpoch = m_nPostEpoch;
            nRefills = m_nRefills;
            bEnd = m_bEndPosted;
            m_nRefills = 0;
            m_bEndPosted = false;
            m_bWorkerBusy = true;
        }
        {
            auto lock = LockMidiStreams();
            if (nEpoch == m_nEpoch.load()) {
                for (uint32_t i = 0; i < nRefills && m_nReadPos < ImageEnd(); ++i) Fill();
                if (bEnd) EndOfTrack();
            }
        }
        {
            std::lock_guard lock(m_queueMutex);
            m_bWorkerBusy = false;
        }
        m_queueCv.notify_all();
    }
    std::lock_guard lock(m_queueMutex);
    m_bWorkerBusy = false;
    m_queueCv.notify_all();
}

// Stop, rewind, and start again when it loops. The end of a tune that was
// paused meanwhile only rewinds it.
void cMidiStream::EndOfTrack()
{
    bool bWasPlaying = m_nState == STATE_PLAYING;
    HaltLocked(0);
    if (m_bLoop && bWasPlaying) ResumeLocked(m_bLoop);
}

void cMidiStream::WaitWorkerIdle()
{
    if (!HasImage()) return;
    std::unique_lock lock(m_queueMutex);
    m_queueCv.wait(lock, [this] { return (m_bQuit || (m_nRefills == 0 && !m_bEndPosted)) && !m_bWorkerBusy; });
}

int cMidiStream::GetState()
{
    auto lock = LockMidiStreams();
    return m_nState;
}

void cMidiStream::Fill()
{
    if (m_nReadPos >= ImageEnd()) return;
    MIDIHDR& hdr = m_vHeaders[size_t(m_nCurrent)];
    if (hdr.dwFlags & MHDR_INQUEUE) return;
    m_nReadPos += BuildEvents(m_vImage.data(), ImageEnd(), m_nReadPos, hdr, m_dwCarry);
    LogError("Prepare", midiOutPrepareHeader(m_hStream, &hdr));
    LogError("Out", midiStreamOut(m_hStream, &hdr));
    m_nCurrent = (m_nCurrent + 1) % m_nBufferCount;
}

void cMidiStream::Resume(int bLoop)
{
    if (!HasImage()) return;
    auto lock = LockMidiStreams();
    ResumeLocked(bLoop);
}

void cMidiStream::ResumeLocked(int bLoop)
{
    m_bLoop = bLoop;
    if (m_nState == STATE_PLAYING) return;
    LogError("Restart", midiStreamRestart(m_hStream));
    bool bWasPaused = m_nState == STATE_PAUSED;
    m_nState = STATE_PLAYING;
    if (bWasPaused) return;
    if (m_nReadPos < ImageEnd()) Fill(); // both buffers queued
}

void cMidiStream::Halt(int bPause)
{
    if (!HasImage()) return;
    auto lock = LockMidiStreams();
    HaltLocked(bPause);
}

void cMidiStream::HaltLocked(int bPause)
{
    if (bPause) {
        if (m_nState != STATE_PLAYING) return;
        LogError("Pause", midiStreamPause(m_hStream));
        m_nState = STATE_PAUSED;
        return;
    }
    LogError("Stop", midiStreamStop(m_hStream));
    ++m_nEpoch;
    m_nState = STATE_STOPPED;
    m_nReadPos = kImageHeader;
    m_dwCarry = 0;
    Fill();
}

uint32_t cMidiStream::BuildEvents(const uint8_t* pImage, uint32_t nEnd, uint32_t nPos, MIDIHDR& hdr, uint32_t& dwCarry)
{
    auto* pBuf = reinterpret_cast<uint8_t*>(hdr.lpData);
    uint32_t nCap = hdr.dwBufferLength;
    std::memset(pBuf, 0, nCap);
    uint32_t nOut = 0;
    int64_t nLast = -1; // offset of the last event written
    uint32_t p = nPos;
    auto callbackOnLast = [&] {
        if (nLast >= 0) PutWord(pBuf + nLast + 8, GetWord(pBuf + nLast + 8) | MEVT_F_CALLBACK);
    };
    auto write = [&](uint32_t dwDelta, uint32_t dwEvent) {
        PutWord(pBuf + nOut, dwDelta);
        PutWord(pBuf + nOut + 4, 0);
        PutWord(pBuf + nOut + 8, dwEvent);
        nLast = nOut;
        nOut += 12;
        dwCarry = 0;
    };
    while (p < nEnd) {
        uint32_t dwDelta;
        int n = ReadVarLen(pImage + p, nEnd - p, dwDelta);
        uint32_t q = p + uint32_t(n);
        if (n == 0 || q >= nEnd) {
            p = nEnd;
            break;
        }
        uint32_t dwTotal = dwCarry + dwDelta;
        uint8_t nStatus = pImage[q];
        uint32_t nLeft = nEnd - q - 1; // bytes after the status
        if (nStatus == 0xFF) {
            if (nLeft >= 2 && pImage[q + 1] == 0x2F && pImage[q + 2] == 0x00) {
                if (nCap - nOut >= 12) {
                    write(dwTotal, MEVT_F_CALLBACK | kEndOfTrackEvent);
                    p = q + 3;
                } else {
                    callbackOnLast(); // the end of track comes with the next fill
                }
                break;
            }
            // A tempo event whose length is not 3 is skipped like other meta events.
            if (nLeft >= 5 && pImage[q + 1] == 0x51 && pImage[q + 2] == 0x03) {
                if (nCap - nOut < 12) {
                    callbackOnLast();
                    break;
                }
                write(dwTotal, MEVT_TEMPO << 24 | uint32_t(pImage[q + 3]) << 16 | uint32_t(pImage[q + 4]) << 8 | pImage[q + 5]);
                p = q + 6;
                continue;
            }
            uint32_t dwLen;
            int nLen = nLeft >= 1 ? ReadVarLen(pImage + q + 2, nLeft - 1, dwLen) : 0;
            if (nLen == 0 || dwLen > nLeft - 1 - uint32_t(nLen)) {
                p = nEnd;
                break;
            }
            dwCarry = dwTotal; // no event: its time goes to the next one written
            p = q + 2 + uint32_t(nLen) + dwLen;
        } else if (nStatus == 0xF0 || nStatus == 0xF7) {
            uint32_t dwLen;
            int nLen = ReadVarLen(pImage + q + 1, nLeft, dwLen);
            if (nLen == 0 || dwLen > nLeft - uint32_t(nLen)) {
                p = nEnd;
                break;
            }
            uint64_t nSize = LongEventSize(dwLen);
            if (nSize > nCap - nOut) {
                callbackOnLast();
                break;
            }
            uint32_t nAt = nOut;
            write(dwTotal, MEVT_LONGMSG << 24 | (dwLen + 1));
            pBuf[nAt + 12] = nStatus;
            std::memcpy(pBuf + nAt + 13, pImage + q + 1 + nLen, dwLen);
            nOut = nAt + uint32_t(nSize);
            p = q + 1 + uint32_t(nLen) + dwLen;
        } else {
            uint32_t nData = (nStatus >= 0xC0 && nStatus <= 0xDF) ? 1 : 2;
            if (nData > nLeft) {
                p = nEnd;
                break;
            }
            if (nCap - nOut < 12) {
                callbackOnLast();
                break;
            }
            uint32_t dwEvent = nStatus | uint32_t(pImage[q + 1]) << 8;
            if (nData == 2) dwEvent |= uint32_t(pImage[q + 2]) << 16;
            write(dwTotal, dwEvent);
            p = q + 1 + nData;
        }
    }
    hdr.dwFlags = 0;
    hdr.dwOffset = 0;
    hdr.reserved = 0;
    std::memset(hdr.dwReserved, 0, sizeof hdr.dwReserved);
    hdr.lpNext = nullptr;
    hdr.dwBytesRecorded = nOut;
    return p - nPos;
}

bool cMidiStream::CheckEvents(const std::vector<uint8_t>& vImage)
{
    size_t nEnd = vImage.size();
    size_t p = kImageHeader;
    const uint8_t* pImage = vImage.data();
    while (p < nEnd) {
        uint32_t dwDelta;
        int n = ReadVarLen(pImage + p, nEnd - p, dwDelta);
        if (n == 0 || p + size_t(n) >= nEnd) return false;
        p += size_t(n);
        uint8_t nStatus = pImage[p++];
        size_t nLeft = nEnd - p;
        uint32_t dwLen;
        if (nStatus == 0xFF) {
            int nLen = nLeft >= 1 ? ReadVarLen(pImage + p + 1, nLeft - 1, dwLen) : 0;
            if (nLen == 0 || dwLen > nLeft - 1 - size_t(nLen)) return false;
            p += 1 + size_t(nLen) + dwLen;
        } else if (nStatus == 0xF0 || nStatus == 0xF7) {
            int nLen = ReadVarLen(pImage + p, nLeft, dwLen);
            if (nLen == 0 || dwLen > nLeft - size_t(nLen) || LongEventSize(dwLen) > kBufferSize) return false;
            p += size_t(nLen) + dwLen;
        } else {
            size_t nData = (nStatus >= 0xC0 && nStatus <= 0xDF) ? 1 : 2;
            if (nData > nLeft) return false;
            p += nData;
        }
    }
    return true;
}
