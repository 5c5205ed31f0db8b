#include "TB_PropertyDialog.h"

#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

TB_PropertyDialog::TB_PropertyDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TB_PropertiesDlg"));
    setWindowTitle(QCoreApplication::translate("TB_PropertyDialog", "Properties"));
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String("forms/TB_PropertiesDlg.ui")).ToQString());
    UI_WidgetFactory factory;
    m_form = factory.load(&file, this);
    auto* const box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (!m_form)
        return;
    box->addWidget(m_form);
    m_details = m_form->findChild<QTreeWidget*>(QStringLiteral("details"));
    m_picture = m_form->findChild<QLabel*>(QStringLiteral("picture"));
}

QString TB_PropertyDialog::Text(char const* objectName) const
{
    if (!m_form)
        return {};
    if (auto* const edit = m_form->findChild<QLineEdit*>(QString::fromLatin1(objectName)))
        return edit->text();
    if (auto* const label = m_form->findChild<QLabel*>(QString::fromLatin1(objectName)))
        return label->text();
    return {};
}

QPixmap TB_PropertyDialog::Picture() const
{
    return m_picture ? m_picture->pixmap() : QPixmap();
}

void TB_PropertyDialog::Fill(Fields const& fields, QPixmap const& picture)
{
    if (!m_form)
        return;
    auto set = [this](char const* name, QString const& text)
    {
        if (auto* const edit = m_form->findChild<QLineEdit*>(QString::fromLatin1(name)))
            edit->setText(text);
        else if (auto* const label = m_form->findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(text);
    };
    set("artistName", fields.artist);
    set("copyright", fields.copyright);
    set("fileName", fields.fileName);
    set("size", QString::number(fields.size));
    set("type", fields.type);
    set("modified", fields.modified);
    set("version", fields.version);
    set("source", fields.source);
    if (m_details)
    {
        m_details->clear();
        for (auto const& [text, frames] : fields.levels)
            new QTreeWidgetItem(m_details, {text, QString::number(frames)});
    }
    if (m_picture)
        m_picture->setPixmap(picture);
}
