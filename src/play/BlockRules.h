// Block collision of the play frame: a moving character's box against the
// block map (walls, floors, ceilings, deadly blocks) and against the block
// characters (moving platforms, walls and crushers), riding, and the block
// item event. Results: 0 nothing, 1 the play ends now, 2 the object dies (or
// the hero died).
//
// Cells are 32 x 32 dots; a dot position lies in cell (x >> 5) + ((y >> 5) <<
// shift). A cell's hit type for an object is its block's GetHitType with the
// object's group: 0 passable, 1 solid, 2 deadly; a larger value is stronger.
#pragma once
#include <cstdint>

class cBlockCell;
class cChara;
class cCharaBase;
class cHero;
class cPlayWorld;
struct cRectD;

// Block queries (cell indices of the block map).
int32_t CellAt(const cPlayWorld& world, double x, double y);
int32_t CellHitType(cPlayWorld& world, int32_t nCell, int32_t nGroup);
int32_t StrongestCellOnEdge(cPlayWorld& world, const cCharaBase& obj, double x1, double y1, double x2, double y2);
int32_t LandingCell(cPlayWorld& world, const cCharaBase& obj);
int32_t StrongestCorner(cPlayWorld& world, double x1, double y1, double x2, double y2, int32_t nGroup);
// The four corner cells of a box of the object's size placed at (x, y) hold a
// solid or deadly block for it (the test copy of the platform rules).
int32_t BoxHitsBlockAt(cPlayWorld& world, const cCharaBase& obj, double x, double y);

// The block checks of one axis, and their re-checks (right then left; bottom
// then top without clearing the cell stood on).
int32_t StageCheckBlocksX(cPlayWorld& world, cCharaBase& obj);
int32_t StageCheckBlocksY(cPlayWorld& world, cCharaBase& obj);
int32_t RecheckBlocksX(cPlayWorld& world, cCharaBase& obj);
int32_t RecheckBlocksY(cPlayWorld& world, cCharaBase& obj);

// A block character that takes part in the rules: in the list, block-like, active, not dying.
bool IsLiveBlockChara(const cChara& chara);
// Movement against the block characters: landing, riding, ceilings, side
// pushes, crushing.
int32_t MoveAgainstMap(cPlayWorld& world, cCharaBase& obj);
void PushOutOfBlockCharas(cPlayWorld& world, cCharaBase& obj, int32_t nAxis);
int32_t IsStillRiding(cPlayWorld& world, cCharaBase& obj);
cChara* FindRideCandidate(cPlayWorld& world, cCharaBase& obj);
cChara* FindCharaById(cPlayWorld& world, int32_t nId);
int32_t IsEnclosedByBlockCharas(cPlayWorld& world, const cCharaBase& obj, const cRectD& box);
int32_t IsOverlappingBlockChara(cPlayWorld& world, const cCharaBase& obj);
int32_t IsOverlappingOtherBlockChara(cPlayWorld& world, const cCharaBase& obj, int32_t nId);

// The kind of a character for the block rules: 0 the hero; a kind-1
// character walks on deadly blocks as on solid ones.
int32_t CharaKind(const cCharaBase& obj);
