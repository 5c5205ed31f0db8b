#include "CFunctionBase.h"

#include "CDiscretizedCurve.h"
#include "CPersistentStore.h"
#include "SP_FunctionPrefs.h"

#include <algorithm>
#include <cmath>

namespace
{

// Files before this version hold no constant flag per key.
constexpr int kVersionKeyConstantFlag = 53;
// Files before this version hold no default value.
constexpr int kVersionDefaultValue = 54;
// The smallest stored key: frame and value (float32), point mode and number (int16).
constexpr unsigned long long kMinStoredKeyBytes = 12;
// Samples per segment of the discretisation behind FrameFromValue.
constexpr double kFrameSearchResolution = 35.0;

} // namespace

// ---------------------------------------------------------------- CUIControlPoint

CUIControlPoint::~CUIControlPoint() = default;

void CUIControlPoint::Load(CPersistentStore& store)
{
    m_position.Load(store);
    store >> m_controlPointID;
}

void CUIControlPoint::Store(CPersistentStore& store) const
{
    m_position.Store(store);
    store << m_controlPointID;
}

// ---------------------------------------------------------------- CFunctionPoint

CFunctionPoint::~CFunctionPoint() = default;

CFunctionPoint::CFunctionPoint(CFunctionPoint const& other)
    : m_position(other.m_position),
      m_uiControlPoints(other.m_uiControlPoints
                            ? std::make_unique<std::vector<CUIControlPoint>>(*other.m_uiControlPoints)
                            : nullptr),
      m_pointMode(other.m_pointMode), m_pointNumber(other.m_pointNumber), m_constant(other.m_constant)
{
}

CFunctionPoint& CFunctionPoint::operator=(CFunctionPoint const& other)
{
    if (this != &other)
    {
        m_position = other.m_position;
        m_uiControlPoints = other.m_uiControlPoints
                                ? std::make_unique<std::vector<CUIControlPoint>>(*other.m_uiControlPoints)
                                : nullptr;
        m_pointMode = other.m_pointMode;
        m_pointNumber = other.m_pointNumber;
        m_constant = other.m_constant;
    }
    return *this;
}

int CFunctionPoint::GetSize() const
{
    return 32 + (m_uiControlPoints ? 24 * int(m_uiControlPoints->size()) : 0);
}

void CFunctionPoint::Convert(CFunctionPoint const& other)
{
    m_position = other.m_position;
    m_pointMode = other.m_pointMode;
    m_pointNumber = other.m_pointNumber;
    m_constant = other.m_constant;
}

void CFunctionPoint::Offset(double dx, double dy, double scale)
{
    m_position.x += dx;
    if (dy != 0.0)
        m_position.y += dy;
    else
        m_position.y *= scale;
}

void CFunctionPoint::Load(CPersistentStore& store)
{
    m_position.Load(store);
    store >> m_pointMode >> m_pointNumber;
    m_constant = false;
    if (store.GetFileVersion() >= kVersionKeyConstantFlag)
        store >> m_constant;
}

void CFunctionPoint::Store(CPersistentStore& store) const
{
    m_position.Store(store);
    store << m_pointMode << m_pointNumber << m_constant;
}

void CFunctionPoint::SetKeyPointValue(double frame, double value, C2DPoint const&)
{
    m_position.SetPoint(frame, value);
}

// ---------------------------------------------------------------- CFunctionBox

CFunctionBox::~CFunctionBox()
{
    delete m_function;
}

void CFunctionBox::Replace(CFunctionBase* function)
{
    if (function == m_function)
        return;
    delete m_function;
    m_function = function;
}

CFunctionBase* CFunctionBox::Release()
{
    CFunctionBase* function = m_function;
    m_function = nullptr;
    return function;
}

// ---------------------------------------------------------------- CFunctionBase

CFunctionBase::CFunctionBase(float defaultValue) : m_defaultValue(defaultValue) {}

CFunctionBase::~CFunctionBase()
{
    clearAllPoints();
}

void CFunctionBase::Load(CPersistentStore& store)
{
    clearAllPoints();
    LoadPointList(store);
    if (store.GetFileVersion() >= kVersionDefaultValue)
        store >> m_defaultValue;
}

void CFunctionBase::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_pointList.size());
    for (CFunctionPoint const* point : m_pointList)
        point->Store(store);
    store << m_defaultValue;
}

void CFunctionBase::LoadPointList(CPersistentStore& store)
{
    unsigned int count = 0;
    store >> count;
    store.RequireBytes(static_cast<unsigned long long>(count) * kMinStoredKeyBytes);
    m_pointList.reserve(m_pointList.size() + count);
    for (unsigned int i = 0; i < count; ++i)
    {
        std::unique_ptr<CFunctionPoint> point(MakeNewPointObject());
        if (!point)
            store.FailPastEnd();
        point->Load(store);
        m_pointList.push_back(point.release());
    }
}

int CFunctionBase::GetSize()
{
    int size = 24;
    for (CFunctionPoint const* point : m_pointList)
        size += point->GetSize();
    return size;
}

int CFunctionBase::GetDuration()
{
    PointList* points = GetPointList();
    if (!points || points->empty())
        return 0;
    return SP_DurationTo(points->back()->Frame());
}

CFunctionPoint* CFunctionBase::GetKeyPoint(short number)
{
    PointList* points = GetPointList();
    if (!points)
        return nullptr;
    auto const it = std::lower_bound(points->begin(), points->end(), number,
                                     [](CFunctionPoint const* p, short n) { return p->m_pointNumber < n; });
    if (it != points->end() && (*it)->m_pointNumber == number)
        return *it;
    return nullptr;
}

CFunctionPoint* CFunctionBase::GetFunctionPoint(short)
{
    return nullptr;
}

double CFunctionBase::ValueAt(double frame)
{
    PointList const& points = m_pointList;
    size_t const n = points.size();
    if (n == 0)
        return double(m_defaultValue);
    if (frame <= points.front()->Frame())
        return points.front()->Value();
    if (frame >= points.back()->Frame())
        return points.back()->Value();
    // The key pair around the frame: the last key before it and the next one. Keys are usually spread
    // evenly, so the pair where an even spread puts the frame is tried first; it is the pair when the frame
    // lies between its keys, which answers in two reads what the search needs ten for at a thousand keys.
    size_t lo = 0;
    size_t hi = n - 1;
    double const spread =
        (frame - points.front()->Frame()) / (points.back()->Frame() - points.front()->Frame());
    if (spread >= 0.0 && spread < 1.0)
    {
        size_t const guess = std::min(size_t(spread * double(n - 1)), n - 2);
        if (points[guess]->Frame() < frame && frame <= points[guess + 1]->Frame())
        {
            lo = guess;
            hi = guess + 1;
        }
    }
    // Selects rather than branches: the frames asked of a function jump around.
    while (hi - lo > 1)
    {
        size_t const mid = lo + (hi - lo) / 2;
        bool const after = frame > points[mid]->Frame();
        lo = after ? mid : lo;
        hi = after ? hi : mid;
    }
    if (frame == points[hi]->Frame())
        return points[hi]->Value();
    if (points[lo]->m_constant)
        return points[lo]->Value();
    return CurveValue(int(lo), int(hi), frame);
}

short CFunctionBase::GetKeyPointNumber(double frame)
{
    PointList* points = GetPointList();
    if (!points)
        return -1;
    auto const it = std::lower_bound(points->begin(), points->end(), frame,
                                     [](CFunctionPoint const* p, double f) { return p->Frame() < f; });
    if (it != points->end() && (*it)->Frame() == frame)
        return short(it - points->begin());
    return -1;
}

bool CFunctionBase::IsKeyPoint(double frame)
{
    return GetKeyPointNumber(frame) >= 0;
}

CFunctionPoint* CFunctionBase::GetSegmentKeyPoint(double frame)
{
    if (frame < 0.0)
        return nullptr;
    PointList& points = m_pointList;
    auto const it = std::lower_bound(points.begin(), points.end(), frame,
                                     [](CFunctionPoint const* p, double f) { return p->Frame() < f; });
    if (it == points.end())
        return nullptr;
    if ((*it)->Frame() == frame)
        return *it;
    if (it == points.begin())
        return nullptr;
    return *(it - 1);
}

CFunctionBase::PointList* CFunctionBase::GetPointList()
{
    return &m_pointList;
}

void CFunctionBase::OffsetFunction(double delta)
{
    for (CFunctionPoint* point : m_pointList)
        point->m_position.y += delta;
}

bool CFunctionBase::NewKeysConstant() const
{
    return SP_FunctionPrefs::Current().createConstantKeyFrame && !m_neverCreateConstantKeyFrame;
}

short CFunctionBase::MakeKeyPoint(int frame, double value, bool skipIfClose, double tolerance,
                                  bool adjustNeighbours)
{
    if (GetKeyPointNumber(frame) < 0)
    {
        double const current = ValueAt(frame);
        if (skipIfClose && std::fabs(current - value) < tolerance)
            return -1;
        bool const linear = SP_FunctionPrefs::Current().useLinearSpline;
        AddPoint(linear, NewKeysConstant(), frame, current, adjustNeighbours);
    }
    short const number = GetKeyPointNumber(frame);
    double frameOut = frame;
    MovePoint(number, value, frameOut);
    return number;
}

short CFunctionBase::DuplicatePoint(int from, int to, bool keyAtSource)
{
    double value = ValueAt(from);
    bool const linear = SP_FunctionPrefs::Current().useLinearSpline;
    bool constant = NewKeysConstant();
    if (keyAtSource && GetKeyPointNumber(from) < 0)
        AddPoint(linear, constant, from, value, true);
    short const sourceNumber = GetKeyPointNumber(from);
    if (sourceNumber >= 0)
        constant = (*GetPointList())[size_t(sourceNumber)]->m_constant;
    short const targetNumber = GetKeyPointNumber(to);
    if (targetNumber >= 0)
        (*GetPointList())[size_t(targetNumber)]->m_constant = constant;
    else
        AddPoint(linear, constant, to, ValueAt(to), false);
    short const number = GetKeyPointNumber(to);
    double frame = to;
    MovePoint(number, value, frame);
    return number;
}

void CFunctionBase::MakeCopyFromValues(std::vector<double>&, int, int, bool) {}

C2DPoint CFunctionBase::GetTangentAtFrame(int, int, double)
{
    return C2DPoint();
}

C2DPoint CFunctionBase::GetTangentAtFrame(double frame)
{
    CFunctionPoint* key = GetSegmentKeyPoint(frame);
    if (!key)
        return C2DPoint();
    return GetTangentAtFrame(key->m_pointNumber - 1, key->m_pointNumber, frame);
}

double CFunctionBase::FrameFromValue(CDiscretizedCurve& curve, double value, double hintFrame)
{
    if (curve.GetCurveLength() == 0)
        DiscretizeCurve(curve, kFrameSearchResolution);
    int const n = curve.GetCurveLength();
    if (n == 0)
        return -1.0;
    CCurvePoint a;
    CCurvePoint b;
    if (n == 1)
    {
        curve.GetCurvePoint(0, a);
        return a.m_value == value ? a.m_frame : -1.0;
    }
    int start = 0;
    if (hintFrame != 0.0)
    {
        int lo = 0;
        int hi = n - 1;
        while (lo < hi - 1)
        {
            int const mid = (lo + hi) / 2;
            curve.GetCurvePoint(mid, a);
            if (hintFrame > a.m_frame)
                lo = mid;
            else
                hi = mid;
        }
        start = lo;
    }
    int found = -1;
    for (int i = start; i <= n - 2; ++i)
    {
        curve.GetCurvePoint(i, a);
        curve.GetCurvePoint(i + 1, b);
        if ((a.m_value <= value && value <= b.m_value) || (b.m_value <= value && value <= a.m_value))
        {
            found = i;
            break;
        }
    }
    if (found < 0)
        return -1.0;
    // The lower and upper samples of the bracket, by value.
    C2DPoint lower(a.m_frame, a.m_value);
    C2DPoint upper(b.m_frame, b.m_value);
    if (lower.y > upper.y)
        std::swap(lower, upper);
    int const segment = found / int(kFrameSearchResolution);
    for (int step = 0; step < 3; ++step)
    {
        double const m = (lower.x + upper.x) / 2.0;
        double const y = CurveValue(segment, segment + 1, m);
        if (value >= y)
            lower.SetPoint(m, y);
        else
            upper.SetPoint(m, y);
    }
    if (upper.y == lower.y)
        return lower.x;
    return lower.x + (upper.x - lower.x) * (value - lower.y) / (upper.y - lower.y);
}

bool CFunctionBase::ClearKeyPoint(double frame)
{
    short const number = GetKeyPointNumber(frame);
    if (number < 0)
        return false;
    RemovePoint(number);
    return true;
}

void CFunctionBase::shiftAllKeyFrames(int delta)
{
    if (delta == 0)
        return;
    for (CFunctionPoint* point : m_pointList)
        point->Offset(delta, 0.0, 1.0);
}

void CFunctionBase::Resequence()
{
    short k = 0;
    for (CFunctionPoint* point : m_pointList)
    {
        point->m_pointNumber = k;
        if (point->GetLeftControlPoint())
            point->SetLeftControlPointID(short(2 * k));
        if (point->GetRightControlPoint())
            point->SetRightControlPointID(short(2 * k + 1));
        ++k;
    }
}

void CFunctionBase::clearAllPoints()
{
    for (CFunctionPoint* point : m_pointList)
        delete point;
    m_pointList.clear();
}

bool CFunctionBase::ComparePred(CFunctionPoint const* a, CFunctionPoint const* b)
{
    return a->Frame() < b->Frame();
}

bool CFunctionBase::CompareKeyPointPred(CFunctionPoint const* a, CFunctionPoint const* b)
{
    return a->m_pointNumber < b->m_pointNumber;
}

bool CFunctionBase::InsertByFrame(CFunctionPoint* point)
{
    auto it = m_pointList.begin();
    for (; it != m_pointList.end(); ++it)
    {
        if ((*it)->Frame() == point->Frame())
            return false;
        if ((*it)->Frame() > point->Frame())
            break;
    }
    m_pointList.insert(it, point);
    return true;
}

int CFunctionBase::IndexOfNumber(short number) const
{
    if (number >= 0 && std::size_t(number) < m_pointList.size() &&
        m_pointList[std::size_t(number)]->m_pointNumber == number)
        return int(number);
    for (size_t i = 0; i < m_pointList.size(); ++i)
        if (m_pointList[i]->m_pointNumber == number)
            return int(i);
    return -1;
}

void CFunctionBase::ErasePoint(size_t index)
{
    delete m_pointList[index];
    m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(index));
}

std::optional<double> CFunctionBase::ValueOutsideSegment(int lo, int hi, double frame) const
{
    if (hi != lo + 1)
        return 0.0;
    int const n = int(m_pointList.size());
    if (n == 0 || lo < 0 || frame < m_pointList.front()->Frame())
        return m_defaultValue;
    if (lo >= n - 1)
        return m_pointList.back()->Value();
    return std::nullopt;
}

int CFunctionBase::RemoveNumberedPoint(short number)
{
    if (m_pointList.empty() || number < m_pointList.front()->m_pointNumber ||
        number > m_pointList.back()->m_pointNumber)
        return -1;
    int const index = IndexOfNumber(number);
    if (index < 0)
        return -1;
    ErasePoint(size_t(index));
    for (size_t i = size_t(index); i < m_pointList.size(); ++i)
        --m_pointList[i]->m_pointNumber;
    return index;
}
