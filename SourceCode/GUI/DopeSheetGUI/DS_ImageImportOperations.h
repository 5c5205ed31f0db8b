#pragma once
// The exposure sheet's picture operations, each behind its dialog: image files keyed into consecutive frames
// of the current bitmap level, image files or a scan turned into vector drawings, the choice of the scanner,
// and the selected drawings updated from their template. The controller's actions call them.

#include "DS_ImportKeyingDlg.h"

#include <list>
#include <memory>
#include <vector>

class CAnimationSetObj;
class QWidget;
class UT_TWAIN;

class DS_ImageImportOperations
{
public:
    // The window parents the progress windows and the update dialog; the project is not owned.
    DS_ImageImportOperations(CAnimationSetObj* project, QWidget* window);
    ~DS_ImageImportOperations();
    DS_ImageImportOperations(DS_ImageImportOperations const&) = delete;
    DS_ImageImportOperations& operator=(DS_ImageImportOperations const&) = delete;

    void DopeSheetImportImagesWithKeying();
    void DopeSheetImportVectorize();
    void DopeSheetTWAINAcquireVectorize();
    int DopeSheetTWAINSelectSource();
    void UpdateDrawingsFromTemplate();
    void EditSound() {}

    // The pictures, each through the passes in order, into the current bitmap level from the current frame
    // on, one frame each, as one undo entry; a picture that does not load or keys to nothing is skipped
    // without moving on. Nothing while another kind of level is current. The number imported.
    int ImportKeyedPictures(std::vector<DS_ImportKeyingDlg::PixmapInfo> const& pictures,
                            std::list<DS_ImportKeyingDlg::KeyingParameters> const& passes);

private:
    CAnimationSetObj* m_project;
    QWidget* m_window;
    std::unique_ptr<UT_TWAIN> m_twain;
};
