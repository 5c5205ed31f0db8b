#include "CM_Color.h"

#include "CM_SingleVersionColor.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "VS_CanvasObjRegisterIntrf.h"

#include <algorithm>
#include <cmath>

template <> unsigned short const CPersistentType<CM_Color>::s_id = 121;
static CPersistentType<CM_Color> s_colorType("CM_Color");

namespace
{

// The converter of the sibling products wrote version-58 markers without their ids.
constexpr int kMarkerIdlessVersion = 58;

// Smallest stored sizes, which bound the counts read: a style is its id and marker count, a marker its
// position and colour, a correction its value and id.
constexpr unsigned long long kColorStyleBytes = 8 + 4;
constexpr unsigned long long kIdlessMarkerBytes = 8 + 4;
constexpr unsigned long long kMarkerBytes = kIdlessMarkerBytes + 4;
constexpr unsigned long long kCorrectionBytes = 4 + 8;

CM_GradientList const& EmptyList()
{
    static CM_GradientList const s_empty;
    return s_empty;
}

bool ByPosition(CM_GradientData const& a, CM_GradientData const& b)
{
    return a.m_pos < b.m_pos;
}

// Positions that are not numbers would break the ordering every lookup relies on.
double SanePosition(double position)
{
    return std::isnan(position) ? 0.0 : position;
}

unsigned char Mix(unsigned char a, unsigned char b, double t)
{
    double const value = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
    return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

CM_Color::CM_Color()
{
    RegisterCanvasObj();
}

CM_Color::CM_Color(CM_StyleId const& style, UT_String const& name, enColorType type, long long id,
                   bool keepId)
    : m_type(type)
{
    if (keepId && id != -1)
        SetColorId(CM_ColorId_t::FromInt64(id));
    SetName(name);
    AddNewVersion(style, new CM_GradientList);
    RegisterCanvasObj();
}

CM_Color::CM_Color(CM_StyleId const& style, UT_String const& name, enColorType type, CM_ColorId_t const& id)
    : CM_BaseColorObj(id), m_type(type)
{
    SetName(name);
    AddNewVersion(style, new CM_GradientList);
    RegisterCanvasObj();
}

CM_Color::CM_Color(CM_Color const& other)
    : CM_BaseColorObj(other), CM_ColorVersion<CM_GradientList>(other), m_type(other.m_type),
      m_nextMarkerId(other.m_nextMarkerId), m_corrections(other.m_corrections)
{
    RegisterCanvasObj();
}

CM_Color& CM_Color::operator=(CM_Color const& other)
{
    if (this != &other)
    {
        CM_BaseColorObj::operator=(other);
        CM_ColorVersion<CM_GradientList>::operator=(other);
        m_type = other.m_type;
        m_nextMarkerId = other.m_nextMarkerId;
        m_corrections = other.m_corrections;
        RefreshCanvasObj();
    }
    return *this;
}

CM_Color::~CM_Color()
{
    UnregisterCanvasObj();
}

CM_BaseColorObj* CM_Color::Clone() const
{
    return new CM_Color(*this);
}

CM_GradientList& CM_Color::MarkersFor(CM_StyleId const& style)
{
    if (CM_GradientList* list = GetVersion(style))
        return *list;
    return *AddNewVersion(style, new CM_GradientList);
}

CM_GradientList const& CM_Color::MarkersOrEmpty(CM_StyleId const& style) const
{
    CM_GradientList const* list = GetVersionOrFirst(style);
    return list ? *list : EmptyList();
}

CM_GradientList& CM_Color::MutableMarkersOrEmpty(CM_StyleId const& style)
{
    if (CM_GradientList* list = GetVersionOrFirst(style))
        return *list;
    // Iterators over a colour without styles are those of an empty list; nothing can be written through them.
    return const_cast<CM_GradientList&>(EmptyList());
}

CM_Rgba CM_Color::GetColor(CM_StyleId const& style) const
{
    CM_GradientList const& markers = MarkersOrEmpty(style);
    return markers.empty() ? CM_GradientData().m_rgba : markers.front().m_rgba;
}

CM_Rgba CM_Color::GetColor(CM_StyleId const& style, double position) const
{
    CM_GradientList const& markers = MarkersOrEmpty(style);
    if (markers.empty() || m_type == eSolidColor)
        return GetColor(style);
    if (position <= markers.front().m_pos)
        return markers.front().m_rgba;
    for (std::size_t i = 0; i + 1 < markers.size(); ++i)
    {
        CM_GradientData const& a = markers[i];
        CM_GradientData const& b = markers[i + 1];
        if (a.m_pos <= position && position < b.m_pos)
        {
            double const t = (position - a.m_pos) / (b.m_pos - a.m_pos);
            return CM_Rgba(Mix(a.m_rgba.r, b.m_rgba.r, t), Mix(a.m_rgba.g, b.m_rgba.g, t),
                           Mix(a.m_rgba.b, b.m_rgba.b, t), Mix(a.m_rgba.a, b.m_rgba.a, t));
        }
    }
    return markers.back().m_rgba;
}

bool CM_Color::IsOpaque(CM_StyleId const& style) const
{
    CM_GradientList const& markers = MarkersOrEmpty(style);
    if (markers.empty())
        return true;
    if (m_type == eSolidColor)
        return markers.front().m_rgba.a == 255;
    return std::all_of(markers.begin(), markers.end(),
                       [](CM_GradientData const& marker) { return marker.m_rgba.a == 255; });
}

CM_GradientData CM_Color::GetColorMarker(CM_StyleId const& style, int id) const
{
    for (CM_GradientData const& marker : MarkersOrEmpty(style))
        if (marker.m_id == id)
            return marker;
    return CM_GradientData();
}

bool CM_Color::ModifyColorMarker(CM_StyleId const& style, CM_GradientData const& marker, bool refreshCanvas)
{
    CM_GradientList* markers = GetVersion(style);
    if (!markers)
        return false;
    auto const found = std::find_if(markers->begin(), markers->end(),
                                    [&](CM_GradientData const& m) { return m.m_id == marker.m_id; });
    if (found == markers->end())
        return false;
    double const position = SanePosition(marker.m_pos);
    bool const moved = found->m_pos != position;
    found->m_pos = position;
    found->m_rgba = marker.m_rgba;
    if (moved)
        std::stable_sort(markers->begin(), markers->end(), ByPosition);
    if (refreshCanvas)
        RefreshCanvasObj();
    return true;
}

int CM_Color::AddColorMarker(CM_StyleId const& style, CM_GradientData const& marker)
{
    CM_GradientList& markers = MarkersFor(style);
    CM_GradientData added(SanePosition(marker.m_pos), marker.m_rgba);
    added.m_id = NewMarkerId();
    if (m_type != eSolidColor)
    {
        auto const after = std::upper_bound(markers.begin(), markers.end(), added, ByPosition);
        markers.insert(after, added);
        return added.m_id;
    }
    markers.push_back(added);
    CM_GradientData end(1.0, marker.m_rgba);
    end.m_id = NewMarkerId();
    markers.push_back(end);
    return end.m_id;
}

CM_Color::iterator CM_Color::RemoveColorMarker(CM_StyleId const& style, int id)
{
    CM_GradientList* markers = GetVersion(style);
    if (!markers)
        return End(style);
    auto const found = std::find_if(markers->begin(), markers->end(),
                                    [&](CM_GradientData const& m) { return m.m_id == id; });
    if (found == markers->end())
        return markers->end();
    return markers->erase(found);
}

void CM_Color::SetColorMarkers(CM_StyleId const& style, CM_GradientList const& markers)
{
    CM_GradientList copy = markers;
    for (CM_GradientData& marker : copy)
    {
        marker.m_pos = SanePosition(marker.m_pos);
        marker.m_id = NewMarkerId();
    }
    std::stable_sort(copy.begin(), copy.end(), ByPosition);
    MarkersFor(style) = std::move(copy);
}

CM_Color::iterator CM_Color::Begin(CM_StyleId const& style)
{
    return MutableMarkersOrEmpty(style).begin();
}

CM_Color::iterator CM_Color::End(CM_StyleId const& style)
{
    return MutableMarkersOrEmpty(style).end();
}

CM_Color::const_iterator CM_Color::Begin(CM_StyleId const& style) const
{
    return MarkersOrEmpty(style).begin();
}

CM_Color::const_iterator CM_Color::End(CM_StyleId const& style) const
{
    return MarkersOrEmpty(style).end();
}

CM_Color::reverse_iterator CM_Color::RBegin(CM_StyleId const& style)
{
    return MutableMarkersOrEmpty(style).rbegin();
}

CM_Color::reverse_iterator CM_Color::REnd(CM_StyleId const& style)
{
    return MutableMarkersOrEmpty(style).rend();
}

CM_Color::const_reverse_iterator CM_Color::RBegin(CM_StyleId const& style) const
{
    return MarkersOrEmpty(style).rbegin();
}

CM_Color::const_reverse_iterator CM_Color::REnd(CM_StyleId const& style) const
{
    return MarkersOrEmpty(style).rend();
}

std::size_t CM_Color::Size(CM_StyleId const& style) const
{
    return MarkersOrEmpty(style).size();
}

void CM_Color::CopyValues(CM_Color const& other)
{
    if (this == &other)
        return;
    CopyVersionsFrom(other);
    m_type = other.m_type;
    SetDeformable(other.IsDeformable());
    SyncMarkerCounter();
    m_nextMarkerId = std::max(m_nextMarkerId, other.m_nextMarkerId);
}

void CM_Color::CopyValues(CM_SingleVersionColor const& other)
{
    CM_Color const& source = other.GetColor();
    CM_GradientList const markers = source.MarkersOrEmpty(other.GetStyle());
    if (GetNumberOfVersions() == 0)
        AddNewVersion(other.GetStyle(), new CM_GradientList(markers));
    else
        for (std::size_t i = 0; i < GetNumberOfVersions(); ++i)
            *GetVersionAt(i) = markers;
    m_type = source.GetColorType();
    SyncMarkerCounter();
}

void CM_Color::ModifyColor(CM_StyleId const& style, CM_StyleId const& otherStyle, CM_Color const& other)
{
    // A copy first: other may be this colour.
    CM_GradientList const markers = other.MarkersOrEmpty(otherStyle);
    MarkersFor(style) = markers;
    SyncMarkerCounter();
}

void CM_Color::DuplicateStyle(CM_StyleId const& from, CM_StyleId const& to)
{
    if (from == to)
        return;
    CM_GradientList const markers = MarkersOrEmpty(from);
    MarkersFor(to) = markers;
}

bool CM_Color::FindCorrection(float value, CM_ColorId_t& id) const
{
    auto const found = m_corrections.find(value);
    if (found == m_corrections.end())
        return false;
    id = found->second;
    return true;
}

void CM_Color::AddCorrection(float value, CM_ColorId_t const& id)
{
    if (std::isnan(value))
        return;
    m_corrections[value] = id;
}

bool CM_Color::RemoveCorrection(CM_ColorId_t const& id)
{
    return std::erase_if(m_corrections, [&](auto const& entry) { return entry.second == id; }) > 0;
}

void CM_Color::SyncMarkerCounter()
{
    for (std::size_t i = 0; i < GetNumberOfVersions(); ++i)
        for (CM_GradientData const& marker : *GetVersionAt(i))
            if (marker.m_id >= m_nextMarkerId && marker.m_id < INT32_MAX)
                m_nextMarkerId = marker.m_id + 1;
}

void CM_Color::RegisterCanvasObj()
{
    m_canvasId = VS_CanvasObjIdFriend::GetUniqueId();
    if (VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->AddGradientCanvasObj(m_canvasId, this);
}

void CM_Color::UnregisterCanvasObj()
{
    if (VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(m_canvasId);
}

void CM_Color::RefreshCanvasObj()
{
    if (!VS_CanvasObjRegisterIntrf::_instance)
        return;
    VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(m_canvasId);
    VS_CanvasObjRegisterIntrf::_instance->AddGradientCanvasObj(m_canvasId, this);
}

void CM_Color::Store(CPersistentStore& store) const
{
    StoreBase(store);
    store << static_cast<int>(m_type) << m_nextMarkerId;
    bool const withIds = !(store.GetFileVersion() == kMarkerIdlessVersion && store.IsCompatibility());
    store << static_cast<int>(GetNumberOfVersions());
    for (std::size_t i = 0; i < GetNumberOfVersions(); ++i)
    {
        CM_GradientList const& markers = *GetVersionAt(i);
        store << GetStyleAt(i) << static_cast<int>(markers.size());
        for (CM_GradientData const& marker : markers)
        {
            store << marker.m_pos << marker.m_rgba.r << marker.m_rgba.g << marker.m_rgba.b << marker.m_rgba.a;
            if (withIds)
                store << marker.m_id;
        }
    }
    store << static_cast<int>(m_corrections.size());
    for (auto const& [value, id] : m_corrections)
        store << value << id;
}

void CM_Color::Load(CPersistentStore& store)
{
    LoadBase(store);
    int type = 0;
    int nextMarkerId = 1;
    store >> type >> nextMarkerId;
    if (type < eSolidColor || type > eRadialGradient)
        store.ThrowUnexpectedData();
    bool const withIds = !(store.GetFileVersion() == kMarkerIdlessVersion && store.IsCompatibility());

    // Markers are read into a table of their own and taken over once the whole colour is read.
    CM_ColorVersion<CM_GradientList> versions;
    int const styles = store.ReadCount(kColorStyleBytes);
    for (int s = 0; s < styles; ++s)
    {
        // Placeholders until read (here and below): a default id would take a fresh unique id for nothing.
        CM_StyleId style(0);
        store >> style;
        int const count = store.ReadCount(withIds ? kMarkerBytes : kIdlessMarkerBytes);
        auto markers = std::make_unique<CM_GradientList>();
        markers->reserve(static_cast<std::size_t>(count));
        for (int m = 0; m < count; ++m)
        {
            CM_GradientData marker;
            store >> marker.m_pos >> marker.m_rgba.r >> marker.m_rgba.g >> marker.m_rgba.b >> marker.m_rgba.a;
            if (withIds)
                store >> marker.m_id;
            if (std::isnan(marker.m_pos))
                store.ThrowUnexpectedData();
            markers->push_back(marker);
        }
        std::stable_sort(markers->begin(), markers->end(), ByPosition);
        versions.AddNewVersion(style, markers.release());
    }
    CorrectionMap corrections;
    int const correctionCount = store.ReadCount(kCorrectionBytes);
    for (int c = 0; c < correctionCount; ++c)
    {
        float value = 0.0f;
        CM_ColorId_t id(0);
        store >> value >> id;
        if (!std::isnan(value))
            corrections[value] = id;
    }

    m_type = static_cast<enColorType>(type);
    m_nextMarkerId = std::max(nextMarkerId, 1);
    SwapVersions(versions);
    m_corrections = std::move(corrections);
    if (!withIds)
        for (std::size_t i = 0; i < GetNumberOfVersions(); ++i)
            for (CM_GradientData& marker : *GetVersionAt(i))
                marker.m_id = NewMarkerId();
    SyncMarkerCounter();
    RefreshCanvasObj();
}
