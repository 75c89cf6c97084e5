// The character sheets: one row of 32 x 32 frames per character, every one
// facing left (the player mirrors each cell for facing right).
#include "Art.h"

#include "ArtShared.h"
#include "Canvas.h"
#include "Palette.h"

#include <cmath>
#include <cstdio>

namespace {

// What one frame of a character row shows.
struct tPose {
    int nBob = 0;              // body lowered by this many dots
    int nFrontLeg = 0, nBackLeg = 0;  // feet moved sideways
    int nFrontLift = 0, nBackLift = 0; // feet raised
    int nArm = 0;              // 0 down, 1 forward, 2 up, 3 back
    int nEyes = 0;             // 0 open, 1 shut, 2 crossed out
    int nPhase = 0;            // free running 0-3 for wings, flags, waves
    bool bDown = false;        // lying defeated
    bool bHurt = false;
    bool bAttack = false;
};

tPose PoseOf(int nCell)
{
    tPose p;
    switch (nCell) {
    case kCellStand + 1: p.nBob = 1; break;
    case kCellWalk: p.nFrontLeg = -3; p.nBackLeg = 3; p.nArm = 3; p.nPhase = 0; break;
    case kCellWalk + 1: p.nBob = 1; p.nBackLift = 2; p.nPhase = 1; break;
    case kCellWalk + 2: p.nFrontLeg = 3; p.nBackLeg = -3; p.nArm = 1; p.nPhase = 2; break;
    case kCellWalk + 3: p.nBob = 1; p.nFrontLift = 2; p.nPhase = 3; break;
    case kCellJump:
        p.nFrontLift = 4; p.nFrontLeg = -2; p.nBackLift = 1; p.nBackLeg = 2; p.nArm = 2; p.nPhase = 1;
        break;
    case kCellFall: p.nFrontLeg = -2; p.nBackLeg = 3; p.nArm = 2; p.nPhase = 3; break;
    case kCellAttack: p.nArm = 3; p.bAttack = true; break;
    case kCellAttack + 1: p.nArm = 1; p.nFrontLeg = -2; p.bAttack = true; p.nPhase = 2; break;
    case kCellHurt: p.nEyes = 1; p.bHurt = true; p.nArm = 2; p.nBackLeg = 2; break;
    case kCellDown: p.nEyes = 2; p.bDown = true; break;
    default:
        if (nCell >= kCellExtra) {
            p.nPhase = nCell - kCellExtra;
            p.nBob = p.nPhase & 1;
            p.nArm = p.nPhase & 1 ? 2 : 1;
        }
        break;
    }
    return p;
}

// A round eye looking left: white, a dark pupil on its left side.
void Eye(cPen& pen, int x, int y, int nEyes, int w = 3, int h = 4)
{
    if (nEyes == 1) { // shut: a short dash
        pen.Rect(x, y + h / 2, w, 1, kInk);
        return;
    }
    if (nEyes == 2) { // crossed out
        pen.Line(x, y, x + w - 1, y + w - 1, kInk);
        pen.Line(x, y + w - 1, x + w - 1, y, kInk);
        return;
    }
    pen.Rect(x, y, w, h, kWhite);
    pen.Rect(x, y + 1, (w + 1) / 2, h - 1, kInk);
}

void Hero(cPen& pen, const tPose& p)
{
    const uint8_t skin = Pal(kSkin, 10), skinDark = Pal(kSkin, 7);
    const uint8_t tunic = Pal(kBlue, 9), tunicDark = Pal(kBlue, 6);
    const uint8_t cap = Pal(kRed, 9), capDark = Pal(kRed, 6);
    const uint8_t hair = Pal(kBrown, 7), boot = Pal(kBrown, 4), trousers = Pal(kStone, 6);
    if (p.bDown) {
        // On its back, feet to the right.
        pen.Round(10, 21, 12, 7, 3, tunic);
        pen.Rect(21, 23, 7, 3, trousers);
        pen.Rect(27, 20, 3, 5, boot);
        pen.Ellipse(8, 22, 6, 5.5, skin);
        pen.Ellipse(6, 18, 6, 3, cap);
        pen.Ellipse(21, 19, 2.5, 2.5, skin);
        pen.Outline(kInk);
        Eye(pen, 5, 21, 2, 3, 3);
        return;
    }
    const int b = p.nBob + (p.bHurt ? 1 : 0);
    const int lean = p.bHurt ? 2 : 0;
    // Legs: the back one first, in shade.
    pen.Rect(16 + p.nBackLeg, 23, 3, 5 - p.nBackLift, trousers);
    pen.Round(14 + p.nBackLeg, 27 - p.nBackLift, 6, 4, 1, Pal(kBrown, 3));
    pen.Rect(12 + p.nFrontLeg, 23, 3, 5 - p.nFrontLift, Pal(kStone, 8));
    pen.Round(10 + p.nFrontLeg, 27 - p.nFrontLift, 6, 4, 1, boot);
    // Arm behind the body when it swings back.
    if (p.nArm == 3) {
        pen.Thick(18 + lean, 17 + b, 21 + lean, 21 + b, 3, tunicDark);
        pen.Ellipse(21.5 + lean, 21.5 + b, 2, 2, skinDark);
    }
    // Tunic with a belt.
    pen.Round(10 + lean, 15 + b, 11, 10, 3, tunic);
    pen.Rect(17 + lean, 16 + b, 3, 8, tunicDark);
    pen.Rect(10 + lean, 21 + b, 11, 2, Pal(kBrown, 5));
    pen.Px(13 + lean, 21 + b, Pal(kGold, 11));
    // Head: hair at the back, the face, the cap with its brim to the front.
    pen.Ellipse(18.5 + lean, 9.5 + b, 4.5, 5, hair);
    pen.Ellipse(14 + lean, 10 + b, 5.5, 5.5, skin);
    pen.Ellipse(15.5 + lean, 5.5 + b, 7, 3.5, cap);
    pen.Rect(6 + lean, 7 + b, 8, 2, capDark);
    pen.Rect(9 + lean, 4 + b, 2, 2, Pal(kRed, 12));
    pen.Rect(21 + lean, 3 + b, 3, 2, Pal(kGold, 10)); // a feather
    // Front arm.
    if (p.nArm == 0) {
        pen.Thick(13 + lean, 17 + b, 12 + lean, 21 + b, 3, tunic);
        pen.Ellipse(12 + lean, 22 + b, 2, 2, skin);
    } else if (p.nArm == 1) {
        pen.Thick(13 + lean, 17 + b, 7 + lean, 18 + b, 3, tunic);
        pen.Ellipse(5.5 + lean, 18 + b, 2.2, 2.2, skin);
    } else if (p.nArm == 2) {
        pen.Thick(13 + lean, 17 + b, 9 + lean, 12 + b, 3, tunic);
        pen.Ellipse(8.5 + lean, 11 + b, 2, 2, skin);
    }
    pen.Outline(kInk);
    // Face details after the outline: they lie inside the head.
    Eye(pen, 10 + lean, 9 + b, p.nEyes, 2, 3);
    pen.Px(10 + lean, 13 + b, Pal(kRed, 7));
    pen.Px(16 + lean, 12 + b, Pal(kRed, 11)); // cheek
    if (p.bAttack && p.nArm == 1) { // a little spark at the hand
        pen.Px(2, 16, Pal(kGold, 13));
        pen.Px(2, 20, Pal(kGold, 13));
        pen.Px(1, 18, Pal(kGold, 15));
    }
}

void Slime(cPen& pen, const tPose& p)
{
    const uint8_t body = Pal(kGreen, 9), dark = Pal(kGreen, 6), light = Pal(kGreen, 13);
    if (p.bDown) {
        pen.Ellipse(16, 27, 13, 3.5, dark);
        pen.Outline(kInk);
        Eye(pen, 9, 25, 2, 3, 3);
        Eye(pen, 15, 25, 2, 3, 3);
        return;
    }
    // Squash and stretch around a fixed foot line at y 30.
    static const double kRx[4] = {11, 12.5, 10, 12.5};
    static const double kRy[4] = {8, 7, 9.5, 7};
    double rx = kRx[p.nPhase & 3], ry = kRy[p.nPhase & 3];
    double lift = 0;
    if (p.nFrontLift >= 4) { rx = 8.5; ry = 11; lift = 2; }
    if (p.bHurt) { rx = 13; ry = 6; }
    if (p.nBob && p.nPhase == 0) ry -= 0.5;
    double cy = 30.5 - ry - lift;
    pen.Ellipse(16, cy, rx, ry, body);
    pen.Ellipse(18, cy + ry * 0.35, rx * 0.8, ry * 0.55, dark);
    pen.Ellipse(16, cy, rx - 1.5, ry - 1.5, body);
    pen.Ellipse(11, cy - ry * 0.5, 2.5, 1.5, light);
    pen.Outline(kInk);
    int ey = int(cy - ry * 0.25) - 1;
    Eye(pen, 8, ey, p.nEyes, 3, 4);
    Eye(pen, 14, ey, p.nEyes, 3, 4);
    if (p.bAttack) pen.Rect(9, ey + 5, 6, 1, Pal(kRed, 5));
}

void Frog(cPen& pen, const tPose& p)
{
    const uint8_t body = Pal(kLime, 8), dark = Pal(kGreen, 6), belly = Pal(kLime, 13);
    if (p.bDown) {
        pen.Ellipse(16, 25, 12, 5, body);
        pen.Ellipse(16, 23, 8, 3, belly);
        pen.Outline(kInk);
        Eye(pen, 8, 22, 2, 3, 3);
        return;
    }
    bool bAir = p.nFrontLift >= 4 || p.nArm == 2;
    int up = bAir ? 6 : p.nBob;
    // Hind legs: folded on the ground, stretched in the air.
    if (bAir) {
        pen.Thick(20, 22 - up, 28, 29, 3.5, dark);
        pen.Thick(12, 23 - up, 7, 29, 3, dark);
    } else {
        pen.Ellipse(22, 27, 6, 3.5, dark);
        pen.Ellipse(9, 28.5, 4, 2, dark);
    }
    pen.Ellipse(16, 22 - up, 10, 7, body);
    pen.Ellipse(14, 24 - up, 6, 4, belly);
    // Eyes on top of the head.
    pen.Ellipse(10, 15 - up, 3.5, 3.5, body);
    pen.Ellipse(17, 15 - up, 3.5, 3.5, body);
    pen.Outline(kInk);
    Eye(pen, 8, 13 - up, p.nEyes, 3, 4);
    Eye(pen, 15, 13 - up, p.nEyes, 3, 4);
    pen.Line(7, 21 - up, 12, 22 - up, kInk); // mouth
    if (p.bAttack) { // tongue
        pen.Rect(1, 21 - up, 7, 2, Pal(kPink, 9));
        pen.Px(1, 20 - up, Pal(kPink, 9));
    }
}

void Cannon(cPen& pen, const tPose& p)
{
    const uint8_t metal = Pal(kStone, 7), dark = Pal(kStone, 4), light = Pal(kStone, 12);
    int recoil = p.bAttack && p.nArm == 1 ? 2 : 0;
    if (p.bDown) {
        pen.Round(4, 22, 24, 9, 3, dark);
        pen.Round(8, 18, 14, 6, 2, metal);
        pen.Outline(kInk);
        return;
    }
    // Barrel pointing left over a stout base.
    pen.Round(3 + recoil, 9, 20, 10, 4, metal);
    pen.Rect(5 + recoil, 10, 16, 2, light);
    pen.Round(1 + recoil, 8, 5, 12, 2, dark); // muzzle ring
    pen.Round(8, 17, 18, 12, 4, Pal(kRed, 7));
    pen.Rect(8, 24, 18, 2, Pal(kRed, 5));
    pen.Ellipse(16, 28, 4, 3, dark); // wheel
    pen.Ellipse(25, 28, 3, 2.5, dark);
    pen.Outline(kInk);
    pen.Rect(2 + recoil, 11, 2, 6, kInk); // the bore
    Eye(pen, 12, 19, p.nEyes, 3, 3);
    Eye(pen, 17, 19, p.nEyes, 3, 3);
    pen.Line(11, 18, 14, 19, kInk); // a stern brow
    if (p.bAttack && p.nArm == 1) {
        pen.Ellipse(1.5, 14, 2, 4, Pal(kOrange, 11));
        pen.Px(0, 14, Pal(kGold, 15));
    }
    if (p.bHurt) pen.Recolour(Pal(kRed, 7), Pal(kRed, 11));
}

void Bat(cPen& pen, const tPose& p)
{
    const uint8_t body = Pal(kPurple, 8), wing = Pal(kPurple, 5), belly = Pal(kPurple, 12);
    if (p.bDown) {
        pen.Ellipse(16, 26, 6, 5, body);
        pen.Poly({{10, 26}, {2, 30}, {9, 30}}, wing);
        pen.Poly({{22, 26}, {30, 30}, {23, 30}}, wing);
        pen.Outline(kInk);
        Eye(pen, 12, 24, 2, 3, 3);
        return;
    }
    // Wings beat through four positions: up, level, down, level.
    static const int kTip[4] = {-9, -2, 6, -2};
    int t = kTip[p.nPhase & 3];
    double cy = 15 + (p.nPhase == 2 ? 1 : 0);
    pen.Poly({{11, cy - 2}, {1, cy + t}, {4, cy + t + 5}, {8, cy + 3}, {11, cy + 4}}, wing);
    pen.Poly({{21, cy - 2}, {31, cy + t}, {28, cy + t + 5}, {24, cy + 3}, {21, cy + 4}}, wing);
    pen.Poly({{11, double(cy - 5)}, {12, double(cy - 10)}, {15, double(cy - 6)}}, body); // ears
    pen.Poly({{17, double(cy - 6)}, {20, double(cy - 10)}, {21, double(cy - 5)}}, body);
    pen.Ellipse(16, cy, 6.5, 6.5, body);
    pen.Ellipse(16, cy + 3, 3.5, 3, belly);
    pen.Outline(kInk);
    Eye(pen, 11, cy - 3, p.nEyes, 3, 3);
    Eye(pen, 16, cy - 3, p.nEyes, 3, 3);
    pen.Px(13, cy + 2, kWhite); // fangs
    pen.Px(16, cy + 2, kWhite);
}

void Mushroom(cPen& pen, const tPose& p)
{
    const uint8_t cap = Pal(kRed, 8), capDark = Pal(kRed, 5), stem = Pal(kSkin, 12), spot = Pal(kSkin, 15);
    if (p.bDown) {
        pen.Ellipse(16, 27, 13, 4, cap);
        pen.Outline(kInk);
        return;
    }
    int b = p.nBob;
    pen.Round(9 + p.nFrontLeg / 2, 27, 6, 4, 2, Pal(kBrown, 5)); // feet
    pen.Round(17 + p.nBackLeg / 2, 27 - p.nBackLift, 6, 4, 2, Pal(kBrown, 4));
    pen.Round(9, 17 + b, 14, 11, 4, stem);
    pen.Ellipse(16, 13 + b, 13, 9, cap);
    pen.Rect(4, 15 + b, 25, 3, capDark);
    pen.Ellipse(16, 12 + b, 11, 7, cap);
    pen.Ellipse(11, 9 + b, 3, 2.5, spot);
    pen.Ellipse(20, 8 + b, 2.5, 2, spot);
    pen.Ellipse(24, 13 + b, 2, 1.5, spot);
    pen.Outline(kInk);
    Eye(pen, 10, 20 + b, p.nEyes, 2, 4);
    Eye(pen, 15, 20 + b, p.nEyes, 2, 4);
    if (p.bHurt) pen.Recolour(cap, Pal(kRed, 12));
}

void Ghost(cPen& pen, const tPose& p)
{
    const uint8_t body = Pal(kStone, 14), shade = Pal(kStone, 11);
    int b = (p.nPhase & 1) ? 1 : (p.nPhase == 2 ? 2 : 0);
    if (p.bDown) {
        pen.Ellipse(16, 26, 10, 4, shade);
        pen.Outline(kInk);
        return;
    }
    pen.Ellipse(16, 13 + b, 10, 10, body);
    pen.Rect(6, 13 + b, 21, 10, body);
    // A wavy hem that moves with the phase.
    for (int i = 0; i < 4; ++i) {
        double x = 8.5 + i * 5 + ((p.nPhase & 1) ? 1.5 : 0);
        pen.Ellipse(x, 23 + b, 2.8, 3, body);
    }
    pen.Rect(19, 8 + b, 6, 14, shade);
    pen.Ellipse(16, 13 + b, 8, 9, body);
    pen.Outline(kInk);
    Eye(pen, 10, 10 + b, p.nEyes, 3, 5);
    Eye(pen, 16, 10 + b, p.nEyes, 3, 5);
    pen.Ellipse(12.5, 18 + b, 2, 1.5, p.bAttack ? kInk : Pal(kPink, 11));
}

void Spiky(cPen& pen, const tPose& p)
{
    const uint8_t body = Pal(kOrange, 8), spike = Pal(kGold, 13), dark = Pal(kOrange, 5);
    int b = p.nBob;
    double cy = p.bDown ? 25 : 20 + b;
    double ry = p.bDown ? 5 : 9;
    // Spikes all round, turning a little with the phase.
    for (int i = 0; i < 8; ++i) {
        double a = (i * 45 + p.nPhase * 11) * 3.14159265358979 / 180;
        double ca = std::cos(a), sa = std::sin(a);
        pen.Poly({{16 + ca * 13, cy + sa * (ry + 4)}, {16 - sa * 3 + ca * 7, cy + ca * 3 + sa * (ry - 2)},
                  {16 + sa * 3 + ca * 7, cy - ca * 3 + sa * (ry - 2)}},
                 spike);
    }
    pen.Ellipse(16, cy, 10, ry, body);
    pen.Ellipse(18, cy + 3, 7, ry * 0.5, dark);
    pen.Ellipse(16, cy - 1, 8, ry - 2, body);
    pen.Outline(kInk);
    int ey = int(cy) - 3;
    Eye(pen, 9, ey, p.nEyes, 3, 4);
    Eye(pen, 15, ey, p.nEyes, 3, 4);
}

void Platform(cPen& pen, const tPose& p)
{
    // A riveted lift, 32 x 12 at the top of the cell; the lamp blinks.
    pen.Rect(0, 0, 32, 12, Pal(kStone, 8));
    pen.Rect(0, 0, 32, 2, Pal(kStone, 13));
    pen.Rect(0, 10, 32, 2, Pal(kStone, 4));
    for (int x = 3; x < 32; x += 8) pen.Rect(x, 4, 2, 2, Pal(kStone, 5));
    pen.Rect(14, 4, 4, 4, (p.nPhase & 1) ? Pal(kGold, 14) : Pal(kOrange, 7));
    pen.Frame(0, 0, 32, 12, kInk);
}

void GoalFlag(cPen& pen, const tPose& p)
{
    // Pole with a golden knob and a flag waving to the left.
    pen.Rect(19, 4, 3, 27, Pal(kStone, 12));
    pen.Rect(21, 4, 1, 27, Pal(kStone, 8));
    pen.Ellipse(20.5, 3, 3, 3, Pal(kGold, 11));
    pen.Round(14, 28, 13, 4, 1, Pal(kGreen, 7));
    static const int kWave[4] = {0, 1, 2, 1};
    int w = kWave[p.nPhase & 3];
    pen.Poly({{19, 6}, {4, double(8 + w)}, {2, double(12 + w * 2)}, {5, double(16 + w)}, {19, 18}}, Pal(kRed, 9));
    pen.Poly({{19, 12}, {5, double(14 + w)}, {19, 18}}, Pal(kRed, 6));
    pen.Outline(kInk);
    pen.Ellipse(12, 11 + w / 2.0, 2, 2, kWhite); // a star-ish emblem
}

void Elder(cPen& pen, const tPose& p)
{
    const uint8_t robe = Pal(kPurple, 8), robeDark = Pal(kPurple, 5), skin = Pal(kSkin, 10), beard = Pal(kStone, 14);
    int b = p.nBob;
    pen.Thick(6, 8 + b, 6, 30, 2, Pal(kBrown, 6)); // staff
    pen.Ellipse(6, 7 + b, 2.5, 2.5, Pal(kSky, 11));
    pen.Poly({{10, double(16 + b)}, {22, double(16 + b)}, {26, 31}, {8, 31}}, robe);
    pen.Poly({{18, double(16 + b)}, {22, double(16 + b)}, {26, 31}, {20, 31}}, robeDark);
    pen.Ellipse(15, 10 + b, 5.5, 5.5, skin);
    pen.Poly({{9, double(11 + b)}, {17, double(11 + b)}, {14, double(22 + b)}, {11, double(20 + b)}}, beard);
    pen.Ellipse(15, 6 + b, 6, 3, robe); // hood
    pen.Ellipse(8, 17 + b, 2, 2, skin);  // hand on the staff
    pen.Outline(kInk);
    Eye(pen, 11, 9 + b, p.nPhase == 1 ? 1 : p.nEyes, 2, 2);
}

void Knight(cPen& pen, const tPose& p)
{
    const uint8_t armour = Pal(kStone, 10), dark = Pal(kStone, 6), plume = Pal(kRed, 9);
    if (p.bDown) {
        pen.Round(6, 22, 22, 8, 3, armour);
        pen.Ellipse(8, 22, 6, 5, dark);
        pen.Outline(kInk);
        return;
    }
    int b = p.nBob;
    pen.Rect(16 + p.nBackLeg, 23, 4, 6 - p.nBackLift, dark);
    pen.Rect(11 + p.nFrontLeg, 23, 4, 6 - p.nFrontLift, armour);
    pen.Round(15 + p.nBackLeg, 27 - p.nBackLift, 6, 4, 1, dark);
    pen.Round(9 + p.nFrontLeg, 27 - p.nFrontLift, 6, 4, 1, dark);
    pen.Round(10, 14 + b, 12, 10, 3, armour);
    pen.Rect(18, 15 + b, 3, 8, dark);
    pen.Round(9, 3 + b, 13, 12, 4, armour); // helmet
    pen.Rect(9, 8 + b, 7, 3, dark);            // visor slit
    pen.Poly({{15, double(3 + b)}, {24, double(0 + b)}, {26, double(6 + b)}, {20, double(5 + b)}}, plume);
    // Sword raised when attacking, else held low; the shield in front.
    if (p.bAttack && p.nArm == 1) pen.Thick(8, 18 + b, 0, 12 + b, 2, Pal(kSky, 13));
    else pen.Thick(20, 20 + b, 28, 14 + b, 2, Pal(kSky, 13));
    pen.Round(5, 14 + b, 7, 10, 2, Pal(kBlue, 8));
    pen.Rect(7, 16 + b, 3, 6, Pal(kGold, 11));
    pen.Outline(kInk);
    pen.Rect(10, 9 + b, 2, 1, p.nEyes ? kInk : Pal(kRed, 12)); // eyes glinting through the visor
}

using tPainter = void (*)(cPen&, const tPose&);
constexpr tPainter kPainters[kCharaGraphicEnd] = {
    nullptr, Hero, Slime, Frog, Cannon, Bat, Mushroom, Ghost, Spiky, Platform, GoalFlag, Elder, Knight,
};

} // namespace

void PaintChara(cPen& pen, int nGraphic, int nCell)
{
    if (nGraphic >= kCharaHero && nGraphic < kCharaGraphicEnd) kPainters[nGraphic](pen, PoseOf(nCell));
}

// The player loads all eight character sheets at each play start. Sheets 2
// to 8 hold the cast again in other colours (each colour family moved on by
// one per sheet; greys and the fonts' colours kept), so none is missing.
cCanvas RecolouredSheet(const cCanvas& sheet, int nShift)
{
    cCanvas other(sheet.Width(), sheet.Height());
    for (int y = 0; y < sheet.Height(); ++y)
        for (int x = 0; x < sheet.Width(); ++x) {
            const uint8_t c = sheet.Get(x, y);
            const bool bFamily = c >= Pal(0, 0) && c <= Pal(kFamilyCount - 1, 15);
            other.Set(x, y, bFamily ? Pal(((c - Pal(0, 0)) / 16 + nShift) % kFamilyCount, (c - Pal(0, 0)) % 16) : c);
        }
    return other;
}

bool WriteSpriteArt()
{
    cCanvas sheet(kCharaSheetW, kCharaSheetH);
    for (int g = kCharaHero; g < kCharaGraphicEnd; ++g)
        for (int f = 0; f < kCellCount; ++f) {
            cPen pen(sheet, f * 32, g * 32);
            PaintChara(pen, g, f);
        }
    bool bOk = WriteBmp("bmp\\Character1.bmp", sheet);
    cCanvas strip(kCellCount * 32, 32);
    for (int f = 0; f < kCellCount; ++f) {
        cPen pen(strip, f * 32, 0);
        PaintChara(pen, kCharaKnight, f);
    }
    bOk = WriteBmp(kCastStripFile, strip) && bOk;
    for (int n = 2; n <= kCharaSheets; ++n) {
        char szFile[32];
        std::snprintf(szFile, sizeof szFile, "bmp\\Character%d.bmp", n);
        bOk = WriteBmp(szFile, RecolouredSheet(sheet, n - 1)) && bOk;
    }
    return bOk;
}
