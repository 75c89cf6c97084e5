// Sources of sound that the audio device's mixer adds into every buffer it
// fills (music players register here; sound effects are the mixer's own voices).
// A source is called on the audio thread and must not block.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Adds nFrames of interleaved stereo at nRate Hz into pMix (32-bit accumulators,
// full scale +-32767), mixing, not overwriting.
using tAudioSource = std::function<void(int32_t* pMix, int nFrames, int nRate)>;

int AddAudioSource(tAudioSource source); // returns an id
// After it returns, the source is not running and will not be called again.
void RemoveAudioSource(int nId);
// Called by the mixer for each buffer.
void MixAudioSources(int32_t* pMix, int nFrames, int nRate);

} // namespace platform
