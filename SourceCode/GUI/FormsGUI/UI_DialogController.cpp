#include "UI_DialogController.h"

#include "FormsGUILogging.h"
#include "GUT_Action.h"
#include "GUT_ConfigGUI.h"
#include "RM_CoreResource.h"
#include "UI_Accelerators.h"
#include "UI_OKCancelButtons.h"
#include "UI_WidgetFactory.h"
#include "UT_Config.h"
#include "UT_FormatMessage.h"
#include "UT_LoadString.h"
#include "UT_MessageHandler.h"
#include "UT_Translate.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QLineEdit>
#include <QShortcut>
#include <memory>

namespace
{
UI_Accelerators const* g_registry = nullptr;

} // namespace

UI_FormDialog::UI_FormDialog(QWidget* parent) : QDialog(parent) {}

void UI_FormDialog::done(int result)
{
    // While the controller waits in Exec, it decides; a refusal keeps the dialog open.
    if (m_controller && m_controller->DecideFrom(result))
        return;
    QDialog::done(result);
}

UI_DialogController::UI_DialogController(QObject* parent, char const* name) : QObject(parent)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
}

UI_DialogController::~UI_DialogController()
{
    delete m_dialog.data();
}

void UI_DialogController::SetActionRegistry(UI_Accelerators const* registry)
{
    g_registry = registry;
}

UI_Accelerators const* UI_DialogController::ActionRegistry()
{
    return g_registry;
}

void UI_DialogController::LoadDialog(char const* path, QWidget* parent, bool)
{
    UT_String const form(path ? path : "");
    UT_String const resolved = RM_CoreResource::RM_GetResourcePath(form);
    if (resolved.empty())
    {
        UT_ErrorMessage(UT_FormatMessage(
            UT_Translate(
                "%S could not be found.\nThis file may have been moved, renamed or deleted.\n[E1111]"),
            form));
        SetDialog(nullptr);
        return;
    }
    QFile file(resolved.ToQString());
    UI_WidgetFactory factory(g_registry);
    QWidget* const top = factory.load(&file, parent);
    auto* const dialog = qobject_cast<QDialog*>(top);
    if (!dialog)
    {
        delete top;
        UT_ErrorMessage(UT_FormatMessage(UT_Translate("Error Could Not Read File: %S.\n[E1221]"), form));
        SetDialog(nullptr);
        return;
    }
    SetDialog(dialog);
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::CustomizeWindowHint);
}

void UI_DialogController::SetDialog(QDialog* dialog)
{
    if (m_dialog && m_dialog != dialog)
    {
        if (auto* const form = qobject_cast<UI_FormDialog*>(m_dialog.data()))
            form->SetController(nullptr);
        m_dialog->deleteLater();
    }
    m_dialog = dialog;
    if (!dialog)
        return;
    if (auto* const form = qobject_cast<UI_FormDialog*>(dialog))
        form->SetController(this);
    GUT_Action* const close =
        g_registry ? g_registry->GetAction(QStringLiteral("CloseActiveWindow")) : nullptr;
    if (!close)
        return;
    auto* const shortcut =
        new QShortcut(close->accel(), dialog, SLOT(close()), SLOT(close()), Qt::WindowShortcut);
    shortcut->setObjectName(QStringLiteral("CloseActiveWindow"));
}

UI_OKCancelButtons* UI_DialogController::InstallOKCancelButtons(UT_String const& name)
{
    if (name.empty() || !m_dialog)
        return nullptr;
    auto* const buttons = m_dialog->findChild<UI_OKCancelButtons*>(name.ToQString());
    if (!buttons)
        return nullptr;
    connect(buttons, &UI_OKCancelButtons::clickedOK, this, &UI_DialogController::Accept);
    connect(buttons, &UI_OKCancelButtons::clickedCancel, this, &UI_DialogController::Reject);
    return buttons;
}

bool UI_DialogController::DecideFrom(int dialogResult)
{
    if (m_result != -1)
        return false;
    if (dialogResult == QDialog::Accepted)
        Accept();
    else
        Reject();
    return true;
}

int UI_DialogController::Exec()
{
    if (!m_dialog)
    {
        // The form could not be loaded; its error was shown then.
        m_result = 0;
        return m_result;
    }
    qCDebug(lcFormsGUI) << "UI_DialogController::Exec() -->flags = "
                        << static_cast<int>(m_dialog->windowFlags());
    qCDebug(lcFormsGUI) << "UI_DialogController::Exec() -->parent = " << m_dialog->parent();
    qCDebug(lcFormsGUI) << "UI_DialogController::Exec() -->parentWidget = " << m_dialog->parentWidget();
    m_result = -1;
    // A dialog not made by the form loader closes on its own; the controller then decides after the loop,
    // and a refusal runs the dialog again with the input as the user left it.
    while (m_dialog)
    {
        int const dialogResult = m_dialog->exec();
        if (m_result != -1 || !m_dialog)
            break;
        DecideFrom(dialogResult);
        if (m_result != -1)
            break;
    }
    return m_result;
}

void UI_DialogController::Show()
{
    if (m_dialog)
        m_dialog->setVisible(true);
}

void UI_DialogController::Hide()
{
    if (m_dialog)
        m_dialog->hide();
}

bool UI_DialogController::IsVisible() const
{
    return m_dialog && m_dialog->isVisible();
}

void UI_DialogController::Accept()
{
    m_result = 1;
    Hide();
}

void UI_DialogController::Reject()
{
    m_result = 0;
    Hide();
}

void UI_DialogController::InsureFocusLoss()
{
    auto* const edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (edit && m_dialog && edit->window() == m_dialog)
        edit->clearFocus();
}

void UI_DialogController::LoadToolTips(QWidget* widget)
{
    if (!widget)
        return;
    std::string const table = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpStringsTable).utf8();
    char const* const tableName = table.empty() ? nullptr : table.c_str();
    for (QWidget* const child : widget->findChildren<QWidget*>())
    {
        if (!child->toolTip().isNull() && !child->toolTip().isEmpty())
            child->setToolTip(UT_LoadString(UT_String(child->toolTip()), tableName).ToQString());
        if (!child->whatsThis().isNull() && !child->whatsThis().isEmpty())
            child->setWhatsThis(UT_LoadString(UT_String(child->whatsThis()), tableName).ToQString());
    }
}
