#include "AS_PegLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "CPersistentStore.h"
#include "DD_DropMode.h"
#include "SP_LevelDrag.h"
#include "SP_LevelUtils.h"
#include "SP_Utils.h"
#include "VS_Matrix.h"

#include <algorithm>

template <> unsigned short const CPersistentType<AS_PegLevelObj>::s_id = 8;
static CPersistentType<AS_PegLevelObj> s_pegLevelType("AS_PegLevelObj");

static AS_LevelBuilderRegistration s_pegBuilder(AS_DopeSheetLevelType::ePeg,
                                                [](UT_String const& name, DopeSheetLevelId const& id,
                                                   int duration, int, int)
                                                { return AS_PegLevelObj::BuildPeg(name, id, duration); });

namespace
{
// From this version on a neutral block of element placement precedes the per-instance record.
constexpr int kFirstVersionWithElementBlock = 57;

void StoreNeutralElementBlock(CPersistentStore& store)
{
    C3DPoint const origin;
    for (int i = 0; i < 4; ++i)
        origin.Store(store);
    store << int(0) << 0.0 << 1.0 << 1.0 << int(0) << false;
}

void SkipElementBlock(CPersistentStore& store)
{
    C3DPoint point;
    for (int i = 0; i < 4; ++i)
        point.Load(store);
    int number = 0;
    double value = 0.0;
    bool flag = false;
    store >> number >> value >> value >> value >> number >> flag;
}
} // namespace

AS_PegLevelObj::AS_PegLevelObj() : AS_ClonableLevel(nullptr, AS_DopeSheetLevelType::ePeg) {}

AS_PegLevelObj::AS_PegLevelObj(AS_DopeSheetLevelType const& type) : AS_ClonableLevel(nullptr, type) {}

AS_PegLevelObj::AS_PegLevelObj(DopeSheetLevelId const& id, AS_CommonPegLevel* common,
                               AS_DopeSheetLevelType const& type)
    : AS_ClonableLevel(common, id, type), m_commonPeg(common)
{
}

AS_PegLevelObj::~AS_PegLevelObj() = default;

AS_PegLevelObj* AS_PegLevelObj::BuildPeg(UT_String const& name, DopeSheetLevelId const& id, int duration)
{
    return new AS_PegLevelObj(id, new AS_CommonPegLevel(name, id, duration), AS_DopeSheetLevelType::ePeg);
}

void AS_PegLevelObj::RefreshCommonPeg()
{
    m_commonPeg = dynamic_cast<AS_CommonPegLevel*>(GetCommon());
}

void AS_PegLevelObj::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    RefreshCommonPeg();
    // A peg over the shared data of another kind would answer every channel as missing: refuse it.
    if (GetCommon() && !m_commonPeg)
        store.ThrowUnexpectedData();
    PropertyLoad(store, false, true);
}

void AS_PegLevelObj::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_PegLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_PegLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    PropertyLoad(store, false, true);
}

void AS_PegLevelObj::SetCloneBrother(AS_ClonableLevel* brother)
{
    AS_ClonableLevel::SetCloneBrother(brother);
    RefreshCommonPeg();
}

void AS_PegLevelObj::PropertyStore(CPersistentStore& store) const
{
    if (store.GetFileVersion() >= kFirstVersionWithElementBlock)
        StoreNeutralElementBlock(store);
    PegPropertyStore(store);
}

void AS_PegLevelObj::PropertyLoad(CPersistentStore& store, bool dropped, bool apply)
{
    if (store.GetFileVersion() >= kFirstVersionWithElementBlock)
        SkipElementBlock(store);
    PegPropertyLoad(store, dropped, apply);
}

// ---------------------------------------------------------------- copies

void AS_PegLevelObj::CopyInto(AS_PegLevelObj* target, bool withData)
{
    CloneCore(target);
    target->ClonePegCore(this);
    if (withData)
        target->PegPropertyCopy(this);
}

AS_DopeSheetLevelObj* AS_PegLevelObj::Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                                bool withData)
{
    auto* copy = new AS_PegLevelObj(id, new AS_CommonPegLevel(name, id, m_commonPeg), GetLevelType());
    CopyInto(copy, withData);
    return copy;
}

AS_DopeSheetLevelObj* AS_PegLevelObj::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* copy = new AS_PegLevelObj(id, m_commonPeg, GetLevelType());
    CopyInto(copy, withData);
    return copy;
}

// ---------------------------------------------------------------- cells

void AS_PegLevelObj::CreateCells(int frame, bool insert, int count)
{
    if (!insert || !m_commonPeg || count <= 0)
        return;
    int const first = GetFirstKeyframe();
    int const duration = m_commonPeg->GetPegDuration();
    if (frame < first)
        SetFirstkeyframe(first + count);
    else if (frame < first + duration)
    {
        m_commonPeg->CreateFrames(frame - first, count);
        m_commonPeg->ResequenceFunctions(duration + count, false);
    }
}

void AS_PegLevelObj::DeleteCells(int first, int count, DD_DropMode const& mode)
{
    DeletePegCells(first, count, mode);
}

bool AS_PegLevelObj::GetDrawingPivot(int frame, C3DPoint& pivot) const
{
    return SP_Utils::GetChildPivot(GetCompositionOrder(), GetLevelId(), frame, pivot);
}

// ---------------------------------------------------------------- matrices

void AS_PegLevelObj::GetMatrix(VS_Matrix& m, double frame, bool withOrientRotation)
{
    GetPegMatrix(m, frame, withOrientRotation);
}

void AS_PegLevelObj::TranslationRotationParts(double frame, C3DPoint& t, double& rotation, C3DPoint& p,
                                              C3DPoint& q)
{
    t = GetPegMotionPathValueAt(frame);
    t.Offset(C3DPoint(float(GetOffsetEW()), float(GetOffsetNS()), float(GetOffsetFB())));
    rotation = GetPegStaticRotation() + GetPegRotationAngleValueAt(frame);
    C3DPoint const pivot = GetPegPivotPointValueAt(frame, false);
    bool const scaling = m_commonPeg && m_commonPeg->GetPivotAppliesToScaling();
    p = scaling ? pivot : C3DPoint();
    q = scaling ? C3DPoint() : pivot;
}

void AS_PegLevelObj::GetTranslationRotationMatrix(VS_Matrix& m, double frame)
{
    C3DPoint t, p, q;
    double rotation = 0.0;
    TranslationRotationParts(frame, t, rotation, p, q);
    SP_Utils::ComposeStandardMatrix(m, t, rotation, 0.0, C3DPoint(1, 1, 1), p, q);
}

void AS_PegLevelObj::GetInvTranslationRotationMatrix(VS_Matrix& m, double frame)
{
    C3DPoint t, p, q;
    double rotation = 0.0;
    TranslationRotationParts(frame, t, rotation, p, q);
    SP_Utils::ComposeStandardMatrixInverse(m, t, rotation, 0.0, C3DPoint(1, 1, 1), p, q);
}

// ---------------------------------------------------------------- drag and drop

void AS_PegLevelObj::CreateLevelProperties(CPersistentStore& store) const
{
    SP_StoreDragProperties(*this, store);
    if (m_commonPeg)
        m_commonPeg->CreateLevelProperties(store);
    PropertyStore(store);
}

void AS_PegLevelObj::DropProperties(CPersistentStore& store, bool apply)
{
    SP_DropDragProperties(*this, store, apply);
    if (m_commonPeg)
        m_commonPeg->DropLevelProperties(store, apply);
    else
    {
        AS_CommonPegLevel discarded;
        discarded.DropLevelProperties(store, apply);
    }
    PropertyLoad(store, true, apply);
}

std::optional<int> AS_PegLevelObj::CreateSequence(int first, DD_DragMode const& mode) const
{
    if (mode.m_forCommand && !mode.m_keepOffset)
        return UNDO_COMMAND_OFFSET;
    return GetFirstKeyframe() - first;
}

bool AS_PegLevelObj::DropSequence(long dropFrame, long length, std::optional<int> offset,
                                  DD_DropMode const& mode, SP_DropRegister& dropped,
                                  AS_DopeSheetId const& sceneId)
{
    if (!mode.IsAnyPegFunction() || !m_commonPeg)
        return true;
    int const startOffset = offset ? *offset : GetDroppedProperties().m_droppedFirstKeyframe;
    if (startOffset == UNDO_COMMAND_OFFSET)
    {
        // A drag made for undo carries the whole peg: it comes back exactly as it was.
        PegProperties restored = GetDroppedProperties();
        restored.m_firstKeyframe = restored.m_droppedFirstKeyframe;
        m_properties = restored;
        m_commonPeg->CopyDroppedPeg();
        return true;
    }
    if (!dropped.Register(m_commonPeg))
    {
        SetFirstkeyframe(std::max(startOffset, 0));
        return true;
    }
    PegProperties const& d = GetDroppedProperties();
    AS_CommonPegLevel::Delta delta;
    delta.m_offsetEW = d.m_offsetEW - GetOffsetEW();
    delta.m_offsetNS = d.m_offsetNS - GetOffsetNS();
    delta.m_offsetFB = d.m_offsetFB - GetOffsetFB();
    SetFirstkeyframe(
        m_commonPeg->DropSequence(dropFrame, length, GetFirstKeyframe(), startOffset, mode, delta, sceneId));
    return true;
}
