#pragma once
// The placements that need the scene: the accumulated matrix of a level's ancestors in the composition
// order, the offsets of placeable levels, the pivot of the drawing below a peg, bone chains, and searches for
// children and parents of a kind. They join the scene-independent compositions of the same namespace.

#include "AS_DopeSheetId.h"
#include "AS_DopeSheetLevelType.h"
#include "GR_Deform.h"
#include "SP_Points.h"
#include "SP_Utils.h"

class AS_BoneLevelObj;
class AS_CompositionOrder;
class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class VS_Matrix;

namespace SP_Utils
{

// Which matrix of each placeable ancestor the walk accumulates.
enum enParentMatrixKind : int
{
    eFullMatrix = 0,
    eTranslationRotation = 1,
    eTranslationThenTranslationRotation = 2,
    eInverseTranslationRotation = 3,
    eTranslationOnly = 4,
    eTranslationThenFull = 5,
    eWithoutOrientRotation = 6
};

// (offset EW, NS, FB) of a peg or element, the position of a camera; false for other levels.
bool GetObjectOffset(AS_DopeSheetLevelObj* level, C3DPoint& offset);
// The first immediate child of the type; without one, the last immediate child; null without children.
AS_DopeSheetLevelObj* GetFirstChildOfType(AS_SPCompositionOrder* order, DopeSheetLevelId const& id,
                                          AS_DopeSheetLevelType const& type);
// The nearest ancestor (or level itself when includeSelf) of the wanted type; null when one of the stop type
// (unless -1) comes first or the root is reached.
AS_DopeSheetLevelObj* getFirstParentOfType(AS_CompositionOrder const* order, AS_DopeSheetLevelObj* level,
                                           AS_DopeSheetLevelType const& wanted,
                                           AS_DopeSheetLevelType const& stop, bool includeSelf);
// The first immediate child that is a vector drawing level.
AS_DopeSheetLevelObj* GetFirstVectorDrawingChild(AS_SPCompositionOrder* order, DopeSheetLevelId const& id);
// Whether level is a vector drawing whose parent pivots on the drawing below it, and whether it is that
// drawing.
bool HasPivotLinkedParent(AS_SPCompositionOrder* order, AS_DopeSheetLevelObj* level, bool& isPivotChild);
bool HasPivotLinkedParent(AS_DopeSheetLevelObj* level, bool& isPivotChild);
// The pivot of the vector drawing below a level at a frame, in the level's space; false without one.
bool GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId const& id, int frame, C3DPoint& pivot);

// A bone's placement at rest and posed through its chain of parent bones.
void getBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, GR_Deform::Bone& rest,
                     GR_Deform::Bone& current, int frame);
bool getParentBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, GR_Deform::Bone& rest,
                           GR_Deform::Bone& current, int frame);
bool getBoneLocalMatrix(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, VS_Matrix& m,
                        double frame);

// The accumulated matrix of the level's ancestors at a frame (the identity for a top level or an unknown
// id); the walk stops at stopAt. Without an order the current cell's is used.
void GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId const& id, int kind,
                     VS_Matrix& m, DopeSheetLevelId const& stopAt = DopeSheetLevelId());
// The same for level (the current cell's level when null), with the current cell's order.
void GetParentMatrix(VS_Matrix& m, int frame, AS_DopeSheetLevelObj* level);

} // namespace SP_Utils
