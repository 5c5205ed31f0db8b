#include "C3DFunction.h"

#include "CPersistentStore.h"
#include "SP_FunctionPrefs.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

namespace
{

// Files before this version hold no constant flag per point.
constexpr int kVersionConstantInterval = 53;
// Files up to this version hold two unused numbers instead of the resolution.
constexpr int kVersionLastWithoutResolution = 31;
// Files before this version hold no default position.
constexpr int kVersionDefaultPosition = 54;
// The smallest stored point: position (3 x float32), number (int16), frame (double), two lock flags.
constexpr unsigned long long kMinStoredPointBytes = 24;

} // namespace

// ---------------------------------------------------------------- C3DFunctionPoint

C3DFunctionPoint::~C3DFunctionPoint() = default;

void C3DFunctionPoint::CopyBaseFields(C3DFunctionPoint const& other)
{
    m_position = other.m_position;
    m_pointNumber = other.m_pointNumber;
    m_frame = other.m_frame;
    m_lockedInTime = other.m_lockedInTime;
    m_constantInterval = other.m_constantInterval;
    m_lockedInSpace = other.m_lockedInSpace;
}

void C3DFunctionPoint::Load(CPersistentStore& store)
{
    m_position.Load(store);
    store >> m_pointNumber >> m_frame;
    // A negative frame becomes 0; frames beyond what the frame tables can address are held at their end.
    if (!(m_frame >= 0.0))
        m_frame = 0.0;
    if (m_frame > C3DFunction::kMaxFrame)
        m_frame = C3DFunction::kMaxFrame;
    store >> m_lockedInSpace >> m_lockedInTime;
    m_constantInterval = false;
    if (store.GetFileVersion() >= kVersionConstantInterval)
        store >> m_constantInterval;
}

void C3DFunctionPoint::Store(CPersistentStore& store) const
{
    m_position.Store(store);
    store << m_pointNumber << m_frame << m_lockedInSpace << m_lockedInTime << m_constantInterval;
}

// ---------------------------------------------------------------- C3DFunctionBox

C3DFunctionBox::~C3DFunctionBox()
{
    delete m_function;
}

void C3DFunctionBox::Replace(C3DFunction* function)
{
    if (function == m_function)
        return;
    delete m_function;
    m_function = function;
}

C3DFunction* C3DFunctionBox::Release()
{
    C3DFunction* function = m_function;
    m_function = nullptr;
    return function;
}

// ---------------------------------------------------------------- C3DFunction

C3DFunction::C3DFunction(bool depthLocked, C3DPoint const& defaultValue)
    : m_depthLocked(depthLocked), m_defaultValue(defaultValue)
{
}

C3DFunction::~C3DFunction()
{
    clearAllPoints();
    m_discretizedCurve.ClearAll();
}

void C3DFunction::Load(CPersistentStore& store)
{
    clearAllPoints();
    LoadPointList(store);
    store >> m_depthLocked;
    if (store.GetFileVersion() <= kVersionLastWithoutResolution)
    {
        unsigned int unused = 0;
        store >> unused >> unused;
    }
    else
        store >> m_resolution;
    if (store.GetFileVersion() >= kVersionDefaultPosition)
        m_defaultValue.Load(store);
    ClearDiscretization();
}

void C3DFunction::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_pointList.size());
    for (C3DFunctionPoint const* point : m_pointList)
        point->Store(store);
    store << m_depthLocked << m_resolution;
    m_defaultValue.Store(store);
}

void C3DFunction::LoadPointList(CPersistentStore& store)
{
    unsigned int count = 0;
    store >> count;
    store.RequireBytes(static_cast<unsigned long long>(count) * kMinStoredPointBytes);
    m_pointList.reserve(m_pointList.size() + count);
    double previousFrame = 0.0;
    for (unsigned int i = 0; i < count; ++i)
    {
        std::unique_ptr<C3DFunctionPoint> point(MakePointToLoad());
        point->Load(store);
        // The points are in frame order; a damaged list that steps back in time is held at the frame
        // reached, so that sampling never spans more frames than the path has.
        point->m_frame = std::max(point->m_frame, previousFrame);
        previousFrame = point->m_frame;
        m_pointList.push_back(point.release());
    }
}

int C3DFunction::GetSize()
{
    return m_discretizedCurve.GetSize() + 32 * int(m_pointList.size()) + 60;
}

bool C3DFunction::IsKeyPoint(double frame)
{
    return GetKeyPointNumber(frame) >= 0;
}

void C3DFunction::ReInterpolateFrames(std::vector<C3DFunctionPoint*>&) {}

int C3DFunction::IndexOfNumber(short number) const
{
    auto const it = std::lower_bound(m_pointList.begin(), m_pointList.end(), number,
                                     [](C3DFunctionPoint const* p, short n) { return p->m_pointNumber < n; });
    if (it != m_pointList.end() && (*it)->m_pointNumber == number)
        return int(it - m_pointList.begin());
    return -1;
}

void C3DFunction::SetLockedInTime(short number, double frame, bool lock)
{
    int const index = IndexOfNumber(number);
    if (index < 0)
        return;
    C3DFunctionPoint* p = m_pointList[size_t(index)];
    p->m_lockedInTime = lock;
    if (lock)
        p->m_frame = std::floor(frame);
    m_dirty = true;
}

void C3DFunction::SetLockedInSpace(short number, double frame, bool lock)
{
    int const index = IndexOfNumber(number);
    if (index < 0)
        return;
    C3DFunctionPoint* p = m_pointList[size_t(index)];
    p->m_lockedInSpace = lock;
    if (lock)
        p->m_frame = frame;
    m_dirty = true;
}

short C3DFunction::GetKeyPointNumber(double frame)
{
    auto const it = std::lower_bound(m_pointList.begin(), m_pointList.end(), frame,
                                     [](C3DFunctionPoint const* p, double f) { return p->m_frame < f; });
    if (it != m_pointList.end() && (*it)->m_frame == frame)
        return (*it)->m_pointNumber;
    return -1;
}

void C3DFunction::ChangeDuration(short duration, bool stretch, bool atStart)
{
    if (stretch)
        StretchDuration(duration);
    else
        ExtendDuration(duration, atStart);
    m_dirty = true;
}

short C3DFunction::MakeKeyPoint(C3DPoint const& position, double frame, short& number, bool lockedInTime,
                                bool skipIfOnPath, double tolerance)
{
    AddPoint(SP_FunctionPrefs::Current().createConstantKeyFrame, position, frame, number, lockedInTime,
             skipIfOnPath, tolerance);
    number = GetKeyPointNumber(frame);
    if (number >= 0)
    {
        double frameOut = frame;
        MovePoint(number, position, frameOut);
    }
    return number;
}

void C3DFunction::MakeCopyFromPoints(std::vector<C3DPoint> const&, int, int, CFunctionBox*) {}

C3DFunctionPoint* C3DFunction::GetFunctionPoint(short number) const
{
    if (number < 0 || size_t(number) >= m_pointList.size())
        return nullptr;
    return m_pointList[size_t(number)];
}

int C3DFunction::GetDuration() const
{
    if (m_pointList.empty())
        return 0;
    return SP_DurationTo(m_pointList.back()->m_frame);
}

void C3DFunction::ClearDiscretization()
{
    m_discretizedCurve.ClearAll();
    m_dirty = true;
}

C3DFunctionPoint* C3DFunction::GetSegmentKeyPoint(int frame) const
{
    if (frame < 0)
        return nullptr;
    C3DFunctionPoint* result = nullptr;
    for (C3DFunctionPoint* p : m_pointList)
    {
        if (!p->m_lockedInTime)
            continue;
        if (p->m_frame == frame)
            return p;
        if (p->m_frame > frame)
            break;
        result = p;
    }
    return result;
}

short C3DFunction::GetPreviousPoint(double frame) const
{
    for (C3DFunctionPoint const* p : m_pointList)
        if (p->m_frame > frame)
            return short(p->m_pointNumber - 1);
    return -1;
}

short C3DFunction::GetNextPoint(double frame) const
{
    for (C3DFunctionPoint const* p : m_pointList)
        if (p->m_frame > frame)
            return p->m_pointNumber;
    return -1;
}

void C3DFunction::GetBracketedFramePoint(int frame, C3DPoint& at, C3DPoint& before, C3DPoint& after)
{
    DiscretizeCurve(false);
    short const f = short(std::clamp(frame, -32768, 32767));
    m_discretizedCurve.GetFramePoint(f, at);
    m_discretizedCurve.GetFramePointBrackets(f, before, after);
}

bool C3DFunction::ClearKeyPoint(double frame)
{
    short const number = GetKeyPointNumber(frame);
    if (number < 0)
        return false;
    size_t const before = m_pointList.size();
    RemovePoint(number);
    return m_pointList.size() != before;
}

void C3DFunction::InsertNumbered(PointList::iterator where, C3DFunctionPoint* point)
{
    if (where == m_pointList.end())
        point->m_pointNumber = m_pointList.empty() ? short(0) : short(m_pointList.back()->m_pointNumber + 1);
    else
    {
        point->m_pointNumber = (*where)->m_pointNumber;
        for (auto it = where; it != m_pointList.end(); ++it)
            ++(*it)->m_pointNumber;
    }
    m_pointList.insert(where, point);
}

void C3DFunction::RemovePoint(short number)
{
    if (m_pointList.empty() || number < m_pointList.front()->m_pointNumber ||
        number > m_pointList.back()->m_pointNumber)
        return;
    int const index = IndexOfNumber(number);
    if (index < 0)
        return;
    delete m_pointList[size_t(index)];
    m_pointList.erase(m_pointList.begin() + index);
    for (size_t i = size_t(index); i < m_pointList.size(); ++i)
        --m_pointList[i]->m_pointNumber;
    m_dirty = true;
}

void C3DFunction::Resequence()
{
    short k = 0;
    for (C3DFunctionPoint* p : m_pointList)
        p->m_pointNumber = k++;
}

void C3DFunction::OffsetFunction(C3DPoint const& offset)
{
    for (C3DFunctionPoint* p : m_pointList)
        p->m_position.Offset(offset);
    m_dirty = true;
}

void C3DFunction::shiftAllKeyFrames(int delta)
{
    if (delta == 0)
        return;
    for (C3DFunctionPoint* p : m_pointList)
        p->m_frame += delta;
}

void C3DFunction::DuplicatePoint(int from, int to, bool keyAtSource)
{
    C3DPoint const value = ValueAt(from);
    bool const constant = SP_FunctionPrefs::Current().createConstantKeyFrame;
    short number = -1;
    if (keyAtSource)
    {
        short const at = GetKeyPointNumber(from);
        if (at >= 0)
            SetLockedInTime(at, from, true);
        else
            AddPoint(constant, value, from, number, true, false, 0.0);
    }
    short target = GetKeyPointNumber(to);
    if (target >= 0)
    {
        int const index = IndexOfNumber(target);
        if (index >= 0 && !m_pointList[size_t(index)]->m_lockedInTime)
            SetLockedInTime(target, to, true);
    }
    else
    {
        AddPoint(constant, ValueAt(to), to, number, true, false, 0.0);
        target = GetKeyPointNumber(to);
    }
    if (target >= 0)
    {
        double frame = to;
        MovePoint(target, value, frame);
    }
    m_dirty = true;
}

void C3DFunction::StretchDuration(short duration)
{
    if (m_pointList.size() < 2 || duration < 2)
        return;
    int const last = SP_TruncToInt(m_pointList.back()->m_frame);
    if (last == 0)
        return;
    StretchDuration(double(duration - 1) / double(last), 0);
}

void C3DFunction::StretchDuration(double factor, int origin)
{
    if (factor == 1.0 || !(factor > 0.0))
        return;
    int const base = SP_RoundToInt(origin * factor);
    size_t lastKey = size_t(-1);
    size_t i = 0;
    while (i < m_pointList.size())
    {
        C3DFunctionPoint* p = m_pointList[i];
        double const whole = SP_TruncToInt(p->m_frame);
        if (!p->m_lockedInTime)
        {
            p->m_frame = (origin + whole) * factor - origin * factor;
            ++i;
            continue;
        }
        p->m_frame = double(SP_RoundToInt((origin + whole) * factor)) - base;
        if (lastKey != size_t(-1) && p->m_frame == m_pointList[lastKey]->m_frame)
        {
            // Two keys on one frame: the earlier goes, unless it opens the path.
            if (lastKey == 0)
            {
                delete p;
                m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(i));
                continue;
            }
            delete m_pointList[lastKey];
            m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(lastKey));
            --i;
        }
        lastKey = i;
        ++i;
    }
    m_dirty = true;
}

void C3DFunction::ExtendDuration(short duration, bool atStart)
{
    if (m_pointList.empty())
        return;
    int const delta = duration - GetDuration();
    int const cut =
        atStart ? SP_DurationTo(m_pointList.front()->m_frame) : GetDuration() - 1 + (delta <= -1 ? delta : 0);
    if (cut < 0)
        return;
    OffsetPoints(cut, delta);
    if (delta > 0 && !m_pointList.empty())
    {
        short number = -1;
        if (atStart)
            MakeKeyPoint(m_pointList.front()->m_position, delta, number, true, true, 0.01);
        else
            MakeKeyPoint(m_pointList.back()->m_position, GetDuration() - delta - 1, number, true, true, 0.01);
    }
    Resequence();
    m_dirty = true;
}

void C3DFunction::OffsetPoints(int start, int delta)
{
    for (size_t i = 0; i < m_pointList.size();)
    {
        C3DFunctionPoint* p = m_pointList[i];
        if (p->m_frame >= start)
        {
            if (p->m_frame + delta < start)
            {
                delete p;
                m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(i));
                continue;
            }
            p->m_frame += delta;
        }
        ++i;
    }
    m_dirty = true;
}

int C3DFunction::ClearPoints(int start, int count)
{
    if (count > 0)
    {
        double const end = double(start) + double(count);
        for (size_t i = m_pointList.size(); i-- > 0;)
        {
            if (m_pointList[i]->m_frame >= start && m_pointList[i]->m_frame < end)
            {
                delete m_pointList[i];
                m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(i));
            }
        }
    }
    m_dirty = true;
    return GetDuration();
}

void C3DFunction::clearAllPoints()
{
    for (C3DFunctionPoint* p : m_pointList)
        delete p;
    m_pointList.clear();
}

void C3DFunction::FixFunctionEnds(int duration)
{
    if (m_pointList.empty())
        return;
    double const lastAllowed = duration >= 2 ? duration - 1 : 1;
    auto indexAt = [this](double frame) -> int
    {
        for (size_t i = 0; i < m_pointList.size(); ++i)
            if (m_pointList[i]->m_frame == frame)
                return int(i);
        return -1;
    };
    if (!m_pointList.front()->m_lockedInTime)
    {
        double const f = std::floor(m_pointList.front()->m_frame);
        int const at = indexAt(f);
        if (at < 0)
        {
            C3DFunctionPoint* copy = m_pointList.front()->Clone();
            copy->m_lockedInTime = true;
            copy->m_frame = f;
            m_pointList.insert(m_pointList.begin(), copy);
        }
        else
            std::swap(m_pointList[size_t(at)], m_pointList.front());
        m_dirty = true;
    }
    if (!m_pointList.back()->m_lockedInTime)
    {
        double const g = std::min(lastAllowed, std::ceil(m_pointList.back()->m_frame));
        int const at = indexAt(g);
        if (at < 0)
        {
            C3DFunctionPoint* copy = m_pointList.back()->Clone();
            copy->m_lockedInTime = true;
            copy->m_frame = g;
            m_pointList.push_back(copy);
        }
        else
            std::swap(m_pointList[size_t(at)], m_pointList.back());
        m_dirty = true;
    }
}

bool C3DFunction::fixMotionPathLooseKeys(int& lastFrame, int)
{
    if (m_pointList.empty())
        return false;
    bool changed = false;
    C3DFunctionPoint* first = m_pointList.front();
    if (!first->m_lockedInTime)
    {
        first->m_lockedInTime = true;
        first->m_frame = std::floor(first->m_frame);
        changed = true;
    }
    C3DFunctionPoint* last = m_pointList.back();
    if (!last->m_lockedInTime)
    {
        last->m_lockedInTime = true;
        last->m_frame = std::ceil(last->m_frame);
        changed = true;
    }
    lastFrame = SP_TruncToInt(last->m_frame);
    if (changed)
    {
        m_dirty = true;
        UT_WarningMessage(UT_String(QCoreApplication::translate(
            "C3DFunction", "Motion points were found between the last two key frames.\nTo preserve the peg's "
                           "motion path, the last motion point was converted to a key frame.")));
    }
    return changed;
}

C3DFunctionPoint* C3DFunction::AdoptedCopy(C3DFunctionPoint const& point)
{
    std::unique_ptr<C3DFunctionPoint> mine(MakeNewPointObject());
    C3DFunctionPoint const& fresh = *mine;
    if (typeid(fresh) == typeid(point))
        return point.Clone();
    mine->CopyBaseFields(point);
    return mine.release();
}

void C3DFunction::InsertFunctionRange(C3DFunction* source, int sourceStart, int count, int destinationStart,
                                      bool addBoundaryKeys, bool insert, float dx, float dy, float dz)
{
    if (count <= 0 || !source || source == this)
        return;
    int const shift = destinationStart - sourceStart;
    PointList clones;
    for (C3DFunctionPoint const* p : source->GetPointList())
    {
        if (p->m_frame < sourceStart || p->m_frame >= double(sourceStart) + count)
            continue;
        C3DFunctionPoint* clone = AdoptedCopy(*p);
        if (!insert)
            clone->m_position.Offset(C3DPoint(dx, dy, dz));
        clone->m_frame += shift;
        clones.push_back(clone);
    }
    if (addBoundaryKeys)
    {
        auto boundary = [&](bool front, int frame, int sourceFrame)
        {
            C3DFunctionPoint* p = nullptr;
            if (!source->GetPointList().empty())
                p = AdoptedCopy(front ? *source->GetPointList().front() : *source->GetPointList().back());
            else
            {
                p = MakeNewPointObject();
                p->m_lockedInTime = true;
            }
            p->m_frame = frame;
            p->m_position = source->ValueAt(sourceFrame);
            return p;
        };
        if (clones.empty() || clones.front()->m_frame != destinationStart)
            clones.insert(clones.begin(), boundary(true, destinationStart, sourceStart));
        int const lastFrame = destinationStart + count - 1;
        if (clones.back()->m_frame != lastFrame)
            clones.push_back(boundary(false, lastFrame, sourceStart + count - 1));
    }
    size_t p = 0;
    while (p < m_pointList.size() && m_pointList[p]->m_frame < destinationStart)
        ++p;
    if (insert)
    {
        for (size_t i = p; i < m_pointList.size(); ++i)
            m_pointList[i]->m_frame += count;
    }
    else
    {
        while (p < m_pointList.size() && m_pointList[p]->m_frame < double(destinationStart) + count)
        {
            delete m_pointList[p];
            m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(p));
        }
    }
    m_pointList.insert(m_pointList.begin() + std::ptrdiff_t(p), clones.begin(), clones.end());
    m_dirty = true;
}

bool C3DFunction::CompareKeyPointNumberPred(C3DFunctionPoint const* a, C3DFunctionPoint const* b)
{
    return a->m_pointNumber < b->m_pointNumber;
}

bool C3DFunction::CompareFrameNumberPred(C3DFunctionPoint const* a, C3DFunctionPoint const* b)
{
    return a->m_frame < b->m_frame;
}
