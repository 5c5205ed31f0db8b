#include "IM_BitmapFactoryImpl.h"

#include "AS_CompositionOrder.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_AbstractFileImporter.h"
#include "DC_ImportCommands.h"
#include "DC_LevelArrangeCommands.h"
#include "DD_DropMode.h"
#include "IM_FrameworkImpl.h"
#include "IM_MessageHandlerImpl.h"
#include "PSD_DrawingImporter.h"
#include "UT_ComplexCommand.h"
#include "UT_Progress.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"

#include <QString>

#include <cstring>
#include <memory>

namespace
{

template <typename Pixel, typename Source>
BM_PixelMap<Pixel>* CopyPixels(int width, int height, Source const* pixels)
{
    auto* map = new BM_PixelMap<Pixel>(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                       BM_Bitmap::OwnerPersData(true, true));
    BM_Bitmap::PixelLock const lock(*map);
    if (unsigned char* data = lock.Data(); data && pixels)
        for (int row = 0; row < height; ++row)
            std::memcpy(data + static_cast<std::size_t>(row) * map->GetBytesPerRow(),
                        pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                        static_cast<std::size_t>(width) * sizeof(Source));
    return map;
}

UT_String NameOf(char16_t const* name)
{
    return name ? UT_String(QString::fromUtf16(name)) : UT_String();
}

// Runs the command: its inverse joins the group, or the project's undo list records it under the label.
bool Run(UT_Command& command, CAnimationSetObj* project, UT_ComplexCommand* group, UT_String const& label)
{
    if (group || !project || !project->GetUndoRedoManager())
    {
        UT_Command* inverse = command.Execute();
        if (group)
            group->AddCommand(inverse);
        else
            delete inverse;
        return inverse != nullptr;
    }
    return project->GetUndoRedoManager()->ExecuteCommand(&command, label);
}

} // namespace

IM_BitmapFactoryImpl::ScaleOffset::ScaleOffset(std::vector<double> const& values, bool shown) : visible(shown)
{
    if (values.size() >= 4)
    {
        offsetX = values[0];
        offsetY = values[1];
        scaleX = values[2];
        scaleY = values[3];
    }
}

IM_BitmapFactoryImpl::IM_BitmapFactoryImpl(bool keepLayers, UT_Progress* progress)
    : m_progress(progress), m_keepLayers(keepLayers)
{
}

IM_BitmapFactoryImpl::~IM_BitmapFactoryImpl()
{
    Clear();
}

void IM_BitmapFactoryImpl::Clear()
{
    for (Entry& entry : m_bitmaps)
        delete entry.first.first;
    m_bitmaps.clear();
}

SDK_Framework* IM_BitmapFactoryImpl::GetFramework()
{
    return IM_FrameworkImpl::GetInstance();
}

bool IM_BitmapFactoryImpl::CancelImport()
{
    if (!m_progress)
        return false;
    m_progress->PeekAndPump();
    return m_progress->Cancelled();
}

void IM_BitmapFactoryImpl::AddBitmap(char16_t const* name, int width, int height,
                                     std::vector<double> scaleOffset, bool visible,
                                     SDK_RGBA_Base<unsigned char> const* pixels)
{
    if (width <= 0 || height <= 0)
        return;
    auto* map = CopyPixels<BM_PixelRgba32>(width, height, pixels);
    ScaleOffset placement(scaleOffset, visible);
    // Image rows grow downwards, model y upwards.
    placement.offsetX *= kFieldUnits;
    placement.offsetY *= -kFieldUnits;
    m_bitmaps.push_back(Entry({new BM_ZVTBitmap(map), NameOf(name)}, placement));
}

void IM_BitmapFactoryImpl::AddBitmap(char16_t const* name, int width, int height,
                                     std::vector<double> scaleOffset, bool visible,
                                     SDK_RGBA_Base<short> const* pixels)
{
    if (width <= 0 || height <= 0)
        return;
    auto* map = CopyPixels<BM_PixelRgba64>(width, height, pixels);
    ScaleOffset placement(scaleOffset, visible);
    placement.offsetX *= kFieldUnits;
    placement.offsetY *= -kFieldUnits;
    m_bitmaps.push_back(Entry({new BM_ZVTBitmap(map), NameOf(name)}, placement));
}

int IM_BitmapFactoryImpl::ImportFiles(AS_CellIterator const& position, std::vector<PL_FileSpec> const& files,
                                      CAnimationSetObj* project, UT_ComplexCommand* group, UT_String& report,
                                      bool before, bool keepLayers, std::vector<PL_FileSpec>& plainImagesOut,
                                      UT_String& unsupportedModeList, UT_String& unsupportedSizeList,
                                      bool scaleToScene, unsigned long sizeLimit, UT_Progress* progress,
                                      bool nameFirstLevel)
{
    IM_FrameworkImpl* framework = IM_FrameworkImpl::GetInstance();
    IM_MessageHandlerImpl* messages = framework->GetMessageHandlerImpl();
    messages->Reset();
    AS_CellIterator at(position);
    UT_String const heading = UT_Translate(UT_String("PSD files reported the following messages:\n"));
    UT_String text;
    // The files not read, each with what of it this reader does not read, when it can say.
    std::vector<std::pair<PL_FileSpec, std::string>> failed;
    bool anyImported = false;
    int result = 0;
    for (PL_FileSpec const& file : files)
    {
        if (progress && progress->Cancelled())
            break;
        SDK_FileSpec spec;
        bool const whole = IM_MakeFileSpec(file.GetFilePath(), spec);
        PSD_DrawingImporter importer(sizeLimit);
        bool modeOk = true;
        // A path too long for the plug-in boundary is unreadable: it is never opened under a cut name.
        if (!whole || !importer.IsSizeOkAndSupportedMode(spec, modeOk))
        {
            if (modeOk || !whole)
                unsupportedSizeList += file.GetDisplayFilePath(true) + UT_String("\n");
            else
            {
                plainImagesOut.push_back(file);
                unsupportedModeList += file.GetDisplayFilePath(true) + UT_String("\n");
            }
            continue;
        }
        framework->SetCurrentProject(project);
        IM_BitmapFactoryImpl factory(keepLayers, progress);
        if (importer.Import(spec, factory, keepLayers) <= 0)
            failed.emplace_back(file, importer.GetUnsupportedFeature());
        else
            anyImported = true;
        UT_String features;
        int count = 0;
        messages->GetReport(features, count);
        if (!features.empty())
        {
            if (text.empty())
                text += heading;
            text += file.GetFilePath() + UT_String(":\n") + features;
        }
        messages->Reset();
        if (!factory.m_bitmaps.empty())
        {
            // Each level takes its layer's name; the merged image and unnamed layers take the file's.
            std::vector<std::string> const& layers = importer.GetDeliveredNames();
            bool const firstNamedByLayer =
                keepLayers && !layers.empty() && !LayerLevelName(layers[0]).empty();
            for (std::size_t i = 0; i < factory.m_bitmaps.size(); ++i)
            {
                UT_String const layer =
                    keepLayers && i < layers.size() ? LayerLevelName(layers[i]) : UT_String();
                factory.m_bitmaps[i].first.second =
                    layer.empty() ? file.GetDisplayName().substr(0, 16) : layer;
            }
            result = static_cast<int>(factory.m_bitmaps.size());
            bool const placed = InsertBitmaps(project, at, factory.m_bitmaps, importer.GetImageWidth(),
                                              importer.GetImageHeight(), group, before, keepLayers,
                                              scaleToScene, nameFirstLevel && firstNamedByLayer);
            factory.Clear();
            if (!placed)
            {
                result = 0;
                break;
            }
        }
        if (progress)
        {
            progress->NextStep();
            if (progress->Cancelled())
                break;
        }
    }
    if (!anyImported)
        result = 0;
    report += text;
    if (!failed.empty())
    {
        if (report.empty())
            report += heading;
        report += UT_String("\n") + UT_Translate(UT_String("\nUnsupported Features:\n"));
        for (auto const& [file, feature] : failed)
            report += file.GetFilePath() +
                      (feature.empty() ? UT_String() : UT_String(": ") + UT_String(feature.c_str())) +
                      UT_String("\n");
    }
    return result;
}

UT_String IM_BitmapFactoryImpl::LayerLevelName(std::string const& layerName)
{
    // Layer names are 8-bit text of the document's system; UTF-8 where they are valid UTF-8.
    QByteArray const bytes = QByteArray::fromStdString(layerName);
    QString name = QString::fromUtf8(bytes);
    if (name.contains(QChar::ReplacementCharacter))
        name = QString::fromLatin1(bytes);
    QString printable;
    for (QChar const c : name)
        if (c.isPrint())
            printable += c;
    return UT_String(printable.trimmed());
}

bool IM_BitmapFactoryImpl::InsertBitmaps(CAnimationSetObj* project, AS_CellIterator& position,
                                         std::vector<Entry>& bitmaps, unsigned imageWidth,
                                         unsigned imageHeight, UT_ComplexCommand* group, bool, bool,
                                         bool scaleToScene, bool nameFirstLevel)
{
    DC_AbstractFileImporter* importer = DC_AbstractFileImporter::_instance;
    CDopeSheetObj* scene = position.GetDopeSheet();
    if (bitmaps.empty() || !project || !importer || !scene || imageWidth == 0 ||
        project->GetCameraWidth() <= 0)
        return false;
    double const cameraWidth = project->GetCameraWidth();
    double const ratio = project->GetCameraHeight() / cameraWidth;
    double const width = imageWidth;
    double const shape = imageHeight / width;
    AS_CellIterator creating(position);
    AS_CellIterator inserting(position);
    DD_DropMode mode(DD_DropMode::eInsert);
    mode.m_reverseMode = 0;
    for (std::size_t i = 0; i < bitmaps.size(); ++i)
    {
        Entry& entry = bitmaps[i];
        if (i > 0)
        {
            UT_String const name = scene->UniqLevelName(entry.first.second);
            if (!importer->AddBitmapElement(1, name, 1, creating, true, group, true))
                return false;
            inserting.SetCurrentPos(creating.GetCurrentFrame(), position.GetCurrentPos().m_idx);
            inserting.SetSelectionToCurrentPos();
        }
        else if (nameFirstLevel)
            if (AS_DopeSheetLevelObj* const made = inserting.GetCurrentLevelPtr();
                made && made->GetLevelName() != entry.first.second)
            {
                // The level made for the file before it was read takes its first layer's name.
                DC_RenameLevelCommand rename(project, true, made->GetLevelId(),
                                             scene->UniqLevelName(entry.first.second),
                                             scene->GetDopeSheetId());
                if (!Run(rename, project, group, UT_String("rename")))
                    return false;
            }
        // The command takes the bitmap.
        DC_ImportImageCommand import(project, true, inserting, entry.first.first, mode,
                                     scene->GetDopeSheetId());
        entry.first.first = nullptr;
        if (!Run(import, project, group, UT_String("scale")))
            return false;
        ScaleOffset const& placement = entry.second;
        double offsetX = shape * placement.offsetX / ratio;
        double offsetY = shape * placement.offsetY / ratio;
        double scaleX = placement.scaleX;
        double scaleY = placement.scaleY;
        if (scaleToScene)
        {
            double const toScene = width / cameraWidth;
            offsetX *= toScene;
            offsetY *= toScene;
            scaleX *= toScene;
            scaleY *= toScene;
        }
        if (UT_Command* scale = importer->ScaleAndOffsetBitmapLevel(inserting, project, scaleToScene, offsetX,
                                                                    offsetY, scaleX, scaleY))
        {
            if (group)
                group->AddCommand(scale);
            else if (project->GetUndoRedoManager())
                project->GetUndoRedoManager()->AddUndo(scale, UT_String("scale"));
            else
                delete scale;
        }
        if (!placement.visible)
            if (AS_SPCompositionOrder* order = position.GetCompOrder())
                if (AS_DopeSheetLevelObj* level = inserting.GetCurrentLevelPtr())
                    order->SetSceneVisible(order->GetIdxFromLevelId(level->GetLevelId()), false);
    }
    return true;
}
