// The OGG player, standing in for the external OGG player library: always
// present. A player object plays one tune at a time into the mixer (it adds
// itself as an audio source while it exists); tunes are game paths, read from
// their file as they play and decoded a little ahead of the mixer on a thread
// of the player's own, so memory stays the same whatever the size of the file
// and the audio thread never waits on the disk.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class cVoxPlayer {
public:
    cVoxPlayer();
    ~cVoxPlayer();
    cVoxPlayer(const cVoxPlayer&) = delete;
    cVoxPlayer& operator=(const cVoxPlayer&) = delete;

    // Loads a tune (stopped, at its start). The volume goes back to full and
    // the loop count to 0, so nothing of the last tune carries over. A file
    // that is there but cannot be played (empty, not OGG Vorbis, broken
    // headers) is reported ("Ogg: <name> cannot be played: <why>") and not loaded.
    bool Load(const char* szSjisPath);
    // The same for a file's bytes read already; szName names it in the report line.
    bool LoadBytes(std::vector<uint8_t> vBytes, const char* szName);
    void Play();                   // from where it stands
    void Stop();                   // stops and rewinds
    void Release();                // unloads the tune
    void SetLoop(int nCount);      // plays of the tune after the first
    void SetVolume(float fVolume); // 1.0 = full, linear
    void Delete();                 // deletes the object

    bool IsLoaded() const;
    bool IsPlaying() const;
    float GetVolume() const;

    // Tests and the fuzz entry: waits until the decoder thread has done what
    // there is to do (the ring full, the tune at its end, nothing loaded), so
    // what the mixer renders next does not depend on how fast that thread ran.
    void WaitDecoderIdle() const;

    struct tImpl;

private:
    std::unique_ptr<tImpl> m_p;
};

using tCreateVox = cVoxPlayer* (*)();
struct tVoxModule;
using HVOXMODULE = tVoxModule*;

// Stand for LoadLibraryA, GetProcAddress ("CreateVox") and FreeLibrary.
HVOXMODULE LoadVoxModule();
tCreateVox GetCreateVox(HVOXMODULE hModule);
int FreeVoxModule(HVOXMODULE hModule); // nonzero when a module was freed

// Tests: make the library load fail, as on a machine without it.
void SetVoxMissingForTest(bool bMissing);

} // namespace platform
