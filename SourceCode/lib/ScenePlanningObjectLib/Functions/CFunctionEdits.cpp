// Whole-function timing and range edits of the animatable functions.

#include "CFunctionBase.h"
#include "SP_ClampInto.h"

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace
{

void SetHandle(CUIControlPoint* handle, double frame, double value)
{
    if (handle)
        handle->m_position.SetPoint(frame, value);
}

void SetHandleValue(CUIControlPoint* handle, double value)
{
    if (handle)
        handle->m_position.y = value;
}

} // namespace

void FixAdjacentControlPoint(CFunctionPoint* left, CFunctionPoint* right)
{
    if (!left || !right)
        return;
    double const lo = left->Frame();
    double const hi = right->Frame();
    if (CUIControlPoint* h = left->GetRightControlPoint())
        h->m_position.x = SP_ClampInto(h->m_position.x, lo, hi);
    if (CUIControlPoint* h = right->GetLeftControlPoint())
        h->m_position.x = SP_ClampInto(h->m_position.x, lo, hi);
}

void clacNewVelocityHandle(C2DPoint& handle, C2DPoint const& oldStart, C2DPoint const& oldEnd,
                           C2DPoint const& newStart, C2DPoint const& newEnd)
{
    if (oldEnd.x - oldStart.x <= 0.0 || newEnd.y - newStart.y <= 0.0)
        handle.y = newStart.y;
    else if (oldEnd.y - oldStart.y <= 0.0)
        handle.y = newStart.y + (newEnd.y - newStart.y) * (handle.x - oldStart.x) / (oldEnd.x - oldStart.x);
    else
        handle.y = SP_ClampInto(newStart.y + (handle.y - oldStart.y) / (oldEnd.y - oldStart.y) *
                                                 (newEnd.y - newStart.y),
                                newStart.y, newEnd.y);
}

bool CFunctionBase::ChangeDuration(short duration, bool scale, bool stretch, bool atStart)
{
    if (stretch)
    {
        StretchDuration(duration);
        return true;
    }
    if (scale)
        return ExtendDurationAndScale(duration, atStart);
    return ExtendDuration(duration, atStart);
}

void CFunctionBase::StretchDuration(double factor, int offset)
{
    if (factor == 1.0 || !(factor > 0.0))
        return;
    int const base = SP_RoundToInt(factor * offset);
    size_t i = 0;
    while (i < m_pointList.size())
    {
        CFunctionPoint* p = m_pointList[i];
        CUIControlPoint* left = p->GetLeftControlPoint();
        CUIControlPoint* right = p->GetRightControlPoint();
        // Whole frames, differenced in double so that damaged far-away frames cannot overflow.
        double const newFrame = double(SP_RoundToInt((offset + p->Frame()) * factor)) - base;
        double const leftDistance =
            left ? double(SP_RoundToInt((p->Frame() - left->m_position.x + offset) * factor)) - base : 0.0;
        double const rightDistance =
            right ? double(SP_RoundToInt((right->m_position.x - p->Frame() + offset) * factor)) - base : 0.0;
        p->m_position.x = newFrame;
        if (left)
            left->m_position.x = newFrame - leftDistance;
        if (right)
            right->m_position.x = newFrame + rightDistance;
        if (i > 0 && m_pointList.size() >= 2 &&
            SP_RoundToInt(p->Frame()) == SP_RoundToInt(m_pointList[i - 1]->Frame()))
        {
            size_t const before = m_pointList.size();
            RemovePoint(p->m_pointNumber);
            // Numbers that no longer match the list (a caller still to renumber) must not stall the walk.
            if (m_pointList.size() == before)
                ErasePoint(i);
            continue;
        }
        ++i;
    }
}

void CFunctionBase::StretchDuration(short duration)
{
    if (duration <= 1)
    {
        size_t const keep = duration <= 0 ? 0 : 1;
        while (m_pointList.size() > keep)
            ErasePoint(0);
    }
    if (m_pointList.size() > 1)
    {
        short const first = short(SP_TruncToInt(m_pointList.front()->Frame()));
        short const last = short(SP_TruncToInt(m_pointList.back()->Frame()));
        if (last != first)
            StretchDuration(double(duration - 1) / double(last - first), first);
    }
    else if (m_pointList.size() == 1)
    {
        CFunctionPoint* p = m_pointList.front();
        p->Offset(double(duration - 1) - p->Frame(), 0.0, 1.0);
    }
}

std::optional<bool> CFunctionBase::ShiftForNewDuration(short duration, bool atStart, int& oldDuration,
                                                       int& delta)
{
    if (m_pointList.empty())
        return true;
    int const d = GetDuration();
    if (duration == d)
        return false;
    delta = duration - d;
    oldDuration = d;
    if (m_pointList.size() == 1)
    {
        m_pointList.front()->Offset(delta, 0.0, 1.0);
        return true;
    }
    int const at =
        atStart ? SP_DurationTo(m_pointList.front()->Frame()) : (delta < 0 ? d + delta - 1 : d - 1);
    if (at < 0 || at > d - 1)
        return false;
    OffsetPoints(at, delta);
    Resequence();
    return std::nullopt;
}

bool CFunctionBase::ExtendDuration(short duration, bool atStart)
{
    int d = 0;
    int delta = 0;
    if (std::optional<bool> const done = ShiftForNewDuration(duration, atStart, d, delta))
        return *done;
    if (delta <= 0 || m_pointList.empty())
        return true;
    if (atStart)
    {
        CFunctionPoint* first = m_pointList.front();
        CUIControlPoint* right = first->GetRightControlPoint();
        C2DPoint const rightBefore = right ? right->m_position : C2DPoint();
        double const firstValue = first->Value();
        short const k = MakeKeyPoint(delta, firstValue, true, 0.01, false);
        CFunctionPoint* made = k >= 0 ? (*GetPointList())[size_t(k)] : nullptr;
        if (made && made->GetLeftControlPoint() && made->GetRightControlPoint() && right)
        {
            made->GetRightControlPoint()->m_position.SetPoint(rightBefore.x + delta, rightBefore.y);
            made->GetLeftControlPoint()->m_position.y = made->Value();
            right->m_position.y = firstValue;
        }
    }
    else
    {
        CFunctionPoint* last = m_pointList.back();
        CUIControlPoint* left = last->GetLeftControlPoint();
        C2DPoint const leftBefore = left ? left->m_position : C2DPoint();
        double const lastValue = last->Value();
        short const k = MakeKeyPoint(GetDuration() - delta - 1, lastValue, true, 0.01, false);
        CFunctionPoint* made = k >= 0 ? (*GetPointList())[size_t(k)] : nullptr;
        if (made && made->GetLeftControlPoint() && made->GetRightControlPoint() && left)
        {
            made->GetLeftControlPoint()->m_position.SetPoint(leftBefore.x - delta, leftBefore.y);
            made->GetRightControlPoint()->m_position.y = made->Value();
            left->m_position.y = lastValue;
        }
    }
    return true;
}

bool CFunctionBase::ExtendDurationAndScale(short duration, bool atStart)
{
    int d = 0;
    int delta = 0;
    if (std::optional<bool> const done = ShiftForNewDuration(duration, atStart, d, delta))
        return *done;
    double const ratio = double(d) / double(duration);
    if (m_pointList.empty())
        return true;
    double pivot = 0.0;
    double const factor = ratio > 1.0 ? 1.0 / ratio : ratio;
    if ((ratio > 1.0) == atStart)
    {
        pivot = m_pointList.front()->Value();
        if (CUIControlPoint* h = m_pointList.front()->GetRightControlPoint())
            ScalePoint(*h, pivot, factor);
    }
    else
    {
        pivot = m_pointList.back()->Value();
        if (CUIControlPoint* h = m_pointList.back()->GetLeftControlPoint())
            ScalePoint(*h, pivot, factor);
    }
    for (size_t i = 1; i + 1 < m_pointList.size(); ++i)
    {
        CFunctionPoint* p = m_pointList[i];
        ScalePoint(*p, pivot, factor);
        if (CUIControlPoint* h = p->GetLeftControlPoint())
            ScalePoint(*h, pivot, factor);
        if (CUIControlPoint* h = p->GetRightControlPoint())
            ScalePoint(*h, pivot, factor);
    }
    return true;
}

void CFunctionBase::OffsetPoints(int start, int delta)
{
    if (delta == 0)
        return;
    size_t first = 0;
    while (first < m_pointList.size() && m_pointList[first]->Frame() < start)
        ++first;
    size_t kept = first;
    while (kept < m_pointList.size() && m_pointList[kept]->Frame() + delta < start)
        ++kept;
    if (kept < m_pointList.size())
    {
        if (delta < 0 && first > 0)
            FixAdjacentControlPoint(m_pointList[first - 1], m_pointList[kept]);
        for (size_t i = kept; i < m_pointList.size(); ++i)
            m_pointList[i]->Offset(delta, 0.0, 1.0);
    }
    for (size_t i = first; i < kept; ++i)
        delete m_pointList[i];
    m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(first),
                      m_pointList.begin() + std::ptrdiff_t(kept));
}

int CFunctionBase::ClearPoints(int start, int count)
{
    if (count > 0)
    {
        double const end = double(start) + double(count);
        for (size_t i = m_pointList.size(); i-- > 0;)
            if (m_pointList[i]->Frame() >= start && m_pointList[i]->Frame() < end)
                ErasePoint(i);
    }
    return GetDuration();
}

void CFunctionBase::InsertFunctionRange(CFunctionBase* source, int sourceStart, int count, int destStart,
                                        bool addEndKeys, bool insert, float valueOffset, float valueScale)
{
    if (count <= 0 || !source || source == this)
        return;
    PointList copies;
    int const shift = destStart - sourceStart;
    for (CFunctionPoint const* p : source->Points())
    {
        if (p->Frame() < sourceStart || p->Frame() >= double(sourceStart) + count)
            continue;
        CFunctionPoint* copy = AdoptedCopy(*p);
        if (!copy)
            continue;
        if (insert)
            copy->Offset(shift, 0.0, 1.0);
        else
            copy->Offset(shift, valueOffset, valueScale);
        copies.push_back(copy);
    }
    if (addEndKeys)
    {
        if (copies.empty() || copies.front()->Frame() != destStart)
        {
            CFunctionPoint* p = MakeNewPointObject();
            if (p)
            {
                p->SetKeyPointValue(destStart, source->ValueAt(sourceStart),
                                    source->GetTangentAtFrame(double(sourceStart)));
                copies.insert(copies.begin(), p);
            }
        }
        int const lastFrame = destStart + count - 1;
        if (copies.empty() || copies.back()->Frame() != lastFrame)
        {
            CFunctionPoint* p = MakeNewPointObject();
            if (p)
            {
                p->SetKeyPointValue(lastFrame, source->ValueAt(sourceStart + count - 1),
                                    source->GetTangentAtFrame(double(sourceStart + count - 1)));
                copies.push_back(p);
            }
        }
    }
    size_t at = 0;
    while (at < m_pointList.size() && m_pointList[at]->Frame() < destStart)
        ++at;
    size_t rangeEnd = at;
    if (insert)
    {
        for (size_t i = at; i < m_pointList.size(); ++i)
            m_pointList[i]->Offset(count, 0.0, 1.0);
    }
    else
    {
        while (rangeEnd < m_pointList.size() && m_pointList[rangeEnd]->Frame() < double(destStart) + count)
            ++rangeEnd;
    }
    if (!copies.empty())
    {
        if (at > 0)
            FixAdjacentControlPoint(m_pointList[at - 1], copies.front());
        if (rangeEnd < m_pointList.size())
            FixAdjacentControlPoint(copies.back(), m_pointList[rangeEnd]);
    }
    for (size_t i = at; i < rangeEnd; ++i)
        delete m_pointList[i];
    m_pointList.erase(m_pointList.begin() + std::ptrdiff_t(at),
                      m_pointList.begin() + std::ptrdiff_t(rangeEnd));
    m_pointList.insert(m_pointList.begin() + std::ptrdiff_t(at), copies.begin(), copies.end());
}

void CFunctionBase::FixFunctionEnds(int duration, bool create)
{
    // Without create nothing is ever changed: each step that would change a key needs it.
    if (duration < 1 || !create)
        return;
    int const last = duration >= 2 ? duration - 1 : 0;
    if (m_pointList.empty())
    {
        CFunctionPoint* first = MakeNewPointObject();
        if (!first)
            return;
        first->m_position.SetPoint(0.0, 0.0);
        m_pointList.push_back(first);
        if (last > 0)
        {
            CFunctionPoint* end = MakeNewPointObject();
            end->m_position.SetPoint(last, 0.0);
            m_pointList.push_back(end);
        }
    }
    else
    {
        CFunctionPoint* first = m_pointList.front();
        if (first->Frame() != 0.0)
        {
            if (first->Value() != 0.0)
            {
                CFunctionPoint* copy = first->Clone();
                copy->Offset(-copy->Frame(), 0.0, 1.0);
                m_pointList.insert(m_pointList.begin(), copy);
            }
            else
            {
                first->m_position.x = 0.0;
                SetHandle(first->GetLeftControlPoint(), 0.0, 0.0);
                SetHandle(first->GetRightControlPoint(), 0.0, 0.0);
            }
        }
        CFunctionPoint* end = m_pointList.back();
        if (last > 0 && end->Frame() != last)
        {
            if (end->Value() != 100.0)
            {
                CFunctionPoint* copy = end->Clone();
                copy->Offset(last - copy->Frame(), 0.0, 1.0);
                m_pointList.push_back(copy);
            }
            else
            {
                end->m_position.x = last;
                SetHandle(end->GetLeftControlPoint(), last, 100.0);
                SetHandle(end->GetRightControlPoint(), last, 100.0);
            }
        }
    }
    CFunctionPoint* first = m_pointList.front();
    if (first->Value() != 0.0)
    {
        first->m_position.y = 0.0;
        SetHandle(first->GetLeftControlPoint(), 0.0, 0.0);
        SetHandle(first->GetRightControlPoint(), 0.0, 0.0);
    }
    CFunctionPoint* end = m_pointList.back();
    if (end->Value() != 100.0)
    {
        end->m_position.y = 100.0;
        SetHandle(end->GetLeftControlPoint(), end->Frame(), 100.0);
        SetHandle(end->GetRightControlPoint(), end->Frame(), 100.0);
    }
    for (size_t i = 0; i + 1 < m_pointList.size(); ++i)
    {
        CFunctionPoint* p = m_pointList[i];
        CFunctionPoint* q = m_pointList[i + 1];
        if (CUIControlPoint* h = q->GetLeftControlPoint())
            h->m_position.y = SP_ClampInto(h->m_position.y, p->Value(), q->Value());
        if (CUIControlPoint* h = p->GetRightControlPoint())
            h->m_position.y = SP_ClampInto(h->m_position.y, p->Value(), q->Value());
    }
}

void CFunctionBase::FixVelocityScale()
{
    if (m_pointList.empty())
        return;
    bool monotone = true;
    for (size_t i = 0; i + 1 < m_pointList.size() && monotone; ++i)
    {
        CFunctionPoint* p = m_pointList[i];
        CFunctionPoint* q = m_pointList[i + 1];
        auto inside = [&](CUIControlPoint* h)
        { return !h || (h->m_position.y >= p->Value() && h->m_position.y <= q->Value()); };
        monotone =
            p->Value() <= q->Value() && inside(p->GetRightControlPoint()) && inside(q->GetLeftControlPoint());
    }
    if (monotone)
        return;
    int const d = GetDuration();
    if (d <= 1)
        return;
    std::vector<C2DPoint> before;
    before.reserve(m_pointList.size());
    for (CFunctionPoint* p : m_pointList)
    {
        before.push_back(p->m_position);
        p->m_position.y = 100.0 * p->Frame() / double(d - 1);
    }
    for (size_t i = 0; i + 1 < m_pointList.size(); ++i)
    {
        CFunctionPoint* p = m_pointList[i];
        CFunctionPoint* q = m_pointList[i + 1];
        if (CUIControlPoint* h = p->GetRightControlPoint())
            clacNewVelocityHandle(h->m_position, before[i], before[i + 1], p->m_position, q->m_position);
        if (CUIControlPoint* h = q->GetLeftControlPoint())
            clacNewVelocityHandle(h->m_position, before[i], before[i + 1], p->m_position, q->m_position);
    }
}

void CFunctionBase::mapImage(double low, double high)
{
    size_t const n = m_pointList.size();
    if (n == 0)
        return;
    auto setAll = [](CFunctionPoint* p, double value)
    {
        p->m_position.y = value;
        SetHandleValue(p->GetLeftControlPoint(), value);
        SetHandleValue(p->GetRightControlPoint(), value);
    };
    if (n == 1)
    {
        setAll(m_pointList.front(), low);
        return;
    }
    if (n == 2)
    {
        setAll(m_pointList.front(), low);
        setAll(m_pointList.back(), high);
        return;
    }
    double lo = m_pointList.front()->Value();
    double hi = lo;
    for (CFunctionPoint* p : m_pointList)
    {
        lo = std::min(lo, p->Value());
        hi = std::max(hi, p->Value());
    }
    double const bottom = std::min(low, high);
    double const top = std::max(low, high);
    if (lo != hi)
    {
        auto map = [&](double v)
        { return SP_ClampInto(low + (v - lo) * (high - low) / (hi - lo), bottom, top); };
        for (CFunctionPoint* p : m_pointList)
        {
            p->m_position.y = map(p->Value());
            if (CUIControlPoint* h = p->GetLeftControlPoint())
                h->m_position.y = map(h->m_position.y);
            if (CUIControlPoint* h = p->GetRightControlPoint())
                h->m_position.y = map(h->m_position.y);
        }
        return;
    }
    double const f0 = m_pointList.front()->Frame();
    double const span = m_pointList.back()->Frame() - f0;
    auto byFrame = [&](double frame)
    { return SP_ClampInto(low + (span != 0.0 ? (frame - f0) / span : 0.0) * (high - low), bottom, top); };
    for (CFunctionPoint* p : m_pointList)
    {
        p->m_position.y = byFrame(p->Frame());
        if (CUIControlPoint* h = p->GetLeftControlPoint())
            h->m_position.y = byFrame(h->m_position.x);
        if (CUIControlPoint* h = p->GetRightControlPoint())
            h->m_position.y = byFrame(h->m_position.x);
    }
}

CFunctionPoint* CFunctionBase::AdoptedCopy(CFunctionPoint const& point)
{
    std::unique_ptr<CFunctionPoint> mine(MakeNewPointObject());
    if (!mine)
        return nullptr;
    if (typeid(*mine) == typeid(point))
        return point.Clone();
    // A key of another kind comes over with its handles, if this kind has any, on the key.
    mine->Convert(point);
    mine->SetKeyPointValue(point.Frame(), point.Value(), C2DPoint());
    return mine.release();
}
