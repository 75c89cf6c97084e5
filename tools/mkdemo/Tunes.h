// The demo's music: three short looping tunes written as standard MIDI files
// (format 1: a tempo track, then one track per instrument), for the player's
// own MIDI stream player.
#pragma once
#include <cstdint>
#include <vector>

constexpr int kTuneDivision = 480; // ticks per quarter note
constexpr int kTuneBars = 8;       // every tune is 8 bars of 4/4, then loops

enum eTune : int { kTuneTitle, kTuneWorldMap, kTuneStage, kTuneCount };
constexpr const char* const kTuneFiles[kTuneCount] = {"bgm\\Title.mid", "bgm\\WorldMap.mid", "bgm\\Stage.mid"};
constexpr const char* const kTuneNames[kTuneCount] = {"Title", "World map", "Stage"};

// Every tune; false when a file cannot be written (named on stderr).
bool WriteTunes();

// The file image of one tune.
std::vector<uint8_t> ComposeTune(int nTune);
