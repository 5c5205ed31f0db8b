#include "CUI_ExportPaletteDlg.h"

#include "CM_Palette.h"
#include "CM_PaletteFileReader.h"
#include "CM_PaletteList.h"
#include "ColorTr.h"
#include "PR_Preferences.h"
#include "UI_OKCancelButtons.h"
#include "UT_MessageHandler.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>

// ------------------------------------------------------------------------------------------ row

PaletteListBoxItem::PaletteListBoxItem(QWidget* parent, CM_Palette* palette)
    : QWidget(parent), m_palette(palette), m_checkBox(new QCheckBox(this)),
      m_label(new QLabel(palette ? palette->GetName().ToQString() : QString(), this))
{
    m_checkBox->setChecked(true);
    m_checkBox->show();
    m_label->show();
}

void PaletteListBoxItem::FinishCreate()
{
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(3);
    box->addSpacing(3);
    box->addWidget(m_checkBox, 0);
    box->addWidget(m_label, 1);
    box->addStretch();
    connect(m_checkBox, &QCheckBox::stateChanged, this, &PaletteListBoxItem::OnPressCheckBox);
}

void PaletteListBoxItem::SetChecked(bool on)
{
    m_checked = on;
    m_checkBox->setChecked(on);
}

void PaletteListBoxItem::OnPressCheckBox(int state)
{
    m_checked = state == Qt::Checked;
}

void PaletteListBoxItem::mousePressEvent(QMouseEvent* event)
{
    m_checkBox->animateClick();
    QWidget::mousePressEvent(event);
    update();
}

void PaletteListBoxItem::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    m_checkBox->setDown(true);
    QWidget::enterEvent(event);
    update();
}

void PaletteListBoxItem::leaveEvent(QEvent* event)
{
    m_hovered = false;
    m_checkBox->setDown(false);
    QWidget::leaveEvent(event);
    update();
}

void PaletteListBoxItem::paintEvent(QPaintEvent* event)
{
    if (m_hovered)
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
        int const width = parentWidget() ? parentWidget()->width() : this->width();
        painter.drawRect(QRect(QPoint(0, 0), QPoint(width - 1, height() - 2)));
    }
    QWidget::paintEvent(event);
}

// ------------------------------------------------------------------------------------------ list

CUI_ExportPaletteList::CUI_ExportPaletteList(QWidget* parent, char const* name) : QListWidget(parent)
{
    setObjectName(QLatin1String(name));
    setFrameStyle(QFrame::StyledPanel);
}

void CUI_ExportPaletteList::SetPalette(CM_PaletteList* list)
{
    clear();
    m_list = list;
    if (!list)
        return;
    for (int i = 0; i < list->GetNumberOfPalettes(); ++i)
    {
        auto* row = new PaletteListBoxItem(nullptr, list->GetPalette(static_cast<unsigned>(i)));
        row->FinishCreate();
        auto* item = new QListWidgetItem(this);
        item->setSizeHint(row->sizeHint());
        setItemWidget(item, row);
    }
}

PaletteListBoxItem* CUI_ExportPaletteList::Row(int row) const
{
    return qobject_cast<PaletteListBoxItem*>(itemWidget(item(row)));
}

void CUI_ExportPaletteList::CkeckAll(bool on)
{
    for (int i = 0; i < count(); ++i)
        if (PaletteListBoxItem* row = Row(i))
            row->SetChecked(on);
}

void CUI_ExportPaletteList::CheckPalette(CM_ColorId_t const& id, bool exclusive)
{
    for (int i = 0; i < count(); ++i)
        if (PaletteListBoxItem* row = Row(i))
        {
            bool const match = row->GetPalette() && row->GetPalette()->GetId() == id;
            if (match)
            {
                scrollToItem(item(i));
                row->SetChecked(true);
            }
            else if (exclusive)
                row->SetChecked(false);
        }
}

void CUI_ExportPaletteList::getCheckedPaletteIDLst(std::list<CM_ColorId_t>& ids) const
{
    ids.clear();
    for (int i = 0; i < count(); ++i)
        if (PaletteListBoxItem* row = Row(i); row && row->IsChecked() && row->GetPalette())
            ids.push_back(row->GetPalette()->GetId());
}

// ------------------------------------------------------------------------------------------ dialog

CUI_ExportPaletteDlg::CUI_ExportPaletteDlg(QWidget* parent, CM_PaletteList* list, CM_ColorId_t& paletteId)
    : UI_DialogController(parent, "CUI_ExportPaletteDlg"), m_paletteId(paletteId)
{
    LoadDialog("forms/CUI_ExportPaletteDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    if (UI_OKCancelButtons* buttons = InstallOKCancelButtons(UT_String("m_OKCancelButtons")))
        if (QPushButton* ok = buttons->getOKButton())
            ok->setText(ColorTr::CUI_ExportPaletteDlg::tr("Export"));
    dialog->setWindowTitle(ColorTr::CUI_ExportPaletteDlg::tr("Export Palette"));
    m_selectAll = dialog->findChild<QPushButton*>(QStringLiteral("m_btnSelectAll"));
    m_clearAll = dialog->findChild<QPushButton*>(QStringLiteral("m_btnClearAll"));
    m_browse = dialog->findChild<QPushButton*>(QStringLiteral("m_browseButton"));
    m_destination = dialog->findChild<QLineEdit*>(QStringLiteral("m_destinationFileName"));
    if (m_destination)
        m_destination->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^[^*<>?\\\"\\|]*$")), m_destination));
    m_paletteList = dialog->findChild<CUI_ExportPaletteList*>(QStringLiteral("m_exportPaletteList"));
    if (m_paletteList)
        m_paletteList->SetPalette(list);

    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
    m_file = PR_Preferences::LoadUserPathPref(UT_String("UserFilePath"), UT_String("ExportImportPalette"),
                                              documents);
    CM_Palette const* current = list ? list->GetPalette(paletteId) : nullptr;
    m_file.Add(UT_String((current ? current->GetName().ToQString() : QString()) + QLatin1Char('.') +
                         CM_PaletteFileReader::kFileExtension().ToQString()));
    if (m_destination)
        m_destination->setText(m_file.GetFilePath().ToQString());

    if (m_selectAll)
        connect(m_selectAll, &QPushButton::clicked, this, &CUI_ExportPaletteDlg::OnPressSelectAll);
    if (m_clearAll)
        connect(m_clearAll, &QPushButton::clicked, this, &CUI_ExportPaletteDlg::OnPressClearAll);
    if (m_browse)
        connect(m_browse, &QPushButton::clicked, this, &CUI_ExportPaletteDlg::OnPressBrowse);
    if (m_paletteList)
        m_paletteList->CheckPalette(paletteId, true);
}

void CUI_ExportPaletteDlg::getPaletteIDLst(std::list<CM_ColorId_t>& ids) const
{
    if (m_paletteList)
        m_paletteList->getCheckedPaletteIDLst(ids);
    else
        ids.clear();
}

void CUI_ExportPaletteDlg::OnPressSelectAll(bool)
{
    if (m_paletteList)
        m_paletteList->CkeckAll(true);
}

void CUI_ExportPaletteDlg::OnPressClearAll(bool)
{
    if (m_paletteList)
        m_paletteList->CkeckAll(false);
}

void CUI_ExportPaletteDlg::OnPressBrowse(bool)
{
    QString const chosen = QFileDialog::getSaveFileName(
        GetDialog(), ColorTr::CUI_ExportPaletteDlg::tr("Save As"), m_file.GetFilePath().ToQString(),
        CM_PaletteFileReader::kFileFilter().ToQString(), nullptr, QFileDialog::DontConfirmOverwrite);
    PL_FileSpec file{UT_String(chosen)};
    if (!file.IsValid())
        return;
    file.SetExtension(CM_PaletteFileReader::kFileExtension());
    m_file = file;
    if (m_destination)
        m_destination->setText(m_file.GetFilePath().ToQString());
}

void CUI_ExportPaletteDlg::Accept()
{
    m_file = PL_FileSpec(UT_String(m_destination ? m_destination->text() : QString()));
    m_file.SetExtension(CM_PaletteFileReader::kFileExtension());
    PL_FileSpec folder = m_file;
    folder.Up();
    folder = PL_FileSpec(UT_String(QDir::cleanPath(folder.GetFilePath().ToQString())));
    if (m_file.IsValid() && folder.IsFolder() && QFileInfo(folder.GetFilePath().ToQString()).isDir())
    {
        if (m_file.TestAccess(true) == 0)
        {
            int const answer =
                UT_MessageBox(2, UT_String(ColorTr::CUI_ExportPaletteDlg::tr("The file already exists")),
                              UT_String(ColorTr::CUI_ExportPaletteDlg::tr(
                                  "The file already exists.\n\nDo you want to overwrite it")),
                              UT_String(ColorTr::CUI_ExportPaletteDlg::tr("Yes")),
                              UT_String(ColorTr::CUI_ExportPaletteDlg::tr("No")));
            if (answer != 1)
                return;
        }
        PR_Preferences::StoreUserPathPref(UT_String("UserFilePath"), UT_String("ExportImportPalette"),
                                          folder);
        UI_DialogController::Accept();
        return;
    }
    UT_WarningMessage(
        UT_String(ColorTr::CUI_ExportPaletteDlg::tr("Invalid file name or file path.\n[E1053]")));
}
