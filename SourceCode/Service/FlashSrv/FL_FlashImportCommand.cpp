#include "FL_FlashImportCommand.h"

#include "AS_DopeSheetNotif.h"
#include "AS_DrawingLevelObj.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CUI_RemoveColorCommand.h"
#include "CUI_RemovePaletteCommand.h"
#include "DC_LevelCommands.h"
#include "DC_LevelCreation.h"
#include "DC_LevelTiming.h"
#include "FL_FlashImport.h"
#include "UT_ComplexCommand.h"
#include "UT_FormatMessage.h"
#include "flaMovie.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The scene frames a movie of that many frames lasts at the scene's rate.
int SceneFrames(int movieFrames, int movieRate, int sceneRate)
{
    return std::max(
        1, static_cast<int>(std::ceil(static_cast<double>(movieFrames) * sceneRate / movieRate - 1e-9)));
}

// A movie made at another rate than the scene's keeps its time, as a movie clip does: each of its pictures
// is held for as many scene frames as it lasts (two at 12 frames a second in a 24 frames a second scene), and
// the keys of its pegs move with them, so that pictures and sound stay together. The sound levels hold
// sound already placed by its time.
void KeepMovieTime(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> const& levels, int movieRate,
                   int sceneRate)
{
    if (movieRate <= 0 || sceneRate <= 0 || movieRate == sceneRate)
        return;
    double const factor = static_cast<double>(sceneRate) / movieRate;
    for (DopeSheetLevelId const& id : levels)
    {
        AS_DopeSheetLevelObj* const level = scene.GetLevelPtr(id);
        if (auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(level))
        {
            int const count = cells->GetCellCount();
            if (count <= 0)
                continue;
            std::vector<DopeSheetDrawingId> movieCells(static_cast<std::size_t>(count));
            for (int f = 0; f < count; ++f)
                movieCells[static_cast<std::size_t>(f)] = cells->GetCellDrawingId(f);
            int const frames = SceneFrames(count, movieRate, sceneRate);
            if (frames < count)
                cells->DeleteCells(frames, count - frames, true);
            for (int f = frames - 1; f >= 0; --f)
            {
                auto const movieFrame = static_cast<std::size_t>(
                    std::min<long long>(count - 1, static_cast<long long>(f) * movieRate / sceneRate));
                cells->SetCellDrawingId(movieCells[movieFrame], f);
            }
        }
        else if (auto* const peg = dynamic_cast<AS_PegLevelBase*>(level))
        {
            DC_LevelTiming::Change change;
            change.start = 0;
            change.value = factor;
            change.loopType = peg->GetLoopType();
            DC_LevelTiming::ApplyStretch(
                *peg, change,
                [peg](double by, int relative)
                {
                    for (CFunctionBase* f :
                         {peg->GetPegRotationAngle(), peg->GetPegSkewingAngle(), peg->GetPegScaleEW(),
                          peg->GetPegScaleNS(), peg->GetPegVelocity()})
                        if (f && f->GetPointList() && !f->GetPointList()->empty())
                            f->StretchDuration(by, relative);
                    for (C3DFunction* f : {peg->GetPegMotionPath(), peg->GetPegPivotPoint()})
                        if (f && !f->GetPointList().empty())
                            f->StretchDuration(by, relative);
                });
        }
    }
}
} // namespace

FLImport_MessageHandler::~FLImport_MessageHandler()
{
    UT_String all;
    if (GetMessages(all))
        UT_WarningMessage(all);
}

int FLImport_MessageHandler::HandleMessage(MessageType, UT_String const&, UT_String const& text,
                                           UT_String const& firstButton, UT_String const&, UT_String const&)
{
    if (!firstButton.empty())
        return 0;
    if (std::find(m_texts.begin(), m_texts.end(), text) == m_texts.end())
        m_texts.push_back(text);
    return 1;
}

bool FLImport_MessageHandler::GetMessages(UT_String& out) const
{
    for (UT_String const& text : m_texts)
        out = out + text + UT_String("\n");
    return !out.empty();
}

FL_UndoImport::FL_UndoImport(UT_Command* inner, GUT_CommandContext const& context)
    : m_inner(inner), m_context(context)
{
}

FL_UndoImport::FL_UndoImport(CAnimationSetObj* project, AS_DopeSheetId const& scene,
                             std::vector<DopeSheetLevelId> const& levels)
    : m_inner(new DC_RemoveLevelCommand(project, true, scene, levels)), m_context(scene)
{
}

FL_UndoImport::FL_UndoImport(CAnimationSetObj* project, AS_DopeSheetId const& scene,
                             std::vector<DopeSheetLevelId> const& levels, CM_PaletteList& palettes,
                             std::vector<CM_ColorId_t> const& createdPalettes,
                             std::vector<CM_ColorId_t> const& addedColours)
    : m_inner(nullptr), m_context(scene)
{
    if (createdPalettes.empty() && addedColours.empty())
    {
        m_inner = new DC_RemoveLevelCommand(project, true, scene, levels);
        return;
    }
    // The group runs its commands last added first: the palettes and colours go before the levels that use
    // them.
    auto* group = new UT_ComplexCommand();
    group->AddCommand(new DC_RemoveLevelCommand(project, true, scene, levels));
    for (CM_ColorId_t const& colour : addedColours)
    {
        CM_Palette* palette = nullptr;
        int index = -1;
        if (palettes.WhereIsColor(colour, palette, index) && palette)
            group->AddCommand(new CUI_RemoveColorCommand(&palettes, palette->GetId(), colour, scene, true));
    }
    for (CM_ColorId_t const& palette : createdPalettes)
        group->AddCommand(new CUI_RemovePaletteCommand(&palettes, palette, false, scene));
    m_inner = group;
}

FL_UndoImport::~FL_UndoImport()
{
    delete m_inner;
}

UT_Command* FL_UndoImport::Execute()
{
    UT_Command* const inverse = m_inner ? m_inner->Execute() : nullptr;
    return inverse ? new FL_UndoImport(inverse, m_context) : nullptr;
}

int FL_UndoImport::GetSize()
{
    return m_inner ? m_inner->GetSize() : 0;
}

void FL_UndoImport::RestoreContext()
{
    // The level commands bring their scene back themselves.
    if (m_inner)
        m_inner->RestoreContext();
}

FL_FlashImportCommand::FL_FlashImportCommand(char const* buffer, int length, UT_String const& name,
                                             CDopeSheetObj& scene, CAnimationSetObj& project,
                                             UT_Progress& progress)
    : m_name(name), m_importProgress(&progress), m_project(&project), m_scene(&scene), m_buffer(buffer),
      m_length(length), m_reportErrors(true)
{
}

FL_FlashImportCommand::FL_FlashImportCommand(PL_FileSpec const& file, UT_String const& name,
                                             CDopeSheetObj& scene, CAnimationSetObj& project,
                                             UT_Progress& progress, bool reportErrors)
    : m_name(name), m_importProgress(&progress), m_project(&project), m_scene(&scene), m_file(file),
      m_reportErrors(reportErrors)
{
}

FL_FlashImportCommand::~FL_FlashImportCommand() = default;

UT_String FL_FlashImportCommand::NothingToImportText(UT_String const& fileName, UT_String const& leftOut)
{
    UT_String text = fileName.empty()
                         ? UT_String(QObject::tr("This Flash movie holds nothing that can be imported."))
                         : UT_FormatMessage(UT_String(QObject::tr(
                                                "The file %S is a Flash movie, but it holds nothing that "
                                                "can be imported.")),
                                            fileName);
    if (!leftOut.empty())
        text += UT_String("\n") + UT_String(QObject::tr("It holds:")) + UT_String("\n") + leftOut;
    return text;
}

UT_Command* FL_FlashImportCommand::Execute()
{
    FL_FlashImport import(m_name, *m_scene, m_importProgress);
    std::unique_ptr<flaMovie> movie(
        import.ReadMovie(m_file, m_buffer, m_buffer ? static_cast<unsigned int>(std::max(m_length, 0)) : 0u));
    m_outcome = Outcome::eUnreadable;
    m_leftOut = UT_String();
    if (!movie)
    {
        if (m_reportErrors)
            UT_ErrorMessage(
                UT_String(QCoreApplication::translate("QObject", "Invalid flash movie.\n[E1182]")));
        return nullptr;
    }
    if (import.IsProtected(*movie))
    {
        m_outcome = Outcome::eProtected;
        if (m_reportErrors)
            UT_ErrorMessage(UT_String(QCoreApplication::translate(
                "QObject", "Protected Flash movies cannot be imported.\n[E1183]")));
        return nullptr;
    }
    UT_Command* result = nullptr;
    {
        auto handler = std::make_unique<FLImport_MessageHandler>();
        {
            UT_MsgHandlerSetter const setter(handler.get());
            std::vector<DopeSheetLevelId> levels;
            std::vector<CM_ColorId_t> palettes;
            std::vector<CM_ColorId_t> colours;
            UT_String message;
            if (!import.BuildLevels(*movie, levels, palettes, colours, message))
            {
                if (m_reportErrors)
                    UT_ErrorMessage(
                        UT_String(QCoreApplication::translate("QObject", "Invalid flash movie.\n[E1185]")));
            }
            else if (levels.empty())
            {
                // A readable movie that brings nothing in says what it held; it is neither damaged nor
                // protected.
                m_outcome = Outcome::eNothingToImport;
                m_leftOut = FL_FlashImport::UnsupportedLines(movie->GetUnsupported());
                if (m_reportErrors)
                    UT_WarningMessage(NothingToImportText(UT_String(), m_leftOut));
            }
            else
            {
                m_outcome = Outcome::eImported;
                KeepMovieTime(*m_scene, levels, movie->GetFrameRate(), m_project->GetFrameRate());
                std::vector<AS_CommonLevelId> common;
                DC_BuildCommonLevelIds(*m_scene, levels, common);
                if (AS_DopeSheetNotifProxy* proxy = m_project->GetDopeSheetNotifProxy())
                    proxy->NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, *m_scene, levels,
                                           common);
                if (!message.empty())
                    UT_WarningMessage(message);
                result = m_scene->GetPalList()
                             ? new FL_UndoImport(m_project, m_scene->GetDopeSheetId(), levels,
                                                 *m_scene->GetPalList(), palettes, colours)
                             : new FL_UndoImport(m_project, m_scene->GetDopeSheetId(), levels);
            }
        }
        // The collected texts are shown once the previous handler is back.
    }
    return result;
}
