#include "IM_GeneralFileImporter.h"

#include "IM_DrawingFactoryImpl.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelType.h"
#include "BM_System.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_ImportCommands.h"
#include "DC_LevelCreationCommands.h"
#include "DC_SoundCommands.h"
#include "DC_UpdateElementCommand.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DropMode.h"
#include "FL_FlashImportCommand.h"
#include "GR_BitmapDrawingObj.h"
#include "IM_BitmapFactoryImpl.h"
#include "IM_DrawingFactoryImpl.h"
#include "IM_FrameworkImpl.h"
#include "IM_ImportProvider.h"
#include "MMX_MovieClipImportCommand.h"
#include "MMX_Util.h"
#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "PSD_DrawingImporter.h"
#include "UT_ComplexCommand.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Progress.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <QFileInfo>

#include <exception>
#include <memory>

namespace
{

UT_String Tr(char const* text)
{
    return UT_Translate(UT_String(text));
}

// The drop mode of every file import: cells are inserted, and undo removes them and closes the gap.
DD_DropMode ImportDropMode()
{
    DD_DropMode mode(DD_DropMode::eInsert);
    mode.m_reverseMode = 0;
    return mode;
}

// The scene the imports change: the project's current one, else the iterator's.
CDopeSheetObj* SceneOf(CAnimationSetObj* project, AS_CellIterator const& iterator)
{
    if (project && project->GetCurrentDopeSheet())
        return project->GetCurrentDopeSheet();
    return iterator.GetDopeSheet();
}

AS_DopeSheetId SceneIdOf(CAnimationSetObj* project, AS_CellIterator const& iterator)
{
    CDopeSheetObj* scene = SceneOf(project, iterator);
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

void StartProgress(UT_Progress* progress, UT_String const& caption, std::size_t files)
{
    if (!progress)
        return;
    progress->setCaption(caption);
    progress->SetRange(0, static_cast<unsigned>(files), 1);
    progress->SetMsg(caption);
    progress->PeekAndPump();
    progress->Show();
}

void ProgressFile(UT_Progress* progress, PL_FileSpec const& file)
{
    if (!progress)
        return;
    progress->SetMsg(file.GetName(true));
    progress->Show();
}

// After a file: one step on; true when the user asked to stop the list.
bool ProgressStep(UT_Progress* progress)
{
    if (!progress)
        return false;
    progress->NextStep();
    progress->PeekAndPump();
    return progress->Cancelled();
}

// Runs the command: with a group its inverse joins the group, otherwise the project's undo list records it.
bool Run(UT_Command& command, CAnimationSetObj* project, UT_ComplexCommand* group, UT_String const& label)
{
    if (group)
    {
        UT_Command* inverse = command.Execute();
        group->AddCommand(inverse);
        return inverse != nullptr;
    }
    if (!project || !project->GetUndoRedoManager())
    {
        std::unique_ptr<UT_Command> inverse(command.Execute());
        return inverse != nullptr;
    }
    return project->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

// Runs an import step; a reader that throws on a file it cannot read counts as a file not imported.
template <typename Step> UT_Command* Guarded(Step const& step)
{
    try
    {
        return step();
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}

AS_BitmapLevelObj* CurrentBitmapLevel(AS_CellIterator const& iterator)
{
    return dynamic_cast<AS_BitmapLevelObj*>(iterator.GetCurrentLevelPtr());
}

UT_Command* ElementChange(CAnimationSetObj* project, DopeSheetLevelId const& level,
                          DC_UpdateElementCommand::enElementDataType type,
                          DC_UpdateElementCommand::stElementData_t const& data, AS_DopeSheetId const& sceneId)
{
    DC_UpdateElementCommand command(project, level, type, data, sceneId);
    return command.Execute();
}

// The Flash movies the Flash reader takes.
bool FlashFormats(IM_GeneralFileImporter::FormatMap& formats)
{
    formats = {{"Flash", {"swf"}}};
    return true;
}

} // namespace

IM_GeneralFileImporter::IM_GeneralFileImporter() = default;

IM_GeneralFileImporter::~IM_GeneralFileImporter()
{
    if (_instance == this)
        _instance = nullptr;
}

void IM_GeneralFileImporter::Install()
{
    // Lives until the process ends: the commands reach it through the interface at any time.
    static IM_GeneralFileImporter stackInstance;
    if (!_instance)
        _instance = &stackInstance;
    IM_ImportProvider::Install();
    // Layered and drawing documents and Flash movies dropped from the system reach their imports, though
    // the bitmap library cannot read them.
    DD_DragExternalFileDescriptor::SetLayeredFileTest(
        [](UT_String const& extension)
        {
            return _instance && (_instance->IsFormatSupported(extension, eBitmapImporters) ||
                                 _instance->IsFormatSupported(extension, eDrawing) ||
                                 _instance->IsFormatSupported(extension, eFlash));
        });
}

// ---------------------------------------------------------------- tables and filters

void IM_GeneralFileImporter::BuildExtensionList()
{
    m_extensions.clear();
    m_bitmapImporters.clear();
    FormatMap scratch;
    BM_System::FormatTable images;
    if (BM_System::GetInstance()->GetExtensionAndFilterForImport(images))
        m_extensions[eImage] = FormatMap(images.begin(), images.end());
    if (MMX_Util::MFCObtainDefaultExtensionAndFilterForImport(scratch))
        m_extensions[eSound] = scratch;
    if (MMX_Util::GetMovieDefaultExtensionAndFilterForImport(scratch))
        m_extensions[eMovie] = scratch;
    if (FlashFormats(scratch))
        m_extensions[eFlash] = scratch;
    if (IM_FrameworkImpl::GetAllDrawingImportersDialogFilter(scratch))
    {
        // Beside the plug-ins' formats, the built-in Illustrator and FreeHand reader's.
        scratch["Illustrator Files"].insert("ai");
        m_extensions[eDrawing] = scratch;
    }
    if (IM_FrameworkImpl::GetAllBitmapImportersDialogFilter(scratch))
        m_bitmapImporters[eBitmapImporters] = scratch;
    m_built = true;
}

void IM_GeneralFileImporter::EnsureTables()
{
    if (!m_built)
        BuildExtensionList();
}

bool IM_GeneralFileImporter::SearchTable(KindTable const& table, UT_String const& extension, int kinds,
                                         bool exactKey)
{
    QString const wanted = extension.ToQString();
    for (auto const& [kind, formats] : table)
    {
        if (exactKey ? kind != kinds : (kind & kinds) == 0)
            continue;
        for (auto const& [description, extensions] : formats)
            for (std::string const& candidate : extensions)
                if (QString::fromLocal8Bit(candidate.c_str()).compare(wanted, Qt::CaseInsensitive) == 0)
                    return true;
    }
    return false;
}

bool IM_GeneralFileImporter::IsFormatSupported(UT_String const& extension, int kinds) const
{
    // The tables are filled on the first question; the answer of a const caller needs them too.
    auto* self = const_cast<IM_GeneralFileImporter*>(this);
    self->EnsureTables();
    if (kinds == eBitmapImporters)
        return SearchTable(m_bitmapImporters, extension, kinds, true);
    return SearchTable(m_extensions, extension, kinds, false);
}

void IM_GeneralFileImporter::GetAllFilterForImport(UT_String& filter, int kinds)
{
    EnsureTables();
    BuildFilterString(filter, kinds);
}

void IM_GeneralFileImporter::BuildFilterString(UT_String& filter, int kinds) const
{
    filter.clear();
    if (m_extensions.empty())
        return;
    QString all = Tr("All Supported Files").ToQString() + QStringLiteral(" (");
    QString groups;
    QString entries;
    auto const addEntry = [&all, &groups, &entries](std::string const& description,
                                                    std::set<std::string> const& extensions, bool grouped)
    {
        entries += QString::fromLocal8Bit(description.c_str()) + QStringLiteral(" (");
        for (std::string const& extension : extensions)
        {
            QString const pattern =
                QStringLiteral("*.") + QString::fromLocal8Bit(extension.c_str()) + QLatin1Char(' ');
            // A pattern an earlier description or kind listed is not repeated anywhere.
            if (all.contains(pattern))
                continue;
            all += pattern;
            if (grouped)
                groups += pattern;
            entries += pattern;
        }
        entries += QStringLiteral(");;");
    };
    for (auto const& [kind, formats] : m_extensions)
    {
        if ((kind & kinds) == 0)
            continue;
        bool const grouped = formats.size() > 1;
        if (grouped)
        {
            QString header;
            switch (kind)
            {
            case eFlash:
                header = QStringLiteral("Flash");
                break;
            case eImage:
                header = Tr("Supported Image Formats").ToQString();
                break;
            case eSound:
                header = Tr("Supported Sound Formats").ToQString();
                break;
            case eDrawing:
                header = Tr("All Illustrator Supported Files").ToQString();
                break;
            case eMovie:
                header = Tr("Supported Movie Formats").ToQString();
                break;
            default:
                continue;
            }
            groups += header + QStringLiteral(" (");
        }
        for (auto const& [description, extensions] : formats)
            addEntry(description, extensions, grouped);
        if (grouped)
            groups += QStringLiteral(");;");
    }
    // Layered pictures (Photoshop files) are images too, read by the bitmap importers: a file dialog for
    // images lists them, and so do its supported files.
    if ((kinds & eImage) != 0)
        for (auto const& [kind, formats] : m_bitmapImporters)
            for (auto const& [description, extensions] : formats)
                addEntry(description, extensions, false);
    all += QStringLiteral(");;");
    QString result = all + groups + entries;
    if (result.endsWith(QStringLiteral(";;")))
        result.chop(2);
    filter = UT_String(result);
}

// ---------------------------------------------------------------- errors

void IM_GeneralFileImporter::AddFileError(char const* format, PL_FileSpec const& file)
{
    m_errors.push_back(UT_FormatMessage(Tr(format), file.GetName(true)));
}

void IM_GeneralFileImporter::ShowError(UT_String const& header)
{
    if (m_errors.empty())
        return;
    UT_String text = header;
    for (std::size_t i = 0; i < m_errors.size(); ++i)
        text += UT_FormatMessage("\n%d- %S", static_cast<int>(i + 1), m_errors[i]);
    m_errors.clear();
    UT_WarningMessage(text);
}

// ---------------------------------------------------------------- levels

bool IM_GeneralFileImporter::AddElement(int count, UT_String const& name, int elementKind, bool noteLevel,
                                        int levelParameter, AS_CellIterator& iterator, bool notify,
                                        UT_ComplexCommand* group, bool before)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    AS_COVisIdx position = iterator.GetCurrentPos().m_idx;
    if (iterator.IsEmptySelection())
        position.m_index = 0;
    AS_DopeSheetId const sceneId = SceneIdOf(project, iterator);
    std::unique_ptr<UT_Command> command;
    UT_String label;
    if (elementKind >= 6 && elementKind <= 8)
    {
        command = std::make_unique<DC_CreateEffectCommand>(project, notify, name, count, elementKind,
                                                           position, sceneId);
        label = Tr("Add an Element");
    }
    else if (elementKind == AS_DopeSheetLevelType::eSkeleton)
    {
        command = std::make_unique<DC_CreateSkeletonCommand>(project, notify, name, count, elementKind,
                                                             position, levelParameter, sceneId);
        label = Tr("Add a Skeleton");
    }
    else
    {
        command = std::make_unique<DC_CreateLevelCommand>(
            project, notify, static_cast<unsigned>(count), name,
            AS_DopeSheetLevelType(static_cast<AS_DopeSheetLevelType::LevelTypes>(elementKind)), noteLevel,
            position, levelParameter, sceneId, before);
        label = Tr("Add new Elements");
    }
    if (!Run(*command, project, group, label))
        return false;
    m_addedLevels = 1;
    return true;
}

bool IM_GeneralFileImporter::AddBitmapElement(int count, UT_String const& name, int levelParameter,
                                              AS_CellIterator& iterator, bool notify,
                                              UT_ComplexCommand* group, bool before)
{
    return AddElement(count, name, AS_DopeSheetLevelType::eBitmapDrawing, false, levelParameter, iterator,
                      notify, group, before);
}

// ---------------------------------------------------------------- images, sounds, movies, Flash

bool IM_GeneralFileImporter::ImportImageFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                             UT_ComplexCommand* group, bool notify, UT_Progress* progress,
                                             bool scaleToScene)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    AS_CellIterator position(iterator);
    AS_DopeSheetId const sceneId = SceneIdOf(project, position);
    StartProgress(progress, Tr("Import"), files.size());
    bool any = false;
    for (PL_FileSpec const& file : files)
    {
        ProgressFile(progress, file);
        DC_ImportImageCommand command(project, notify, position, file, ImportDropMode(), sceneId);
        std::unique_ptr<UT_Command> inverse(Guarded([&] { return command.Execute(); }));
        if (inverse)
        {
            // The level takes its scale from the first image only.
            if (!any && scaleToScene)
            {
                std::unique_ptr<UT_Command> scale(ScaleBitmapLevelToSceneRes(position, project));
                if (scale && group)
                    group->AddCommand(scale.release());
            }
            if (group)
                group->AddCommand(inverse.release());
            position.NextFrameUnbounded();
            any = true;
        }
        else
            AddFileError("Cannot import file %S.\n[E1215]", file);
        if (ProgressStep(progress))
            break;
    }
    return any;
}

bool IM_GeneralFileImporter::ImportImageFromBuffer(BM_Bitmap const* bitmap, AS_CellIterator const& iterator,
                                                   bool notify, UT_Progress* progress)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (progress)
        progress->SetRange(0, 2, 1);
    bool done = false;
    if (bitmap)
    {
        DD_DropMode mode(DD_DropMode::eInsert);
        DC_ImportImageCommand command(project, notify, iterator, new BM_ZVTBitmap(*bitmap), mode,
                                      SceneIdOf(project, iterator));
        std::unique_ptr<UT_Command> inverse(command.Execute());
        if (inverse && project && project->GetUndoRedoManager())
        {
            project->GetUndoRedoManager()->AddUndo(std::move(inverse), Tr("Camera Capture Import"));
            done = true;
        }
        else
            done = inverse != nullptr;
    }
    if (!done)
        m_errors.push_back(UT_String("Camera Capture Import Failed"));
    if (progress)
        progress->NextStep();
    return true;
}

bool IM_GeneralFileImporter::ImportOneFlashFile(PL_FileSpec const& file, CDopeSheetObj* scene,
                                                CAnimationSetObj* project, UT_ComplexCommand* group,
                                                UT_Progress* progress)
{
    UT_QuietProgress unshown;
    std::unique_ptr<UT_Command> inverse;
    FL_FlashImportCommand::Outcome outcome = FL_FlashImportCommand::Outcome::eUnreadable;
    UT_String leftOut;
    if (scene && project)
    {
        // Levels named after the movie; what cannot be read is listed below, not reported twice.
        FL_FlashImportCommand command(file, file.GetName(false), *scene, *project,
                                      progress ? *progress : unshown, false);
        inverse.reset(Guarded([&] { return command.Execute(); }));
        outcome = command.GetOutcome();
        leftOut = command.GetLeftOut();
    }
    if (inverse)
    {
        if (group)
            group->AddCommand(inverse.release());
        return true;
    }
    if (outcome == FL_FlashImportCommand::Outcome::eNothingToImport)
        // A valid movie of another writer is neither damaged nor protected: the user learns what it held.
        m_errors.push_back(FL_FlashImportCommand::NothingToImportText(file.GetName(true), leftOut));
    else
        AddFileError("The file %S is an invalid Flash file or it is protected.\n[E1217]", file);
    return false;
}

bool IM_GeneralFileImporter::ImportFlashFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                             UT_ComplexCommand* group, bool, UT_Progress* progress)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = SceneOf(project, iterator);
    StartProgress(progress, Tr("Importing Flash Movie"), files.size());
    bool any = false;
    for (PL_FileSpec const& file : files)
    {
        ProgressFile(progress, file);
        if (ImportOneFlashFile(file, scene, project, group, progress))
            any = true;
        if (ProgressStep(progress))
            break;
    }
    return any;
}

bool IM_GeneralFileImporter::ImportSoundFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                             UT_ComplexCommand* group, bool notify, UT_Progress* progress)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    AS_CellIterator position(iterator);
    AS_DopeSheetId const sceneId = SceneIdOf(project, position);
    StartProgress(progress, Tr("Import"), files.size());
    bool any = false;
    for (PL_FileSpec const& file : files)
    {
        ProgressFile(progress, file);
        bool skip = false;
        if (QFileInfo(file.GetFilePath().ToQString()).size() > kSoundSizeLimit)
        {
            if (progress)
                progress->Hide();
            skip =
                UT_MessageBox(2, Tr("Import"),
                              Tr("Maximum file size limit reached. Your sound file is too big and cannot be "
                                 "imported in Zorvane Studio. We recommend that you cut your sound file into "
                                 "smaller segments. Do you want to continue?"),
                              Tr("Yes"), Tr("No"), UT_String()) == 0;
        }
        if (!skip)
        {
            if (UT_Command* inverse =
                    Guarded([&] { return DC_ImportSoundFile(project, notify, position, file, sceneId); }))
            {
                if (group)
                    group->AddCommand(inverse);
                else
                    delete inverse;
                position.NextFrameUnbounded();
                any = true;
            }
            else
                AddFileError("Cannot import file %S.\n[E1218]", file);
        }
        if (ProgressStep(progress))
            break;
    }
    return any;
}

bool IM_GeneralFileImporter::ImportMovieFile(std::vector<PL_FileSpec> const& files, AS_CellIterator& iterator,
                                             UT_ComplexCommand* group, float alphaScale, bool,
                                             UT_Progress* progress, bool withSound, bool asNewLevels)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = SceneOf(project, iterator);
    StartProgress(progress, Tr("Importing Movie"), files.size());
    bool any = false;
    for (PL_FileSpec const& file : files)
    {
        ProgressFile(progress, file);
        // A Flash movie is read by the program's own reader, which knows its shapes, its sounds and its rate,
        // and refuses with its own words what it cannot take; its levels are new ones.
        if (IsFormatSupported(file.GetExtension(), eFlash))
        {
            if (ImportOneFlashFile(file, scene, project, group, progress))
                any = true;
            if (ProgressStep(progress))
                break;
            continue;
        }
        std::unique_ptr<UT_Command> inverse;
        UT_String message;
        if (scene && project)
        {
            // Into a new level, or into the iterator's bitmap level from its frame on.
            MMX_MovieClipImportCommand command(file, file.GetName(false), project->GetFrameRate(), alphaScale,
                                               *scene, project, progress, iterator, asNewLevels, withSound);
            inverse.reset(Guarded([&] { return command.Execute(); }));
            message = command.GetMessage();
            // The cells that received the images are the selection now.
            if (inverse && !asNewLevels)
            {
                AS_CellIterator const& placed = command.GetPosition();
                if (!placed.IsEmptySelection())
                    iterator.SetSelection(placed.GetTopFrame(), placed.GetLeftIdx(), placed.GetBottomFrame(),
                                          placed.GetRightIdx());
            }
        }
        if (inverse)
        {
            if (group)
                group->AddCommand(inverse.release());
            if (!message.empty())
                m_errors.push_back(message);
            any = true;
        }
        else
        {
            AddFileError("Cannot import file %S.\n[E1216]", file);
            // What the import found, a sound it could not read say, comes with it.
            if (!message.empty())
                m_errors.push_back(message);
        }
        if (ProgressStep(progress))
            break;
    }
    return any;
}

// ---------------------------------------------------------------- drawing and layered files

bool IM_GeneralFileImporter::ImportIllustratorFile(std::vector<PL_FileSpec> const& files,
                                                   AS_CellIterator const& iterator, bool, bool keepLayers,
                                                   UT_Progress* progress)
{
    StartProgress(progress, Tr("Import"), files.size());
    UT_String report;
    bool const any = IM_DrawingFactoryImpl::ImportDrawingsFromList(iterator, files, CAnimationSetObj::s_pAS,
                                                                   report, keepLayers, progress);
    if (!report.empty())
        m_errors.push_back(report);
    return any;
}

bool IM_GeneralFileImporter::ImportPhotoshopFile(std::vector<PL_FileSpec> const& files,
                                                 AS_CellIterator const& iterator, bool, bool before,
                                                 bool keepLayers, UT_ComplexCommand* group,
                                                 std::vector<PL_FileSpec>& plainImages, bool scaleToScene,
                                                 UT_Progress* progress)
{
    StartProgress(progress, Tr("Import"), files.size());
    // A file named .psd that does not start as a Photoshop document is of the wrong kind: said so, rather
    // than read on as a colour mode no document has.
    std::vector<PL_FileSpec> documents;
    bool foreign = false;
    for (PL_FileSpec const& file : files)
    {
        SDK_FileSpec spec;
        if (file.GetExtension().ToQString().compare(QStringLiteral("psd"), Qt::CaseInsensitive) == 0 &&
            IM_MakeFileSpec(file.GetFilePath(), spec) &&
            PSD_DrawingImporter::ReadFileKind(spec) == PSD_DrawingImporter::FileKind::eNotPhotoshop)
        {
            AddFileError("Cannot import file %S.\n[E1219]", file);
            foreign = true;
        }
        else
            documents.push_back(file);
    }
    UT_String report;
    UT_String unsupportedModes;
    UT_String unsupportedSizes;
    m_addedLevels = 0;
    if (!documents.empty())
        m_addedLevels = IM_BitmapFactoryImpl::ImportFiles(
            iterator, documents, CAnimationSetObj::s_pAS, group, report, before, keepLayers, plainImages,
            unsupportedModes, unsupportedSizes, scaleToScene, PR_Preferences::GetMaximumSingleBitmapSize(),
            progress, m_levelMadeForFile);
    if (!plainImages.empty() && keepLayers)
        report +=
            Tr("This PSD mode is not supported. Original layers not preserved\n(Supported modes are 8 bit "
               "RGB, Grayscale and Multichannel)\n") +
            unsupportedModes;
    if (!unsupportedSizes.empty())
        report += Tr("The following files are of unsupported size:\n[E1218]\n") + unsupportedSizes;
    if (!report.empty())
        m_errors.push_back(report);
    return report.empty() && !foreign;
}

bool IM_GeneralFileImporter::AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files,
                                                         bool keepLayers, UT_Progress* progress,
                                                         bool clearErrors, bool createElement,
                                                         bool scaleToScene)
{
    return AddAndInsertIllustratorFile(kind, files, keepLayers, nullptr, AS_GlobalCellIteratorObservable,
                                       true, progress, clearErrors, false, createElement, scaleToScene);
}

bool IM_GeneralFileImporter::AddAndInsertIllustratorFile(int kind, std::vector<PL_FileSpec> const& files,
                                                         bool keepLayers, UT_ComplexCommand* group,
                                                         AS_CellIterator const& iterator, bool before,
                                                         UT_Progress* progress, bool clearErrors,
                                                         bool reparent, bool createElement, bool scaleToScene)
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (clearErrors)
        m_errors.clear();
    StartProgress(progress, Tr("Import Illustrator Files"), files.size());
    AS_CellIterator position(iterator);
    AS_SPCompositionOrder* order = position.GetCompOrder();
    if (position.IsEmptySelection() && order)
    {
        position.SetCurrentPos(
            position.GetCurrentFrame(),
            AS_COVisIdx(AS_COVisIdx::eAllGroup, order->GetVisIdxFromIdx(AS_COVisIdx::eAllGroup, 0)));
        position.SetSelectionToCurrentPos();
    }
    AS_DopeSheetLevelObj* parentLevel = position.GetCurrentLevelPtr();
    DopeSheetLevelId const parentId = parentLevel ? parentLevel->GetLevelId() : DopeSheetLevelId();
    AS_COVisIdx const parentIndex = position.GetCurrentPos().m_idx;
    CDopeSheetObj* scene = SceneOf(project, position);
    bool any = false;
    for (PL_FileSpec const& file : files)
    {
        auto fileGroup = std::make_unique<UT_ComplexCommand>();
        bool result = false;
        bool created = true;
        if (!IsFormatSupported(file.GetExtension(), kind))
        {
            AddFileError("Cannot import file %S.\n[E1219]", file);
            created = false;
        }
        if (created)
        {
            UT_String const base = file.GetDisplayName().substr(0, 16);
            UT_String const name = scene ? scene->UniqLevelName(base) : base;
            m_addedLevels = 0;
            if (kind == eBitmapImporters && createElement)
                created = AddBitmapElement(1, name, 10, position, true, fileGroup.get(), before);
            else if (kind == eDrawing)
                created = AddVectorElement(1, name, 10, position, true, nullptr, before);
        }
        if (created)
        {
            AS_GlobalCellIteratorObservable.SetCurrentFrame(position.GetCurrentFrame());
            AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
            int const added = m_addedLevels;
            if (createElement)
            {
                AS_COVisIdx index = position.GetCurrentPos().m_idx;
                if (!before)
                    ++index.m_index;
                position.SetCurrentPos(position.GetCurrentFrame(), index);
                position.SetSelectionToCurrentPos();
            }
            std::vector<PL_FileSpec> plain;
            std::vector<PL_FileSpec> const one{file};
            if (kind == eBitmapImporters)
            {
                // The element made for the file takes its first layer's name once the file is read.
                m_levelMadeForFile = createElement;
                result = ImportPhotoshopFile(one, position, false, before, keepLayers, fileGroup.get(), plain,
                                             scaleToScene, progress);
                m_levelMadeForFile = false;
            }
            else
                result = ImportIllustratorFile(one, position, false, keepLayers, progress);
            if (m_addedLevels == 0 && added != 0)
                m_addedLevels = added;
            if (!plain.empty())
            {
                result = ImportImageFile(plain, position, fileGroup.get(), true, progress, false);
                if (result && scaleToScene)
                    fileGroup->AddCommand(ScaleBitmapLevelToSceneRes(position, project));
            }
            if (!result)
                // Whatever the file had already changed goes back.
                delete fileGroup->Execute();
            else
            {
                if (kind == eBitmapImporters && !fileGroup->IsEmpty())
                {
                    if (group)
                        group->AddCommand(fileGroup.release());
                    else if (project && project->GetUndoRedoManager())
                        project->GetUndoRedoManager()->AddUndo(fileGroup.release(), Tr("Delete Element"));
                }
                if (reparent && order)
                    for (int i = 0; i < m_addedLevels; ++i)
                        order->ChangeParent(order->GetIdxFromVisIdx(parentIndex),
                                            order->GetIdxFromLevelId(parentId));
                any = true;
            }
        }
        AS_GlobalCellIteratorObservable.SetCurrentPos(position.GetCurrentFrame(),
                                                      position.GetCurrentPos().m_idx);
        AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
        if (ProgressStep(progress))
            break;
    }
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
    return any;
}

// ---------------------------------------------------------------- scaling

double IM_GeneralFileImporter::GetSceneBitmapRatio(AS_CellIterator const& iterator,
                                                   AS_BitmapLevelObj const* level,
                                                   CAnimationSetObj const* project)
{
    if (!level || !project || project->GetCameraWidth() <= 0)
        return 0.0;
    AS_CellIterator at(iterator);
    AS_DopeSheetDrawingObj* drawing = at.GetDrawing();
    if (!drawing || at.GetCurrentLevelPtr() != level)
        return 0.0;
    auto* content = dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj());
    if (!content || !content->GetBitmap())
        return 0.0;
    BM_ZVTBitmap const& bitmap = *content->GetBitmap();
    if (bitmap.GetWidth() == 0 || bitmap.GetHeight() == 0)
        return 0.0;
    return static_cast<double>(bitmap.GetWidth()) / static_cast<double>(project->GetCameraWidth());
}

UT_ComplexCommand* IM_GeneralFileImporter::ScaleBitmapLevel(AS_BitmapLevelObj const* level,
                                                            CAnimationSetObj* project,
                                                            AS_DopeSheetId const& sceneId, double scaleX,
                                                            double scaleY)
{
    auto* group = new UT_ComplexCommand;
    DC_UpdateElementCommand::stElementData_t proportional;
    proportional.flag = false;
    group->AddCommand(ElementChange(project, level->GetLevelId(),
                                    DC_UpdateElementCommand::ELEMENT_PROPORTIONAL, proportional, sceneId));
    DC_UpdateElementCommand::stElementData_t horizontal;
    horizontal.value = scaleX;
    group->AddCommand(ElementChange(project, level->GetLevelId(), DC_UpdateElementCommand::ELEMENT_SCALE_EW,
                                    horizontal, sceneId));
    DC_UpdateElementCommand::stElementData_t vertical;
    vertical.value = scaleY;
    group->AddCommand(ElementChange(project, level->GetLevelId(), DC_UpdateElementCommand::ELEMENT_SCALE_NS,
                                    vertical, sceneId));
    return group;
}

UT_Command* IM_GeneralFileImporter::ScaleBitmapLevelToSceneRes(AS_CellIterator const& iterator,
                                                               CAnimationSetObj* project)
{
    AS_BitmapLevelObj* level = CurrentBitmapLevel(iterator);
    if (!level)
        return nullptr;
    double const ratio = GetSceneBitmapRatio(iterator, level, project);
    if (ratio == 0.0)
        return nullptr;
    CDopeSheetObj* scene = iterator.GetDopeSheet();
    return ScaleBitmapLevel(level, project, scene ? scene->GetDopeSheetId() : SceneIdOf(project, iterator),
                            ratio, ratio);
}

UT_Command* IM_GeneralFileImporter::ScaleAndOffsetBitmapLevel(AS_CellIterator const& iterator,
                                                              CAnimationSetObj* project, bool, double offsetX,
                                                              double offsetY, double scaleX, double scaleY)
{
    AS_BitmapLevelObj* level = CurrentBitmapLevel(iterator);
    if (!level)
        return nullptr;
    CDopeSheetObj* scene = iterator.GetDopeSheet();
    AS_DopeSheetId const sceneId = scene ? scene->GetDopeSheetId() : SceneIdOf(project, iterator);
    UT_ComplexCommand* group = ScaleBitmapLevel(level, project, sceneId, scaleX, scaleY);
    DC_UpdateElementCommand::stElementData_t offset;
    offset.offsetEW = offsetX;
    offset.offsetNS = offsetY;
    offset.offsetFB = 0.0;
    group->AddCommand(ElementChange(project, level->GetLevelId(), DC_UpdateElementCommand::ELEMENT_OFFSET,
                                    offset, sceneId));
    return group;
}
