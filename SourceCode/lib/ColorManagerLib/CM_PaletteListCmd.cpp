#include "CM_PaletteListCmd.h"

#include "CM_BaseColorObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_RecoverColors.h"
#include "CM_Texture.h"
#include "UT_Command.h"
#include "UT_String.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace
{

CM_PaletteListCmd::UndoManagerSource s_undoManagerSource = nullptr;
CM_PaletteListCmd::RecoveryCollector* s_collector = nullptr;

UT_String TranslatePaletteListCmd(char const* text)
{
    return UT_String(QCoreApplication::translate("CM_PaletteListCmd", text));
}

void Notify(CM_PaletteList& palettes, int kind, CM_ColorId_t const& paletteId)
{
    CM_PaletteListData const data(0, kind, CM_ColorId_t(0), paletteId);
    palettes.UpdateAllObserver(nullptr, data);
}

// Drops the per-style values of the styles a palette does not have.
template <class T> void KeepOnlyStyles(CM_ColorVersion<T>& versions, std::vector<CM_StyleId> const& styles)
{
    std::vector<CM_StyleId> foreign;
    for (std::size_t i = 0; i < versions.GetNumberOfVersions(); ++i)
        if (std::find(styles.begin(), styles.end(), versions.GetStyleAt(i)) == styles.end())
            foreign.push_back(versions.GetStyleAt(i));
    for (CM_StyleId const& style : foreign)
        versions.RemoveVersion(style);
}

// A recovered colour keyed by the styles of another palette than the one it was recorded in shows, in every
// style of its new palette, what it showed in the recorded style.
void FitToStyles(CM_BaseColorObj& colour, CM_StyleId const& recorded, std::vector<CM_StyleId> const& styles)
{
    if (std::find(styles.begin(), styles.end(), recorded) != styles.end())
        return;
    for (CM_StyleId const& style : styles)
        colour.DuplicateStyle(recorded, style);
    if (auto* plain = dynamic_cast<CM_Color*>(&colour))
        KeepOnlyStyles<CM_GradientList>(*plain, styles);
    else if (auto* texture = dynamic_cast<CM_Texture*>(&colour))
        KeepOnlyStyles<CM_TextureData>(*texture, styles);
}

struct RecoveredColor
{
    CM_ColorId_t paletteId;
    std::unique_ptr<CM_BaseColorObj> colour;
    // Where the colour goes in its palette; -1 appends.
    int index = -1;
};

struct CreatedPalette
{
    CM_ColorId_t id;
    UT_String name;
    CM_StyleId style;
    UT_String styleName;
    int index = -1;
};

// Adds the recorded colours (and the palettes made for them), or removes them again; each direction answers
// the other.
class RecoveryCommand : public UT_Command
{
public:
    RecoveryCommand(CM_PaletteList* palettes, bool adds, std::vector<RecoveredColor> colours,
                    std::vector<CreatedPalette> created)
        : m_palettes(palettes), m_adds(adds), m_colours(std::move(colours)), m_created(std::move(created))
    {
    }

    UT_Command* Execute() override
    {
        if (!m_palettes)
            return nullptr;
        return m_adds ? Add() : Remove();
    }

    int GetSize() override { return kDefaultSize + static_cast<int>(m_colours.size()) * 200; }

private:
    UT_Command* Add()
    {
        CM_PaletteList& palettes = *m_palettes;
        Notify(palettes, CM_PaletteListData::ePalettesReset, FirstPaletteId());
        for (CreatedPalette const& made : m_created)
        {
            if (palettes.GetPalette(made.id))
                continue;
            auto* palette = new CM_Palette();
            palette->SetId(made.id);
            palette->SetName(made.name);
            palette->AddStyle(0, made.style, made.styleName, CM_StyleId(0));
            palettes.InsertPalette(palette, made.index);
        }
        std::vector<CM_ColorId_t> changed;
        std::vector<RecoveredColor> added;
        for (RecoveredColor const& entry : m_colours)
        {
            CM_Palette* palette = palettes.GetPalette(entry.paletteId);
            if (!palette || !entry.colour || palettes.GetPaletteForColor(entry.colour->GetColorId()))
                continue;
            int const index = entry.index < 0 ? palette->GetNumberOfColors() : entry.index;
            palette->InsertColor(index, entry.colour->Clone());
            palette->SetPaletteList(&palettes);
            added.push_back({entry.paletteId, std::unique_ptr<CM_BaseColorObj>(entry.colour->Clone()), -1});
            if (std::find(changed.begin(), changed.end(), entry.paletteId) == changed.end())
                changed.push_back(entry.paletteId);
        }
        palettes.SetModified();
        for (CM_ColorId_t const& id : changed)
            Notify(palettes, CM_PaletteListData::eColorAdded, id);
        return new RecoveryCommand(m_palettes, false, std::move(added), m_created);
    }

    UT_Command* Remove()
    {
        CM_PaletteList& palettes = *m_palettes;
        Notify(palettes, CM_PaletteListData::ePalettesReset, FirstPaletteId());
        std::vector<CM_ColorId_t> changed;
        std::vector<RecoveredColor> taken;
        // Last added first, so that the recorded places bring every colour back where it was.
        for (auto it = m_colours.rbegin(); it != m_colours.rend(); ++it)
        {
            CM_Palette* palette = palettes.GetPalette(it->paletteId);
            if (!palette || !it->colour)
                continue;
            int const index = palette->GetColorIndex(it->colour->GetColorId());
            if (index < 0)
                continue;
            taken.push_back({it->paletteId,
                             std::unique_ptr<CM_BaseColorObj>(palette->TakeColor(it->colour->GetColorId())),
                             index});
            if (std::find(changed.begin(), changed.end(), it->paletteId) == changed.end())
                changed.push_back(it->paletteId);
        }
        std::reverse(taken.begin(), taken.end());

        std::vector<CreatedPalette> removed;
        for (auto it = m_created.rbegin(); it != m_created.rend(); ++it)
        {
            CM_Palette const* palette = palettes.GetPalette(it->id);
            // A palette that received other colours meanwhile stays.
            if (!palette || palette->GetNumberOfColors() > 0)
                continue;
            CreatedPalette made = *it;
            made.index = palettes.GetPaletteIndex(it->id);
            made.name = palette->GetName();
            delete palettes.TakePalette(it->id);
            Notify(palettes, CM_PaletteListData::ePaletteRemoved, it->id);
            changed.erase(std::remove(changed.begin(), changed.end(), it->id), changed.end());
            removed.push_back(std::move(made));
        }
        std::reverse(removed.begin(), removed.end());
        palettes.SetModified();
        for (CM_ColorId_t const& id : changed)
            Notify(palettes, CM_PaletteListData::eColorAdded, id);
        return new RecoveryCommand(m_palettes, true, std::move(taken), std::move(removed));
    }

    CM_ColorId_t FirstPaletteId() const
    {
        return m_colours.empty() ? CM_ColorId_t(0) : m_colours.front().paletteId;
    }

    CM_PaletteList* m_palettes;
    bool m_adds;
    std::vector<RecoveredColor> m_colours;
    std::vector<CreatedPalette> m_created;
};

} // namespace

CM_PaletteListCmd::RecoveryCollector::RecoveryCollector() : m_outer(s_collector)
{
    s_collector = this;
}

CM_PaletteListCmd::RecoveryCollector::~RecoveryCollector()
{
    s_collector = m_outer;
    // Latest first, as an undo manager would; the redo each answers is not wanted.
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it)
    {
        (*it)->RestoreContext();
        std::unique_ptr<UT_Command> const redo((*it)->Execute());
    }
}

std::vector<std::unique_ptr<UT_Command>> CM_PaletteListCmd::RecoveryCollector::Take()
{
    return std::exchange(m_undo, {});
}

void CM_PaletteListCmd::SetUndoManagerSource(UndoManagerSource source)
{
    s_undoManagerSource = source;
}

UT_String CM_PaletteListCmd::GetRecoveredPaletteName()
{
    return TranslatePaletteListCmd("Recovered");
}

std::unique_ptr<UT_Command> CM_PaletteListCmd::RecoverPaletteCommand(CM_PaletteList* palettes,
                                                                     CM_RecoverColors const& map,
                                                                     AS_DopeSheetId const&)
{
    if (!palettes)
        return nullptr;
    CM_Palette const* builtIn = palettes->GetBuiltInPalette();
    UT_String const recoveredName = GetRecoveredPaletteName();
    // A colour goes back into the palette it was recorded in, made again under its name when the project
    // lacks it, so that colours of different palettes (two templates' "Colour 1", say) do not end up side by
    // side in one; only colours that name no palette go into the "Recovered" palette.
    std::vector<CreatedPalette> created;
    auto madeFor = [&](UT_String const& name) -> CreatedPalette const&
    {
        for (CreatedPalette const& made : created)
            if (made.name == name)
                return made;
        created.push_back({CM_ColorId_t(), name, CM_StyleId(), TranslatePaletteListCmd("Default"), -1});
        return created.back();
    };

    std::vector<RecoveredColor> colours;
    for (auto const& [id, info] : map.GetMap())
    {
        CM_BaseColorObj const* colour = info.GetColor();
        if (!colour || palettes->GetPaletteForColor(id) || (builtIn && builtIn->GetColor(id)))
            continue;
        UT_String const name = info.GetPaletteName().empty() ? recoveredName : info.GetPaletteName();
        CM_Palette const* target = palettes->GetPaletteByName(name);
        // Set on both branches below; a default id would take a fresh unique id for nothing.
        CM_ColorId_t targetId(0);
        std::vector<CM_StyleId> styles;
        if (target)
        {
            targetId = target->GetId();
            for (int i = 0; i < target->GetNumberOfStyles(); ++i)
                styles.push_back(target->GetStyleFromNdx(i));
        }
        else
        {
            CreatedPalette const& made = madeFor(name);
            targetId = made.id;
            styles.push_back(made.style);
        }
        std::unique_ptr<CM_BaseColorObj> copy(colour->Clone());
        copy->SetColorId(id);
        FitToStyles(*copy, info.GetStyle(), styles);
        colours.push_back({targetId, std::move(copy), -1});
    }
    if (colours.empty())
        return nullptr;

    RecoveryCommand recovery(palettes, true, std::move(colours), std::move(created));
    return std::unique_ptr<UT_Command>(recovery.Execute());
}

bool CM_PaletteListCmd::RecoverPalette(CM_PaletteList* palettes, CM_RecoverColors const& map,
                                       AS_DopeSheetId const& scene)
{
    std::unique_ptr<UT_Command> undo = RecoverPaletteCommand(palettes, map, scene);
    if (!undo)
        return false;
    if (s_collector)
    {
        s_collector->m_undo.push_back(std::move(undo));
        return true;
    }
    if (s_undoManagerSource)
        if (UT_UndoRedoManager* manager = s_undoManagerSource(palettes))
            manager->AddUndo(std::move(undo), TranslatePaletteListCmd("Colour Recovery"));
    return true;
}
