#include "IA_ImageAcquisitionControler.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "BM_BmpVectorizeBase.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_LevelCreationCommands.h"
#include "DS_VectorizeCommands.h"
#include "GR_BitmapDrawingObj.h"
#include "IA_ImportServices.h"
#include "MainApplication.h"
#include "UT_UndoRedoManager.h"

#include <QCoreApplication>

namespace
{
// A name no level is expected to have.
char const* const kNoLevel = "None";

bool isDrawingLevel(AS_DopeSheetLevelObj const* level, AS_DopeSheetLevelType::LevelTypes type)
{
    return level && level->GetLevelType().GetType() == type;
}

UT_String currentLevelName()
{
    AS_DopeSheetLevelObj const* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    return level ? level->GetDecoratedLevelName() : UT_String(kNoLevel);
}

void notifyCurrentCell()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::ePositionMoved);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}
} // namespace

IA_ImageAcquisitionControler::IA_ImageAcquisitionControler()
    : m_referenceLevelName(kNoLevel), m_currentLevelName(kNoLevel)
{
    AS_GlobalCellIteratorObservable.AddObserver(this);
    if (CAnimationSetObj::s_pAS)
        m_proxy = CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy();
    if (m_proxy)
        m_proxy->AddObserver(this);
}

IA_ImageAcquisitionControler::~IA_ImageAcquisitionControler()
{
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
    if (m_proxy)
        m_proxy->RemoveObserver(this);
}

void IA_ImageAcquisitionControler::OnUpdateCellIterator(AS_CellIteratorObserverData const& data)
{
    switch (data.m_state)
    {
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eSelectionChanged:
        emit refDrawingChanged();
        break;
    case AS_CellIteratorObserverData::ePlaybackFrame:
        emit playbackStarted();
        break;
    case AS_CellIteratorObserverData::ePlaybackStopped:
        emit playbackStopped();
        break;
    default:
        break;
    }
}

void IA_ImageAcquisitionControler::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    if (data.m_kind == 9 || data.m_kind == 11 || data.m_kind == 15 || data.m_kind == 16)
        emit refDopeSheetChanged();
}

std::vector<UT_String> IA_ImageAcquisitionControler::bitmapLevelNames() const
{
    std::vector<UT_String> names;
    AS_CellIterator walker(AS_GlobalCellIteratorObservable);
    if (!walker.GetDopeSheet() || !walker.BeginFullIteration(true))
        return names;
    do
    {
        AS_DopeSheetLevelObj const* level = walker.GetCurrentLevelPtr();
        if (isDrawingLevel(level, AS_DopeSheetLevelType::eBitmapDrawing))
            names.push_back(level->GetDecoratedLevelName());
    } while (walker.NextLevel());
    return names;
}

bool IA_ImageAcquisitionControler::createLevel()
{
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    if (!project || !scene || !scene->CanAddLevel(AS_DopeSheetLevelType::eBitmapDrawing, 1))
        return false;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    AS_COVisIdx const first(AS_COVisIdx::eAllGroup, 0);
    // The manager keeps only the command's inverse; the command itself stays ours.
    DC_CreateLevelCommand command(project, true, 1, UT_String(tr("Image Capture")),
                                  AS_DopeSheetLevelType::eBitmapDrawing, false, first, 1,
                                  scene->GetDopeSheetId(), true);
    if (UT_UndoRedoManager* undo = project->GetUndoRedoManager())
        undo->ExecuteCommand(&command, UT_String(tr("Capture Image Import")));
    AS_GlobalCellIteratorObservable.SetCurrentPos(frame, first);
    AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
    return true;
}

void IA_ImageAcquisitionControler::captured(QImage const& image)
{
    if (image.isNull())
    {
        emit NoConnection();
        return;
    }
    if (m_insertLevel)
    {
        m_insertLevel = false;
        if (!createLevel())
            return;
    }
    importInto(image);
    m_currentLevelName = currentLevelName();
}

void IA_ImageAcquisitionControler::importInto(QImage const& image)
{
    AS_DopeSheetLevelObj* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    bool const vector = isDrawingLevel(level, AS_DopeSheetLevelType::eVectorDrawing);
    if (!vector && !isDrawingLevel(level, AS_DopeSheetLevelType::eBitmapDrawing))
        return;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    // A capture never replaces an exposed drawing: it goes to the next frame.
    if (!level->IsEmpty(frame, frame))
    {
        if (auto* application = qobject_cast<MainApplication*>(QCoreApplication::instance()))
            application->OnGlobalNextFrame();
        else
        {
            AS_GlobalCellIteratorObservable.SetCurrentFrame(frame + 1);
            notifyCurrentCell();
        }
    }
    BM_PixelMap<BM_PixelRgba32> bitmap;
    if (!BM_Util::Convert(image, bitmap))
        return;
    CAnimationSetObj* project = CAnimationSetObj::s_pAS;
    if (!vector)
    {
        IA_ImportImageFromBuffer(bitmap, AS_GlobalCellIteratorObservable);
        return;
    }
    std::unique_ptr<BM_BmpVectorizeBase> vectoriser =
        IA_MakeBmpVectorizer(project, AS_GlobalCellIteratorObservable, bitmap);
    CDopeSheetObj* scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    if (!vectoriser || !project || !scene)
        return;
    DS_VectorizeBmpCmd command(project, true, scene->GetDopeSheetId(), &AS_GlobalCellIteratorObservable,
                               vectoriser.get(), nullptr);
    if (UT_Command* inverse = command.Execute())
    {
        if (UT_UndoRedoManager* undo = project->GetUndoRedoManager())
            undo->AddUndo(inverse, UT_String(tr("Bitmap Vectorization Import")));
        else
            delete inverse;
    }
    AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
    notifyCurrentCell();
}

QImage IA_ImageAcquisitionControler::getReferenceDrawing()
{
    QImage result;
    AS_CellIterator walker(AS_GlobalCellIteratorObservable);
    if (!walker.GetDopeSheet() || !walker.BeginFullIteration(true))
        return result;
    AS_DopeSheetLevelObj* reference = nullptr;
    do
    {
        AS_DopeSheetLevelObj* level = walker.GetCurrentLevelPtr();
        if (isDrawingLevel(level, AS_DopeSheetLevelType::eBitmapDrawing) &&
            level->GetDecoratedLevelName() == m_referenceLevelName)
        {
            reference = level;
            break;
        }
    } while (walker.NextLevel());
    if (!reference)
        return result;
    int frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    m_currentLevelName = currentLevelName();
    if (!m_insertLevel)
    {
        AS_DopeSheetLevelObj* current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        bool const currentEmpty = !current || current->IsEmpty(frame, frame);
        // The frame that matters for the next capture: the last drawing made in this level, or the frame the
        // next capture fills in another one.
        if (m_referenceLevelName == m_currentLevelName && currentEmpty)
            frame -= 1;
        else if (m_referenceLevelName != m_currentLevelName && !currentEmpty)
            frame += 1;
    }
    auto* drawings = dynamic_cast<AS_DrawingLevelObj*>(reference);
    AS_DopeSheetDrawingObj* drawing = drawings && frame >= 0 ? drawings->GetDrawing(frame) : nullptr;
    auto* bitmapDrawing = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    BM_ZVTBitmap* stored = bitmapDrawing ? bitmapDrawing->GetBitmap() : nullptr;
    if (BM_Bitmap const* bitmap = stored ? stored->GetBitmap(false) : nullptr)
        BM_Util::Convert(*bitmap, result);
    return result;
}
