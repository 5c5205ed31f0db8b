#include "CM_Palette.h"

#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

template <> unsigned short const CPersistentType<CM_Palette>::s_id = 122;
static CPersistentType<CM_Palette> s_paletteType("CM_Palette");

namespace
{
// Smallest stored sizes: a style is its id and an empty name, a colour object at least its type id.
constexpr unsigned long long kPaletteStyleBytes = 8 + 4;
constexpr unsigned long long kColorBytes = 2;
} // namespace

CM_Palette::CM_Palette() = default;

CM_Palette::CM_Palette(UT_String const& name, UT_String const& firstStyleName) : m_name(name)
{
    m_styles.push_back({CM_StyleId(), firstStyleName});
}

CM_Palette::~CM_Palette() = default;

CM_BaseColorObj* CM_Palette::GetColorAt(int index) const
{
    if (index < 0 || index >= GetNumberOfColors())
        return nullptr;
    return m_colors[static_cast<std::size_t>(index)].get();
}

CM_Palette::const_iterator CM_Palette::Find(CM_ColorId_t const& id) const
{
    return std::find_if(m_colors.begin(), m_colors.end(),
                        [&](std::unique_ptr<CM_BaseColorObj> const& c) { return c->GetColorId() == id; });
}

CM_BaseColorObj* CM_Palette::GetColor(CM_ColorId_t const& id) const
{
    auto const found = Find(id);
    return found == m_colors.end() ? nullptr : found->get();
}

int CM_Palette::GetColorIndex(CM_ColorId_t const& id) const
{
    auto const found = Find(id);
    return found == m_colors.end() ? -1 : static_cast<int>(found - m_colors.begin());
}

void CM_Palette::AddColor(CM_BaseColorObj* colour)
{
    if (colour)
        m_colors.emplace_back(colour);
}

void CM_Palette::InsertColor(int index, CM_BaseColorObj* colour)
{
    if (!colour)
        return;
    index = std::clamp(index, 0, GetNumberOfColors());
    m_colors.emplace(m_colors.begin() + index, colour);
}

bool CM_Palette::RemoveColor(CM_ColorId_t const& id)
{
    std::unique_ptr<CM_BaseColorObj> removed(TakeColor(id));
    return removed != nullptr;
}

CM_BaseColorObj* CM_Palette::TakeColor(CM_ColorId_t const& id)
{
    auto const found = Find(id);
    if (found == m_colors.end())
        return nullptr;
    auto const position = m_colors.begin() + (found - m_colors.begin());
    CM_BaseColorObj* colour = position->release();
    m_colors.erase(position);
    return colour;
}

void CM_Palette::Dropped(CM_ColorId_t const& moved, CM_ColorId_t const& before)
{
    if (moved == before)
        return;
    std::unique_ptr<CM_BaseColorObj> colour(TakeColor(moved));
    if (!colour)
        return;
    int const index = GetColorIndex(before);
    if (index < 0)
        m_colors.push_back(std::move(colour));
    else
        m_colors.insert(m_colors.begin() + index, std::move(colour));
}

int CM_Palette::GetStyleNdx(CM_StyleId const& style) const
{
    for (std::size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i].m_id == style)
            return static_cast<int>(i);
    return -1;
}

CM_StyleId CM_Palette::GetStyleFromNdx(int index) const
{
    if (index < 0 || index >= GetNumberOfStyles())
        return CM_StyleId(0);
    return m_styles[static_cast<std::size_t>(index)].m_id;
}

UT_String CM_Palette::GetStyleName(int index) const
{
    if (index < 0 || index >= GetNumberOfStyles())
        return UT_String();
    return m_styles[static_cast<std::size_t>(index)].m_name;
}

void CM_Palette::SetCurrentType(int index)
{
    if (index >= 0 && index < GetNumberOfStyles())
        m_currentStyle = index;
}

void CM_Palette::SetStyleName(UT_String const& name)
{
    SetStyleName(m_currentStyle, name);
}

void CM_Palette::SetStyleName(int index, UT_String const& name)
{
    if (index >= 0 && index < GetNumberOfStyles())
        m_styles[static_cast<std::size_t>(index)].m_name = name;
}

bool CM_Palette::DoesStyleExist(UT_String const& name) const
{
    return std::any_of(m_styles.begin(), m_styles.end(), [&](Style_t const& s) { return s.m_name == name; });
}

CM_StyleId CM_Palette::Clone(UT_String const& name)
{
    CM_StyleId const style;
    AddStyle(GetNumberOfStyles(), style, name, GetCurrentStyleId());
    m_currentStyle = GetNumberOfStyles() - 1;
    return style;
}

void CM_Palette::AddStyle(int index, CM_StyleId const& style, UT_String const& name, CM_StyleId const& from)
{
    if (GetStyleNdx(style) >= 0)
        return;
    bool const known = GetStyleNdx(from) >= 0;
    for (auto const& colour : m_colors)
        if (known)
            colour->DuplicateStyle(from, style);
    CM_StyleId const current = GetCurrentStyleId();
    index = std::clamp(index, 0, GetNumberOfStyles());
    m_styles.insert(m_styles.begin() + index, {style, name});
    int const currentIndex = GetStyleNdx(current);
    m_currentStyle = currentIndex < 0 ? 0 : currentIndex;
}

bool CM_Palette::RemoveStyle(CM_StyleId const& style)
{
    int const index = GetStyleNdx(style);
    if (index < 0 || GetNumberOfStyles() < 2)
        return false;
    CM_StyleId const current = GetCurrentStyleId();
    m_styles.erase(m_styles.begin() + index);
    for (auto const& colour : m_colors)
        colour->RemoveStyle(style);
    int const currentIndex = GetStyleNdx(current);
    m_currentStyle = currentIndex < 0 ? 0 : currentIndex;
    return true;
}

void CM_Palette::TintWith(CM_Palette const& source, std::function<CM_Rgba(CM_Rgba const&)> const& func)
{
    for (auto const& colour : m_colors)
    {
        auto* target = dynamic_cast<CM_Color*>(colour.get());
        auto const* original = dynamic_cast<CM_Color const*>(source.GetColor(colour->GetColorId()));
        if (!target || !original)
            continue;
        for (std::size_t i = 0; i < original->GetNumberOfVersions(); ++i)
        {
            // A copy first: source may be this palette.
            CM_GradientList markers = *original->GetVersionAt(i);
            for (CM_GradientData& marker : markers)
                marker.m_rgba = func(marker.m_rgba);
            CM_StyleId const& style = original->GetStyleAt(i);
            if (CM_GradientList* list = target->GetVersion(style))
                *list = std::move(markers);
            else
                target->AddNewVersion(style, new CM_GradientList(std::move(markers)));
        }
        target->RefreshCanvasObj();
    }
}

void CM_Palette::RenewIds()
{
    m_id = CM_ColorId_t();
    RenewColorIds([](CM_ColorId_t const&) { return true; });
}

void CM_Palette::RenewColorIds(std::function<bool(CM_ColorId_t const&)> const& taken)
{
    std::map<CM_ColorId_t, CM_ColorId_t> renamed;
    for (auto const& colour : m_colors)
    {
        CM_ColorId_t const old = colour->GetColorId();
        if (!taken(old))
            continue;
        colour->initBaseColorId();
        renamed.emplace(old, colour->GetColorId());
    }
    if (renamed.empty())
        return;
    auto const renewed = [&](CM_ColorId_t const& id)
    {
        auto const found = renamed.find(id);
        return found == renamed.end() ? id : found->second;
    };
    for (auto const& colour : m_colors)
    {
        if (auto* corrected = dynamic_cast<CM_CorrectedColor*>(colour.get()))
            corrected->SetOriginalColorId(renewed(corrected->GetOriginalColorId()));
        else if (auto* plain = dynamic_cast<CM_Color*>(colour.get()))
        {
            CM_Color::CorrectionMap const corrections = plain->GetCorrections();
            plain->ClearCorrections();
            for (auto const& [value, id] : corrections)
                plain->AddCorrection(value, renewed(id));
        }
    }
}

void CM_Palette::SetPaletteList(CM_PaletteList* palettes)
{
    for (auto const& colour : m_colors)
        if (auto* corrected = dynamic_cast<CM_CorrectedColor*>(colour.get()))
            corrected->SetPaletteList(palettes);
}

void CM_Palette::Store(CPersistentStore& store) const
{
    store << m_id << m_name << m_hidden;
    store << static_cast<int>(m_styles.size());
    for (Style_t const& style : m_styles)
        store << style.m_id << style.m_name;
    store << m_currentStyle;
    store << static_cast<int>(m_colors.size());
    for (auto const& colour : m_colors)
        store.StoreObject(colour.get());
}

void CM_Palette::Load(CPersistentStore& store)
{
    CM_ColorId_t id;
    UT_String name;
    bool hidden = false;
    store >> id >> name >> hidden;
    std::vector<Style_t> styles;
    int const styleCount = store.ReadCount(kPaletteStyleBytes);
    styles.reserve(static_cast<std::size_t>(styleCount));
    for (int i = 0; i < styleCount; ++i)
    {
        Style_t style;
        store >> style.m_id >> style.m_name;
        styles.push_back(style);
    }
    int current = 0;
    store >> current;
    ColorList colours;
    int const colourCount = store.ReadCount(kColorBytes);
    for (int i = 0; i < colourCount; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        // Only colour objects belong in a palette; anything else in the list is dropped.
        if (auto* colour = dynamic_cast<CM_BaseColorObj*>(object.get()))
        {
            object.release();
            colours.emplace_back(colour);
        }
    }

    // Every palette has a style to show its colours in.
    if (styles.empty())
        styles.push_back({CM_StyleId(), UT_String(QCoreApplication::translate("CM_Palette", "Default"))});
    m_id = id;
    m_name = name;
    m_hidden = hidden;
    m_styles = std::move(styles);
    m_currentStyle = current >= 0 && current < GetNumberOfStyles() ? current : 0;
    m_colors = std::move(colours);
    SetPaletteList(CM_PaletteList::FromContext(store.GetPalettes()));
}
