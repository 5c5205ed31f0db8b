#include "GUT_ModalDialogs.h"

#include "GUT_LineEdit.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

bool GUT_ModalDialogs::Ask(QWidget* parent, UT_String const& title, UT_String const& label, QString& text,
                           QValidator* validator)
{
    auto const dialog =
        std::make_unique<QDialog>(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog->setModal(true);
    dialog->setWindowTitle(title.ToQString());

    auto* const column = new QVBoxLayout(dialog.get());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addSpacing(12);

    auto* const entryRow = new QHBoxLayout;
    entryRow->addSpacing(12);
    entryRow->addWidget(new QLabel(label.ToQString(), dialog.get()));
    entryRow->addSpacing(10);
    auto* const edit = new GUT_LineEdit(dialog.get(), QStringLiteral("value"));
    edit->setText(text);
    edit->setMinimumWidth(128);
    if (validator)
        edit->setValidator(validator);
    entryRow->addWidget(edit);
    entryRow->addSpacing(12);
    column->addLayout(entryRow);
    column->addSpacing(15);

    auto* const buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    auto* const cancel = new QPushButton(QCoreApplication::translate("QObject", "C&ancel"), dialog.get());
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setDefault(false);
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
    buttonRow->addWidget(cancel);
    buttonRow->addSpacing(10);
    auto* const ok = new QPushButton(QCoreApplication::translate("QObject", "OK"), dialog.get());
    ok->setObjectName(QStringLiteral("default"));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    buttonRow->addWidget(ok);
    column->addLayout(buttonRow);

    bool const accepted = dialog->exec() == QDialog::Accepted;
    if (accepted)
        if (auto* const value = dialog->findChild<QLineEdit*>(QStringLiteral("value")))
            text = value->text();
    return accepted;
}

bool GUT_ModalDialogs::AskForOneString(QWidget* parent, UT_String const& title, UT_String const& label,
                                       UT_String& value, QValidator* validator)
{
    QString text = value.ToQString();
    if (!Ask(parent, title, label, text, validator))
        return false;
    value = UT_String(text);
    return true;
}

bool GUT_ModalDialogs::AskForOneNumber(QWidget* parent, UT_String const& title, UT_String const& label,
                                       int& value, QValidator* validator)
{
    QString text = QString::number(value);
    if (!Ask(parent, title, label, text, validator))
        return false;
    bool readable = false;
    int number = text.toInt(&readable, 10);
    if (!readable)
        number = 0;
    if (auto const* const bounds = qobject_cast<QIntValidator const*>(validator))
        number = std::max(number, bounds->bottom());
    value = number;
    return true;
}
