#include "DS_ImportKeyingDlg.h"

#include "BM_Bitmap.h"
#include "BM_System.h"
#include "BM_Util.h"
#include "CDatabaseManager.h"
#include "CUI_EyeDropper.h"
#include "DB_ErrorLog.h"
#include "DS_DialogSupport.h"
#include "GUT_FileDialog.h"
#include "GUT_ProgressWnd.h"
#include "RM_CursorManager.h"
#include "UI_ColorLabel.h"
#include "UT_FormatMessage.h"
#include "UT_ImageServices.h"
#include "UT_MessageHandler.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <memory>

using ds_dialog::Find;

namespace
{

char const kContext[] = "DS_ImportKeyingDlg";
constexpr double kZoomStep = 1.1;

enum KeyingType
{
    eNoKeying = 0,
    eLumaKeying = 3
};

QString CacheKey(int number)
{
    return QString::number(number);
}

void Keying(int type, QColor const& key, double minimum, double maximum, int effect, double intensity,
            bool matte, bool hideCheckerboard, QImage const& in, QImage& out, QImage const& checkerboard,
            bool luma, UT_Progress* progress)
{
    if (UT_KeyingFilter* filter = UT_KeyingFilter::_instance)
        filter->FilterKeying(type, key, static_cast<int>(minimum), static_cast<int>(maximum), effect,
                             intensity, matte, hideCheckerboard, in, out, checkerboard, luma, progress);
    else
        out = in.copy();
}

} // namespace

DS_ImportKeyingDlg::DS_ImportKeyingDlg(QWidget* parent)
    : UI_DialogController(parent, "Import with keying Dialog")
{
    LoadDialog("forms/DS_ImportKeyingDlg.ui", parent, true);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    QDialog* const dialog = GetDialog();
    m_previewView = Find<QGraphicsView>(dialog, "_previewGV");
    if (m_previewView)
    {
        m_previewView->setDragMode(QGraphicsView::ScrollHandDrag);
        m_previewView->setRenderHint(QPainter::Antialiasing);
        m_previewScene = new QGraphicsScene(0, 0, 200, 200, m_previewView);
        m_previewView->setScene(m_previewScene);
    }
    m_zoomInButton = Find<QPushButton>(dialog, "_zoomInBtn");
    m_zoomOutButton = Find<QPushButton>(dialog, "_zoomOutBtn");
    for (QPushButton* button : {m_zoomInButton, m_zoomOutButton})
        if (button)
        {
            button->setEnabled(false);
            button->setAutoRepeat(true);
        }
    m_filesField = Find<QLineEdit>(dialog, "_filesTxt");
    m_browseButton = Find<QPushButton>(dialog, "_browseBtn");
    m_pickButton = Find<QToolButton>(dialog, "_pickColourToolButton");
    if (m_pickButton)
        m_pickButton->setCheckable(true);
    m_colourLabel = Find<UI_ColorLabel>(dialog, "_pickedColour");
    if (m_colourLabel)
        m_colourLabel->SetColor(Qt::black);
    m_keyingList = Find<QComboBox>(dialog, "_keyingTypeComboBox");
    if (m_keyingList)
    {
        m_keyingList->clear();
        int data = 0;
        for (char const* label : {"None", "Chroma Keying (YUV)", "Chroma Keying (RGB)", "Luma Keying (YUV)"})
            m_keyingList->addItem(QString::fromLatin1(label), data++);
    }
    m_effectList = Find<QComboBox>(dialog, "_effectComboBox");
    if (m_effectList)
    {
        m_effectList->clear();
        int data = 0;
        for (char const* label : {"None", "Gaussian", "Mean", "Erode", "Dilate", "Distance"})
            m_effectList->addItem(QString::fromLatin1(label), data++);
        m_effectList->setCurrentIndex(0);
    }
    m_matteBox = Find<QCheckBox>(dialog, "_matteCheckBox");
    m_lumaBox = Find<QCheckBox>(dialog, "_lumaCorrection");
    m_damierBox = Find<QCheckBox>(dialog, "_damier");
    if (m_matteBox)
        m_matteBox->setCheckable(true);
    if (m_lumaBox)
    {
        m_lumaBox->setCheckable(true);
        m_lumaBox->setChecked(false);
        m_lumaBox->setEnabled(false);
    }
    if (m_damierBox)
    {
        m_damierBox->setCheckable(true);
        m_damierBox->setChecked(true);
    }
    m_minimumLabel = Find<QLabel>(dialog, "_lblMinimum");
    m_intensityLabel = Find<QLabel>(dialog, "_lblIntensity");
    m_maximumLabel = Find<QLabel>(dialog, "_lblMaximum");
    if (m_intensityLabel)
        m_intensityLabel->setEnabled(false);
    m_intensityList = Find<QComboBox>(dialog, "_effectFilterIntensityCB");
    if (m_intensityList)
    {
        m_intensityList->clear();
        m_intensityList->addItem(QCoreApplication::translate(kContext, "Low"), 0);
        m_intensityList->addItem(QCoreApplication::translate(kContext, "High"), 1);
        m_intensityList->setEnabled(false);
    }
    m_minimumSlider = Find<QSlider>(dialog, "_minimumSlider");
    m_maximumSlider = Find<QSlider>(dialog, "_maximumSlider");
    for (auto [slider, value] : {std::pair{m_minimumSlider, 5}, std::pair{m_maximumSlider, 20}})
        if (slider)
        {
            slider->setRange(0, 255);
            slider->setValue(value);
            slider->setSingleStep(1);
            slider->setTracking(false);
        }
    m_previousButton = Find<QPushButton>(dialog, "_previousImageButton");
    m_nextButton = Find<QPushButton>(dialog, "_nextImageButton");
    m_applyAllButton = Find<QPushButton>(dialog, "_applyAllButton");
    for (QPushButton* button : {m_previousButton, m_nextButton, m_applyAllButton})
        if (button)
            button->setEnabled(false);
    m_currentImageLabel = Find<QLabel>(dialog, "_lblCurrentImage");
    m_imageTitleLabel = Find<QLabel>(dialog, "_lblImageTitle");

    QPixmapCache::setCacheLimit(static_cast<int>(
        std::min<unsigned long long>(BM_System::GetMaximumSingleBitmapSize() / 1024, INT_MAX)));
    Init();
    OnKeyingTypeChanged(true);

    if (m_colourLabel)
        connect(m_colourLabel, &UI_ColorLabel::ColorChanged, this,
                qOverload<QColor const&>(&DS_ImportKeyingDlg::OnColorChanged));
    if (m_pickButton)
        connect(m_pickButton, &QToolButton::clicked, this, &DS_ImportKeyingDlg::ManageColorPicking);
    if (m_intensityList)
        connect(m_intensityList, &QComboBox::activated, this,
                &DS_ImportKeyingDlg::OnEffectFilterIntensityChanged);
    if (m_keyingList)
        connect(m_keyingList, &QComboBox::activated, this, [this] { OnKeyingTypeChanged(false); });
    if (m_effectList)
        connect(m_effectList, &QComboBox::activated, this, [this] { OnEffectChange(true); });
    if (m_matteBox)
        connect(m_matteBox, &QCheckBox::clicked, this, &DS_ImportKeyingDlg::OnUseMatte);
    if (m_lumaBox)
        connect(m_lumaBox, &QCheckBox::clicked, this, &DS_ImportKeyingDlg::OnLumaCorrection);
    if (m_damierBox)
        connect(m_damierBox, &QCheckBox::clicked, this, &DS_ImportKeyingDlg::OnHideDamier);
    if (m_minimumSlider)
    {
        connect(m_minimumSlider, &QSlider::valueChanged, this, &DS_ImportKeyingDlg::OnMinimumChanged);
        connect(m_minimumSlider, &QSlider::sliderPressed, this, &DS_ImportKeyingDlg::SliderPressed);
        connect(m_minimumSlider, &QSlider::sliderReleased, this, &DS_ImportKeyingDlg::SliderReleased);
    }
    if (m_maximumSlider)
    {
        connect(m_maximumSlider, &QSlider::valueChanged, this, &DS_ImportKeyingDlg::OnMaximumChanged);
        connect(m_maximumSlider, &QSlider::sliderPressed, this, &DS_ImportKeyingDlg::SliderPressed);
        connect(m_maximumSlider, &QSlider::sliderReleased, this, &DS_ImportKeyingDlg::SliderReleased);
    }
    if (m_previousButton)
        connect(m_previousButton, &QPushButton::clicked, this, &DS_ImportKeyingDlg::OnPreviousImage);
    if (m_nextButton)
        connect(m_nextButton, &QPushButton::clicked, this, &DS_ImportKeyingDlg::OnNextImage);
    if (m_applyAllButton)
        connect(m_applyAllButton, &QPushButton::clicked, this, &DS_ImportKeyingDlg::OnSaveKeyingParameters);
    if (m_zoomInButton)
        connect(m_zoomInButton, &QPushButton::clicked, this, &DS_ImportKeyingDlg::OnZoomInPreview);
    if (m_zoomOutButton)
        connect(m_zoomOutButton, &QPushButton::clicked, this, &DS_ImportKeyingDlg::OnZoomOutPreview);
    if (m_browseButton)
        connect(m_browseButton, &QPushButton::clicked, this, &DS_ImportKeyingDlg::OnBrowse);
}

DS_ImportKeyingDlg::~DS_ImportKeyingDlg()
{
    delete m_eyeDropper;
    RemovePreviewItem();
}

void DS_ImportKeyingDlg::RemovePreviewItem()
{
    if (!m_previewItem)
        return;
    if (m_previewScene)
        m_previewScene->removeItem(m_previewItem);
    delete m_previewItem;
    m_previewItem = nullptr;
}

void DS_ImportKeyingDlg::Init()
{
    if (m_currentImageLabel)
        m_currentImageLabel->setText(QStringLiteral("0/0"));
    if (m_imageTitleLabel)
        m_imageTitleLabel->clear();
    if (m_filesField)
        m_filesField->clear();
    QPixmapCache::clear();
    m_images.clear();
    m_passes.clear();
    m_loadedFiles.clear();
    RemovePreviewItem();
    m_previewPixmap = QPixmap();
    m_sourceImage = QImage();
    m_dragPixmap = QPixmap();
    m_dragImage = QImage();
    m_dragTransform = QTransform();
    m_currentIndex = 0;
    m_sliderHeld = false;
    m_dragProxy = false;
    if (m_keyingList)
    {
        m_keyingList->setCurrentIndex(0);
        m_keyingList->setEnabled(false);
    }
    if (m_effectList)
        m_effectList->setCurrentIndex(0);
}

void DS_ImportKeyingDlg::LaunchBrowser()
{
    OnBrowse();
    QTimer::singleShot(100, this, &DS_ImportKeyingDlg::FitInView);
}

void DS_ImportKeyingDlg::GetPixmapInfoAndKeyingParameters(std::vector<PixmapInfo>& images,
                                                          std::list<KeyingParameters>& passes)
{
    if (m_keyingList && m_keyingList->currentIndex() != eNoKeying)
        m_passes.push_back(KeyingParameters{m_effectFilter, m_keyingType, m_keyColor, m_minimum, m_maximum,
                                            m_filterIntensity, m_lumaCorrection});
    images = m_images;
    passes = m_passes;
}

bool DS_ImportKeyingDlg::LoadFile(QImage& image, PL_FileSpec const& file, GUT_WaitCursorInterface* cursor)
{
    BM_System* const bitmaps = BM_System::GetInstance();
    SmPtr<DB_ErrorLog> const log = CDatabaseManager::GetErrorLog();
    std::unique_ptr<BM_Bitmap> const bitmap(bitmaps ? bitmaps->Load(file, 0, true) : nullptr);
    if (log->IsEmpty() && !bitmap)
    {
        if (cursor)
            cursor->Disable();
        UT_MessageBox(UT_MessageHandler::eError, UT_String(QCoreApplication::translate(kContext, "Error")),
                      UT_FormatMessage(
                          UT_String(QCoreApplication::translate(kContext, "Cannot import file %S.\n[E1071]")),
                          file.GetName(true)));
        if (cursor)
            cursor->Enable();
    }
    else if (!log->IsEmpty())
    {
        if (cursor)
            cursor->Disable();
        log->DisplayErrorMessages(UT_String());
        log->Clear();
        if (cursor)
            cursor->Enable();
    }
    if (!bitmap)
        return false;
    BM_Util::Convert(*bitmap, image);
    return true;
}

QImage DS_ImportKeyingDlg::ApplyKeying(QImage const& image, bool hideCheckerboard, bool noMatte,
                                       UT_Progress* progress)
{
    if (hideCheckerboard)
        m_hideCheckerboard = true;
    if (noMatte)
        m_useMatte = false;
    QImage result;
    if (m_keyingType >= 1 && m_keyingType <= 3)
        Keying(m_keyingType, m_keyColor, m_minimum, m_maximum, m_effectFilter, m_filterIntensity, m_useMatte,
               m_hideCheckerboard, image, result, m_checkerboard, m_lumaCorrection, progress);
    else
        result = image.copy();
    // A cancelled keying leaves the image as it was.
    return result.isNull() ? image : result;
}

QImage DS_ImportKeyingDlg::ApplyPasses(QImage const& image, std::list<KeyingParameters> const& passes,
                                       UT_Progress* progress)
{
    QImage result = image.copy();
    for (KeyingParameters const& pass : passes)
    {
        QImage next;
        Keying(pass.m_keyingType, pass.m_keyColor, pass.m_minimum, pass.m_maximum, pass.m_effectFilter,
               pass.m_filterIntensity, false, true, result, next, QImage(), pass.m_lumaCorrection, progress);
        result = next;
        if (result.isNull())
            break;
    }
    return result;
}

void DS_ImportKeyingDlg::RefreshImageWithKeying(bool restoreTransform, bool quiet)
{
    if (m_sourceImage.isNull() || m_previewPixmap.isNull())
        return;
    std::unique_ptr<GUT_ProgressWnd> progress;
    if (!m_sliderHeld && !quiet)
    {
        progress = std::make_unique<GUT_ProgressWnd>(GetDialog(), nullptr, true);
        progress->Show();
    }
    m_previewPixmap = QPixmap::fromImage(ApplyKeying(m_sourceImage, false, false, progress.get()));
    if (progress)
        progress->Hide();
    if (restoreTransform && m_previewView)
        m_previewView->setTransform(m_dragTransform);
    UpdatePreview(false);
}

void DS_ImportKeyingDlg::UpdatePreview(bool fit)
{
    if (!m_previewScene || !m_previewView || m_previewPixmap.isNull())
        return;
    if (!m_previewItem)
        m_previewItem = m_previewScene->addPixmap(m_previewPixmap);
    else
        m_previewItem->setPixmap(m_previewPixmap);
    m_previewScene->setSceneRect(0, 0, m_previewPixmap.width(), m_previewPixmap.height());
    if (fit)
        m_previewView->fitInView(m_previewItem->boundingRect(), Qt::KeepAspectRatio);
    m_previewItem->setVisible(true);
    m_previewScene->invalidate(QRectF(), QGraphicsScene::ItemLayer);
}

void DS_ImportKeyingDlg::FitInView()
{
    UpdatePreview(true);
}

void DS_ImportKeyingDlg::OnZoomInPreview()
{
    if (m_previewView)
        m_previewView->scale(kZoomStep, kZoomStep);
}

void DS_ImportKeyingDlg::OnZoomOutPreview()
{
    if (m_previewView)
        m_previewView->scale(1.0 / kZoomStep, 1.0 / kZoomStep);
}

void DS_ImportKeyingDlg::OnBrowse()
{
    if (std::optional<std::vector<PL_FileSpec>> const files = ds_dialog::ChooseImagesToImport(GetDialog()))
        TakeFiles(*files);
}

void DS_ImportKeyingDlg::TakeFiles(std::vector<PL_FileSpec> const& files)
{
    GUT_WaitCursor cursor;
    cursor.Enable();
    // A cancelled browse keeps the images chosen before.
    if (files.empty())
        return;
    Init();
    QString names;
    for (PL_FileSpec const& file : files)
    {
        QImage image;
        if (!LoadFile(image, file, &cursor) || image.isNull())
            continue;
        int const number = static_cast<int>(m_images.size());
        m_loadedFiles.push_back(file);
        m_images.push_back(PixmapInfo{file, number});
        QPixmapCache::insert(CacheKey(number), QPixmap::fromImage(image));
        names += file.GetName(true).ToQString() + QStringLiteral(", ");
    }
    if (m_filesField)
        m_filesField->setText(names);
    UpdateCurrentBitmap(0);
    FitInView();
}

void DS_ImportKeyingDlg::UpdateCurrentBitmap(int index)
{
    bool const valid = !m_images.empty() && index >= 0 && index < static_cast<int>(m_images.size());
    if (m_images.empty() && m_currentImageLabel)
        m_currentImageLabel->setText(QStringLiteral("0/0"));
    if (valid)
    {
        if (m_keyingList)
            m_keyingList->setEnabled(true);
        m_currentIndex = index;
        if (m_currentImageLabel)
            m_currentImageLabel->setText(
                QString::asprintf("%d/%d", index + 1, static_cast<int>(m_images.size())));
        PixmapInfo const& info = m_images[static_cast<std::size_t>(index)];
        QPixmap cached;
        if (QPixmapCache::find(CacheKey(info.m_number), &cached))
        {
            m_previewPixmap = cached;
            m_sourceImage = cached.toImage();
        }
        else
        {
            QImage image;
            if (LoadFile(image, info.m_file, nullptr) && !image.isNull())
                m_sourceImage = image;
            m_previewPixmap = QPixmap::fromImage(m_sourceImage);
            QPixmapCache::insert(CacheKey(info.m_number), m_previewPixmap);
        }
        UpdateWithSavedKeying();
        if (!m_previewPixmap.isNull())
        {
            if (UT_KeyingFilter* filter = UT_KeyingFilter::_instance)
                m_checkerboard = filter->CreateDamier(m_sourceImage.width(), m_sourceImage.height());
            UpdatePreview(false);
            OnKeyingTypeChanged(true);
            UpdateControls();
            return;
        }
    }
    if (m_keyingList)
    {
        m_keyingList->setCurrentIndex(0);
        m_keyingList->setEnabled(false);
    }
    if (m_effectList)
        m_effectList->setCurrentIndex(0);
    m_currentIndex = index;
    RemovePreviewItem();
    m_previewPixmap = QPixmap();
    if (m_previewScene)
        m_previewScene->invalidate();
    OnKeyingTypeChanged(true);
    UpdateControls();
}

void DS_ImportKeyingDlg::UpdateWithSavedKeying()
{
    GUT_ProgressWnd progress(GetDialog(), nullptr, true);
    if (!m_passes.empty())
        progress.Show();
    QImage const result = ApplyPasses(m_sourceImage, m_passes, &progress);
    progress.Hide();
    if (!result.isNull())
        m_sourceImage = result;
    m_previewPixmap = QPixmap::fromImage(m_sourceImage);
}

void DS_ImportKeyingDlg::OnSaveKeyingParameters()
{
    m_passes.push_back(KeyingParameters{m_effectFilter, m_keyingType, m_keyColor, m_minimum, m_maximum,
                                        m_filterIntensity, m_lumaCorrection});
    if (m_keyingList)
        m_keyingList->setCurrentIndex(0);
    UpdateCurrentBitmap(m_currentIndex);
}

void DS_ImportKeyingDlg::UpdateControls()
{
    int const count = static_cast<int>(m_images.size());
    if (m_previousButton)
        m_previousButton->setEnabled(m_currentIndex > 0);
    if (m_nextButton)
        m_nextButton->setEnabled(m_currentIndex < count - 1);
    bool const zoom = !m_previewPixmap.isNull() && count > 0;
    for (QPushButton* button : {m_zoomInButton, m_zoomOutButton})
        if (button)
            button->setEnabled(zoom);
    if (m_imageTitleLabel)
    {
        bool const shown = m_currentIndex >= 0 && m_currentIndex < count;
        m_imageTitleLabel->setText(
            shown ? m_images[static_cast<std::size_t>(m_currentIndex)].m_file.GetName(true).ToQString()
                  : QString());
    }
}

void DS_ImportKeyingDlg::OnPreviousImage()
{
    for (QPushButton* button : {m_previousButton, m_nextButton})
        if (button)
            button->setEnabled(false);
    UpdateCurrentBitmap(m_currentIndex - 1);
}

void DS_ImportKeyingDlg::OnNextImage()
{
    for (QPushButton* button : {m_previousButton, m_nextButton})
        if (button)
            button->setEnabled(false);
    UpdateCurrentBitmap(m_currentIndex + 1);
}

void DS_ImportKeyingDlg::OnKeyingTypeChanged(bool refresh)
{
    m_keyingType = m_keyingList ? std::max(m_keyingList->currentIndex(), 0) : 0;
    bool const keyingOn = m_keyingType >= 1 && m_keyingType <= 3;
    // A chroma type alone does not re-key: its colour is picked next.
    EnableKeying(keyingOn, refresh || m_keyingType == eNoKeying || m_keyingType == eLumaKeying);
}

void DS_ImportKeyingDlg::OnKeyingTypeChanged()
{
    OnKeyingTypeChanged(false);
}

void DS_ImportKeyingDlg::EnableKeying(bool keyingOn, bool refresh)
{
    int const index = m_keyingList ? m_keyingList->currentIndex() : 0;
    if (m_lumaBox)
        m_lumaBox->setEnabled(keyingOn && index == eLumaKeying);
    bool const pick = keyingOn && index != eLumaKeying;
    if (m_pickButton)
        m_pickButton->setEnabled(pick);
    if (m_colourLabel)
        m_colourLabel->setEnabled(pick);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_minimumSlider, m_maximumSlider, m_minimumLabel, m_maximumLabel,
                                         m_effectList, m_matteBox, m_damierBox, m_applyAllButton})
        if (widget)
            widget->setEnabled(keyingOn);
    OnEffectChange(refresh);
}

void DS_ImportKeyingDlg::OnEffectChange(bool refresh)
{
    m_effectFilter = m_effectList ? std::max(m_effectList->currentIndex(), 0) : 0;
    bool const intensity = m_effectFilter != 0 && m_keyingList && m_keyingList->currentIndex() != eNoKeying &&
                           m_effectList && m_effectList->isEnabled();
    if (m_intensityList)
        m_intensityList->setEnabled(intensity);
    if (m_intensityLabel)
        m_intensityLabel->setEnabled(intensity);
    if (refresh)
    {
        GUT_WaitCursor cursor;
        cursor.Enable();
        RefreshImageWithKeying(false, false);
    }
}

void DS_ImportKeyingDlg::OnEffectChange()
{
    OnEffectChange(true);
}

void DS_ImportKeyingDlg::OnEffectFilterIntensityChanged()
{
    m_filterIntensity = m_intensityList && m_intensityList->currentIndex() == 1 ? 2 : 1;
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnUseMatte()
{
    m_useMatte = m_matteBox && m_matteBox->isChecked();
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnLumaCorrection()
{
    m_lumaCorrection = m_lumaBox && m_lumaBox->isChecked();
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnHideDamier()
{
    m_hideCheckerboard = m_damierBox && m_damierBox->isChecked();
    RefreshImageWithKeying(false, false);
}

void DS_ImportKeyingDlg::OnMaximumChanged(int value)
{
    if (value <= m_minimum)
    {
        if (m_maximumSlider && m_minimumSlider)
            m_maximumSlider->setValue(m_minimumSlider->value() + 1);
        return;
    }
    if (value == m_maximum)
        return;
    m_maximum = value;
    RefreshImageWithKeying(false, true);
}

void DS_ImportKeyingDlg::OnMinimumChanged(int value)
{
    if (value >= m_maximum)
    {
        if (m_maximumSlider && m_minimumSlider)
            m_minimumSlider->setValue(m_maximumSlider->value() - 1);
        return;
    }
    if (value == m_minimum)
        return;
    m_minimum = value;
    RefreshImageWithKeying(false, true);
}

void DS_ImportKeyingDlg::SliderPressed()
{
    if (m_sliderHeld)
        return;
    m_sliderHeld = true;
    if (!m_previewView || m_sourceImage.isNull())
        return;
    QRect const viewport = m_previewView->viewport()->rect();
    // Keying while the slider is held works on what the view shows, never more pixels than the screen has.
    if (static_cast<qint64>(viewport.width()) * viewport.height() >=
        static_cast<qint64>(m_sourceImage.width()) * m_sourceImage.height())
        return;
    m_dragPixmap = m_previewPixmap;
    m_dragImage = m_sourceImage;
    m_dragTransform = m_previewView->transform();
    QFrame::Shape const shape = m_previewView->frameShape();
    m_previewView->setFrameShape(QFrame::NoFrame);
    m_previewPixmap = m_previewView->viewport()->grab();
    m_previewView->setFrameShape(shape);
    m_sourceImage = m_previewPixmap.toImage();
    m_dragProxy = true;
    FitInView();
}

void DS_ImportKeyingDlg::SliderReleased()
{
    if (!m_sliderHeld)
        return;
    m_sliderHeld = false;
    bool restore = false;
    if (m_dragProxy)
    {
        m_dragProxy = false;
        m_sourceImage = m_dragImage;
        m_previewPixmap = m_dragPixmap;
        m_dragImage = QImage();
        m_dragPixmap = QPixmap();
        restore = true;
    }
    RefreshImageWithKeying(restore, false);
}

void DS_ImportKeyingDlg::ColorPicked()
{
    if (m_colourLabel)
        m_keyColor = m_colourLabel->GetColor();
}

void DS_ImportKeyingDlg::OnColorChanged(QRgb colour)
{
    if (!m_eyeDropper || (sender() && sender() != m_eyeDropper))
        return;
    if (m_colourLabel)
        m_colourLabel->SetColor(QColor::fromRgba(colour));
}

void DS_ImportKeyingDlg::OnColorChanged(QColor const& colour)
{
    if (sender() && sender() != m_colourLabel)
        return;
    if (m_colourLabel)
    {
        QSignalBlocker const quiet(m_colourLabel);
        m_colourLabel->SetColor(QColor::fromRgba(colour.rgba()));
    }
    m_keyColor = colour;
}

void DS_ImportKeyingDlg::OnColorSelected(QRgb colour)
{
    if (!m_eyeDropper || (sender() && sender() != m_eyeDropper))
        return;
    if (m_colourLabel)
    {
        QSignalBlocker const quiet(m_colourLabel);
        m_colourLabel->SetColor(QColor::fromRgba(colour));
    }
    ColorPicked();
    if (m_pickButton)
        m_pickButton->setChecked(false);
    QTimer::singleShot(1, this, &DS_ImportKeyingDlg::ManageColorPicking);
}

void DS_ImportKeyingDlg::ManageColorPicking()
{
    bool const picking = m_pickButton && m_pickButton->isChecked();
    if (picking)
    {
        m_keyingTypeBeforePicking = m_keyingList ? m_keyingList->currentIndex() : 0;
        if (m_keyingList)
            m_keyingList->setCurrentIndex(0);
        // The unkeyed image is the one to pick from.
        OnKeyingTypeChanged(true);
        ConnectEyeDropper();
        return;
    }
    if (m_keyingList)
        m_keyingList->setCurrentIndex(m_keyingTypeBeforePicking);
    {
        GUT_WaitCursor cursor;
        cursor.Enable();
        OnKeyingTypeChanged(true);
    }
    RemoveEyeDropper();
}

void DS_ImportKeyingDlg::ConnectEyeDropper()
{
    if (m_eyeDropper || !m_previewView)
        return;
    QWidget* const viewport = m_previewView->viewport();
    QPoint const origin = viewport->mapToGlobal(QPoint(0, 0));
    QSize size = viewport->size();
    if (m_previewView->verticalScrollBar() && m_previewView->verticalScrollBar()->isVisible())
        size.rwidth() -= m_previewView->verticalScrollBar()->width();
    if (m_previewView->horizontalScrollBar() && m_previewView->horizontalScrollBar()->isVisible())
        size.rheight() -= m_previewView->horizontalScrollBar()->height();
    QImage picture;
    if (QScreen* screen = viewport->screen())
        picture = screen->grabWindow(0).toImage().copy(QRect(origin, size));
    if (picture.isNull())
        picture = viewport->grab().toImage();
    m_previewView->setDragMode(QGraphicsView::NoDrag);
    m_eyeDropper = new CUI_EyeDropper(viewport, picture, QPoint(0, 0), picture.size());
    if (m_previewItem)
        m_previewItem->setCursor(m_previewView->cursor());
    connect(m_eyeDropper, &CUI_EyeDropper::ColorChanged, this,
            qOverload<QRgb>(&DS_ImportKeyingDlg::OnColorChanged));
    connect(m_eyeDropper, &CUI_EyeDropper::ColorSelected, this, &DS_ImportKeyingDlg::OnColorSelected);
}

void DS_ImportKeyingDlg::RemoveEyeDropper()
{
    if (m_previewView)
        m_previewView->setDragMode(QGraphicsView::ScrollHandDrag);
    delete m_eyeDropper;
    m_eyeDropper = nullptr;
    if (m_previewItem && m_previewView)
        m_previewItem->setCursor(m_previewView->cursor());
}
