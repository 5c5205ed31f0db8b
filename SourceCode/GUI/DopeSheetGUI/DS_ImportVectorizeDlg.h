#pragma once
// Sets how images become vector drawings (black and white with a threshold and a pre-filter, or with
// texture) and previews the result on demand. In file mode the user browses the images; in bitmap mode the
// caller hands over one (a scan). The caller runs the vectoriser with the chosen settings; the last settings
// are kept for the rest of the run.

#include "PL_FileSpec.h"
#include "UI_DialogController.h"

#include <QPixmap>

#include <vector>

class BM_Bitmap;
class QButtonGroup;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

class DS_ImportVectorizeDlg : public UI_DialogController
{
    Q_OBJECT
public:
    // The bitmap is copied; null leaves no preview source in bitmap mode.
    DS_ImportVectorizeDlg(QWidget* parent, bool fileMode, BM_Bitmap const* source);
    ~DS_ImportVectorizeDlg() override;

    std::vector<PL_FileSpec> GetFilesList() const { return m_files; }
    bool GetVectorizeType() const;
    // The vectoriser's filter flag of the checked filter.
    unsigned int GetFilter() const;
    // The threshold as an 8-bit grey level.
    unsigned int GetThreshold() const;

    // The files of a browse: the first becomes the preview source.
    void TakeFiles(std::vector<PL_FileSpec> const& files);
    bool HasSource() const { return m_source != nullptr; }
    bool IsPreviewCurrent() const { return m_previewCurrent; }

    static unsigned char s_lastThreshold;
    static int s_lastVectorizeType;
    static int s_lastFilter;

public slots:
    void Accept() override;
    void OnParametersChange();
    void OnSpinBoxValueChanged(int value);
    void OnToggleAutoRefresh(int state);
    void OnPressPreviewBtn();
    void OnUpdatePreview();
    void OnNewPrevew(QPixmap const& pixmap);
    void OnZoomInPreview();
    void OnZoomOutPreview();
    void OnBrowse();
    void OnUpdateFinished();
    void UpdateGuiControlState();

private:
    void LoadLastSettings();
    void StoreLastSettings();

    QButtonGroup* m_filterGroup = nullptr;
    QSpinBox* m_thresholdEdit = nullptr;
    QButtonGroup* m_typeGroup = nullptr;
    QGroupBox* m_filesGroup = nullptr;
    QLineEdit* m_filesField = nullptr;
    QPushButton* m_browseButton = nullptr;
    QGraphicsView* m_previewView = nullptr;
    QGraphicsScene* m_previewScene = nullptr;
    QGraphicsPixmapItem* m_previewItem = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_zoomInButton = nullptr;
    QPushButton* m_zoomOutButton = nullptr;
    QPushButton* m_okButton = nullptr;
    std::vector<PL_FileSpec> m_files;
    BM_Bitmap* m_source = nullptr;
    bool m_previewCurrent = false;
};
