#include "TB_PropertyDialog.h"

#include "RM_CoreResource.h"
#include "UI_WidgetFactory.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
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
    m_details = m_form->findChild<QTableWidget*>(QStringLiteral("m_detailsListView"));
    m_picture = m_form->findChild<QLabel*>(QStringLiteral("picture"));
    if (!m_details)
        return;
    // The element's type takes three quarters of the table's width as the form made it, its frames half; the
    // type's column stretches with the table.
    int const width = m_details->rect().width();
    m_details->setColumnCount(2);
    m_details->setRowCount(0);
    m_details->setHorizontalHeaderLabels({QCoreApplication::translate("TB_PropertyDialog", "Element Type"),
                                          QCoreApplication::translate("TB_PropertyDialog", "Frames")});
    m_details->setColumnWidth(0, static_cast<int>(width * 3 * 0.25));
    m_details->setColumnWidth(1, static_cast<int>(width * 0.5));
    m_details->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_details->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_details->verticalHeader()->hide();
    // The rows are half their usual height, below the header's own smallest section.
    m_details->verticalHeader()->setMinimumSectionSize(0);
}

void TB_PropertyDialog::ClearDetailsTable()
{
    if (m_details)
        m_details->setRowCount(0);
}

void TB_PropertyDialog::AddDetailElement(QString const& elementType, int frames)
{
    if (!m_details)
        return;
    auto* const type = new QTableWidgetItem(elementType);
    auto* const count = new QTableWidgetItem(QString::number(frames));
    int const row = m_details->rowCount();
    m_details->setRowCount(row + 1);
    m_details->setItem(row, 0, type);
    m_details->setItem(row, 1, count);
    m_details->setRowHeight(row, m_details->rowHeight(row) / 2);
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
    ClearDetailsTable();
    for (auto const& [text, frames] : fields.levels)
        AddDetailElement(text, frames);
    if (m_picture)
        m_picture->setPixmap(picture);
}
