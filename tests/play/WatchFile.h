// The headless runner's watch file (tarnwick-run --watch), a line a frame
// holding the state as the frame begins. Read here: the frame's number, the
// play state, the hero's position, each character's id, position, facing and
// HP, each shot's position, and the number of effect animations.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace watch_test {

struct tObj {
    int nId = 0;
    double x = 0, y = 0;
    int nFacing = 0, nHp = 0;
};

// One line of the watch file.
struct tWatch {
    int nFrame = -1, nState = -1;
    bool bHero = false;
    double dHeroX = 0, dHeroY = 0;
    std::vector<tObj> vCharas;
    std::vector<tObj> vShots;
    int nEffects = -1; // -1: the line has none
};

inline std::vector<tWatch> ReadWatch(const std::string& strPath)
{
    std::vector<tWatch> v;
    std::ifstream f(strPath);
    std::string strLine;
    while (std::getline(f, strLine)) {
        std::istringstream in(strLine);
        tWatch w;
        std::string strWord;
        in >> w.nFrame;
        while (in >> strWord) {
            if (strWord == "state") {
                in >> w.nState;
            } else if (strWord == "hero") {
                w.bHero = true;
                in >> w.dHeroX >> w.dHeroY;
            } else if (strWord == "chara") {
                tObj o;
                in >> o.nId >> o.x >> o.y >> o.nFacing >> o.nHp;
                w.vCharas.push_back(o);
            } else if (strWord == "shot") {
                tObj o;
                in >> o.x >> o.y;
                w.vShots.push_back(o);
            } else if (strWord == "effects") {
                in >> w.nEffects;
            }
        }
        v.push_back(w);
    }
    return v;
}

} // namespace watch_test
