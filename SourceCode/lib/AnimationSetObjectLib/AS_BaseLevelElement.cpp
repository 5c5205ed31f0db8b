#include "AS_BaseLevelElement.h"

#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "CTypeInfoRepository.h"
#include "SP_Utils.h"
#include "VS_Matrix.h"

#include <memory>

namespace
{
// The stored-class id of the shared peg record: an element's peg data is one of those.
constexpr unsigned short kPegDataTypeId = 10;
// Files after this version carry the element's own peg data and its per-instance record; older ones kept the
// element's placement in the legacy items of the property block.
constexpr int kLastLegacyPlacementVersion = 53;

AS_CommonPegSource* PegSourceOf(AS_CommonLevel* data)
{
    return dynamic_cast<AS_CommonPegSource*>(data);
}
} // namespace

UT_String AS_BaseLevelElement::PegDataName()
{
    return UT_String("Animated Element Peg");
}

AS_BaseLevelElement::AS_BaseLevelElement(AS_CommonLevel* common, AS_DopeSheetLevelType const& type,
                                         AS_CommonPegSource const* pegSource)
    : AS_ClonableLevel(common, type)
{
    MakePegData(pegSource);
}

AS_BaseLevelElement::AS_BaseLevelElement(AS_CommonLevel* common, DopeSheetLevelId const& id,
                                         AS_DopeSheetLevelType const& type,
                                         AS_CommonPegSource const* pegSource)
    : AS_ClonableLevel(common, id, type)
{
    MakePegData(pegSource);
}

AS_BaseLevelElement::~AS_BaseLevelElement()
{
    m_pegSource = nullptr;
    m_pegData = nullptr;
}

void AS_BaseLevelElement::MakePegData(AS_CommonPegSource const* source)
{
    AS_CommonPegSource* made = source ? source->CopyPegData() : nullptr;
    if (!made)
    {
        CPersistentTypeBase* type = CTypeInfoRepository::FindPersistentType(kPegDataTypeId);
        std::unique_ptr<CPersistentObjBase> object(type ? type->CreateObject() : nullptr);
        made = dynamic_cast<AS_CommonPegSource*>(object.get());
        if (made && dynamic_cast<AS_CommonLevel*>(object.get()))
            object.release();
        else
            made = nullptr;
    }
    auto* data = dynamic_cast<AS_CommonLevel*>(made);
    if (!data)
        return;
    data->SetLevelName(PegDataName());
    data->SetId(GetLevelId());
    m_pegData = data;
    m_pegSource = made;
    // The loop of a level with its own peg data becomes its fixed length whenever the level is read; a new
    // element starts in that form, so that its stored form reads back unchanged from the first save on.
    ChangeLoopTypeToFixedLength();
}

// --- streams ---

void AS_BaseLevelElement::StorePegData(CPersistentStore& store) const
{
    if (store.GetFileVersion() > kLastLegacyPlacementVersion)
        store.StoreRegisteredObj(m_pegData.get());
}

void AS_BaseLevelElement::LoadPegData(CPersistentStore& store)
{
    if (store.GetFileVersion() <= kLastLegacyPlacementVersion)
        return;
    // Held counted at once: a record of another kind, or one the stream shares with another level, is
    // released with its last holder and never owned twice.
    UT_SharedPtr<AS_CommonLevel> read(store.LoadRegisteredObjAs<AS_CommonLevel>());
    AS_CommonPegSource* source = PegSourceOf(read.get());
    m_pegData = source ? read : UT_SharedPtr<AS_CommonLevel>();
    m_pegSource = source;
}

void AS_BaseLevelElement::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    StorePegData(store);
}

void AS_BaseLevelElement::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    LoadPegData(store);
}

void AS_BaseLevelElement::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    StorePegData(store);
}

void AS_BaseLevelElement::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    LoadPegData(store);
}

void AS_BaseLevelElement::PropertyStore(CPersistentStore& store) const
{
    // The fixed items stand where older files kept the element's placement.
    C3DPoint().Store(store);
    m_rotationPivot.Store(store);
    m_scalingPivot.Store(store);
    m_pegGhost.Store(store);
    store << 0 << 0.0 << 1.0 << 1.0;
    store << static_cast<int>(m_elementType);
    store << false;
    if (store.GetFileVersion() > kLastLegacyPlacementVersion)
        PegPropertyStore(store);
}

void AS_BaseLevelElement::PropertyLoad(CPersistentStore& store, bool dropped, bool apply)
{
    C3DPoint legacyOffset;
    legacyOffset.Load(store);
    m_rotationPivot.Load(store);
    m_scalingPivot.Load(store);
    m_pegGhost.Load(store);
    int legacyValue = 0;
    store >> legacyValue;
    double const legacyRotation = store.ReadFinite();
    double const legacyScaleNS = store.ReadFinite();
    double const legacyScaleEW = store.ReadFinite();
    int type = 0;
    store >> type;
    m_elementType = static_cast<enElementType_t>(type);
    bool legacyProportional = false;
    store >> legacyProportional;
    int const version = store.GetFileVersion();
    if (version > kLastLegacyPlacementVersion)
        PegPropertyLoad(store, dropped, apply);

    // Older placements join the transform part; the values written now leave it as it is.
    SetOffsetEW(GetOffsetEW() + double(legacyOffset.x));
    SetOffsetNS(GetOffsetNS() + double(legacyOffset.y));
    SetOffsetFB(GetOffsetFB() + double(legacyOffset.z));
    SetPegStaticRotation(GetPegStaticRotation() + legacyRotation);
    SetPegStaticScaleNS(GetPegStaticScaleNS() * legacyScaleNS);
    SetPegStaticScaleEW(GetPegStaticScaleEW() * legacyScaleEW);
    // Newer files keep the flag in the peg data read before this block; the fixed false written here must
    // not clear it on every reading.
    if (version <= kLastLegacyPlacementVersion)
        SetProportionalScaling(legacyProportional);
}

void AS_BaseLevelElement::Accept(BaseVisitor& visitor)
{
    if (auto* own = dynamic_cast<Visitor<AS_BaseLevelElement, void>*>(&visitor))
        own->Visit(*this);
}

// --- copies ---

void AS_BaseLevelElement::CloneCore(AS_BaseLevelElement* target)
{
    if (!target)
        return;
    AS_DopeSheetLevelObj::CloneCore(target);
    target->ClonePegCore(this);
}

void AS_BaseLevelElement::CloneData(AS_BaseLevelElement* target) const
{
    if (!target)
        return;
    target->m_rotationPivot = m_rotationPivot;
    target->m_scalingPivot = m_scalingPivot;
    target->m_elementType = m_elementType;
    target->m_deformable = m_deformable;
}

// --- matrices ---

void AS_BaseLevelElement::Compose(VS_Matrix& m, double frame, bool orient, bool translationRotationOnly)
{
    C3DPoint const offsets{float(GetOffsetEW()), float(GetOffsetNS()), float(GetOffsetFB())};
    C3DPoint t = GetPegMotionPathValueAt(frame);
    t.Offset(offsets);
    double rotation = GetPegStaticRotation() + GetPegRotationAngleValueAt(frame);
    double skew = 0.0;
    C3DPoint scale(1.0f, 1.0f, 1.0f);
    if (!translationRotationOnly)
    {
        if (orient)
            rotation += GetPegOrientPathRotation(frame);
        skew = GetPegStaticSkewing() + GetPegSkewingAngleValueAt(frame);
        double const ew = Channel(SPFunctionScaleEW) ? GetPegScaleEWValueAt(frame) : 1.0;
        double const ns = Channel(SPFunctionScaleNS) ? GetPegScaleNSValueAt(frame) : 1.0;
        scale = C3DPoint(float(GetPegStaticScaleEW() * ew), float(GetPegStaticScaleNS() * ns), 1.0f);
    }
    // Elements keep two pivots of their own; the peg data's animated pivot does not enter.
    SP_Utils::ComposeStandardMatrix(m, t, rotation, skew, scale, m_scalingPivot, m_rotationPivot);
}

void AS_BaseLevelElement::GetMatrix(VS_Matrix& m, double frame, bool withOrientRotation)
{
    Compose(m, frame, withOrientRotation, false);
}

void AS_BaseLevelElement::GetTranslationRotationMatrix(VS_Matrix& m, double frame)
{
    Compose(m, frame, false, true);
}

void AS_BaseLevelElement::GetInvTranslationRotationMatrix(VS_Matrix& m, double frame)
{
    VS_Matrix forward;
    Compose(forward, frame, false, true);
    // Translations and rotations are always invertible.
    m.MatrixInverse(forward);
}
