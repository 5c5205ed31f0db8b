#include "EX_ExportPostOperations.h"

#include "UT_String.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>

EX_ExportPostOperations::EX_ExportPostOperations(EnabledControlls enabled, CheckedControlls checked,
                                                 QWidget* parent)
    : UI_DialogController(parent, "ExportPostOperations"), m_enabled(enabled), m_checked(checked)
{
    LoadDialog("forms/ExportPostOperations.ui", parent);
    QDialog* const dialog = GetDialog();
    if (!dialog)
        return;
    dialog->setWindowTitle(QCoreApplication::translate("EX_ExportPostOperations", "Post-Export Operations"));
    m_launchPlayer = dialog->findChild<QCheckBox*>(QStringLiteral("launchPlayer"));
    m_exportHTML = dialog->findChild<QCheckBox*>(QStringLiteral("exportHTML"));
    m_iTunes = dialog->findChild<QCheckBox*>(QStringLiteral("iTunes"));
    if (m_launchPlayer)
        m_launchPlayer->hide();
    struct Box
    {
        QCheckBox* box;
        int bit;
    };
    for (Box const& item :
         {Box{m_launchPlayer, LaunchPlayer}, Box{m_exportHTML, HTMLPage}, Box{m_iTunes, ITunes}})
    {
        if (!item.box)
            continue;
        bool const on = (m_enabled & item.bit) != 0;
        item.box->setEnabled(on);
        // A choice that is not available keeps what the form shows.
        if (on)
            item.box->setChecked((m_checked & item.bit) != 0);
    }
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    dialog->adjustSize();
    dialog->resize(dialog->minimumSizeHint());
}

void EX_ExportPostOperations::Accept()
{
    m_enabled = 0;
    m_checked = 0;
    if (m_launchPlayer && m_launchPlayer->isEnabled())
        m_enabled |= LaunchPlayer;
    if (m_exportHTML && m_exportHTML->isEnabled())
        m_enabled |= HTMLPage;
    if (m_iTunes && m_iTunes->isEnabled())
        m_enabled |= ITunes;
    if (m_iTunes && m_iTunes->isChecked())
        m_checked |= ITunes;
    if (m_launchPlayer && m_launchPlayer->isChecked())
        m_checked |= LaunchPlayer;
    if (m_exportHTML && m_exportHTML->isChecked())
        m_checked |= HTMLPage;
    UI_DialogController::Accept();
}
