#include "SU_PageFormatDlg.h"

#include "PR_Preferences.h"
#include "RM_RenderResource.h"
#include "StartUpTr.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_PageFormat.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QRadioButton>

SU_PageFormatDlg::SU_PageFormatDlg(QWidget* parent) : SU_NewProjectWidgetInterface(parent)
{
    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    setWindowTitle((core ? core->BuildProductNameTextForDisplay().ToQString() : QString()) +
                   QStringLiteral(" - ") + StartUpTr::SU_PageFormatDlg::tr("Page format"));
    if (core)
        setWindowIcon(RM_RenderResource::RM_LoadPixmap(
            UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::AppIconSmall)));
}

SU_PageFormatDlg::~SU_PageFormatDlg() = default;

void SU_PageFormatDlg::RegisterWithFormLoader()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("SU_PageFormatDlg"),
                                      [](QWidget* parent, QString const& name) -> QWidget*
                                      {
                                          auto* const widget = new SU_PageFormatDlg(parent);
                                          widget->setObjectName(name);
                                          return widget;
                                      });
}

void SU_PageFormatDlg::FinishCreate(bool withCreate, bool withCancel)
{
    m_useCreateButton = withCreate;
    PR_Preferences const* const preferences = PR_Preferences::GetInstance();

    auto* const portrait = findChild<QRadioButton*>(QStringLiteral("_Portrait"));
    auto* const landscape = findChild<QRadioButton*>(QStringLiteral("_Landscape"));
    if (portrait && landscape)
    {
        m_orientation = new QButtonGroup(this);
        m_orientation->addButton(portrait, UT_PageFormat::ePortrait);
        m_orientation->addButton(landscape, UT_PageFormat::eLandscape);
        if (QAbstractButton* const stored = m_orientation->button(preferences->m_pageOrientation))
            stored->setChecked(true);
    }

    m_format = findChild<QComboBox*>(QStringLiteral("_PageFormat"));
    if (m_format)
    {
        for (UT_PageFormat::eFormat const format : UT_PageFormat::getList())
            m_format->insertItem(0, UT_PageFormat::getPageFormatText(format).ToQString(),
                                 static_cast<int>(format));
        QString const stored =
            UT_PageFormat::getPageFormatText(static_cast<UT_PageFormat::eFormat>(preferences->m_pageFormat))
                .ToQString();
        // Names are compared exactly; a stored format the list lacks leaves nothing selected.
        int found = -1;
        for (int i = 0; i < m_format->count() && !stored.isEmpty(); ++i)
            if (m_format->itemText(i) == stored)
            {
                found = i;
                break;
            }
        m_format->setCurrentIndex(found);
    }

    if (auto* const cancel = findChild<QAbstractButton*>(QStringLiteral("Cancel")))
    {
        if (withCancel)
            connect(cancel, &QAbstractButton::clicked, this, &SU_PageFormatDlg::OnCancelClicked);
        else
            cancel->hide();
    }
    if (auto* const create = findChild<QAbstractButton*>(QStringLiteral("Create")))
    {
        if (withCreate)
            connect(create, &QAbstractButton::clicked, this, &SU_PageFormatDlg::OnCreateClicked);
        else
            create->hide();
    }
    if (!(withCreate && withCancel))
        if (auto* const spacing = findChild<QFrame*>(QStringLiteral("spacing")))
            spacing->hide();
    emit ValidityOfParameters(true);
}

void SU_PageFormatDlg::InitializeContents() {}

void SU_PageFormatDlg::GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const
{
    PR_Preferences const* const preferences = PR_Preferences::GetInstance();
    name = UT_String(StartUpTr::SU_PageFormatDlg::tr("Untitled"));
    frameRate = 1;
    auto const orientation = static_cast<UT_PageFormat::eOrientation>(preferences->m_pageOrientation);
    QSize page = UT_PageFormat::sizeForCameraView(
        static_cast<UT_PageFormat::eFormat>(preferences->m_pageFormat), orientation);
    // A stored number that names no format would give a project without a camera: it gets a Letter page.
    if (page.isEmpty())
        page = UT_PageFormat::sizeForCameraView(UT_PageFormat::eLetter, orientation);
    width = page.width();
    height = page.height();
}

void SU_PageFormatDlg::OnCreateClicked(bool)
{
    if (m_format)
    {
        PR_Preferences* const preferences = PR_Preferences::GetInstance();
        preferences->m_pageFormat = m_format->currentData().toInt();
        if (m_orientation)
            preferences->m_pageOrientation = m_orientation->checkedId();
    }
    emit CreateClicked();
}

void SU_PageFormatDlg::OnCancelClicked(bool)
{
    emit CancelClicked();
}
