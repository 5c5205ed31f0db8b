#include "DS_ImageImportOperations.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "BM_Bitmap.h"
#include "BM_PixelMap.h"
#include "BM_System.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DC_ImportCommands.h"
#include "DC_TemplateCommands.h"
#include "DD_DrawingUpdateInfo.h"
#include "DS_ImportVectorizeDlg.h"
#include "DS_ValidateDrawingsDlg.h"
#include "DopeSheetTr.h"
#include "GUT_ProgressWnd.h"
#include "UT_ComplexCommand.h"
#include "UT_ImageServices.h"
#include "UT_TWAIN.h"
#include "UT_UndoRedoManager.h"

#include <QImage>

namespace
{

bool LoadPicture(PL_FileSpec const& file, QImage& image)
{
    BM_System* const bitmaps = BM_System::GetInstance();
    std::unique_ptr<BM_Bitmap> const bitmap(bitmaps ? bitmaps->Load(file, 0, true) : nullptr);
    return bitmap && BM_Util::Convert(*bitmap, image) && !image.isNull();
}

void Vectorize(BM_BmpVectorizeBase* vectoriser)
{
    if (!vectoriser)
        return;
    GUT_ProgressWnd progress(nullptr, nullptr, true);
    progress.Show();
    vectoriser->VectorizeBmp(&progress, false);
    progress.Hide();
}

BM_BmpVectorizeBase::eVectorizationType TypeOf(DS_ImportVectorizeDlg const& dialog)
{
    return dialog.GetVectorizeType() ? BM_BmpVectorizeBase::eWithTexture
                                     : BM_BmpVectorizeBase::eBlackAndWhite;
}

} // namespace

DS_ImageImportOperations::DS_ImageImportOperations(CAnimationSetObj* project, QWidget* window)
    : m_project(project), m_window(window)
{
}

DS_ImageImportOperations::~DS_ImageImportOperations() = default;

void DS_ImageImportOperations::DopeSheetImportImagesWithKeying()
{
    DS_ImportKeyingDlg dialog(m_window ? m_window->window() : nullptr);
    dialog.LaunchBrowser();
    if (dialog.Exec() != 1)
        return;
    std::vector<DS_ImportKeyingDlg::PixmapInfo> pictures;
    std::list<DS_ImportKeyingDlg::KeyingParameters> passes;
    dialog.GetPixmapInfoAndKeyingParameters(pictures, passes);
    ImportKeyedPictures(pictures, passes);
}

int DS_ImageImportOperations::ImportKeyedPictures(
    std::vector<DS_ImportKeyingDlg::PixmapInfo> const& pictures,
    std::list<DS_ImportKeyingDlg::KeyingParameters> const& passes)
{
    if (!m_project)
        return 0;
    CDopeSheetObj* const scene = m_project->GetCurrentDopeSheet();
    auto group = std::make_unique<UT_ComplexCommand>();
    int imported = 0;
    for (DS_ImportKeyingDlg::PixmapInfo const& picture : pictures)
    {
        // Only a bitmap level takes the pictures.
        if (!dynamic_cast<AS_BitmapLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()))
            continue;
        QImage image;
        if (!LoadPicture(picture.m_file, image))
            continue;
        QImage keyed;
        {
            GUT_ProgressWnd progress(m_window, nullptr, true);
            progress.setCaption(picture.m_file.GetName(true));
            progress.Show();
            keyed = DS_ImportKeyingDlg::ApplyPasses(image, passes, &progress);
            progress.Hide();
        }
        if (keyed.isNull())
            continue;
        auto pixels = std::make_unique<BM_PixelMap<BM_PixelRgba32>>();
        if (!BM_Util::Convert(keyed.convertToFormat(QImage::Format_RGBA8888), *pixels))
            continue;
        DC_ImportImageCommand command(m_project, true, AS_GlobalCellIteratorObservable,
                                      new BM_ZVTBitmap(pixels.release()), DD_DropMode(),
                                      scene ? scene->GetDopeSheetId() : AS_DopeSheetId());
        UT_Command* const inverse = command.Execute();
        if (!inverse)
            continue;
        group->AddCommand(inverse);
        ++imported;
        // The next picture goes into the next frame.
        CSelection const at = AS_GlobalCellIteratorObservable.GetCurrentPos();
        AS_GlobalCellIteratorObservable.SetCurrentPos(at.m_frame + 1, at.m_idx);
        AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
        AS_GlobalCellIteratorObservable.UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    }
    if (!group->IsEmpty())
        if (UT_UndoRedoManager* const undo = m_project->GetUndoRedoManager())
            undo->AddUndo(group.release(), UT_String(DopeSheetTr::DS_DopeSheetViewImpl::tr("Import Image")));
    return imported;
}

void DS_ImageImportOperations::DopeSheetImportVectorize()
{
    DS_ImportVectorizeDlg dialog(m_window ? m_window->window() : nullptr, true, nullptr);
    if (dialog.Exec() != 1)
        return;
    std::vector<PL_FileSpec> const files = dialog.GetFilesList();
    UT_BitmapVectorizerProvider* const provider = UT_BitmapVectorizerProvider::_instance;
    if (files.empty() || !provider)
        return;
    std::unique_ptr<BM_BmpVectorizeBase> const vectoriser = provider->CreateForFiles(
        AS_GlobalCellIteratorObservable, m_project, files, static_cast<unsigned char>(dialog.GetThreshold()),
        dialog.GetFilter(), TypeOf(dialog));
    Vectorize(vectoriser.get());
}

int DS_ImageImportOperations::DopeSheetTWAINSelectSource()
{
    if (!m_twain)
        m_twain = UT_TWAIN::CreateInstance();
    return m_twain ? m_twain->selectDS() : 0;
}

void DS_ImageImportOperations::DopeSheetTWAINAcquireVectorize()
{
    if (!m_twain)
        m_twain = UT_TWAIN::CreateInstance();
    if (!m_twain || m_twain->openDS() != 0)
        return;
    UT_BitmapAccumulator scans;
    if (m_twain->enableDS(&scans) != 0 || scans.GetBitmaps().empty())
    {
        m_twain->closeCurrentState();
        return;
    }
    DS_ImportVectorizeDlg dialog(m_window ? m_window->window() : nullptr, false,
                                 scans.GetBitmaps().front().get());
    UT_BitmapVectorizerProvider* const provider = UT_BitmapVectorizerProvider::_instance;
    if (dialog.Exec() == 1 && provider)
    {
        std::vector<BM_Bitmap const*> bitmaps;
        for (auto const& bitmap : scans.GetBitmaps())
            bitmaps.push_back(bitmap.get());
        std::unique_ptr<BM_BmpVectorizeBase> const vectoriser = provider->CreateForBitmaps(
            AS_GlobalCellIteratorObservable, m_project, bitmaps,
            static_cast<unsigned char>(dialog.GetThreshold()), dialog.GetFilter(), TypeOf(dialog));
        Vectorize(vectoriser.get());
    }
    m_twain->closeCurrentState();
}

void DS_ImageImportOperations::UpdateDrawingsFromTemplate()
{
    if (!m_project)
        return;
    AS_CellIterator const& iterator = AS_GlobalCellIteratorObservable;
    AS_COVisIdxCol columns;
    AS_COVisIdx const left = iterator.GetLeftIdx();
    for (int index = left.m_index; index <= iterator.GetRightIdx().m_index; ++index)
        columns.push_back(AS_COVisIdx(left.m_group, index));
    DC_UpdateFromTemplate update(m_project, iterator, columns);
    DD_DrawingUpdateInfoCol entries;
    update.CheckChangedDrawings(entries);
    DS_ValidateDrawingsDlg dialog(entries, m_window);
    if (dialog.Exec() != 1)
        return;
    std::unique_ptr<UT_ComplexCommand> inverse(update.Update(entries, dialog.GetUpdateColor()));
    if (inverse)
        if (UT_UndoRedoManager* const undo = m_project->GetUndoRedoManager())
            undo->AddUndo(std::move(inverse),
                          UT_String(DopeSheetTr::DS_DopeSheetViewImpl::tr("Update Drawings")));
}
