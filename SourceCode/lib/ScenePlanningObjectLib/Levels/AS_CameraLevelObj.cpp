#include "AS_CameraLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "CPersistentStore.h"
#include "CSpline.h"
#include "DD_DropMode.h"
#include "SP_FunctionPrefs.h"
#include "SP_LevelDrag.h"
#include "UT_Coordinate.h"

#include <algorithm>
#include <memory>

template <> unsigned short const CPersistentType<AS_CameraLevelObj>::s_id = 7;
template <> unsigned short const CPersistentType<AS_CommonCameraLevel>::s_id = 9;
static CPersistentType<AS_CameraLevelObj> s_cameraLevelType("AS_CameraLevelObj");
static CPersistentType<AS_CommonCameraLevel> s_commonCameraType("AS_CommonCameraLevel");

static AS_LevelBuilderRegistration
    s_cameraBuilder(AS_DopeSheetLevelType::eCamera,
                    [](UT_String const& name, DopeSheetLevelId const& id, int range, int width, int height)
                    { return AS_CameraLevelObj::BuildCamera(name, id, range, width, height); });

namespace
{
// A new camera stands 12 fields back from the scene.
constexpr double kDefaultDistanceInFields = 12.0;
constexpr double kDefaultFOV = 30.0;
// Frame size of a camera built without one.
constexpr int kDefaultWidth = 640;
constexpr int kDefaultHeight = 480;

double DefaultDistance()
{
    UT_Coordinate distance;
    distance.SetValue(kDefaultDistanceInFields, UT_Coordinate::eFieldsForwardBack);
    return distance.GetValue(UT_Coordinate::eWorldUnits);
}
} // namespace

AS_CommonCameraLevel::~AS_CommonCameraLevel() = default;

AS_CameraLevelObj::AS_CameraLevelObj() : AS_ClonableLevel(nullptr, AS_DopeSheetLevelType::eCamera)
{
    InitializeCamera(10, 0, 0);
}

AS_CameraLevelObj::AS_CameraLevelObj(DopeSheetLevelId const& id, AS_CommonCameraLevel* common, int range,
                                     int width, int height)
    : AS_ClonableLevel(common, id, AS_DopeSheetLevelType::eCamera)
{
    InitializeCamera(range, width, height);
}

AS_CameraLevelObj::~AS_CameraLevelObj() = default;

AS_CameraLevelObj* AS_CameraLevelObj::BuildCamera(UT_String const& name, DopeSheetLevelId const& id,
                                                  int range, int width, int height)
{
    return new AS_CameraLevelObj(id, new AS_CommonCameraLevel(name, id), range, width, height);
}

void AS_CameraLevelObj::InitializeCamera(int range, int width, int height)
{
    m_range = range;
    m_firstFrame = 0;
    m_positionNS = 0.0;
    m_positionEW = 0.0;
    m_positionFB = DefaultDistance();
    m_height = height == 0 ? kDefaultHeight : height;
    m_width = width == 0 ? kDefaultWidth : width;
    bool const linear = SP_FunctionPrefs::Current().useLinearSpline;
    short const last = short(std::clamp(m_firstFrame + range - 1, 0, 32767));
    m_fovFunction.Replace(
        new CSpline(float(kDefaultFOV), short(m_firstFrame), kDefaultFOV, last, kDefaultFOV, linear));
    m_constantFOV = true;
    m_fixedFOV = kDefaultFOV;
}

double AS_CameraLevelObj::ClipFOV(double fov) const
{
    if (fov < kMinimumFOV)
        return kMinimumFOV;
    if (fov > kMaximumFOV)
        return kMaximumFOV;
    return fov;
}

double AS_CameraLevelObj::GetFOVValueAt(double frame)
{
    double v = m_fixedFOV;
    if (!m_constantFOV && m_fovFunction.Get())
        v = m_fovFunction.Get()->ValueAt(frame - FirstFrame());
    return ClipFOV(v);
}

// ---------------------------------------------------------------- copies

void AS_CameraLevelObj::PropertyCopy(AS_CameraLevelObj const* source)
{
    if (!source || source == this)
        return;
    m_positionNS = source->m_positionNS;
    m_positionEW = source->m_positionEW;
    m_positionFB = source->m_positionFB;
    m_height = source->m_height;
    m_width = source->m_width;
    m_constantFOV = source->m_constantFOV;
    m_fixedFOV = source->m_fixedFOV;
    m_firstFrame = source->m_firstFrame;
    m_range = source->m_range;
    CFunctionBase* fov = source->m_fovFunction.Get();
    m_fovFunction.Replace(fov ? fov->Duplicate(true) : nullptr);
}

void AS_CameraLevelObj::CloneData(AS_CameraLevelObj* target) const
{
    if (target)
        target->PropertyCopy(this);
}

AS_DopeSheetLevelObj* AS_CameraLevelObj::Duplicate(UT_String const& name, DopeSheetLevelId const& id, bool)
{
    auto* copy =
        new AS_CameraLevelObj(id, new AS_CommonCameraLevel(name, id), m_range, int(m_width), int(m_height));
    CloneData(copy);
    return copy;
}

AS_DopeSheetLevelObj* AS_CameraLevelObj::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* copy = new AS_CameraLevelObj(id, static_cast<AS_CommonCameraLevel*>(GetCommon()), m_range,
                                       int(m_width), int(m_height));
    CloneCore(copy);
    if (withData)
        CloneData(copy);
    return copy;
}

// ---------------------------------------------------------------- streams

void AS_CameraLevelObj::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    if (GetCommon() && !dynamic_cast<AS_CommonCameraLevel*>(GetCommon()))
        store.ThrowUnexpectedData();
    PropertyLoad(store);
}

void AS_CameraLevelObj::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_CameraLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_CameraLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    PropertyLoad(store);
}

void AS_CameraLevelObj::PropertyStore(CPersistentStore& store) const
{
    store << m_positionNS << m_positionEW << m_positionFB << m_height << m_width << m_constantFOV
          << m_fixedFOV;
    store.StoreObject(m_fovFunction.Get());
    store << m_firstFrame << m_range;
}

void AS_CameraLevelObj::PropertyLoad(CPersistentStore& store)
{
    m_positionNS = store.ReadFinite();
    m_positionEW = store.ReadFinite();
    m_positionFB = store.ReadFinite();
    m_height = store.ReadFinite();
    m_width = store.ReadFinite();
    store >> m_constantFOV;
    m_fixedFOV = store.ReadFinite();
    // Any keyframed function is taken; a velocity-based one has no reference here and evaluates linearly.
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* function = dynamic_cast<CFunctionBase*>(object.get()))
    {
        object.release();
        m_fovFunction.Replace(function);
    }
    store >> m_firstFrame >> m_range;
}

// ---------------------------------------------------------------- drag and drop

void AS_CameraLevelObj::CreateLevelProperties(CPersistentStore& store) const
{
    SP_StoreDragProperties(*this, store);
    PropertyStore(store);
}

void AS_CameraLevelObj::DropProperties(CPersistentStore& store, bool)
{
    SP_DropDragProperties(*this, store, false);
    PropertyLoad(store);
}

std::optional<int> AS_CameraLevelObj::CreateSequence(int first, DD_DragMode const& mode) const
{
    if (mode.m_forCommand)
        return std::nullopt;
    return m_firstFrame - first;
}

bool AS_CameraLevelObj::DropSequence(long dropFrame, std::optional<int> offset)
{
    if (offset)
        m_firstFrame = int(dropFrame) + *offset;
    else
        m_firstFrame += int(dropFrame);
    return true;
}
