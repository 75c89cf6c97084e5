// Scene 3, the challenge mode's course list: numbered stage files in the
// challenge folder, each course starting with its part 1; cleared marks, best
// scores, and the course's ranking on request.
#pragma once
#include <cstdint>
#include <string>

#include "scenes/FrontScene.h"

class cChallengeScene : public cFrontScene {
public:
    enum { STATE_FADEIN = 0, STATE_LIST = 1, STATE_FADEOUT = 2 };
    static constexpr int32_t kListY = 160;
    static constexpr int32_t kRowPitch = 32;

    cChallengeScene();

    void Init() override;
    void FadeIn() override;
    void FadeOut() override;

    void StateList();

    // Courses listed: all of the project's when it opens them all, else those opened so far.
    static int32_t CourseCount();
    // Course n's (from 1) first stage file: the challenge prefix, n in two digits, "-1." and the stage extension.
    static std::string CourseFile(int32_t n);

    int32_t m_nTop = 0;
    int32_t m_nCourses = 0;
    int32_t m_nVisible = 0;

protected:
    void RunState() override;

private:
    void SelectCourse(int32_t n);
    void Recount();
    void DrawChallengePanel();
    void DrawScreen();
};
