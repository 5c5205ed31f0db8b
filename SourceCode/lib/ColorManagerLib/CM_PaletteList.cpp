#include "CM_PaletteList.h"

#include "CM_Color.h"
#include "CM_Palette.h"
#include "CPersistentStore.h"
#include "CPersistentType.h"
#include "DB_StoreTemplates.h"
#include "UT_ColorConversion.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MakeUnique.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

template <> unsigned short const CPersistentType<CM_PaletteList>::s_id = 120;
static CPersistentType<CM_PaletteList> s_paletteListType("CM_PaletteList");

namespace
{

// Smallest stored sizes: a palette is at least its type id, a scene its id and entry count, an entry two ids.
constexpr unsigned long long kPaletteBytes = 2;
constexpr unsigned long long kSceneBytes = 4 + 4;
constexpr unsigned long long kEntryBytes = 8 + 8;

UT_String TranslatePaletteList(char const* text)
{
    return UT_String(QCoreApplication::translate("CM_PaletteList", text));
}

// A solid colour of one value in every style of the palette.
CM_Color* NewSolidColor(CM_Palette const& palette, UT_String const& name, CM_Rgba const& value)
{
    CM_StyleId const first = palette.GetStyleFromNdx(0);
    auto* colour = new CM_Color(first, name, CM_Color::eSolidColor, -1, false);
    colour->AddColorMarker(first, CM_GradientData(0.0, value));
    for (int i = 1; i < palette.GetNumberOfStyles(); ++i)
        colour->DuplicateStyle(first, palette.GetStyleFromNdx(i));
    return colour;
}

// The colours of the full default palette: a row of twelve greys from white to black, then nine rows of the
// twelve hues 30 degrees apart, from pale through pure to dark.
std::vector<CM_Rgba> FullDefaultColors()
{
    std::vector<CM_Rgba> colours;
    for (int i = 0; i < 12; ++i)
    {
        auto const grey = static_cast<unsigned char>(255 - (255 * i) / 11);
        colours.emplace_back(grey, grey, grey, 255);
    }
    struct Shade
    {
        float saturation;
        float value;
    };
    static constexpr Shade kShades[] = {{0.25f, 1.0f}, {0.5f, 1.0f},  {0.75f, 1.0f},
                                        {1.0f, 1.0f},  {1.0f, 0.85f}, {1.0f, 0.7f},
                                        {1.0f, 0.55f}, {1.0f, 0.4f},  {1.0f, 0.25f}};
    for (Shade const& shade : kShades)
    {
        for (int hue = 0; hue < 360; hue += 30)
        {
            unsigned long packed = 0;
            HSVtoRGB(HSV{static_cast<float>(hue), shade.saturation, shade.value}, packed);
            CM_Rgba value = CM_UnpackRgba(packed);
            value.a = 255;
            colours.push_back(value);
        }
    }
    return colours;
}

} // namespace

CM_PaletteList::CM_PaletteList(bool withBuiltInPalette)
{
    if (withBuiltInPalette)
        BuildBuiltInPalette();
}

CM_PaletteList::~CM_PaletteList() = default;

void CM_PaletteList::BuildBuiltInPalette()
{
    m_builtIn = std::make_unique<CM_Palette>(UT_String("Built-in"), UT_String("Default"));
    m_builtIn->SetHidden(true);
    struct Entry
    {
        int id;
        char const* name;
        CM_Rgba value;
    };
    Entry const entries[] = {{CM_BuiltInColorId::kNoColor, "NoColor", CM_Rgba(0, 0, 0, 0)},
                             {CM_BuiltInColorId::kNull, "Null", CM_Rgba(0, 0, 0, 0)},
                             {CM_BuiltInColorId::kEraser, "Eraser", CM_Rgba(255, 255, 255, 255)},
                             {CM_BuiltInColorId::kDefault, "Default", CM_Rgba(0, 0, 0, 255)},
                             {CM_BuiltInColorId::kReserved, "Reserved", CM_Rgba(0, 0, 0, 255)}};
    CM_StyleId const style = m_builtIn->GetCurrentStyleId();
    for (Entry const& entry : entries)
    {
        // Made with its fixed id (NoColor's is -1): a new unique id, which reads the clock, would be dropped.
        auto* colour =
            new CM_Color(style, UT_String(entry.name), CM_Color::eSolidColor, CM_ColorId_t(entry.id));
        colour->AddColorMarker(style, CM_GradientData(0.0, entry.value));
        m_builtIn->AddColor(colour);
    }
}

CM_PaletteList* CM_PaletteList::FromContext(DB_ColorContext* context)
{
    return dynamic_cast<CM_PaletteList*>(context);
}

int CM_PaletteList::GetNumberOfVisiblePalettes() const
{
    return static_cast<int>(std::count_if(m_palettes.begin(), m_palettes.end(),
                                          [](std::unique_ptr<CM_Palette> const& p)
                                          { return !p->IsHidden(); }));
}

CM_Palette* CM_PaletteList::GetPalette(unsigned index) const
{
    return index < m_palettes.size() ? m_palettes[index].get() : nullptr;
}

CM_Palette* CM_PaletteList::GetPalette(CM_ColorId_t const& id) const
{
    int const index = GetPaletteIndex(id);
    return index < 0 ? nullptr : m_palettes[static_cast<std::size_t>(index)].get();
}

int CM_PaletteList::GetPaletteIndex(CM_ColorId_t const& id) const
{
    for (std::size_t i = 0; i < m_palettes.size(); ++i)
        if (m_palettes[i]->GetId() == id)
            return static_cast<int>(i);
    return -1;
}

CM_Palette* CM_PaletteList::GetPaletteByName(UT_String const& name) const
{
    for (auto const& palette : m_palettes)
        if (palette->GetName() == name)
            return palette.get();
    return nullptr;
}

CM_Palette* CM_PaletteList::GetPaletteForColor(CM_ColorId_t const& colourId) const
{
    CM_Palette* palette = nullptr;
    int index = -1;
    WhereIsColor(colourId, palette, index);
    return palette;
}

bool CM_PaletteList::WhereIsColor(CM_ColorId_t const& colourId, CM_Palette*& palette, int& index) const
{
    for (auto const& candidate : m_palettes)
    {
        int const found = candidate->GetColorIndex(colourId);
        if (found >= 0)
        {
            palette = candidate.get();
            index = found;
            return true;
        }
    }
    palette = nullptr;
    index = -1;
    return false;
}

CM_Palette* CM_PaletteList::GetNextVisiblePalette(int position) const
{
    int const count = GetNumberOfPalettes();
    int const start = std::clamp(position, 0, count);
    for (int i = start; i < count; ++i)
        if (!m_palettes[static_cast<std::size_t>(i)]->IsHidden())
            return m_palettes[static_cast<std::size_t>(i)].get();
    for (int i = start - 1; i >= 0; --i)
        if (!m_palettes[static_cast<std::size_t>(i)]->IsHidden())
            return m_palettes[static_cast<std::size_t>(i)].get();
    return nullptr;
}

CM_StylizedColor CM_PaletteList::GetColor(AS_DopeSheetId const& scene, CM_ColorId_t const& id) const
{
    for (auto const& palette : m_palettes)
        if (CM_BaseColorObj* colour = palette->GetColor(id))
            return CM_StylizedColor(colour, GetPaletteStyleFor(scene, palette->GetId()));
    if (!m_builtIn)
        return CM_StylizedColor();
    CM_BaseColorObj* colour = m_builtIn->GetColor(id);
    if (!colour)
        colour = m_builtIn->GetColor(CM_ColorId_t(CM_BuiltInColorId::kNoColor));
    return CM_StylizedColor(colour, m_builtIn->GetCurrentStyleId());
}

std::list<CM_ColorId_t> CM_PaletteList::GetOrAddColor(AS_DopeSheetId const& scene, CM_Rgba const& value)
{
    for (auto const& palette : m_palettes)
    {
        CM_StyleId const style = GetPaletteStyleFor(scene, palette->GetId());
        for (auto it = palette->Begin(); it != palette->End(); ++it)
        {
            auto const* colour = dynamic_cast<CM_Color const*>(it->get());
            if (!colour || colour->IsGradient() || colour->GetColor(style) != value)
                continue;
            // An id an earlier palette also holds shows that palette's colour, not this one.
            if (GetColor(scene, colour->GetColorId()).GetColor() == colour)
                return {colour->GetColorId()};
        }
    }
    CM_Palette* palette = PaletteForNewColors();
    UT_String const name =
        UT_FormatMessage(TranslatePaletteList("Colour %1$d"), palette->GetNumberOfColors() + 1);
    CM_Color* colour = NewSolidColor(*palette, name, value);
    palette->AddColor(colour);
    m_modified = true;
    Notify(CM_PaletteListData::eColorAdded, palette->GetId(), colour->GetColorId());
    return {colour->GetColorId()};
}

CM_Palette* CM_PaletteList::PaletteForNewColors()
{
    CM_Palette* current = GetPalette(static_cast<unsigned>(m_currentPalette));
    if (current && !current->IsHidden())
        return current;
    if (CM_Palette* visible = GetNextVisiblePalette(0))
        return visible;
    return MakeDefaultPalette(false);
}

CM_Palette* CM_PaletteList::AppendPalette(std::unique_ptr<CM_Palette> palette, bool notify)
{
    CM_Palette* added = palette.get();
    added->SetPaletteList(this);
    m_palettes.push_back(std::move(palette));
    ShowInEveryScene(*added);
    m_modified = true;
    if (notify)
        Notify(CM_PaletteListData::ePaletteAdded, added->GetId(), CM_ColorId_t(0));
    return added;
}

void CM_PaletteList::ShowInEveryScene(CM_Palette const& palette)
{
    for (auto& [scene, styles] : m_sceneStyles)
        styles[palette.GetId()] = palette.GetCurrentStyleId();
}

CM_Palette* CM_PaletteList::CreateNewPalette(UT_String const& name, UT_String const& firstStyleName)
{
    return AppendPalette(std::make_unique<CM_Palette>(name, firstStyleName), true);
}

CM_Palette* CM_PaletteList::CreateCopy(CM_Palette const* palette)
{
    if (!palette)
        return nullptr;
    CM_Palette* copy = nullptr;
    DB_CopyObject<CM_Palette>(palette, copy, this, AS_DopeSheetId());
    std::unique_ptr<CM_Palette> owned(copy);
    if (!owned)
        return nullptr;
    owned->RenewIds();
    owned->SetName(GetUniqueName(palette->GetName()));
    return AppendPalette(std::move(owned), true);
}

void CM_PaletteList::InsertPalette(CM_Palette* palette, int index)
{
    if (!palette)
        return;
    std::unique_ptr<CM_Palette> owned(palette);
    owned->SetPaletteList(this);
    if (index < 0 || index > GetNumberOfPalettes())
        index = GetNumberOfPalettes();
    m_palettes.insert(m_palettes.begin() + index, std::move(owned));
    ShowInEveryScene(*palette);
    if (index <= m_currentPalette && GetNumberOfPalettes() > 1)
        ++m_currentPalette;
    m_modified = true;
}

int CM_PaletteList::RemovePalette(CM_ColorId_t const& id)
{
    int const index = GetPaletteIndex(id);
    if (index < 0)
        return -1;
    CM_ColorId_t const paletteId = id;
    Notify(CM_PaletteListData::ePalettesReset, paletteId, CM_ColorId_t(0));
    // An observer may have changed the list meanwhile: remove what is there under the id now.
    std::unique_ptr<CM_Palette> removed(TakePalette(paletteId));
    if (!removed)
        return -1;
    removed.reset();
    Notify(CM_PaletteListData::ePaletteRemoved, paletteId, CM_ColorId_t(0));
    return std::min(index, GetNumberOfPalettes());
}

CM_Palette* CM_PaletteList::TakePalette(CM_ColorId_t const& id)
{
    int const index = GetPaletteIndex(id);
    if (index < 0)
        return nullptr;
    CM_Palette* palette = m_palettes[static_cast<std::size_t>(index)].release();
    m_palettes.erase(m_palettes.begin() + index);
    for (auto& [scene, styles] : m_sceneStyles)
        styles.erase(id);
    if (m_currentPalette > index || m_currentPalette >= GetNumberOfPalettes())
        m_currentPalette = std::max(0, m_currentPalette - 1);
    palette->SetPaletteList(nullptr);
    m_modified = true;
    return palette;
}

CM_Palette* CM_PaletteList::ReplacePalette(CM_Palette* replacement)
{
    if (!replacement)
        return nullptr;
    std::unique_ptr<CM_Palette> owned(replacement);
    owned->SetPaletteList(this);
    int const index = GetPaletteIndex(owned->GetId());
    if (index < 0)
    {
        AppendPalette(std::move(owned), false);
        return nullptr;
    }
    std::unique_ptr<CM_Palette>& slot = m_palettes[static_cast<std::size_t>(index)];
    std::swap(slot, owned);
    for (auto& [scene, styles] : m_sceneStyles)
    {
        auto const found = styles.find(replacement->GetId());
        if (found == styles.end() || replacement->GetStyleNdx(found->second) < 0)
            styles[replacement->GetId()] = replacement->GetCurrentStyleId();
    }
    m_modified = true;
    owned->SetPaletteList(nullptr);
    return owned.release();
}

void CM_PaletteList::RemovePaletteClone(CM_Palette* palette, CM_StyleId const& style)
{
    if (!palette || GetPaletteIndex(palette->GetId()) < 0 || !palette->RemoveStyle(style))
        return;
    for (auto& [scene, styles] : m_sceneStyles)
    {
        auto const found = styles.find(palette->GetId());
        if (found != styles.end() && found->second == style)
            found->second = palette->GetCurrentStyleId();
    }
    m_modified = true;
}

bool CM_PaletteList::DoesNameExist(UT_String const& name) const
{
    return GetPaletteByName(name) != nullptr;
}

UT_String CM_PaletteList::GetUniqueName(UT_String const& name) const
{
    return UT_MakeUnique(*this, name, &CM_PaletteList::DoesNameExist);
}

void CM_PaletteList::AddNewScene(AS_DopeSheetId const& scene)
{
    if (m_sceneStyles.count(scene))
        return;
    SceneStyles& styles = m_sceneStyles[scene];
    for (auto const& palette : m_palettes)
        styles[palette->GetId()] = palette->GetCurrentStyleId();
    m_modified = true;
}

void CM_PaletteList::RemoveScene(AS_DopeSheetId const& scene)
{
    if (m_sceneStyles.erase(scene))
        m_modified = true;
}

std::list<AS_DopeSheetId> CM_PaletteList::GetScenes() const
{
    std::list<AS_DopeSheetId> scenes;
    for (auto const& entry : m_sceneStyles)
        scenes.push_back(entry.first);
    return scenes;
}

void CM_PaletteList::CheckIntegrity(std::list<AS_DopeSheetId> const& scenes)
{
    for (AS_DopeSheetId const& scene : scenes)
        AddNewScene(scene);
    for (auto& [scene, styles] : m_sceneStyles)
    {
        std::erase_if(styles, [this](auto const& entry) { return GetPaletteIndex(entry.first) < 0; });
        for (auto const& palette : m_palettes)
        {
            auto const found = styles.find(palette->GetId());
            if (found == styles.end() || palette->GetStyleNdx(found->second) < 0)
                styles[palette->GetId()] = palette->GetCurrentStyleId();
        }
    }
}

CM_StyleId CM_PaletteList::GetPaletteStyleFor(AS_DopeSheetId const& scene,
                                              CM_ColorId_t const& paletteId) const
{
    CM_Palette const* palette = GetPalette(paletteId);
    if (!palette)
        return CM_StyleId(0);
    auto const sceneFound = m_sceneStyles.find(scene);
    if (sceneFound != m_sceneStyles.end())
    {
        auto const found = sceneFound->second.find(paletteId);
        if (found != sceneFound->second.end() && palette->GetStyleNdx(found->second) >= 0)
            return found->second;
    }
    return palette->GetCurrentStyleId();
}

void CM_PaletteList::SetPaletteStyleFor(AS_DopeSheetId const& scene, CM_ColorId_t const& paletteId,
                                        CM_StyleId const& style)
{
    m_sceneStyles[scene][paletteId] = style;
    m_modified = true;
}

CM_Palette* CM_PaletteList::MakeDefaultPalette(bool full)
{
    auto palette = std::make_unique<CM_Palette>(GetUniqueName(TranslatePaletteList("Default")),
                                                TranslatePaletteList("Default"));
    if (full)
    {
        std::vector<CM_Rgba> const colours = FullDefaultColors();
        for (std::size_t i = 0; i < colours.size(); ++i)
            palette->AddColor(NewSolidColor(
                *palette, UT_FormatMessage(TranslatePaletteList("Colour %1$d"), int(i + 1)), colours[i]));
    }
    else
        palette->AddColor(NewSolidColor(*palette, TranslatePaletteList("Default"), CM_Rgba(0, 0, 0, 255)));
    CM_Palette* added = AppendPalette(std::move(palette), true);
    if (!GetPalette(static_cast<unsigned>(m_currentPalette)))
        m_currentPalette = GetPaletteIndex(added->GetId());
    return added;
}

void CM_PaletteList::CreateDefaultPalette()
{
    MakeDefaultPalette(UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::FullDefaultPalette));
}

void CM_PaletteList::CreateTemplateDefaultPalette()
{
    MakeDefaultPalette(false);
}

void CM_PaletteList::AddDefaultColor()
{
    CM_Palette* palette = GetNextVisiblePalette(0);
    UT_ConfigCore const* config = UT_Config<UT_ConfigCore>::GetInstance();
    if (!palette || !config)
        return;
    std::vector<CM_Rgba> defaults;
    config->GetDefaultColors(defaults);
    CM_StyleId const style = palette->GetCurrentStyleId();
    for (CM_Rgba const& value : defaults)
    {
        bool const present =
            std::any_of(palette->Begin(), palette->End(),
                        [&](auto const& entry)
                        {
                            auto const* colour = dynamic_cast<CM_Color const*>(entry.get());
                            return colour && !colour->IsGradient() && colour->GetColor(style) == value;
                        });
        if (present)
            continue;
        UT_String const name =
            UT_FormatMessage(TranslatePaletteList("Colour %1$d"), palette->GetNumberOfColors() + 1);
        palette->AddColor(NewSolidColor(*palette, name, value));
        m_modified = true;
    }
}

bool CM_PaletteList::SetAutomaticColorUpdate(bool automatic)
{
    return std::exchange(m_automaticColorUpdate, automatic);
}

void CM_PaletteList::ClearModifiedFlag(bool clear)
{
    m_modified = !clear;
}

void CM_PaletteList::Notify(int kind, CM_ColorId_t const& paletteId, CM_ColorId_t const& colourId)
{
    CM_PaletteListData const data(0, kind, colourId, paletteId);
    UpdateAllObserver(nullptr, data);
}

void CM_PaletteList::Store(CPersistentStore& store) const
{
    store << static_cast<int>(m_palettes.size());
    for (auto const& palette : m_palettes)
        store.StoreObject(palette.get());
    store << m_currentPalette;
    store << static_cast<int>(m_sceneStyles.size());
    for (auto const& [scene, styles] : m_sceneStyles)
    {
        store << scene << static_cast<int>(styles.size());
        for (auto const& [palette, style] : styles)
            store << palette << style;
    }
}

void CM_PaletteList::Load(CPersistentStore& store)
{
    std::vector<std::unique_ptr<CM_Palette>> palettes;
    int const paletteCount = store.ReadCount(kPaletteBytes);
    for (int i = 0; i < paletteCount; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        // Anything but a palette in the list is dropped.
        if (auto* palette = dynamic_cast<CM_Palette*>(object.get()))
        {
            object.release();
            palettes.emplace_back(palette);
        }
    }
    int current = 0;
    store >> current;
    std::map<AS_DopeSheetId, SceneStyles> sceneStyles;
    int const sceneCount = store.ReadCount(kSceneBytes);
    for (int i = 0; i < sceneCount; ++i)
    {
        AS_DopeSheetId scene;
        store >> scene;
        SceneStyles& styles = sceneStyles[scene];
        int const entries = store.ReadCount(kEntryBytes);
        for (int e = 0; e < entries; ++e)
        {
            CM_ColorId_t palette;
            CM_StyleId style;
            store >> palette >> style;
            styles[palette] = style;
        }
    }

    m_palettes = std::move(palettes);
    m_sceneStyles = std::move(sceneStyles);
    m_currentPalette = current >= 0 && current < GetNumberOfPalettes() ? current : 0;
    for (auto const& palette : m_palettes)
        palette->SetPaletteList(this);
}
