#include "DS_ImportVectorizeDlg.h"

#include "AS_CellIteratorObservable.h"
#include "BM_Bitmap.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "DS_DialogSupport.h"
#include "GUT_FileDialog.h"
#include "GUT_ProgressWnd.h"
#include "UI_OKCancelButtons.h"
#include "UT_ImageServices.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>

using ds_dialog::Find;

unsigned char DS_ImportVectorizeDlg::s_lastThreshold = 70;
int DS_ImportVectorizeDlg::s_lastVectorizeType = 0;
int DS_ImportVectorizeDlg::s_lastFilter = 0;

namespace
{

constexpr double kZoomStep = 1.1;
// The preview's area of the source, in pixels.
constexpr int kPreviewSide = 1024;

} // namespace

DS_ImportVectorizeDlg::DS_ImportVectorizeDlg(QWidget* parent, bool fileMode, BM_Bitmap const* source)
    : UI_DialogController(parent, "Import and Vectorize Dialog")
{
    LoadDialog("forms/DS_ImportVectorizeDlg.ui", parent, true);
    QDialog* const dialog = GetDialog();
    if (auto* box = Find<QGroupBox>(dialog, "_vectTypeGroup"))
    {
        m_typeGroup = new QButtonGroup(box);
        int id = 0;
        for (char const* name : {"_blackNWhiteRBtn", "_withTextureRBtn"})
            if (auto* button = Find<QRadioButton>(dialog, name))
                m_typeGroup->addButton(button, id++);
            else
                ++id;
        if (QAbstractButton* first = m_typeGroup->button(0))
            first->setChecked(true);
    }
    if (auto* box = Find<QGroupBox>(dialog, "m_filtersGroup"))
    {
        m_filterGroup = new QButtonGroup(box);
        int id = 0;
        for (char const* name :
             {"m_noFilterButton", "m_mean5Button", "m_mean9Button", "m_highpassButton", "m_sharpeningButton"})
            if (auto* button = Find<QRadioButton>(dialog, name))
                m_filterGroup->addButton(button, id++);
            else
                ++id;
        if (QAbstractButton* first = m_filterGroup->button(0))
            first->setChecked(true);
    }
    for (QButtonGroup* group : {m_typeGroup, m_filterGroup})
        if (group)
            for (QAbstractButton* button : group->buttons())
                connect(button, &QAbstractButton::clicked, this, &DS_ImportVectorizeDlg::OnParametersChange);
    m_thresholdEdit = Find<QSpinBox>(dialog, "m_thresholdEdit");
    m_previewView = Find<QGraphicsView>(dialog, "_previewGV");
    m_previewButton = Find<QPushButton>(dialog, "_previewBtn");
    m_zoomInButton = Find<QPushButton>(dialog, "_zoomInBtn");
    m_zoomOutButton = Find<QPushButton>(dialog, "_zoomOutBtn");
    if (m_previewView)
    {
        m_previewView->setDragMode(QGraphicsView::ScrollHandDrag);
        m_previewView->setRenderHint(QPainter::Antialiasing);
        m_previewScene = new QGraphicsScene(0, 0, 200, 200, m_previewView);
        m_previewView->setScene(m_previewScene);
    }
    for (QPushButton* button : {m_zoomInButton, m_zoomOutButton})
        if (button)
            button->setAutoRepeat(true);
    if (UI_OKCancelButtons* buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons")))
        m_okButton = buttons->getOKButton();
    m_filesGroup = Find<QGroupBox>(dialog, "_filesSelectionGroup");
    m_browseButton = Find<QPushButton>(dialog, "_browseBtn");
    m_filesField = Find<QLineEdit>(dialog, "_filesTxt");
    if (m_filesField)
        m_filesField->setReadOnly(true);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_filesGroup, m_browseButton, m_filesField})
        if (widget)
            widget->setVisible(fileMode);
    if (fileMode)
    {
        if (m_browseButton)
            connect(m_browseButton, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnBrowse);
    }
    else if (source)
        m_source = source->Duplicate();
    if (m_thresholdEdit)
    {
        m_thresholdEdit->setRange(0, 100);
        m_thresholdEdit->setValue(70);
    }
    if (m_previewButton)
        connect(m_previewButton, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnPressPreviewBtn);
    if (m_zoomInButton)
        connect(m_zoomInButton, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnZoomInPreview);
    if (m_zoomOutButton)
        connect(m_zoomOutButton, &QPushButton::clicked, this, &DS_ImportVectorizeDlg::OnZoomOutPreview);
    LoadLastSettings();
    // Connected after the last settings are in, which leave the preview not yet made.
    if (m_thresholdEdit)
        connect(m_thresholdEdit, &QSpinBox::valueChanged, this,
                &DS_ImportVectorizeDlg::OnSpinBoxValueChanged);
    UpdateGuiControlState();
    if (fileMode)
        QTimer::singleShot(0, this, &DS_ImportVectorizeDlg::OnBrowse);
}

DS_ImportVectorizeDlg::~DS_ImportVectorizeDlg()
{
    delete m_source;
}

bool DS_ImportVectorizeDlg::GetVectorizeType() const
{
    return m_typeGroup && m_typeGroup->checkedId() == 1;
}

unsigned int DS_ImportVectorizeDlg::GetFilter() const
{
    switch (m_filterGroup ? m_filterGroup->checkedId() : 0)
    {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 32;
    case 4:
        return 128;
    default:
        return 1;
    }
}

unsigned int DS_ImportVectorizeDlg::GetThreshold() const
{
    // The product is taken in double precision and truncated: 100 % gives 254.
    double const level = (m_thresholdEdit ? m_thresholdEdit->value() : 0) * 2.55;
    return std::min(static_cast<unsigned int>(std::max(level, 0.0)), 255u);
}

void DS_ImportVectorizeDlg::LoadLastSettings()
{
    if (m_thresholdEdit)
        m_thresholdEdit->setValue(s_lastThreshold);
    if (m_typeGroup)
        if (QAbstractButton* button = m_typeGroup->button(s_lastVectorizeType))
            button->setChecked(true);
    if (m_filterGroup)
        if (QAbstractButton* button = m_filterGroup->button(s_lastFilter))
            button->setChecked(true);
}

void DS_ImportVectorizeDlg::StoreLastSettings()
{
    if (m_thresholdEdit)
        s_lastThreshold = static_cast<unsigned char>(m_thresholdEdit->value());
    if (m_typeGroup)
        s_lastVectorizeType = m_typeGroup->checkedId();
    if (m_filterGroup)
        s_lastFilter = m_filterGroup->checkedId();
}

void DS_ImportVectorizeDlg::UpdateGuiControlState()
{
    bool const source = m_source != nullptr;
    if (m_previewButton)
        m_previewButton->setEnabled(source && !m_previewCurrent);
    if (m_okButton)
        m_okButton->setEnabled(source);
    bool const zoom = m_previewItem && m_previewItem->isVisible();
    for (QPushButton* button : {m_zoomInButton, m_zoomOutButton})
        if (button)
            button->setEnabled(zoom);
    bool const blackAndWhite = !GetVectorizeType();
    if (m_filterGroup)
        for (QAbstractButton* button : m_filterGroup->buttons())
            button->setEnabled(blackAndWhite);
    if (m_thresholdEdit)
        m_thresholdEdit->setEnabled(blackAndWhite);
}

void DS_ImportVectorizeDlg::OnParametersChange()
{
    m_previewCurrent = false;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnSpinBoxValueChanged(int)
{
    OnParametersChange();
}

void DS_ImportVectorizeDlg::OnUpdateFinished()
{
    m_previewCurrent = true;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnToggleAutoRefresh(int state)
{
    if (state == Qt::Checked)
        OnUpdatePreview();
}

void DS_ImportVectorizeDlg::OnPressPreviewBtn()
{
    OnUpdatePreview();
}

void DS_ImportVectorizeDlg::OnUpdatePreview()
{
    UT_BitmapVectorizerProvider* const provider = UT_BitmapVectorizerProvider::_instance;
    if (!m_source || !provider)
        return;
    QPixmap pixmap;
    {
        GUT_ProgressWnd progress(m_previewView, nullptr, true);
        progress.Show();
        pixmap = provider->GetPreview(AS_GlobalCellIteratorObservable, CAnimationSetObj::s_pAS, *m_source,
                                      QRect(0, 0, kPreviewSide, kPreviewSide),
                                      static_cast<unsigned char>(GetThreshold()), GetFilter(),
                                      GetVectorizeType(), &progress);
        progress.Hide();
    }
    OnNewPrevew(pixmap);
    if (m_previewScene)
        m_previewScene->invalidate(QRectF(), QGraphicsScene::ItemLayer);
    OnUpdateFinished();
}

void DS_ImportVectorizeDlg::OnNewPrevew(QPixmap const& pixmap)
{
    if (!m_previewScene || !m_previewView)
        return;
    if (!m_previewItem)
    {
        m_previewItem = m_previewScene->addPixmap(pixmap);
        m_previewScene->setSceneRect(0, 0, pixmap.width(), pixmap.height());
        m_previewView->fitInView(m_previewItem, Qt::KeepAspectRatioByExpanding);
    }
    else
        m_previewItem->setPixmap(pixmap);
    m_previewItem->setVisible(true);
    m_previewScene->invalidate(QRectF(), QGraphicsScene::ItemLayer);
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::OnZoomInPreview()
{
    if (m_previewView)
        m_previewView->scale(kZoomStep, kZoomStep);
}

void DS_ImportVectorizeDlg::OnZoomOutPreview()
{
    if (m_previewView)
        m_previewView->scale(1.0 / kZoomStep, 1.0 / kZoomStep);
}

void DS_ImportVectorizeDlg::OnBrowse()
{
    if (std::optional<std::vector<PL_FileSpec>> const files = ds_dialog::ChooseImagesToImport(GetDialog()))
        TakeFiles(*files);
}

void DS_ImportVectorizeDlg::TakeFiles(std::vector<PL_FileSpec> const& files)
{
    // A cancelled browse keeps what was chosen before.
    if (files.empty())
        return;
    m_files = files;
    QString names;
    for (PL_FileSpec const& file : files)
        names += file.GetName(true).ToQString() + QStringLiteral(", ");
    if (m_filesField)
        m_filesField->setText(names);
    delete m_source;
    m_source = nullptr;
    if (BM_System* const bitmaps = BM_System::GetInstance())
        m_source = bitmaps->Load(files.front(), 0, false);
    m_previewCurrent = false;
    UpdateGuiControlState();
}

void DS_ImportVectorizeDlg::Accept()
{
    int const threshold = m_thresholdEdit ? m_thresholdEdit->value() : -1;
    if (threshold < 0 || threshold > 100)
    {
        ds_dialog::Refuse(
            "DS_ImportVectorizeDlg",
            UT_String(QCoreApplication::translate("DS_ImportVectorizeDlg",
                                                  "Please enter an integer between 0 and 100.\n[E1072]")));
        return;
    }
    StoreLastSettings();
    UI_DialogController::Accept();
}
