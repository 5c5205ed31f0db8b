#include "ZVS_NewProjectDlg.h"

#include "RM_CoreResource.h"
#include "SU_NewProjectWidget.h"
#include "UI_OKCancelButtons.h"
#include "UI_WidgetFactory.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

ZVS_NewProjectDlgInterface::~ZVS_NewProjectDlgInterface() = default;

ZVS_NewProjectDlg::ZVS_NewProjectDlg(QWidget* parent) : UI_DialogController(parent, "ZVS_NewProjectDlg")
{
    SU_NewProjectWidget::RegisterWithFormLoader();
    LoadDialog("forms/ZVS_NewProjectDlg.ui", parent);
    QDialog* const dialog = GetDialog();
    if (!dialog)
        return;

    auto* const frame = dialog->findChild<QFrame*>(QStringLiteral("m_NewProjectFrame"));
    UT_String const formPath = RM_CoreResource::RM_GetResourcePath(UT_String("forms/SU_NewProjectWidget.ui"));
    QFile form(formPath.ToQString());
    if (frame && form.open(QIODevice::ReadOnly))
    {
        UI_WidgetFactory factory(ActionRegistry());
        QWidget* const loaded = factory.load(&form, frame);
        m_widget = qobject_cast<SU_NewProjectWidgetInterface*>(loaded);
        if (!m_widget)
            delete loaded;
    }
    if (!m_widget)
    {
        UT_ErrorMessage(UT_FormatMessage(
            QCoreApplication::translate("ZVS_NewProjectDlg", "Error Could Not Read File: %S.\n[E1221]"),
            UT_String("forms/SU_NewProjectWidget.ui")));
        return;
    }
    m_widget->FinishCreate(false, false);
    try
    {
        m_widget->InitializeContents();
    }
    catch (std::exception const& e)
    {
        // A damaged preset file costs its presets, not the dialog: the entries read so far stay offered.
        UT_ErrorMessage(UT_String(e.what()));
    }

    auto* const layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_widget, 0, Qt::AlignHCenter | Qt::AlignVCenter);
    m_widget->show();

    m_buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    if (m_buttons)
    {
        m_buttons->getOKButton()->setText(QCoreApplication::translate("ZVS_NewProjectDlg", "Create"));
        connect(m_widget, &SU_NewProjectWidgetInterface::ValidityOfParameters, m_buttons,
                &UI_OKCancelButtons::EnableBtnOK);
        connect(m_widget, &SU_NewProjectWidgetInterface::KeyEnterPress, m_buttons->getOKButton(),
                &QPushButton::click);
        SU_NewProjectWidgetInterface* const widget = m_widget;
        connect(m_buttons, &UI_OKCancelButtons::clickedOK, widget,
                [widget] { widget->SavePresetSettings(); });
        // The form reported its first validity before it was connected.
        if (auto* const loadedForm = qobject_cast<SU_NewProjectWidget*>(m_widget))
            m_buttons->EnableBtnOK(loadedForm->IsParametersValid());
    }
    dialog->setWindowTitle(QCoreApplication::translate("ZVS_NewProjectDlg", "New Project"));
}

ZVS_NewProjectDlg::~ZVS_NewProjectDlg() = default;

int ZVS_NewProjectDlg::Execute()
{
    return Exec();
}

void ZVS_NewProjectDlg::GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const
{
    if (m_widget)
        m_widget->GetNewProjectParams(name, frameRate, width, height);
}
