#pragma once
// Chooses image files for a bitmap element and keys a background out of them: chroma keying against a picked
// colour (YUV or RGB) or luma keying against white, on a zoomable preview over an optional checkerboard.
// Passes stacked with the apply-all button are applied in order to every chosen file; the caller loads and
// imports the files itself.

#include "PL_FileSpec.h"
#include "UI_DialogController.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTransform>

#include <list>
#include <vector>

class CUI_EyeDropper;
class GUT_WaitCursorInterface;
class QCheckBox;
class QComboBox;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;
class UI_ColorLabel;
class UT_Progress;

class DS_ImportKeyingDlg : public UI_DialogController
{
    Q_OBJECT
public:
    struct PixmapInfo
    {
        PL_FileSpec m_file;
        // Its place among the files that loaded; also its key in the pixmap cache.
        int m_number = 0;
    };

    struct KeyingParameters
    {
        int m_effectFilter = 0;
        // 1 chroma keying in YUV, 2 chroma keying in RGB, 3 luma keying.
        int m_keyingType = 0;
        QColor m_keyColor;
        double m_minimum = 0;
        double m_maximum = 0;
        double m_filterIntensity = 1;
        bool m_lumaCorrection = false;
    };

    explicit DS_ImportKeyingDlg(QWidget* parent);
    ~DS_ImportKeyingDlg() override;

    void LaunchBrowser();
    // With a keying type chosen, the live settings are stacked as the last pass first.
    void GetPixmapInfoAndKeyingParameters(std::vector<PixmapInfo>& images,
                                          std::list<KeyingParameters>& passes);
    // The wait cursor may be null.
    bool LoadFile(QImage& image, PL_FileSpec const& file, GUT_WaitCursorInterface* cursor);
    // The passes applied one after the other, the way the caller applies them on import: a null image when
    // a pass is cancelled.
    static QImage ApplyPasses(QImage const& image, std::list<KeyingParameters> const& passes,
                              UT_Progress* progress);

    // The files of a browse, loaded and numbered as the dialog does after its file dialog.
    void TakeFiles(std::vector<PL_FileSpec> const& files);
    std::list<KeyingParameters> const& GetStackedPasses() const { return m_passes; }
    std::vector<PixmapInfo> const& GetImages() const { return m_images; }
    QImage const& GetSourceImage() const { return m_sourceImage; }
    QPixmap const& GetPreviewPixmap() const { return m_previewPixmap; }
    int GetCurrentIndex() const { return m_currentIndex; }
    double GetMinimum() const { return m_minimum; }
    double GetMaximum() const { return m_maximum; }

public slots:
    void FitInView();
    void OnEffectFilterIntensityChanged();
    void OnKeyingTypeChanged(bool refresh);
    void OnKeyingTypeChanged();
    void OnEffectChange(bool refresh);
    void OnEffectChange();
    void OnUseMatte();
    void OnLumaCorrection();
    void OnHideDamier();
    void OnMinimumChanged(int value);
    void OnMaximumChanged(int value);
    void OnBrowse();
    void OnZoomInPreview();
    void OnZoomOutPreview();
    void OnPreviousImage();
    void OnNextImage();
    void OnSaveKeyingParameters();
    void ColorPicked();
    void OnColorChanged(QRgb colour);
    void OnColorChanged(QColor const& colour);
    void OnColorSelected(QRgb colour);
    void ManageColorPicking();
    void SliderPressed();
    void SliderReleased();

private:
    void Init();
    QImage ApplyKeying(QImage const& image, bool hideCheckerboard, bool noMatte, UT_Progress* progress);
    void RefreshImageWithKeying(bool restoreTransform, bool quiet);
    void UpdatePreview(bool fit);
    void UpdateCurrentBitmap(int index);
    void UpdateWithSavedKeying();
    void UpdateControls();
    void EnableKeying(bool keyingOn, bool refresh);
    void ConnectEyeDropper();
    void RemoveEyeDropper();
    void RemovePreviewItem();

    std::vector<PixmapInfo> m_images;
    std::list<KeyingParameters> m_passes;
    std::vector<PL_FileSpec> m_loadedFiles;
    QGraphicsPixmapItem* m_previewItem = nullptr;
    QGraphicsScene* m_previewScene = nullptr;
    QPixmap m_previewPixmap;
    QImage m_sourceImage;
    QPixmap m_dragPixmap;
    QImage m_dragImage;
    QTransform m_dragTransform;
    int m_currentIndex = 0;
    bool m_sliderHeld = false;
    bool m_dragProxy = false;
    int m_effectFilter = 0;
    int m_keyingType = 0;
    QColor m_keyColor = Qt::white;
    QImage m_checkerboard;
    double m_minimum = 5;
    double m_maximum = 20;
    double m_filterIntensity = 1;
    bool m_lumaCorrection = false;
    bool m_useMatte = false;
    bool m_hideCheckerboard = true;
    int m_keyingTypeBeforePicking = 0;
    CUI_EyeDropper* m_eyeDropper = nullptr;

    QGraphicsView* m_previewView = nullptr;
    QPushButton* m_zoomInButton = nullptr;
    QPushButton* m_zoomOutButton = nullptr;
    QLineEdit* m_filesField = nullptr;
    QPushButton* m_browseButton = nullptr;
    QToolButton* m_pickButton = nullptr;
    UI_ColorLabel* m_colourLabel = nullptr;
    QComboBox* m_keyingList = nullptr;
    QComboBox* m_effectList = nullptr;
    QCheckBox* m_matteBox = nullptr;
    QCheckBox* m_lumaBox = nullptr;
    QCheckBox* m_damierBox = nullptr;
    QLabel* m_minimumLabel = nullptr;
    QLabel* m_intensityLabel = nullptr;
    QLabel* m_maximumLabel = nullptr;
    QComboBox* m_intensityList = nullptr;
    QSlider* m_minimumSlider = nullptr;
    QSlider* m_maximumSlider = nullptr;
    QPushButton* m_previousButton = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_applyAllButton = nullptr;
    QLabel* m_currentImageLabel = nullptr;
    QLabel* m_imageTitleLabel = nullptr;
};
