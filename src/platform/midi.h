// MIDI stream output, standing in for the MIDI stream functions on the MIDI
// mapper. A stream plays queued buffers of stream events; its scheduler runs
// on the audio clock (the frames the mixer asks for), and the events go to one
// software synthesiser shared by every stream. Callbacks that the Windows
// functions deliver to a thread arrive through a function, called on the
// audio thread in the middle of the block it renders, under the streams'
// lock: it may stop, queue on and restart its stream, none of which
// allocates (a loop restarted on the frame the tune ends), but must never
// wait for another thread, nor allocate.
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

// A buffer of stream events: {delta ticks, stream id, event} words, long
// messages followed by their bytes padded to 4.
struct MIDIHDR {
    char* lpData;
    uint32_t dwBufferLength;
    uint32_t dwBytesRecorded;
    uintptr_t dwUser;
    uint32_t dwFlags;
    MIDIHDR* lpNext;
    uintptr_t reserved;
    uint32_t dwOffset; // offset of the event that raised the last position callback
    uintptr_t dwReserved[8];
};

constexpr uint32_t MHDR_DONE = 0x1;
constexpr uint32_t MHDR_PREPARED = 0x2;
constexpr uint32_t MHDR_INQUEUE = 0x4;

// Event word: type in the top byte, parameters in the low 24 bits.
constexpr uint32_t MEVT_F_SHORT = 0x00000000;
constexpr uint32_t MEVT_F_LONG = 0x80000000;
constexpr uint32_t MEVT_F_CALLBACK = 0x40000000;
constexpr uint32_t MEVT_SHORTMSG = 0x00;
constexpr uint32_t MEVT_TEMPO = 0x01;
constexpr uint32_t MEVT_NOP = 0x02;
constexpr uint32_t MEVT_LONGMSG = 0x80;

constexpr uint32_t MIDIPROP_SET = 0x80000000;
constexpr uint32_t MIDIPROP_GET = 0x40000000;
constexpr uint32_t MIDIPROP_TIMEDIV = 0x00000001;
constexpr uint32_t MIDIPROP_TEMPO = 0x00000002;

// Messages to the callback.
constexpr uint32_t MM_MOM_OPEN = 0x3C7;
constexpr uint32_t MM_MOM_CLOSE = 0x3C8;
constexpr uint32_t MM_MOM_DONE = 0x3C9;
constexpr uint32_t MM_MOM_POSITIONCB = 0x3CA;

// Results.
using MMRESULT = uint32_t;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_ERROR = 1;
constexpr MMRESULT MMSYSERR_INVALHANDLE = 5;
constexpr MMRESULT MMSYSERR_NOMEM = 7;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;
constexpr MMRESULT MIDIERR_UNPREPARED = 64;
constexpr MMRESULT MIDIERR_STILLPLAYING = 65;

struct tMidiStream;
using HMIDISTRM = tMidiStream*;
// Stands for CALLBACK_THREAD: called on the audio thread (or the caller's
// thread for stop and reset) under the streams' lock; must not block.
using tMidiCallback = std::function<void(uint32_t nMsg, MIDIHDR* pHdr)>;

// The lock every stream function and every callback runs under. A receiver
// that drives its stream from its callback keeps its own state under it too
// (taken before any lock of its own); the thread that holds it may call the
// stream functions.
std::unique_lock<std::recursive_mutex> LockMidiStreams();

// Streams open stopped (paused), at tempo 500000 us per quarter note.
MMRESULT midiStreamOpen(HMIDISTRM* phStream, tMidiCallback callback);
// dwFlags: MIDIPROP_SET | MIDIPROP_TIMEDIV or MIDIPROP_TEMPO; pdwValue points to the value.
MMRESULT midiStreamProperty(HMIDISTRM hStream, uint32_t* pdwValue, uint32_t dwFlags);
MMRESULT midiOutPrepareHeader(HMIDISTRM hStream, MIDIHDR* pHdr);
MMRESULT midiOutUnprepareHeader(HMIDISTRM hStream, MIDIHDR* pHdr);
MMRESULT midiStreamOut(HMIDISTRM hStream, MIDIHDR* pHdr); // at most 64 buffers queued (MMSYSERR_NOMEM)
MMRESULT midiStreamRestart(HMIDISTRM hStream);
MMRESULT midiStreamPause(HMIDISTRM hStream);   // notes off; the position is kept
MMRESULT midiStreamStop(HMIDISTRM hStream);    // notes off; buffers returned done; position 0
MMRESULT midiOutReset(HMIDISTRM hStream);      // as stop
MMRESULT midiStreamClose(HMIDISTRM hStream);   // no callback runs after it returns
// Stands for mciGetErrorStringA.
std::string MidiErrorText(MMRESULT nError);

// The SoundFont is looked for, when the synthesiser is first needed, in this
// order: the setting (SetSoundFontSetting, else the environment variable
// TARNWICK_SOUNDFONT), the first *.sf2 file of the game folder, then the
// system's default-GM.sf2, FluidR3_GM.sf2 and TimGM6mb.sf2. None: one report
// line, and music plays silently (streams still run and call back). It is
// loaded on a thread of its own: the first stream opens at once, and streams
// start to play (their clock to run) once the synthesiser is there.
void SetSoundFontSetting(const std::string& hostPath);
// Tests: the system SoundFont paths tried after the game folder.
void SetSystemSoundFontsForTest(std::vector<std::string> vPaths);
// Tests: every read of a SoundFont's bytes, on the loader thread, before it
// is made (offset and size).
using tSoundFontReadTap = std::function<void(int64_t nAt, int64_t nCount)>;
void SetSoundFontReadTapForTest(tSoundFontReadTap tap);
// Tests: the load in progress gives up at its next read, as at the end of the process.
void CancelSoundFontLoadForTest();
// The SoundFont in use ("" when none, or no stream was opened yet); waits
// for a load in progress.
std::string GetLoadedSoundFont();

// Tests: every event given to the synthesiser, with the audio-clock frame at
// which it was sent (frames counted over all renders since the synthesiser
// was made). Short messages as status | d1 << 8 | d2 << 16; long ones as
// 0xF0 | length << 8.
using tMidiEventTap = std::function<void(uint64_t nFrame, uint32_t dwMessage)>;
void SetMidiEventTap(tMidiEventTap tap);
// The audio clock: frames rendered since the synthesiser was made; inside a
// callback, the frame of the event that raised it.
uint64_t GetMidiClockFrames();
// Inside a callback, the frame at which the block being rendered began: a
// receiver can tell whether it has already acted in this block.
uint64_t GetMidiBlockStart();

// Benches, over every time the synthesiser was made in this process: the
// seconds the stream functions' callers spent on it (the SoundFonts listed)
// and the seconds its loader thread took.
struct tMidiStartTimes {
    double dWaited = 0;
    double dLoading = 0;
};
tMidiStartTimes GetMidiStartTimes();

// Removes the synthesiser from the mixer and frees it (shutdown, tests).
void MidiShutdown();

} // namespace platform
