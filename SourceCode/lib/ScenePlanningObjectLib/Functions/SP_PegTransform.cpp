#include "SP_PegTransform.h"

#include "C3DFunction.h"
#include "CFunctionBase.h"
#include "CPersistentStore.h"
#include "SP_FunctionPrefs.h"
#include "SP_Utils.h"
#include "VS_Matrix.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Stored first keyframes outside this range are damaged and become 0.
constexpr int kMaxFirstKeyframe = 999999;
// Versions whose loop value is a double.
constexpr int kFirstVersionDoubleLoopValue = 30;
constexpr int kLastVersionDoubleLoopValue = 31;
// The export flags are present above this version, the drawing-pivot flag above the second.
constexpr int kVersionExportFlags = 10000;
constexpr int kVersionDrawingPivot = 10004;
// Keys closer than this count as equal when snapping the last key.
constexpr double kSnapTolerance = 0.0001;
// Directions shorter than this along an axis count as along the other axis.
constexpr double kDirectionEpsilon = 1e-7;
// Radians to degrees as the orientation has always computed it.
constexpr double kDegreesPerRadian = 360.0 / 6.2831853071794;

// Loop values and durations come from files unchecked in size: frame arithmetic on them is done wide and
// held at the ends of the int range instead of wrapping.
int Saturated(long long value)
{
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

CFunctionBase* Of(CFunctionBox* box)
{
    return box ? box->Get() : nullptr;
}

C3DFunction* Of(C3DFunctionBox* box)
{
    return box ? box->Get() : nullptr;
}

C3DPoint Sum(C3DPoint a, C3DPoint const& b)
{
    a.Offset(b);
    return a;
}

} // namespace

SP_PegFunctionSource::~SP_PegFunctionSource() = default;

SP_PegTransform::SP_PegTransform() = default;

SP_PegTransform::~SP_PegTransform() = default;

bool SP_PegTransform::GetDrawingPivot(int, C3DPoint&) const
{
    return false;
}

void SP_PegTransform::InitializePeg()
{
    m_properties = PegProperties();
    m_droppedProperties = PegProperties();
}

bool SP_PegTransform::GetLoopFlag()
{
    if (m_properties.m_loopFlag && GetKeyframeDuration() <= 1)
        m_properties.m_loopFlag = false;
    return m_properties.m_loopFlag;
}

void SP_PegTransform::SetLoopValue(int value)
{
    if (m_properties.m_loopType == Keyframe::LoopUntilFrame)
        value = std::max(value, m_properties.m_firstKeyframe + GetKeyframeDuration() - 1);
    m_properties.m_loopValue = value;
}

int SP_PegTransform::GetLoopValue() const
{
    if (m_properties.m_loopType == Keyframe::LoopUntilFrame)
        return std::max(m_properties.m_loopValue, m_properties.m_firstKeyframe + GetKeyframeDuration() - 1);
    return m_properties.m_loopValue;
}

int SP_PegTransform::GetKeyframeDuration() const
{
    SP_PegFunctionSource* source = GetPegFunctionSource();
    return source ? source->GetPegDuration() : 0;
}

void SP_PegTransform::SetKeyframeDuration(int duration)
{
    if (SP_PegFunctionSource* source = GetPegFunctionSource())
        source->SetPegDuration(duration);
    if (duration <= 0)
        m_properties.m_firstKeyframe = 0;
}

void SP_PegTransform::SetFirstkeyframe(int frame)
{
    m_properties.m_firstKeyframe = std::max(frame, 0);
}

int SP_PegTransform::GetKeyframeRange()
{
    int const duration = GetKeyframeDuration();
    if (!GetLoopFlag())
        return duration;
    switch (m_properties.m_loopType)
    {
    case Keyframe::LoopCount:
        return Saturated(static_cast<long long>(GetLoopValue()) * (duration - 1LL) + 1);
    case Keyframe::LoopUntilFrame:
        return Saturated(static_cast<long long>(GetLoopValue()) - m_properties.m_firstKeyframe + 1);
    case Keyframe::LoopFixedLength:
        return GetLoopValue();
    default:
        return duration;
    }
}

int SP_PegTransform::GetLastKeyframe() const
{
    return Saturated(static_cast<long long>(m_properties.m_firstKeyframe) + GetKeyframeDuration() - 1);
}

int SP_PegTransform::GetLastKeyframeWithLoops()
{
    return Saturated(static_cast<long long>(m_properties.m_firstKeyframe) + GetKeyframeRange() - 1);
}

void SP_PegTransform::ChangeLoopTypeToFixedLength()
{
    if (m_properties.m_loopType == Keyframe::LoopFixedLength)
        return;
    int const range = GetKeyframeRange();
    m_properties.m_loopValue = range;
    m_properties.m_loopType = Keyframe::LoopFixedLength;
}

int SP_PegTransform::LastUsableFrame(Keyframe::LoopTypes_t type) const
{
    int const duration = GetKeyframeDuration();
    switch (type)
    {
    case Keyframe::LoopCount:
        // Equals the looped length, one frame past the last frame a loop shows: kept as levels have always
        // evaluated it.
        return Saturated(static_cast<long long>(GetLoopValue()) * (duration - 1LL) + 1);
    case Keyframe::LoopUntilFrame:
        return Saturated(static_cast<long long>(GetLoopValue()) - m_properties.m_firstKeyframe);
    case Keyframe::LoopFixedLength:
        return Saturated(GetLoopValue() - 1LL);
    }
    return duration;
}

double SP_PegTransform::GetClippedFrameNumber(double frame, bool loop, Keyframe::LoopTypes_t type) const
{
    double const f = std::max(frame - m_properties.m_firstKeyframe, 0.0);
    if (!loop)
        return f;
    return std::min(f, double(LastUsableFrame(type)));
}

double SP_PegTransform::GetPegFunctionValue(CFunctionBase* function, double frame)
{
    if (!function)
        return 0.0;
    bool const loop = GetLoopFlag();
    double const f = GetClippedFrameNumber(frame, loop, GetLoopType());
    int const n = GetKeyframeDuration() - 1;
    if (!loop || n <= 0)
        return function->ValueAt(f);
    int const passes = SP_TruncToInt(f) / n;
    double const perPass = function->ValueAt(n + 1) - function->ValueAt(0.0);
    return function->ValueAt(std::fmod(f, double(n))) + passes * perPass;
}

C3DPoint SP_PegTransform::GetPegFunctionPoint(C3DFunction* function, double frame, bool flag,
                                              C3DPoint* before, C3DPoint* after)
{
    if (!function)
        return C3DPoint();
    bool const loop = GetLoopFlag();
    double const f = GetClippedFrameNumber(frame, loop, GetLoopType());
    int const n = GetKeyframeDuration() - 1;
    if (!loop || n <= 0)
        return function->ValueAt(f, flag, before, after);
    C3DPoint point = function->ValueAt(std::fmod(f, double(n)), flag, before, after);
    AdjustPointForLoops(function, point, f, flag, before, after);
    return point;
}

void SP_PegTransform::AdjustPointForLoops(C3DFunction* function, C3DPoint& point, double frame, bool flag,
                                          C3DPoint* before, C3DPoint* after)
{
    int const n = GetKeyframeDuration() - 1;
    if (!function || !GetLoopFlag() || n <= 0)
        return;
    int const passes = SP_TruncToInt(frame) / n;
    C3DPoint const end = function->ValueAt(n + 1);
    C3DPoint const start = function->ValueAt(0.0);
    C3DPoint const delta(float((double(end.x) - start.x) * passes), float((double(end.y) - start.y) * passes),
                         float((double(end.z) - start.z) * passes));
    point.Offset(delta);
    if (flag)
    {
        if (before)
            before->Offset(delta);
        if (after)
            after->Offset(delta);
    }
}

C3DPoint SP_PegTransform::GetPegMotionPathValueAt(double frame)
{
    return GetPegFunctionPoint(Path(SPFunctionMotionPath), frame, false, nullptr, nullptr);
}

void SP_PegTransform::GetPegMotionPathBracketedFramePoint(int frame, C3DPoint& point, C3DPoint& before,
                                                          C3DPoint& after)
{
    C3DFunction* path = Path(SPFunctionMotionPath);
    if (!path)
        return;
    bool const loop = GetLoopFlag();
    double const f = GetClippedFrameNumber(frame, loop, GetLoopType());
    int const n = GetKeyframeDuration() - 1;
    if (!loop || n <= 0)
    {
        path->GetBracketedFramePoint(SP_TruncToInt(f), point, before, after);
        return;
    }
    path->GetBracketedFramePoint(SP_TruncToInt(f) % n, point, before, after);
    AdjustPointForLoops(path, point, f, true, &before, &after);
}

double SP_PegTransform::GetPegScaleNSValueAt(double frame)
{
    return GetPegFunctionValue(Channel(SPFunctionScaleNS), frame);
}

double SP_PegTransform::GetPegScaleEWValueAt(double frame)
{
    return GetPegFunctionValue(Channel(SPFunctionScaleEW), frame);
}

double SP_PegTransform::GetPegVelocityValueAt(double frame)
{
    return GetPegFunctionValue(Channel(SPFunctionVelocity), frame);
}

double SP_PegTransform::GetPegRotationAngleValueAt(double frame)
{
    return GetPegFunctionValue(Channel(SPFunctionRotation), frame);
}

double SP_PegTransform::GetPegSkewingAngleValueAt(double frame)
{
    return GetPegFunctionValue(Channel(SPFunctionSkew), frame);
}

C3DPoint SP_PegTransform::GetPegPivotPointValueAt(double frame, bool withoutDrawingPivot)
{
    C3DPoint p = GetPegFunctionPoint(Path(SPFunctionPivot), frame, false, nullptr, nullptr);
    C3DPoint child;
    if (!withoutDrawingPivot && m_properties.m_useDrawingPivot &&
        GetDrawingPivot(SP_TruncToInt(frame), child))
        p.Offset(child);
    return p;
}

double SP_PegTransform::OrientationOfDirection(double dx, double dy)
{
    if (std::fabs(dx) < kDirectionEpsilon)
    {
        if (dy > kDirectionEpsilon)
            return -90.0;
        if (dy < -kDirectionEpsilon)
            return 90.0;
        return 0.0;
    }
    if (std::fabs(dy) < kDirectionEpsilon)
        return dx > 0.0 ? 0.0 : 180.0;
    double r = -std::atan(dy / dx) * kDegreesPerRadian;
    if (dx < 0.0)
        r = r > 0.0 ? r - 180.0 : r + 180.0;
    return r;
}

double SP_PegTransform::GetPegOrientPathRotation(double frame)
{
    SP_PegFunctionSource* source = GetPegFunctionSource();
    if (!source || !source->IsRotationOrientedToPath())
        return 0.0;
    C3DPoint point, before, after;
    GetPegMotionPathBracketedFramePoint(SP_TruncToInt(frame), point, before, after);
    return OrientationOfDirection(double(after.x) - before.x, double(after.y) - before.y);
}

void SP_PegTransform::GetTranslationMatrix(VS_Matrix& m, double frame)
{
    C3DPoint const offsets(float(m_properties.m_offsetEW), float(m_properties.m_offsetNS),
                           float(m_properties.m_offsetFB));
    SP_Utils::ComposeStandardMatrix(m, Sum(GetPegMotionPathValueAt(frame), offsets), 0.0, 0.0,
                                    C3DPoint(1, 1, 1), C3DPoint(), C3DPoint());
}

void SP_PegTransform::GetStaticTranslationMatrix(VS_Matrix& m, double)
{
    C3DPoint const offsets(float(m_properties.m_offsetEW), float(m_properties.m_offsetNS),
                           float(m_properties.m_offsetFB));
    SP_Utils::ComposeStandardMatrix(m, offsets, 0.0, 0.0, C3DPoint(1, 1, 1), C3DPoint(), C3DPoint());
}

void SP_PegTransform::GetPegMatrix(VS_Matrix& m, double frame, bool withOrientRotation)
{
    SP_PegFunctionSource* source = GetPegFunctionSource();
    if (!source)
    {
        m.IdentityMatrix();
        return;
    }
    C3DPoint const offsets(float(m_properties.m_offsetEW), float(m_properties.m_offsetNS),
                           float(m_properties.m_offsetFB));
    C3DPoint const t = Sum(GetPegMotionPathValueAt(frame), offsets);
    CFunctionBase* ew = Channel(SPFunctionScaleEW);
    CFunctionBase* ns = Channel(SPFunctionScaleNS);
    double const sx = source->GetPegStaticScaleEW() * (ew ? GetPegScaleEWValueAt(frame) : 1.0);
    double const sy = source->GetPegStaticScaleNS() * (ns ? GetPegScaleNSValueAt(frame) : 1.0);
    double const skew = source->GetPegStaticSkewing() + GetPegSkewingAngleValueAt(frame);
    double rotation = source->GetPegStaticRotation() + GetPegRotationAngleValueAt(frame);
    if (withOrientRotation)
        rotation += GetPegOrientPathRotation(frame);
    C3DPoint const pivot = GetPegPivotPointValueAt(frame, false);
    bool const scalingPivot = source->GetPivotAppliesToScaling();
    SP_Utils::ComposeStandardMatrix(m, t, rotation, skew, C3DPoint(float(sx), float(sy), 1.0f),
                                    scalingPivot ? pivot : C3DPoint(), scalingPivot ? C3DPoint() : pivot);
}

CFunctionBase* SP_PegTransform::Channel(enSPFunctionType kind) const
{
    SP_PegFunctionSource* source = GetPegFunctionSource();
    if (!source)
        return nullptr;
    switch (kind)
    {
    case SPFunctionScaleNS:
        return Of(source->GetPegScaleNSBox());
    case SPFunctionScaleEW:
        return Of(source->GetPegScaleEWBox());
    case SPFunctionRotation:
        return Of(source->GetPegRotationAngleBox());
    case SPFunctionSkew:
        return Of(source->GetPegSkewingAngleBox());
    case SPFunctionVelocity:
        return Of(source->GetPegVelocityBox());
    default:
        return nullptr;
    }
}

C3DFunction* SP_PegTransform::Path(enSPFunctionType kind) const
{
    SP_PegFunctionSource* source = GetPegFunctionSource();
    if (!source)
        return nullptr;
    if (kind == SPFunctionMotionPath)
        return Of(source->GetPegMotionPathBox());
    if (kind == SPFunctionPivot)
        return Of(source->GetPegPivotPointBox());
    return nullptr;
}

bool SP_PegTransform::ShouldSnapLastFrame(enSPFunctionType kind)
{
    if (!SP_FunctionPrefs::Current().shouldSnapLastFrame)
        return false;
    if (CFunctionBase* f = Channel(kind))
    {
        CFunctionBase::PointList const& points = *f->GetPointList();
        size_t const n = points.size();
        return n >= 2 && std::fabs(points[n - 1]->Value() - points[n - 2]->Value()) < kSnapTolerance;
    }
    if (C3DFunction* path = Path(kind))
    {
        C3DFunction::PointList const& points = path->GetPointList();
        size_t const n = points.size();
        if (n < 2)
            return false;
        C3DPoint const& a = points[n - 1]->m_position;
        C3DPoint const& b = points[n - 2]->m_position;
        return std::fabs(double(a.x) - b.x) < kSnapTolerance &&
               std::fabs(double(a.y) - b.y) < kSnapTolerance && std::fabs(double(a.z) - b.z) < kSnapTolerance;
    }
    return false;
}

void SP_PegTransform::SnapLastFrame(enSPFunctionType kind)
{
    if (CFunctionBase* f = Channel(kind))
    {
        CFunctionBase::PointList const& points = *f->GetPointList();
        size_t const n = points.size();
        if (n < 2)
            return;
        double value = points[n - 2]->Value();
        double frame = points[n - 1]->Frame();
        f->MovePoint(points[n - 1]->m_pointNumber, value, frame);
        return;
    }
    if (C3DFunction* path = Path(kind))
    {
        C3DFunction::PointList const& points = path->GetPointList();
        size_t const n = points.size();
        if (n < 2)
            return;
        double frame = points[n - 1]->m_frame;
        path->MovePoint(short(n - 1), points[n - 2]->m_position, frame);
    }
}

void SP_PegTransform::DuplicateFrameProperties(int from, int to, bool flag, bool withMotionPath)
{
    int const relativeFrom = from - m_properties.m_firstKeyframe;
    int const relativeTo = to - m_properties.m_firstKeyframe;
    if (relativeFrom < 0 || relativeTo >= GetKeyframeDuration())
        return;
    for (enSPFunctionType kind :
         {SPFunctionRotation, SPFunctionScaleNS, SPFunctionScaleEW, SPFunctionSkew, SPFunctionVelocity})
        if (CFunctionBase* f = Channel(kind))
            f->DuplicatePoint(relativeFrom, relativeTo, flag);
    if (C3DFunction* pivot = Path(SPFunctionPivot))
        pivot->DuplicatePoint(relativeFrom, relativeTo, flag);
    if (withMotionPath)
        if (C3DFunction* path = Path(SPFunctionMotionPath))
            path->DuplicatePoint(relativeFrom, relativeTo, flag);
}

bool SP_PegTransform::GetLoopPassOffset(int& passes, C3DPoint& delta)
{
    if (!GetLoopFlag())
        return false;
    int const duration = GetKeyframeDuration();
    switch (m_properties.m_loopType)
    {
    case Keyframe::LoopUntilFrame:
        passes = duration > 0
                     ? Saturated((static_cast<long long>(GetLoopValue()) - m_properties.m_firstKeyframe) /
                                 duration)
                     : 0;
        break;
    case Keyframe::LoopFixedLength:
        passes = duration > 0 ? GetLoopValue() / duration : 0;
        break;
    default:
        passes = GetLoopValue();
        break;
    }
    C3DFunction* path = Path(SPFunctionMotionPath);
    if (!path || path->GetPointList().empty())
        return false;
    delta = path->GetPointList().back()->m_position;
    delta.Subtract(path->GetPointList().front()->m_position);
    return true;
}

void SP_PegTransform::ClonePegCore(SP_PegTransform const& source)
{
    PegProperties const& s = source.m_properties;
    m_properties.m_loopType = s.m_loopType;
    m_properties.m_loopValue = source.GetLoopValue();
    m_properties.m_loopFlag = s.m_loopFlag;
    m_properties.m_firstKeyframe = s.m_firstKeyframe;
    m_properties.m_offsetNS = s.m_offsetNS;
    m_properties.m_offsetEW = s.m_offsetEW;
    m_properties.m_offsetFB = s.m_offsetFB;
    m_properties.m_splineOffsetNS = s.m_splineOffsetNS;
    m_properties.m_splineOffsetEW = s.m_splineOffsetEW;
    m_properties.m_splineOffsetFB = s.m_splineOffsetFB;
    m_properties.m_groupOnExport = s.m_groupOnExport;
    m_properties.m_addCompositeForGroup = s.m_addCompositeForGroup;
    m_properties.m_useDrawingPivot = s.m_useDrawingPivot;
}

void SP_PegTransform::PegPropertyStore(CPersistentStore& store) const
{
    PegProperties const& p = m_properties;
    store << p.m_firstKeyframe << p.m_offsetNS << p.m_offsetEW << p.m_offsetFB << p.m_splineOffsetNS
          << p.m_splineOffsetEW << p.m_splineOffsetFB << p.m_loopFlag << p.m_loopType;
    int const version = store.GetFileVersion();
    if (version == kFirstVersionDoubleLoopValue || version == kLastVersionDoubleLoopValue)
        store << double(p.m_loopValue);
    else
        store << p.m_loopValue;
    store << p.m_reservedValue;
    if (version > kVersionExportFlags)
        store << p.m_groupOnExport << p.m_addCompositeForGroup;
    if (version > kVersionDrawingPivot)
        store << p.m_useDrawingPivot;
}

void SP_PegTransform::PegPropertyLoad(CPersistentStore& store, bool dropped, bool apply, bool hasCommonData)
{
    PegProperties scratch;
    bool const keep = dropped || apply;
    PegProperties& record = !keep ? scratch : (dropped && !apply ? m_droppedProperties : m_properties);
    int const version = store.GetFileVersion();

    int first = 0;
    store >> first;
    if (dropped)
        record.m_droppedFirstKeyframe = first;
    else
        m_properties.m_firstKeyframe = (first < 0 || first > kMaxFirstKeyframe) ? 0 : first;

    store >> record.m_offsetNS >> record.m_offsetEW >> record.m_offsetFB >> record.m_splineOffsetNS >>
        record.m_splineOffsetEW >> record.m_splineOffsetFB >> record.m_loopFlag >> record.m_loopType;
    // A loop kind this program does not know loops by count, the default.
    if (record.m_loopType < Keyframe::LoopCount || record.m_loopType > Keyframe::LoopFixedLength)
        record.m_loopType = Keyframe::LoopCount;
    if (version == kFirstVersionDoubleLoopValue || version == kLastVersionDoubleLoopValue)
    {
        double value = 0.0;
        store >> value;
        record.m_loopValue = SP_TruncToInt(value);
    }
    else
        store >> record.m_loopValue;
    store >> record.m_reservedValue;
    if (apply)
    {
        if (hasCommonData)
            ChangeLoopTypeToFixedLength();
        record.m_groupOnExport = false;
        record.m_addCompositeForGroup = true;
    }
    else
        ChangeLoopTypeToFixedLength();
    if (version > kVersionExportFlags)
        store >> record.m_groupOnExport >> record.m_addCompositeForGroup;
    record.m_useDrawingPivot = false;
    if (version > kVersionDrawingPivot)
        store >> record.m_useDrawingPivot;
}
