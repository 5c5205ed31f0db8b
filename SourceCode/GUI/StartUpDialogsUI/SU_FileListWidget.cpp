#include "SU_FileListWidget.h"

#include "GUT_FileDialog.h"
#include "RM_CursorManager.h"
#include "UI_FileIconProvider.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"
#include "UT_FormatMessage.h"
#include "WM_AppContext.h"
#include "WM_MessageProvider.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QStyle>
#include <QVBoxLayout>

namespace
{
QFont LabelFont(bool underlined)
{
    QFont font;
    font.setPixelSize(12);
    font.setUnderline(underlined);
    return font;
}

void PointingHand(QWidget* widget)
{
    if (RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance)
        cursors->ChangeCursor(RM_CursorManagerInterface::ePointingHand, widget);
    else
        widget->setCursor(Qt::PointingHandCursor);
}
} // namespace

void SU_OpenWebAddress(QString const& address)
{
    if (WM_AppContext const* const context = WM_MessageProvider::appContext())
        context->openWebSite(address);
}

SU_FileLabelWidget::SU_FileLabelWidget(QWidget* parent)
    : QAbstractButton(parent), m_icon(new QLabel(this)), m_text(new QLabel(this)), m_normal(LabelFont(false)),
      m_hover(LabelFont(true)), m_pressed(LabelFont(true))
{
    setFocusPolicy(Qt::NoFocus);
    m_text->setFont(m_normal);
    connect(this, &QAbstractButton::clicked, this, &SU_FileLabelWidget::OnLabelClicked);
}

void SU_FileLabelWidget::Initialize(int number, UT_String const& caption, UT_String const& tooltip,
                                    UT_String const& statusTip, QPixmap const* icon)
{
    m_number = number;
    m_caption = caption;
    if (icon)
    {
        m_icon->setPixmap(*icon);
        m_icon->setVisible(true);
    }
    else
        m_icon->setVisible(false);
    m_text->setFont(m_normal);
    int const available = maximumWidth() - m_icon->height() / 2;
    QFontMetrics const metrics(m_text->font());
    QString const full = caption.ToQString();
    QString shown = full;
    if (!full.isEmpty() && metrics.horizontalAdvance(full) > available)
    {
        // The longest head of the caption that fits with "..." after it; a long path measured one
        // character shorter at a time would cost a text layout per character.
        auto const cutTo = [&full](qsizetype kept) { return full.left(kept) + QStringLiteral("..."); };
        qsizetype low = 0;                // known to fit, or nothing kept at all
        qsizetype high = full.size() - 1; // the most that may still fit
        while (low < high)
        {
            qsizetype const middle = (low + high + 1) / 2;
            if (metrics.horizontalAdvance(cutTo(middle)) <= available)
                low = middle;
            else
                high = middle - 1;
        }
        shown = cutTo(low);
    }
    m_text->setText(shown);
    m_text->setVisible(true);

    delete m_layout;
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_icon, 0, Qt::AlignCenter);
    m_layout->addWidget(m_text, 132);
    m_layout->addStretch();

    QString const tip = tooltip.ToQString();
    setToolTip(tip.startsWith(QLatin1String("<p>")) ? tip : QStringLiteral("<p>") + tip);
    setStatusTip(statusTip.ToQString());
}

void SU_FileLabelWidget::Initialize(SU_Tutorial const& entry)
{
    QPixmap const icon = entry.icon();
    Initialize(entry.tutorialID(), entry.caption(), entry.tooltip(), entry.target(),
               icon.isNull() ? nullptr : &icon);
}

QString SU_FileLabelWidget::shownText() const
{
    return m_text->text();
}

QFont const& SU_FileLabelWidget::currentFont() const
{
    return m_text->font();
}

void SU_FileLabelWidget::OnLabelClicked(bool)
{
    emit Clicked(m_number);
}

void SU_FileLabelWidget::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    if (!isEnabled())
        return;
    m_text->setFont(m_hover);
    PointingHand(this);
}

void SU_FileLabelWidget::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_text->setFont(m_normal);
}

void SU_FileLabelWidget::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
    m_text->setFont(m_pressed);
}

void SU_FileLabelWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
    m_text->setFont(m_hover);
}

void SU_FileLabelWidget::paintEvent(QPaintEvent*) {}

SU_FileListWidget::SU_FileListWidget(QWidget* parent) : QWidget(parent) {}

SU_FileListWidget::~SU_FileListWidget() = default;

void SU_FileListWidget::ClearPresentationFileList()
{
    for (SU_FileLabelWidget* const label : m_labels)
    {
        label->disconnect(this);
        delete label;
    }
    m_labels.clear();
}

void SU_FileListWidget::InitializeContents(std::list<SU_Tutorial> const& entries,
                                           UT_String const& browseCaption, PL_FileSpec const& browseFolder,
                                           int maxCount)
{
    m_selection.reset();
    m_entries = entries;
    m_browseFolder = browseFolder;
    ClearPresentationFileList();
    if (m_browse)
    {
        m_browse->disconnect(this);
        delete m_browse;
        m_browse = nullptr;
    }
    delete m_layout;
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(3);
    m_layout->setContentsMargins(0, 0, 0, 0);

    int const labelWidth = maximumWidth() - 2 * m_layout->contentsMargins().left();
    for (SU_Tutorial const& entry : m_entries)
    {
        if (static_cast<int>(m_labels.size()) >= maxCount)
            break;
        auto* const label = new SU_FileLabelWidget(this);
        label->setMaximumWidth(labelWidth);
        label->Initialize(entry);
        m_layout->addWidget(label, 0, Qt::AlignLeft);
        connect(label, &SU_FileLabelWidget::Clicked, this, &SU_FileListWidget::OnFileSelected);
        label->show();
        m_labels.push_back(label);
    }
    int const made = static_cast<int>(m_labels.size());
    if (m_labels.empty())
    {
        auto* const none = new SU_FileLabelWidget(this);
        none->setMaximumWidth(labelWidth);
        none->Initialize(0,
                         UT_String(QCoreApplication::translate("SU_FileListWidget", "No file is available")),
                         UT_String(), UT_String(), nullptr);
        none->setEnabled(false);
        m_layout->addWidget(none, 0, Qt::AlignLeft);
        none->show();
        m_labels.push_back(none);
    }
    if (!browseCaption.empty() && !browseFolder.GetFilePath().empty())
    {
        m_browse = new SU_FileLabelWidget(this);
        m_browse->setMaximumWidth(labelWidth);
        // The style reads its folder pictures anew at every request; the list is rebuilt with every start
        // page.
        QString const key = QStringLiteral("SU_FileListWidget:folder:") +
                            (QApplication::style() ? QApplication::style()->name() : QString());
        QPixmap folder;
        if (!QPixmapCache::find(key, &folder))
        {
            folder = QFileIconProvider().icon(QFileIconProvider::Folder).pixmap(16, 16);
            QPixmapCache::insert(key, folder);
        }
        m_browse->Initialize(made + 1, browseCaption, browseCaption, browseCaption, &folder);
        connect(m_browse, &SU_FileLabelWidget::Clicked, this, &SU_FileListWidget::OpenBrowseDlg);
        m_layout->addSpacing(3);
        m_layout->addWidget(m_browse, 0, Qt::AlignLeft);
        m_browse->show();
    }
    m_layout->addStretch();
}

bool SU_FileListWidget::GetSelectedFile(SU_Tutorial& file)
{
    if (!m_selection)
        return false;
    file = *m_selection;
    m_selection.reset();
    return true;
}

void SU_FileListWidget::OnFileSelected(int number)
{
    for (SU_Tutorial const& entry : m_entries)
        if (entry.tutorialID() == number)
        {
            m_selection = std::make_unique<SU_Tutorial>(entry);
            emit FileSelected();
            return;
        }
}

QString SU_FileListWidget::AskForFile(QString const& folder, QString const& filter)
{
    std::vector<PL_FileSpec> const chosen = GUT_FileDialog::GetOpenFileName(
        false, PL_FileSpec(UT_String(folder)), UT_String(filter), nullptr, "OpenSaveDoc", UT_String());
    return chosen.empty() || !chosen.front().IsValid() ? QString() : chosen.front().GetFilePath().ToQString();
}

void SU_FileListWidget::OpenBrowseDlg()
{
    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    QString filter =
        UT_FormatMessage(UT_String(QCoreApplication::translate(
                             "UT_ConfigStrings",
                             UT_Config<UT_ConfigStrings>::GetConfig(UT_ConfigStrings::OpenDocumentsFilter)
                                 .utf8()
                                 .c_str())),
                         core ? core->BuildProductNameTextForDisplay() : UT_String())
            .ToQString();
    filter.replace(QLatin1Char('-'), QLatin1Char(' '));
    filter.replace(QChar(0xE9), QLatin1Char('e'));
    QString const chosen = AskForFile(m_browseFolder.GetFilePath().ToQString(), filter);
    if (chosen.isEmpty())
        return;
    m_selection =
        std::make_unique<SU_Tutorial>(UT_String(), UT_String(chosen), UT_String(), UT_String(), QPixmap());
    emit FileSelected();
}

SU_WebButtonWidget::SU_WebButtonWidget(QWidget* parent) : QAbstractButton(parent), m_picture(new QLabel(this))
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &SU_WebButtonWidget::OnButtonClicked);
}

void SU_WebButtonWidget::Initialize(QPixmap const& normal, QPixmap const& hover, UT_String const& caption,
                                    UT_String const& address)
{
    m_normal = normal;
    m_hover = hover;
    m_address = address;
    m_picture->setPixmap(m_normal);
    setToolTip(caption.ToQString());
    setStatusTip(address.ToQString());
    delete layout();
    auto* const row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_picture, 0, Qt::AlignCenter);
    show();
}

QPixmap SU_WebButtonWidget::shownPicture() const
{
    return m_picture->pixmap();
}

void SU_WebButtonWidget::OnButtonClicked(bool)
{
    SU_OpenWebAddress(m_address.ToQString());
}

void SU_WebButtonWidget::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_picture->setPixmap(m_hover);
    m_picture->update();
    PointingHand(this);
}

void SU_WebButtonWidget::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_picture->setPixmap(m_normal);
    m_picture->update();
}

void SU_WebButtonWidget::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
}

void SU_WebButtonWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QAbstractButton::mouseReleaseEvent(event);
}

void SU_WebButtonWidget::paintEvent(QPaintEvent*) {}
