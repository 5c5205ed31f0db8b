#include "CUI_TexturePropertiesDlg.h"

#include "BM_System.h"
#include "GUT_FileDialog.h"
#include "PL_Bitmap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

CUI_TexturePropertiesDlg::CUI_TexturePropertiesDlg(QWidget* parent, UT_String const& name, int first,
                                                   int second, bool tile, bool deformable,
                                                   PL_Bitmap const& preview)
    : UI_DialogController(parent, "CUI_TexturePropertiesDlg"), m_name(name), m_tile(tile),
      m_deformable(deformable)
{
    LoadDialog("forms/CUI_TexturePropertiesDlg.ui", parent);
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("name")))
        field->setText(name.ToQString());
    for (auto [fieldName, value] : {std::pair{"height", first}, std::pair{"width", second}})
        if (auto* field = dialog->findChild<QLineEdit*>(QLatin1String(fieldName)))
        {
            field->setText(QString::number(value));
            field->setEnabled(false);
        }
    if (auto* box = dialog->findChild<QAbstractButton*>(QStringLiteral("tile")))
        box->setChecked(tile);
    if (auto* box = dialog->findChild<QAbstractButton*>(QStringLiteral("deformable")))
        box->setChecked(deformable);
    if (QPixmap const* pixmap = preview.GetQPixmap())
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("preview")))
            label->setPixmap(*pixmap);
    if (auto* browse = dialog->findChild<QPushButton*>(QStringLiteral("browse")))
        connect(browse, &QPushButton::clicked, this, &CUI_TexturePropertiesDlg::OnDirBrowse);
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

void CUI_TexturePropertiesDlg::Accept()
{
    if (QDialog* dialog = GetDialog())
    {
        if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("name")))
            m_name = UT_String(field->text());
        if (auto* box = dialog->findChild<QAbstractButton*>(QStringLiteral("tile")))
            m_tile = box->isChecked();
        if (auto* box = dialog->findChild<QAbstractButton*>(QStringLiteral("deformable")))
            m_deformable = box->isChecked();
    }
    UI_DialogController::Accept();
}

void CUI_TexturePropertiesDlg::OnDirBrowse()
{
    UT_String extension;
    UT_String filter;
    if (BM_System* bitmaps = BM_System::GetInstance())
        bitmaps->GetExtensionAndFilterForImport(extension, filter);
    PL_FileSpec start;
    start.IFileSpec(PL_FileSpec::kUserPicturesFolder);
    std::vector<PL_FileSpec> const files = GUT_FileDialog::GetOpenFileName(
        false, start, filter, QApplication::activeWindow(), "TextureImport", UT_String());
    if (files.size() != 1)
        return;
    TakeImage(files.front());
}

bool CUI_TexturePropertiesDlg::TakeImage(PL_FileSpec const& file)
{
    QImageReader reader(file.GetFilePath().ToQString());
    QImage const image = reader.read();
    // A file that does not load is not taken: the texture keeps its image.
    if (image.isNull())
        return false;
    m_file = file;
    QDialog* dialog = GetDialog();
    if (!dialog)
        return true;
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("height")))
        field->setText(QString::number(image.width()));
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("width")))
        field->setText(QString::number(image.height()));
    QImage const small = image.convertToFormat(QImage::Format_ARGB32)
                             .scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPixmap preview(64, 64);
    QPainter painter(&preview);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            QRgb const pixel = small.pixel(x, y);
            painter.setPen(QColor(qRed(pixel), qGreen(pixel), qBlue(pixel), 255));
            painter.drawPoint(x, y);
        }
    painter.end();
    if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("preview")))
        label->setPixmap(preview);
    return true;
}
