#include "SP_LevelUtils.h"

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelBase.h"
#include "AS_VectorGraphicLevelObj.h"
#include "GR_VectorDrawingObj.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <vector>

namespace
{

using LevelType = AS_DopeSheetLevelType;

bool IsType(AS_DopeSheetLevelObj const* level, LevelType::LevelTypes type)
{
    return level && level->GetLevelType().GetType() == type;
}

// The level at a node index; null for -1 or a damaged index.
AS_DopeSheetLevelObj* LevelAt(AS_CompositionOrder const* order, int index)
{
    return index < 0 ? nullptr : order->GetLevelPtr(static_cast<unsigned int>(index));
}

AS_SPCompositionOrder* CurrentOrder()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

// Bone parents, parameter groups and skeletons only up to the root: the bone chain is not moved by a peg or
// an element.
bool OnlyBoneAncestors(AS_CompositionOrder const* order, int index)
{
    for (int p = order->GetParentIdx(index); p >= 0; p = order->GetParentIdx(p))
    {
        AS_DopeSheetLevelObj const* level = LevelAt(order, p);
        if (!level)
            return false;
        auto const type = level->GetLevelType().GetType();
        if (type != LevelType::eParamGroup && type != LevelType::eSkeleton && type != LevelType::eBone)
            return false;
    }
    return true;
}

// The matrix of a placeable parent chosen by kind, and the kind its own ancestors are walked with.
int ParentStep(AS_PegLevelBase& peg, int kind, double frame, VS_Matrix& a)
{
    switch (kind)
    {
    case SP_Utils::eFullMatrix:
        peg.GetMatrix(a, frame);
        return SP_Utils::eFullMatrix;
    case SP_Utils::eTranslationRotation:
        peg.GetTranslationRotationMatrix(a, frame);
        return SP_Utils::eTranslationRotation;
    case SP_Utils::eTranslationThenTranslationRotation:
        peg.GetTranslationMatrix(a, frame);
        return SP_Utils::eTranslationRotation;
    case SP_Utils::eInverseTranslationRotation:
        peg.GetInvTranslationRotationMatrix(a, frame);
        return SP_Utils::eInverseTranslationRotation;
    case SP_Utils::eTranslationOnly:
        peg.GetTranslationMatrix(a, frame);
        return SP_Utils::eTranslationOnly;
    case SP_Utils::eTranslationThenFull:
        peg.GetTranslationMatrix(a, frame);
        return SP_Utils::eFullMatrix;
    case SP_Utils::eWithoutOrientRotation:
        peg.GetMatrixWithoutOrientRotation(a, frame);
        return SP_Utils::eFullMatrix;
    default:
        peg.GetMatrix(a, frame);
        return kind;
    }
}

// The accumulated matrix of the ancestors of the node at index. Walked iteratively from the level upwards: a
// damaged tree is never recursed into without bound, and each step composes as the recursive definition
// does (the ancestors' product is applied after the parent's own matrix, or before it for the inverse).
void ParentMatrixFrom(AS_SPCompositionOrder const* order, int frame, int index, int kind, bool boneMode,
                      VS_Matrix& m, DopeSheetLevelId const& stopAt)
{
    // Each step's matrix and whether it is applied before (true) or after the ancestors above it.
    struct Step
    {
        VS_Matrix matrix;
        bool ancestorsFirst;
    };
    std::vector<Step> steps;
    int current = index;
    for (int guard = 0; guard <= order->GetSize(); ++guard)
    {
        int const parentIndex = order->GetParentIdx(current);
        if (parentIndex < 0)
            break;
        AS_DopeSheetLevelObj* parent = LevelAt(order, parentIndex);
        if (!parent)
            break;
        if (IsType(parent, LevelType::eSkeleton))
            boneMode = false;
        Step step;
        step.ancestorsFirst = false;
        bool stop = false;
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(parent))
        {
            kind = ParentStep(*peg, kind, frame, step.matrix);
            step.ancestorsFirst = kind == SP_Utils::eInverseTranslationRotation;
            stop = parent->GetLevelId() == stopAt;
        }
        else if (IsType(parent, LevelType::eBone) && !boneMode &&
                 SP_Utils::getBoneLocalMatrix(order, static_cast<AS_BoneLevelObj*>(parent), step.matrix,
                                              frame))
            boneMode = true;
        else
            step.matrix.IdentityMatrix();
        steps.push_back(step);
        if (stop)
            break;
        current = parentIndex;
    }
    m.IdentityMatrix();
    // From the outermost ancestor down: each step combines its matrix with the product above it.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        m = it->ancestorsFirst ? m * it->matrix : it->matrix * m;
}

} // namespace

bool SP_Utils::GetObjectOffset(AS_DopeSheetLevelObj* level, C3DPoint& offset)
{
    if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level))
    {
        offset = C3DPoint(float(peg->GetOffsetEW()), float(peg->GetOffsetNS()), float(peg->GetOffsetFB()));
        return true;
    }
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level))
    {
        offset = C3DPoint(float(camera->GetPositionEW()), float(camera->GetPositionNS()),
                          float(camera->GetPositionFB()));
        return true;
    }
    return false;
}

AS_DopeSheetLevelObj* SP_Utils::GetFirstChildOfType(AS_SPCompositionOrder* order, DopeSheetLevelId const& id,
                                                    AS_DopeSheetLevelType const& type)
{
    if (!order)
        return nullptr;
    int const parent = order->GetIdxFromLevelId(id);
    if (parent < 0)
        return nullptr;
    ImmediateChildScanner scanner(order, parent);
    AS_DopeSheetLevelObj* last = nullptr;
    for (int i = order->GetNextChild(scanner); !scanner.IsScanComplete(); i = order->GetNextChild(scanner))
    {
        AS_DopeSheetLevelObj* child = LevelAt(order, i);
        if (!child)
            continue;
        if (child->GetLevelType() == type)
            return child;
        last = child;
    }
    return last;
}

AS_DopeSheetLevelObj* SP_Utils::getFirstParentOfType(AS_CompositionOrder const* order,
                                                     AS_DopeSheetLevelObj* level,
                                                     AS_DopeSheetLevelType const& wanted,
                                                     AS_DopeSheetLevelType const& stop, bool includeSelf)
{
    if (!order || !level)
        return nullptr;
    if (includeSelf && level->GetLevelType() == wanted)
        return level;
    bool const useStop = stop.GetType() != -1;
    int index = order->GetIdxFromLevelId(level->GetLevelId());
    for (int guard = 0; index >= 0 && guard <= order->GetSize(); ++guard)
    {
        index = order->GetParentIdx(index);
        AS_DopeSheetLevelObj* parent = LevelAt(order, index);
        if (!parent)
            return nullptr;
        if (parent->GetLevelType() == wanted)
            return parent;
        if (useStop && parent->GetLevelType() == stop)
            return nullptr;
    }
    return nullptr;
}

AS_DopeSheetLevelObj* SP_Utils::GetFirstVectorDrawingChild(AS_SPCompositionOrder* order,
                                                           DopeSheetLevelId const& id)
{
    if (!order)
        return nullptr;
    int const parent = order->GetIdxFromLevelId(id);
    if (parent < 0)
        return nullptr;
    ImmediateChildScanner scanner(order, parent);
    for (int i = order->GetNextChild(scanner); !scanner.IsScanComplete(); i = order->GetNextChild(scanner))
        if (auto* vector = dynamic_cast<AS_VectorGraphicLevelObj*>(LevelAt(order, i)))
            return vector;
    return nullptr;
}

bool SP_Utils::HasPivotLinkedParent(AS_SPCompositionOrder* order, AS_DopeSheetLevelObj* level,
                                    bool& isPivotChild)
{
    isPivotChild = false;
    if (!order || !dynamic_cast<AS_VectorGraphicLevelObj*>(level))
        return false;
    AS_DopeSheetLevelObj* parent = order->GetParent(level);
    auto* peg = dynamic_cast<AS_PegLevelBase*>(parent);
    if (!peg || !peg->GetUseDrawingPivot())
        return false;
    isPivotChild = GetFirstVectorDrawingChild(order, parent->GetLevelId()) == level;
    return true;
}

bool SP_Utils::HasPivotLinkedParent(AS_DopeSheetLevelObj* level, bool& isPivotChild)
{
    return HasPivotLinkedParent(CurrentOrder(), level, isPivotChild);
}

bool SP_Utils::GetChildPivot(AS_SPCompositionOrder* order, DopeSheetLevelId const& id, int frame,
                             C3DPoint& pivot)
{
    if (!order)
        return false;
    auto* child = dynamic_cast<AS_VectorGraphicLevelObj*>(GetFirstVectorDrawingChild(order, id));
    if (!child)
        return false;
    // The exposed drawing's own pivot, else the drawing level's rotation pivot.
    C3DPoint point = child->GetRotationPivot();
    point.z = 0.0f;
    if (AS_DopeSheetDrawingObj* exposed = child->GetDrawing(frame))
        if (auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(exposed->GetDrawingObj()))
            if (drawing->HasPivot())
                point = C3DPoint(float(drawing->GetPivot().x), float(drawing->GetPivot().y), 0.0f);
    // The drawing level's own placement carries the point into its parent's space.
    VS_Matrix m;
    child->GetMatrix(m, frame);
    VS_Vector const moved = m.TransformVector(VS_Vector(point.x, point.y, point.z));
    pivot = C3DPoint(moved.x, moved.y, moved.z);
    return true;
}

void SP_Utils::getBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone,
                               GR_Deform::Bone& rest, GR_Deform::Bone& current, int frame)
{
    if (!order || !bone)
        return;
    int index = order->GetIdxFromLevelId(bone->GetLevelId());
    if (index < 0 || order->GetParentIdx(index) < 0)
        return;
    // The chain, from the given bone up to its outermost bone.
    std::vector<AS_BoneLevelObj*> chain{bone};
    for (int guard = 0; guard <= order->GetSize(); ++guard)
    {
        index = order->GetParentIdx(index);
        AS_DopeSheetLevelObj* parent = LevelAt(order, index);
        if (!parent)
            break;
        auto const type = parent->GetLevelType().GetType();
        if (type == LevelType::eBone)
        {
            auto* parentBone = dynamic_cast<AS_BoneLevelObj*>(parent);
            if (!parentBone)
                return;
            chain.push_back(parentBone);
        }
        else if (type == LevelType::eParamGroup || type == LevelType::eSkeleton)
            break;
        else
            return;
    }
    GR_Deform::Bone parentRest;
    GR_Deform::Bone parentCurrent;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        (*it)->getBonePosition(parentRest, parentCurrent, rest, current, frame);
        parentRest = rest;
        parentCurrent = current;
    }
}

bool SP_Utils::getParentBonePosition(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone,
                                     GR_Deform::Bone& rest, GR_Deform::Bone& current, int frame)
{
    if (!order || !bone)
        return false;
    auto* parent = dynamic_cast<AS_BoneLevelObj*>(order->GetParent(bone));
    if (!parent)
        return false;
    getBonePosition(order, parent, rest, current, frame);
    return true;
}

bool SP_Utils::getBoneLocalMatrix(AS_SPCompositionOrder const* order, AS_BoneLevelObj* bone, VS_Matrix& m,
                                  double frame)
{
    if (!order || !bone)
        return false;
    int const index = order->GetIdxFromLevelId(bone->GetLevelId());
    if (index < 0 || !OnlyBoneAncestors(order, index))
        return false;
    GR_Deform::Bone rest;
    GR_Deform::Bone current;
    getBonePosition(order, bone, rest, current, SP_TruncToInt(frame));
    return AS_BoneLevelObj::getLocalMatrix(rest, current, m);
}

void SP_Utils::GetParentMatrix(AS_SPCompositionOrder const* order, int frame, DopeSheetLevelId const& id,
                               int kind, VS_Matrix& m, DopeSheetLevelId const& stopAt)
{
    m.IdentityMatrix();
    if (!order)
        order = CurrentOrder();
    if (!order)
        return;
    int const index = order->GetIdxFromLevelId(id);
    if (index < 0)
        return;
    bool const boneMode = IsType(LevelAt(order, index), LevelType::eBone) && OnlyBoneAncestors(order, index);
    ParentMatrixFrom(order, frame, index, kind, boneMode, m, stopAt);
}

void SP_Utils::GetParentMatrix(VS_Matrix& m, int frame, AS_DopeSheetLevelObj* level)
{
    m.IdentityMatrix();
    if (!level)
        level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (!level)
        return;
    GetParentMatrix(CurrentOrder(), frame, level->GetLevelId(), eFullMatrix, m);
}
