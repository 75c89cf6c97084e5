// The OGG player, standing in for the external OGG player library: always
// present. A player object plays one tune at a time into the mixer (it adds
// itself as an audio source while it exists); tunes are game paths, read whole
// into memory and decoded on the audio thread.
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
