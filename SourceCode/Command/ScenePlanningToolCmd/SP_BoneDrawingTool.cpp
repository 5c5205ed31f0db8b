#include "SP_BoneDrawingTool.h"

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_LevelElementVisitors.h"
#include "AS_SkeletonLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CSceneViewInterface.h"
#include "DC_LevelArrangeCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DC_UpdateBoneCommand.h"
#include "SP_LevelUtils.h"
#include "SP_PickableLevelObj.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"
#include "VU_Utils.h"
#include "ZVSAppRenderInterface.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
using T = AS_DopeSheetLevelType;

double const kPi = 3.141592653589793;
// A new bone starting this close to its parent's end starts at it; a shorter drag draws no bone.
double const kSnap = 10.0;
double const kArrowAngle = 0.39269908169872414;
double const kLongestArrow = 100.0;
// A bone made from a menu rather than drawn.
double const kNewBoneLength = 100.0;

AS_SPCompositionOrder* Order()
{
    return AS_GlobalCellIteratorObservable.GetCompOrder();
}

int Frame()
{
    return AS_GlobalCellIteratorObservable.GetCurrentFrame();
}

AS_DopeSheetLevelObj* ParentOfType(AS_DopeSheetLevelObj* level, T::LevelTypes type)
{
    return Order() && level ? SP_Utils::getFirstParentOfType(Order(), level, T(type),
                                                             T(static_cast<T::LevelTypes>(-1)), true)
                            : nullptr;
}

AS_SkeletonLevelObj* SkeletonOf(AS_DopeSheetLevelObj* level)
{
    return dynamic_cast<AS_SkeletonLevelObj*>(ParentOfType(level, T::eSkeleton));
}

GR_Deform::Bone Rest(AS_BoneLevelObj* bone)
{
    GR_Deform::Bone rest;
    GR_Deform::Bone current;
    if (bone && Order())
        SP_Utils::getBonePosition(Order(), bone, rest, current, Frame());
    return rest;
}

VS_Vector At(VS_Matrix const& m, GR_Point2d const& p)
{
    return m.TransformVector(VS_Vector(float(p.x), float(p.y), 0.0f));
}

VS_Matrix Inverse(VS_Matrix const& m)
{
    VS_Matrix inverse = VS_Matrix::CreateIdentity();
    inverse.MatrixInverse(m);
    return inverse;
}

// The box of the drawings under the skeleton at the current frame, in the skeleton's own space (the space its
// bones are placed in); empty without any.
GR_Box2d SkinBox(AS_SkeletonLevelObj* skeleton, VS_Matrix const& skeletonToWorld)
{
    GR_Box2d box;
    AS_SPCompositionOrder* const order = Order();
    if (!order || !skeleton)
        return box;
    int const node = order->GetIdxFromLevelId(skeleton->GetLevelId());
    VS_Matrix const toSkeleton = Inverse(skeletonToWorld);
    for (int i = 0; i < order->GetSize(); ++i)
    {
        if (i == node || !order->IsAncestorOf(node, i))
            continue;
        auto* const element = dynamic_cast<AS_BaseLevelElement*>(order->GetLevelPtr(unsigned(i)));
        if (!element)
            continue;
        AS_BaseLevelElementGetBBoxVisitor visitor(Frame());
        element->Accept(visitor);
        if (visitor.m_box.IsEmpty())
            continue;
        VS_Matrix own = VS_Matrix::CreateIdentity();
        element->GetMatrix(own, Frame());
        VS_Matrix parent = VS_Matrix::CreateIdentity();
        SP_Utils::GetParentMatrix(order, Frame(), element->GetLevelId(), SP_Utils::eFullMatrix, parent);
        VS_Matrix world;
        world.MatrixMult(own, parent);
        VS_Matrix inSkeleton;
        inSkeleton.MatrixMult(world, toSkeleton);
        box.Add(VU_Utils::TransformBox(visitor.m_box, inSkeleton));
    }
    return box;
}

AS_DopeSheetId SceneId()
{
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

void RunInto(UT_ComplexCommand* undo, UT_Command& command)
{
    UT_Command* const inverse = command.Execute();
    if (undo)
        undo->AddCommand(inverse);
    else
        delete inverse;
}
} // namespace

SP_BoneDrawingTool::SP_BoneDrawingTool(bool parentMode)
    : m_start(0, 0, 0), m_pointer(0, 0, 0), m_parentMode(parentMode)
{
}

SP_BoneDrawingTool::~SP_BoneDrawingTool() = default;

void SP_BoneDrawingTool::ResetTool(SP_ToolContext&)
{
    m_source = nullptr;
    m_target = nullptr;
}

VS_Matrix SP_BoneDrawingTool::GetFullSkeletonMatrix(VS_RGBA* colour)
{
    AS_SkeletonLevelObj* const skeleton = SkeletonOf(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!skeleton)
        return VS_Matrix::CreateIdentity();
    VS_Matrix own = VS_Matrix::CreateIdentity();
    skeleton->GetMatrix(own, Frame());
    VS_Matrix parent = VS_Matrix::CreateIdentity();
    SP_Utils::GetParentMatrix(Order(), Frame(), skeleton->GetLevelId(), SP_Utils::eFullMatrix, parent);
    if (colour)
        *colour = skeleton->GetAttributes().m_color;
    VS_Matrix full;
    full.MatrixMult(own, parent);
    return full;
}

VS_Vector SP_BoneDrawingTool::ConvertDevicePointToWorld(UT_Point const& point, CGraphicOps* graphics)
{
    VS_Vector world(0, 0, 0);
    if (!graphics)
        return world;
    VS_Vector origin;
    graphics->WorldToDevice(GetFullSkeletonMatrix().TransformVector(VS_Vector(0, 0, 0)), origin);
    graphics->DeviceToWorld(VS_Vector(float(point.x), float(point.y), origin.z), world);
    return world;
}

AS_BoneLevelObj* SP_BoneDrawingTool::CreateBoneLevel(CAnimationSetObj* project, AS_SkeletonLevelObj* skeleton,
                                                     AS_DopeSheetLevelObj* current, UT_ComplexCommand& undo)
{
    AS_SPCompositionOrder* const order = Order();
    if (!order || !skeleton)
        return nullptr;
    AS_CellIterator cells(AS_GlobalCellIteratorObservable);
    auto* group = dynamic_cast<AS_ParamGroupLevel*>(current);
    if (!group)
        group = dynamic_cast<AS_ParamGroupLevel*>(ParentOfType(current, T::eParamGroup));
    bool const inBoneGroup = group && group->GetGroupType() == AS_ParamGroupLevel::eBoneGroup;
    // A bone belongs in the skeleton's bone group: with the skeleton, its skin group or a skin drawing
    // current, it goes there rather than beside the current element.
    if (!inBoneGroup)
    {
        // Bones go into the skeleton's bone group.
        int const skeletonNode = order->GetIdxFromLevelId(skeleton->GetLevelId());
        for (int n = 0;; ++n)
        {
            int const child = order->GetChildIndex(skeletonNode, n, true);
            if (child < 0)
                break;
            auto* const bones = dynamic_cast<AS_ParamGroupLevel*>(order->GetLevelPtr(unsigned(child)));
            if (bones && bones->GetGroupType() == AS_ParamGroupLevel::eBoneGroup)
            {
                AS_COVisIdx const index =
                    order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, bones->GetLevelId());
                cells.SetSelection(index);
                cells.SetCurrentPos(Frame(), index);
                break;
            }
        }
    }
    else
    {
        cells.SetSelectionToCurrentPos();
    }
    UT_String const name(skeleton->GetLevelName().ToQString() + QStringLiteral(" Bone"));
    DC_CreateLevelReparentCommand create(project, true, name, T(T::eBone), cells.GetLeftIdx(), 0, cells,
                                         SceneId(), true);
    undo.AddCommand(create.Execute());
    return dynamic_cast<AS_BoneLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}

bool SP_BoneDrawingTool::CanAddBone()
{
    return SkeletonOf(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()) != nullptr;
}

UT_String SP_BoneDrawingTool::NoSkeletonMessage()
{
    return UT_String(QCoreApplication::translate(
        "QObject", "A bone is made inside a skeleton: make a skeleton, or one of its bones, the current "
                   "element first."));
}

void SP_BoneDrawingTool::AddBones(CAnimationSetObj* project, UT_UndoRedoManager* undoManager, unsigned count)
{
    if (!project || !undoManager || count == 0)
        return;
    // A bone has no place outside a skeleton: the user is told rather than left with nothing.
    if (!CanAddBone())
    {
        UT_WarningMessage(NoSkeletonMessage());
        return;
    }
    bool const several = count > 1;
    if (several)
        undoManager->OpenUndoMark();
    for (unsigned i = 0; i < count; ++i)
        AddBone(project, undoManager);
    if (several)
        undoManager->CloseUndoMark(UT_String(QCoreApplication::translate("QObject", "Create bone")));
}

AS_BoneLevelObj* SP_BoneDrawingTool::AddBone(CAnimationSetObj* project, UT_UndoRedoManager* undoManager)
{
    AS_DopeSheetLevelObj* const current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    AS_SkeletonLevelObj* const skeleton = SkeletonOf(current);
    if (!project || !undoManager || !skeleton || !Order())
        return nullptr;
    auto* const currentBone = dynamic_cast<AS_BoneLevelObj*>(current);
    GR_Deform::Bone const parent = currentBone ? Rest(currentBone) : GR_Deform::Bone();
    auto undo = std::make_unique<UT_ComplexCommand>();
    AS_BoneLevelObj* const bone = CreateBoneLevel(project, skeleton, current, *undo);
    if (!bone || bone == currentBone)
    {
        // Whatever the creation did is taken back: nothing to record.
        if (!undo->IsEmpty())
            delete undo->Execute();
        return nullptr;
    }
    // Chained on from the current bone's end, as long as it; or the first of the skeleton, standing in the
    // middle of its skin's drawings and half as tall: a bone the user sees over what it moves and can turn or
    // drag at once. Without a skin, it stands on the skeleton's origin.
    GR_Point2d from(0.0, 0.0);
    double length = kNewBoneLength;
    if (currentBone)
    {
        from = parent.GetEnd();
        if (parent.m_vector.GetLength() > kSnap)
            length = parent.m_vector.GetLength();
    }
    else if (GR_Box2d const skin = SkinBox(skeleton, GetFullSkeletonMatrix()); !skin.IsEmpty())
    {
        double const height = skin.GetMax().y - skin.GetMin().y;
        if (height > kSnap)
        {
            length = height / 2.0;
            from = GR_Point2d((skin.GetMin().x + skin.GetMax().x) / 2.0, skin.GetMin().y + height / 4.0);
        }
    }
    MoveBone(VS_Vector(float(from.x), float(from.y), 0.0f), VS_Vector(0.0f, float(length), 0.0f), parent,
             bone, project, undo.get());
    undoManager->AddUndo(undo.release(), UT_String(QCoreApplication::translate("QObject", "Create bone")));
    AS_SPCompositionOrder* const order = Order();
    AS_GlobalCellIteratorObservable.SetCurrentPos(
        Frame(), order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, bone->GetLevelId()));
    AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSceneChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    return bone;
}

void SP_BoneDrawingTool::MoveBone(VS_Vector const& origin, VS_Vector const& vector,
                                  GR_Deform::Bone const& parent, AS_BoneLevelObj* bone,
                                  CAnimationSetObj* project, UT_ComplexCommand* undo)
{
    if (!bone)
        return;
    GR_Point2d const end = parent.GetEnd();
    GR_Vector2d d(origin.x - end.x, origin.y - end.y);
    double const parentAngle = parent.m_vector.GetRadian();
    d.SetRadian(d.GetRadian() - parentAngle);
    if (d.GetLength() < kSnap)
        d = GR_Vector2d(0.0, 0.0);
    DC_UpdateBoneCommand::stBoneData_t position;
    position.restingPosX = d.x;
    position.restingPosY = d.y;
    DC_UpdateBoneCommand move(project, bone->GetLevelId(), DC_UpdateBoneCommand::BONE_POSITION, position,
                              SceneId());
    RunInto(undo, move);
    DC_UpdateBoneCommand::stBoneData_t rotation;
    rotation.restingValue = -(std::atan2(vector.y, vector.x) - parentAngle) * 180.0 / kPi;
    DC_UpdateBoneCommand turn(project, bone->GetLevelId(), DC_UpdateBoneCommand::BONE_ROTATION, rotation,
                              SceneId());
    RunInto(undo, turn);
    DC_UpdateBoneCommand::stBoneData_t length;
    length.restingValue = std::sqrt(double(vector.x) * vector.x + double(vector.y) * vector.y);
    DC_UpdateBoneCommand stretch(project, bone->GetLevelId(), DC_UpdateBoneCommand::BONE_LENGTH, length,
                                 SceneId());
    RunInto(undo, stretch);
}

void SP_BoneDrawingTool::SetSelectedBoneLevel(SP_ToolContext& context, AS_DopeSheetLevelObj* level)
{
    m_target = dynamic_cast<AS_BoneLevelObj*>(level);
    if (m_dragging)
        return;
    m_source = m_target;
    SP_CanvasTool::SetSelectedBoneLevel(context, level);
}

void SP_BoneDrawingTool::Pick(SP_ToolContext& context, UT_Point const& point)
{
    SP_ScenePlanningToolManager* const manager = ManagerOf(context);
    CSceneViewInterface* const view = manager ? manager->GetCurrentView() : nullptr;
    if (!view)
        return;
    SP_PickableObject* const picked = view->PerformPicking(point, true);
    auto* const bone = dynamic_cast<SP_PickableBoneLevelObj*>(picked);
    if (!bone)
    {
        m_target = nullptr;
        return;
    }
    if (!m_dragging)
    {
        bone->PerformSelection(context, this);
        return;
    }
    // While dragging the picked bone only becomes the proposed parent, and never one of the source's own
    // descendants or the source itself.
    auto* const candidate = dynamic_cast<AS_BoneLevelObj*>(bone->GetLevelObj());
    AS_SPCompositionOrder* const order = Order();
    bool const descendant = candidate && m_source && order &&
                            order->IsAncestorOf(order->GetIdxFromLevelId(m_source->GetLevelId()),
                                                order->GetIdxFromLevelId(candidate->GetLevelId()));
    m_target = candidate && candidate != m_source && !descendant ? candidate : nullptr;
}

void SP_BoneDrawingTool::OnLButtonDown(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point,
                                       float)
{
    m_source = nullptr;
    m_target = nullptr;
    if (m_parentMode)
        Pick(context, point);
    m_dragging = true;
    AS_DopeSheetLevelObj* const current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    auto* const currentBone = dynamic_cast<AS_BoneLevelObj*>(current);
    m_pointer = ConvertDevicePointToWorld(point, context.m_graphicOps);
    AS_SkeletonLevelObj* const skeleton = SkeletonOf(current);
    auto* group = dynamic_cast<AS_ParamGroupLevel*>(current);
    if (!group)
        group = dynamic_cast<AS_ParamGroupLevel*>(ParentOfType(current, T::eParamGroup));
    bool const inBoneGroup = skeleton && group && group->GetGroupType() == AS_ParamGroupLevel::eBoneGroup;
    if (!skeleton || (!inBoneGroup && current != skeleton) || (m_parentMode && !m_source))
    {
        m_dragging = false;
        // The press starts nothing; the status bar, where the tools give their hints, says why.
        if (ZVSAppRenderInterface* const application = ZVSAppRenderInterface::_instance)
            application->ShowStatusHint(QCoreApplication::translate(
                "SP_BoneDrawingTool",
                !skeleton
                    ? "Bones are drawn in a skeleton: select a skeleton, its bone group or one of its bones."
                : m_parentMode ? "Press on the bone to give a new parent, then drag to its new parent bone."
                               : "Bones are drawn in the skeleton's bone group: select the skeleton or one "
                                 "of its bones."));
        return;
    }
    if (!m_parentMode && currentBone)
        m_start = At(GetFullSkeletonMatrix(), Rest(currentBone).GetEnd());
    else
        m_start = m_pointer;
    RedrawNow(context);
}

void SP_BoneDrawingTool::OnMouseMove(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const* points,
                                     float const*, unsigned count)
{
    if (!m_dragging || count == 0)
        return;
    if (m_source)
        Pick(context, points[count - 1]);
    m_pointer = ConvertDevicePointToWorld(points[count - 1], context.m_graphicOps);
    RedrawNow(context);
}

void SP_BoneDrawingTool::OnLButtonUp(SP_ToolContext& context, PL_Keyboard::Flags, UT_Point const& point)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_pointer = ConvertDevicePointToWorld(point, context.m_graphicOps);
    AS_SPCompositionOrder* const order = Order();
    UT_UndoRedoManager* const undoManager = context.m_undoRedoManager;
    if (!m_source)
    {
        double const dx = m_pointer.x - m_start.x, dy = m_pointer.y - m_start.y;
        AS_DopeSheetLevelObj* const current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        AS_SkeletonLevelObj* const skeleton = SkeletonOf(current);
        if (std::sqrt(dx * dx + dy * dy) < kSnap || !skeleton || !order || !undoManager)
            return;
        auto* const currentBone = dynamic_cast<AS_BoneLevelObj*>(current);
        GR_Deform::Bone const parent = currentBone ? Rest(currentBone) : GR_Deform::Bone();
        VS_Matrix const inverse = Inverse(GetFullSkeletonMatrix());
        VS_Vector const p0 = inverse.TransformVector(m_start);
        VS_Vector const p1 = inverse.TransformVector(m_pointer);
        auto undo = std::make_unique<UT_ComplexCommand>();
        m_source = CreateBoneLevel(context.m_animationSet, skeleton, current, *undo);
        if (m_source && m_source != currentBone)
            MoveBone(p0, VS_Vector(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), parent, m_source,
                     context.m_animationSet, undo.get());
        else
            m_source = nullptr;
        undoManager->AddUndo(undo.release(),
                             UT_String(QCoreApplication::translate("QObject", "Create bone")));
    }
    else if (m_target && m_target != m_source && order && undoManager)
    {
        GR_Deform::Bone const target = Rest(m_target);
        GR_Deform::Bone const source = Rest(m_source);
        auto undo = std::make_unique<UT_ComplexCommand>();
        undo->AddCommand(new DC_ReSwitchLevelCommand(
            context.m_animationSet, true, AS_CellIterator(AS_GlobalCellIteratorObservable), SceneId()));
        order->ChangeParent(order->GetIdxFromLevelId(m_source->GetLevelId()),
                            order->GetIdxFromLevelId(m_target->GetLevelId()));
        MoveBone(VS_Vector(float(source.m_origin.x), float(source.m_origin.y), 0.0f),
                 VS_Vector(float(source.m_vector.x), float(source.m_vector.y), 0.0f), target, m_source,
                 context.m_animationSet, undo.get());
        undoManager->AddUndo(undo.release(),
                             UT_String(QCoreApplication::translate("QObject", "Reparent Bone")));
    }
    if (m_source && order)
    {
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            Frame(), order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, m_source->GetLevelId()));
        AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
        AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSceneChanged);
        data.m_value = -1;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    }
    m_source = nullptr;
    m_target = nullptr;
}

void SP_BoneDrawingTool::Draw(CGraphicOps& graphics)
{
    if (!m_dragging)
        return;
    VS_GraphicOpsRend* const rend = VS_GetRendPart(graphics);
    VS_Canvas* const canvas = rend ? rend->GetCanvas() : nullptr;
    if (!canvas)
        return;
    VS_Matrix const saved = graphics.GetModelMatrix();
    graphics.SetModelMatrix(VS_Matrix::CreateIdentity());
    if (m_source)
    {
        VS_RGBA const red(0xffUL);
        canvas->SetLineWidth(2.0f);
        if (m_target && m_target != m_source)
        {
            VS_Matrix const full = GetFullSkeletonMatrix();
            VU_RendUtils::DrawLine(graphics, canvas, At(full, Rest(m_source).m_origin),
                                   At(full, Rest(m_target).GetEnd()), 0xff);
        }
        VU_RendUtils::DrawLine(graphics, canvas, m_start, m_pointer, 0xff);
        GR_Vector2d back(m_start.x - m_pointer.x, m_start.y - m_pointer.y);
        double const length = std::min(kLongestArrow, back.GetLength() / 4.0);
        if (back.GetLength() > 0.0)
            for (double turn : {-kArrowAngle, kArrowAngle})
            {
                GR_Vector2d arm = back;
                arm.SetRadian(back.GetRadian() + turn);
                double const scale = length / arm.GetLength();
                VU_RendUtils::DrawLine(graphics, canvas, m_pointer,
                                       VS_Vector(float(m_pointer.x + arm.x * scale),
                                                 float(m_pointer.y + arm.y * scale), m_pointer.z),
                                       0xff);
            }
        canvas->SetLineWidth(1.0f);
    }
    else
    {
        // The bone as it would be made, from the start to the pointer.
        VS_RGBA colour(0, 0, 0, 255);
        VS_Matrix const full = GetFullSkeletonMatrix(&colour);
        VS_Matrix const inverse = Inverse(full);
        VS_Vector const a = inverse.TransformVector(m_start);
        VS_Vector const b = inverse.TransformVector(m_pointer);
        graphics.SetModelMatrix(full);
        VU_RendUtils::DrawLine(graphics, canvas, a, b, colour.GetColorRef());
    }
    graphics.SetModelMatrix(saved);
}

SP_CanvasTool::Cursor SP_BoneDrawingTool::GetCursor(SP_ToolContext&, SP_PickableObject* pickable)
{
    if (m_parentMode)
        if (auto* const level = dynamic_cast<SP_PickableLevelObj*>(pickable))
            if (dynamic_cast<AS_BoneLevelObj*>(level->GetLevelObj()))
                return RM_CursorManagerInterface::eSelect;
    return RM_CursorManagerInterface::eArrow;
}
