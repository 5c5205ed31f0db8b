#include "GUT_AdvancedProgress.h"

#include "PL_Thread.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void GUT_ProgressLoggerImpl::ProcessLogStep(eStepType type, UT_String const& text)
{
    emit NewStep(type, text.ToQString());
}

void GUT_ProgressLoggerImpl::ProcessUpdate()
{
    emit Update();
}

GUT_AdvancedProgressWidget::GUT_AdvancedProgressWidget()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setModal(true);
    setFixedSize(410, 130);
}

void GUT_AdvancedProgressWidget::FinishCreate()
{
    if (m_main)
        return;
    m_picture = new QLabel(this);
    m_main = new QLabel(this);
    m_detail = new QLabel(this);
    QFont bold = m_main->font();
    bold.setWeight(QFont::Bold);
    if (bold.pointSize() > 0)
        bold.setPointSize(bold.pointSize() + 2);
    m_main->setFont(bold);
    m_cancel = new QPushButton(QCoreApplication::translate("QObject", "C&ancel"), this);

    auto* const row = new QHBoxLayout(this);
    row->setSpacing(20);
    row->addWidget(m_picture);
    auto* const column = new QVBoxLayout;
    column->setSpacing(0);
    column->addStretch();
    auto* const mainRow = new QHBoxLayout;
    mainRow->addWidget(m_main);
    mainRow->addStretch();
    column->addLayout(mainRow);
    auto* const detailRow = new QHBoxLayout;
    detailRow->addWidget(m_detail);
    detailRow->addStretch();
    column->addLayout(detailRow);
    column->addStretch();
    auto* const cancelRow = new QHBoxLayout;
    cancelRow->addStretch();
    cancelRow->addWidget(m_cancel);
    column->addLayout(cancelRow);
    column->addStretch();
    row->addLayout(column);
    connect(m_cancel, &QPushButton::clicked, this, &GUT_AdvancedProgressWidget::OnCancelClick);
}

void GUT_AdvancedProgressWidget::setMainText(QString const& text)
{
    m_main->setText(text);
    m_detail->clear();
}

void GUT_AdvancedProgressWidget::setDetailText(QString const& text)
{
    m_detail->setText(text);
}

void GUT_AdvancedProgressWidget::setPicture(QPixmap const& picture)
{
    m_picture->setPixmap(picture);
}

void GUT_AdvancedProgressWidget::setShowCancelBtn(bool show)
{
    m_cancel->setVisible(show);
}

void GUT_AdvancedProgressWidget::OnCancelClick(bool)
{
    emit UserCancel();
}

namespace
{
unsigned long s_finalPause = 500;
} // namespace

void GUT_AdvancedProgress::SetFinalPauseForTesting(unsigned long milliseconds)
{
    s_finalPause = milliseconds;
}

GUT_AdvancedProgress::GUT_AdvancedProgress(QObject* parent) : QObject(parent)
{
    UT_ProgressLogger::SetImpl(new GUT_ProgressLoggerImpl);
}

GUT_AdvancedProgress::~GUT_AdvancedProgress()
{
    if (m_window && !m_finalText.empty())
    {
        m_window->setMainText(m_finalText.ToQString());
        QCoreApplication::processEvents();
        if (s_finalPause > 0)
            PL_Thread::Snooze(s_finalPause);
    }
    delete m_window;
    UT_ProgressLogger::SetImpl(nullptr);
}

void GUT_AdvancedProgress::Init(QPixmap const& picture, UT_String const& caption, UT_String const& mainText,
                                UT_String const& finalText, bool allowCancel)
{
    m_finalText = finalText;
    delete m_window;
    m_window = new GUT_AdvancedProgressWidget;
    m_window->FinishCreate();
    m_window->setWindowTitle(caption.ToQString());
    m_window->setPicture(picture);
    m_window->setMainText(mainText.ToQString());
    m_window->setShowCancelBtn(allowCancel);
    m_cancelShown = false;

    auto* const logger = new GUT_ProgressLoggerImpl;
    UT_ProgressLogger::SetImpl(logger);
    connect(logger, &GUT_ProgressLoggerImpl::NewStep, this, &GUT_AdvancedProgress::OnNextStep);
    connect(logger, &GUT_ProgressLoggerImpl::Update, this, &GUT_AdvancedProgress::Update);
    connect(m_window, &GUT_AdvancedProgressWidget::UserCancel, logger, &GUT_ProgressLoggerImpl::UserCancel);
    connect(m_window, &GUT_AdvancedProgressWidget::UserCancel, this, &GUT_AdvancedProgress::UserCancel);
}

void GUT_AdvancedProgress::Show(QPixmap const& picture, UT_String const& caption, UT_String const& mainText,
                                UT_String const& finalText, bool allowCancel)
{
    Init(picture, caption, mainText, finalText, allowCancel);
    Show();
}

void GUT_AdvancedProgress::SetCancelMessage(UT_String const& title, UT_String const& detail)
{
    m_cancelTitle = title;
    m_cancelDetail = detail;
}

void GUT_AdvancedProgress::NextStep()
{
    QCoreApplication::processEvents();
}

bool GUT_AdvancedProgress::Cancelled() const
{
    return UT_ProgressLogger::Canceled();
}

void GUT_AdvancedProgress::PeekAndPump()
{
    QCoreApplication::processEvents();
}

void GUT_AdvancedProgress::Show()
{
    if (!m_window)
        return;
    m_window->show();
    SetPos(0);
    QCoreApplication::processEvents();
}

void GUT_AdvancedProgress::Hide()
{
    if (m_window)
        m_window->hide();
}

void GUT_AdvancedProgress::Update()
{
    QCoreApplication::processEvents();
}

void GUT_AdvancedProgress::OnNextStep(UT_ProgressLogger::eStepType type, QString text)
{
    if (m_cancelShown || !m_window)
        return;
    if (m_window->isHidden())
        m_window->show();
    if (type == UT_ProgressLogger::eMainStep)
        m_window->setMainText(text);
    else
        m_window->setDetailText(text);
    QCoreApplication::processEvents();
}

void GUT_AdvancedProgress::UserCancel()
{
    if (!m_cancelTitle.empty() && !m_cancelShown)
    {
        OnNextStep(UT_ProgressLogger::eMainStep, m_cancelTitle.ToQString());
        OnNextStep(UT_ProgressLogger::eDetailStep, m_cancelDetail.ToQString());
        m_cancelShown = true;
    }
    UpdateObserverForCancel();
}
