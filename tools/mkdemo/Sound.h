// The demo's sound effects, synthesised: the 17 system sounds in the order
// of the sound table (0 cursor move to 16 results registered) and a few user
// sounds for the stages, each a short PCM WAVE of 8 bits, mono, 22,050 Hz
// (the format the player opens its sound device with).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kDemoSoundRate = 22050;

// File names as the records store them.
constexpr const char* const kSystemSoundFiles[17] = {
    "wave\\Cursor.wav",   "wave\\Decide.wav",   "wave\\Cancel.wav", "wave\\Buzzer.wav", "wave\\Pause.wav",
    "wave\\Save.wav",     "wave\\Genre.wav",    "wave\\Hit.wav",    "wave\\Miss.wav",   "wave\\Defeat.wav",
    "wave\\Spring.wav",   "wave\\MsgOpen.wav",  "wave\\MsgClose.wav", "wave\\TimeWarn.wav", "wave\\Clear.wav",
    "wave\\ExtraLife.wav", "wave\\Register.wav",
};
enum eUserSound : int { kSoundJump, kSoundShot, kSoundCoin, kSoundPowerUp, kSoundExplode, kUserSoundCount };
constexpr const char* const kUserSoundFiles[kUserSoundCount] = {
    "wave\\Jump.wav", "wave\\Shot.wav", "wave\\Coin.wav", "wave\\PowerUp.wav", "wave\\Explode.wav",
};

// Every sound; false when a file cannot be written (named on stderr).
bool WriteSounds();

// The samples of system sound n (0-16) or user sound 17 + k, unsigned 8-bit.
std::vector<uint8_t> SynthSound(int n);
// A RIFF WAVE file of 8-bit mono PCM samples.
std::vector<uint8_t> EncodeWave(const std::vector<uint8_t>& vSamples, int nRate);
