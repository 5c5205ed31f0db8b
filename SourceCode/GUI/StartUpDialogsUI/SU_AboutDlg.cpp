#include "SU_AboutDlg.h"

#include "GUT_ConfigGUI.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "RM_RenderResource.h"
#include "StartUpTr.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
QString ProductNameForDisplay()
{
    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    return core ? core->BuildProductNameTextForDisplay().ToQString() : QString();
}

// A preference text longer than 100 characters shows its first 99.
QString Shortened(QString text)
{
    if (text.size() > 100)
        text.truncate(99);
    return text;
}

constexpr auto kShowCopyright = static_cast<GUT_ConfigGUI::BoolConfig_t>(54);
constexpr auto kCreditsMargin = static_cast<GUT_ConfigGUI::IntConfig_t>(3);
// The largest credits file read: many thousand lines.
constexpr qint64 kMaxCreditsBytes = 1024 * 1024;
constexpr int kLineHeight = 30;
constexpr int kCreditsWidth = 200;
} // namespace

QString SU_AboutDlg::GetBuildNumber()
{
    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    return (core ? core->GetVersionText().ToQString() : QString()) + QStringLiteral(".15191");
}

SU_AboutDlg::SU_AboutDlg(QWidget* parent, char const* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QString::fromLatin1(name ? name : "SU_AboutDlg"));
    setModal(modal);

    auto* const picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    auto* const userName = new QLabel(this);
    userName->setObjectName(QStringLiteral("userName"));
    auto* const copyright = new QLabel(this);
    copyright->setObjectName(QStringLiteral("copyright"));
    auto* const notice = new QLabel(this);
    notice->setObjectName(QStringLiteral("notice"));
    auto* const product = new QLabel(this);
    product->setObjectName(QStringLiteral("productName"));
    auto* const build = new QLabel(this);
    build->setObjectName(QStringLiteral("buildNumber"));
    auto* const creditsButton = new QPushButton(this);
    creditsButton->setObjectName(QStringLiteral("creditsButton"));
    auto* const closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));

    auto* const column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(0);
    auto* const grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    auto* const bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(5);

    setWindowTitle(StartUpTr::SU_AboutDlg::tr("About") + QLatin1Char(' ') + ProductNameForDisplay());

    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    QImage const image = RM_RenderResource::RM_LoadImage(
        core ? UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::AboutImage) : UT_String());
    if (image.width() > 499)
    {
        picture->setFrameStyle(QFrame::Box | QFrame::Plain);
        picture->setLineWidth(1);
        QPalette frame = picture->palette();
        frame.setColor(QPalette::WindowText, QColor(129, 129, 129));
        picture->setPalette(frame);
    }
    else
        picture->setAlignment(Qt::AlignVCenter);
    picture->setPixmap(QPixmap::fromImage(image));

    PR_Preferences const* const preferences = PR_Preferences::GetInstance();
    QString const author = Shortened(preferences ? preferences->m_templateAuthorName.ToQString() : QString());
    QString const owner = Shortened(preferences ? preferences->m_templateCopyright.ToQString() : QString());
    userName->setTextFormat(Qt::RichText);
    userName->setText(QStringLiteral("<b>") + author.toHtmlEscaped() + QStringLiteral("</b>"));
    copyright->setTextFormat(Qt::RichText);
    copyright->setText(QStringLiteral("<b>") + owner.toHtmlEscaped() + QStringLiteral("</b>"));
    if (!UT_Config<GUT_ConfigGUI>::GetConfig(kShowCopyright))
        copyright->hide();

    product->setTextFormat(Qt::RichText);
    product->setText(QStringLiteral("<b>") + ProductNameForDisplay().toHtmlEscaped() +
                     QStringLiteral("</b>"));
    build->setText(StartUpTr::SU_AboutDlg::tr("Build ") + GetBuildNumber());

    grid->addWidget(userName, 0, 0, Qt::AlignLeft);
    grid->addWidget(product, 0, 1, Qt::AlignRight);
    grid->addWidget(copyright, 1, 0, Qt::AlignLeft);
    grid->addWidget(build, 1, 1, Qt::AlignRight);

    notice->setTextFormat(Qt::RichText);
    notice->setText(
        QStringLiteral("<b>") +
        StartUpTr::SU_AboutDlg::tr("This program is protected by copyright law and international treaties.")
            .toHtmlEscaped() +
        QStringLiteral("</b>"));

    bottom->addWidget(notice);
    bottom->addStretch(5);
    bottom->addWidget(creditsButton);
    bottom->addWidget(closeButton);

    column->addWidget(picture);
    column->addSpacing(10);
    column->addLayout(grid);
    column->addSpacing(10);
    column->addLayout(bottom);
    column->setSizeConstraint(QLayout::SetFixedSize);

    creditsButton->setText(StartUpTr::SU_AboutDlg::tr("Credits"));
    closeButton->setText(StartUpTr::SU_AboutDlg::tr("&Close").remove(QLatin1Char('&')));
    closeButton->setFocus();
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(creditsButton, &QPushButton::clicked, this, &SU_AboutDlg::credits);
}

void SU_AboutDlg::credits()
{
    if (!m_credits)
        m_credits = new SU_CreditsPopup(this);
    m_credits->Popup();
}

SU_CreditsPopup::SU_CreditsPopup(QWidget* parent) : QWidget(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("SU_CreditsPopup"));
    CreatePixmap();
    CreateBackgroundPixmap();
    setFixedSize(m_background.size());
    m_offset = height();
    m_step = 1;
    m_dragging = false;
    int const margin = UT_Config<GUT_ConfigGUI>::GetConfig(kCreditsMargin);
    m_clip =
        QRect(QPoint(width() / 2 - m_credits.width() / 2, margin),
              QPoint(width() / 2 - m_credits.width() / 2 + m_credits.width() - 1, height() - margin - 1));
    QPalette colours = palette();
    QColor const background = m_background.toImage().pixelColor(0, 0);
    colours.setColor(QPalette::All, QPalette::Window, background);
    colours.setBrush(QPalette::All, QPalette::Window, QBrush(background, m_background));
    setPalette(colours);
    setAutoFillBackground(true);
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &SU_CreditsPopup::OnTimer);
    m_timer->start(25);
}

QStringList SU_CreditsPopup::ReadCredits(QByteArray const& bytes)
{
    QStringList lines;
    QList<QByteArray> const raw = bytes.split('\n');
    for (qsizetype i = 0; i < raw.size(); ++i)
    {
        if (i == raw.size() - 1 && raw[i].isEmpty())
            break;
        QByteArray line = raw[i];
        for (char& c : line)
            c = static_cast<char>(static_cast<unsigned char>(c) ^ SU_AboutDlg::kCreditsMask);
        lines << QString::fromLatin1(line);
    }
    return lines;
}

void SU_CreditsPopup::CreatePixmap()
{
    m_credits = QPixmap();
    QFile file(RM_CoreResource::RM_GetResourcePath(UT_String("credits.bin")).ToQString());
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray const bytes = file.read(kMaxCreditsBytes);
    QStringList const lines = ReadCredits(bytes);
    if (lines.isEmpty())
        return;
    m_credits = QPixmap(kCreditsWidth, kLineHeight * static_cast<int>(lines.size()));
    m_credits.fill(Qt::transparent);
    QPainter painter(&m_credits);
    QFont font(QStringLiteral("Arial Narrow"));
    font.setPointSize(14);
    painter.setFont(font);
    int const colour = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::CreditsTextColor);
    painter.setPen(colour >= Qt::color0 && colour <= Qt::transparent
                       ? QColor(static_cast<Qt::GlobalColor>(colour))
                       : QColor(Qt::black));
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter.drawText(QRect(0, kLineHeight * static_cast<int>(i), kCreditsWidth, kLineHeight),
                         Qt::AlignCenter, lines[i]);
}

void SU_CreditsPopup::CreateBackgroundPixmap()
{
    QStringList const parts = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::CreditsBackground)
                                  .ToQString()
                                  .split(QLatin1Char(','));
    auto part = [&parts](int index)
    { return index < parts.size() ? parts[index].trimmed().toInt(nullptr, 10) : 0; };
    m_background = QPixmap(300, 336);
    m_background.fill(QColor(part(0) & 0xFF, part(1) & 0xFF, part(2) & 0xFF, 255));
}

void SU_CreditsPopup::Popup()
{
    m_dragging = false;
    m_step = 1;
    m_offset = height();
    show();
}

void SU_CreditsPopup::OnTimer()
{
    if (m_dragging)
        return;
    if (m_offset < -m_credits.height())
        m_offset = height();
    else if (m_offset > height())
        m_offset = -m_credits.height();
    else
        m_offset -= m_step;
    update();
}

void SU_CreditsPopup::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    m_lastY = static_cast<int>(event->position().y());
    m_step = m_step >= 0 ? 1 : -1;
}

void SU_CreditsPopup::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    int const y = static_cast<int>(event->position().y());
    m_step = m_lastY - y;
    m_offset -= m_step;
    if (m_offset < -m_credits.height())
        m_offset = height();
    if (m_offset > height())
        m_offset = -m_credits.height();
    m_lastY = y;
    update();
}

void SU_CreditsPopup::mouseReleaseEvent(QMouseEvent*)
{
    m_dragging = false;
}

void SU_CreditsPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setClipRect(m_clip);
    if (!m_credits.isNull())
        painter.drawPixmap(m_clip.left(), m_offset, m_credits);
}
