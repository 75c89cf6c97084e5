// Key scripts: keys held on given frames, read by the headless runner and by
// the windowed player (TARNWICK_KEYS=FILE) to play without anyone at the keys.
//
// A line is "FROM[-TO] KEY[+KEY...]": the keys are held on frames FROM to TO
// (both included, counted from 0); "#" starts a comment. Keys: LEFT RIGHT UP
// DOWN Z X C V A S SPACE ENTER ESCAPE F1 F2 F3.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class cKeyScript {
public:
    // A file named by the person running the player, not by game data.
    bool LoadFile(const std::string& strPath, std::string& strError);
    bool Parse(const std::string& strText, std::string& strError);

    // Every key the script holds on the frame (others false).
    void HeldAt(int64_t nFrame, std::array<bool, 256>& aHeld) const;
    // The last frame any line holds a key on; -1 for an empty script.
    int64_t LastFrame() const;
    size_t LineCount() const { return m_vLines.size(); }

    // The virtual-key codes a script can name.
    static const std::vector<int>& KeyCodes();

    // Longer scripts are refused: a whole story is a few thousand lines.
    static constexpr size_t kMaxLines = 100000;

private:
    struct tLine {
        int64_t nFrom = 0;
        int64_t nTo = 0;
        std::vector<int> vKeys;
    };
    std::vector<tLine> m_vLines;
};

// The key script the windowed player is to play: the file in TARNWICK_KEYS, "" when unset.
std::string GetKeyScriptPath();

} // namespace platform
