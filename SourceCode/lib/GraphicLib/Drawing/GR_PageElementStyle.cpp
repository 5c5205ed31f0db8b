#include "GR_PageElementStyle.h"

#include "CPersistentStore.h"
#include "GR_SharedPath.h"

template <> unsigned short const CPersistentType<GR_PageElementStyle>::s_id = 208;
static CPersistentType<GR_PageElementStyle> s_type("GR_PageElementStyle");

namespace
{
// The least a stored path takes: its point count and its index count.
constexpr unsigned long long kMinStoredPathBytes = 4 + 4;
} // namespace

GR_PageElementStyle::GR_PageElementStyle() : m_background(255, 255, 255, 255), m_frame{GetUnitSquare()} {}

GR_PageElementStyle::GR_PageElementStyle(UT_Id const& id, Type type, UT_String const& name)
    : m_id(id), m_type(type), m_name(name), m_background(255, 255, 255, 255), m_frame{GetUnitSquare()}
{
}

GR_PageElementStyle::~GR_PageElementStyle() = default;

GR_BezierPath2d GR_PageElementStyle::GetUnitSquare()
{
    GR_BezierPath2d square;
    square.Append(GR_Point2d(0.0, 0.0), true);
    square.Append(GR_Point2d(1.0, 0.0), true);
    square.Append(GR_Point2d(1.0, 1.0), true);
    square.Append(GR_Point2d(0.0, 1.0), true);
    square.Append(GR_Point2d(0.0, 0.0), true);
    return square;
}

void GR_PageElementStyle::Store(CPersistentStore& store) const
{
    store << m_id << static_cast<int>(m_type) << m_name << m_background.r << m_background.g << m_background.b
          << m_background.a << static_cast<unsigned int>(m_frame.size());
    for (GR_BezierPath2d const& path : m_frame)
        GR_StorePath(store, path);
}

void GR_PageElementStyle::Load(CPersistentStore& store)
{
    UT_Id id(-1);
    int type = 0;
    UT_String name;
    CM_Rgba background;
    store >> id >> type;
    if (type != ePanel && type != eBubble)
        store.ThrowUnexpectedData();
    store >> name >> background.r >> background.g >> background.b >> background.a;
    unsigned int const count = store.ReadCount(kMinStoredPathBytes);
    std::vector<GR_BezierPath2d> frame(count);
    for (GR_BezierPath2d& path : frame)
        GR_LoadPath(store, path);
    m_id = id;
    m_type = static_cast<Type>(type);
    m_name = name;
    m_background = background;
    m_frame = std::move(frame);
}

GR_PageElementStyleRepository::GR_PageElementStyleRepository() = default;

GR_PageElementStyleRepository::~GR_PageElementStyleRepository() = default;

GR_PageElementStyleRepository* GR_PageElementStyleRepository::Instance()
{
    static GR_PageElementStyleRepository instance;
    return &instance;
}

GR_PageElementStyle const* GR_PageElementStyleRepository::GetStyle(UT_Id const& id) const
{
    auto const found = m_styles.find(id);
    return found == m_styles.end() ? nullptr : found->second.get();
}

void GR_PageElementStyleRepository::AddStyle(std::unique_ptr<GR_PageElementStyle> style)
{
    if (style)
    {
        UT_Id const id = style->GetID();
        m_styles[id] = std::move(style);
    }
}

bool GR_PageElementStyleRepository::RemoveStyle(UT_Id const& id)
{
    return m_styles.erase(id) > 0;
}

std::vector<GR_PageElementStyle const*>
GR_PageElementStyleRepository::GetStyles(GR_PageElementStyle::Type type) const
{
    std::vector<GR_PageElementStyle const*> styles;
    for (auto const& entry : m_styles)
        if (entry.second->GetType() == type)
            styles.push_back(entry.second.get());
    return styles;
}
