#include "ZVS_StatusBar.h"

#include "AS_CellIterator.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_LevelKeyframeInterface.h"
#include "C3DFunction.h"
#include "GUT_CmdUI.h"
#include "UT_Translate.h"

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <cmath>

namespace
{
// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "MainApplication";

QLabel* NewLabel(QStatusBar* bar, char const* name, int minimumWidth)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(minimumWidth);
    bar->addPermanentWidget(label, 0);
    return label;
}

void SetText(QLabel* label, UT_String const& text)
{
    if (label)
        label->setText(text.ToQString());
}
} // namespace

ZVS_StatusBar::ZVS_StatusBar(QStatusBar* bar) : m_bar(bar)
{
    if (!bar)
        return;
    m_long = NewLabel(bar, "long message", 300);
    m_progress = new QProgressBar(bar);
    m_progress->setFixedWidth(300);
    bar->addPermanentWidget(m_progress, 0);
    m_progress->hide();
    m_short1 = NewLabel(bar, "short message 1", 80);
    m_short2 = NewLabel(bar, "short message 2", 80);
    m_frameRate = NewLabel(bar, "Frame Rate", 120);
    m_frameRate->hide();
    m_messageWatch = QObject::connect(bar, &QStatusBar::messageChanged, bar,
                                      [this](QString const& message)
                                      {
                                          m_hinting = !message.isEmpty();
                                          if (m_bar)
                                              m_bar->setToolTip(message);
                                          ApplyVisibility();
                                      });
}

ZVS_StatusBar::~ZVS_StatusBar()
{
    QObject::disconnect(m_messageWatch);
}

void ZVS_StatusBar::ShowHint(QString const& text, int ms)
{
    if (m_bar)
        m_bar->showMessage(text, ms);
}

void ZVS_StatusBar::ApplyVisibility()
{
    if (!m_bar)
        return;
    m_long->setVisible(!m_hinting);
    m_short1->setVisible(!m_hinting && !m_progressWanted);
    m_short2->setVisible(!m_hinting && !m_progressWanted);
    m_progress->setVisible(!m_hinting && m_progressWanted);
}

void ZVS_StatusBar::SetLongMessage(UT_String const& text)
{
    SetText(m_long, text);
}

void ZVS_StatusBar::SetFirstShortMessage(UT_String const& text)
{
    SetText(m_short1, text);
}

void ZVS_StatusBar::SetSecondShortMessage(UT_String const& text)
{
    SetText(m_short2, text);
}

void ZVS_StatusBar::SetFrameRateMessage(UT_String const& text)
{
    SetText(m_frameRate, text);
}

void ZVS_StatusBar::Clear()
{
    for (QLabel* label : {m_long, m_short1, m_short2, m_frameRate})
        if (label)
            label->clear();
}

void ZVS_StatusBar::ShowHide()
{
    if (m_bar)
        m_bar->setVisible(!m_bar->isVisible());
}

void ZVS_StatusBar::UpdateShowStatusBar(GUT_CmdUI* cmdUI) const
{
    if (!cmdUI)
        return;
    cmdUI->SetCheck(false, false);
    bool const hide = m_bar && m_bar->isVisible();
    cmdUI->SetEnabled(m_bar != nullptr);
    cmdUI->SetText(UT_String(UT_Translate(hide ? "Hide %1" : "Show %1", kTranslationContext)
                                 .ToQString()
                                 .arg(UT_Translate("Status &Bar", kTranslationContext).ToQString())));
}

QString ZVS_StatusBar::FrameText(float frame)
{
    if (frame == std::floor(frame))
        return QString::number(static_cast<long long>(frame));
    return QString::number(frame, 'f', 2);
}

void ZVS_StatusBar::GetSplinePointPos(UT_String& out, UT_String const& levelName,
                                      AS_CellIterator const& current)
{
    C3DFunctionPoint const* point = current.GetSelectedSplinePoint();
    if (!point)
        return;
    auto const* peg = dynamic_cast<AS_LevelKeyframeInterface const*>(current.GetCurrentLevelPtr());
    int const firstKeyframe = peg ? peg->GetFirstKeyframe() : 0;
    float const frame = static_cast<float>(firstKeyframe) + static_cast<float>(point->m_frame) + 1.0f;
    out = UT_String(UT_Translate("%1 : %2 (Frame %3)", kTranslationContext)
                        .ToQString()
                        .arg(UT_Translate("Peg", kTranslationContext).ToQString(), levelName.ToQString(),
                             FrameText(frame)));
}

UT_String ZVS_StatusBar::LevelMessage(AS_CellIterator const& current)
{
    if (!current.GetCurrentLevelPtr())
        return UT_String();
    UT_String const name = current.GetCurrentLevelName();
    char const* kind = nullptr;
    switch (current.GetCurrentLevelSelectionType())
    {
    case AS_CellIterator::eDrawingCells:
        kind = "Drawing";
        break;
    case AS_CellIterator::ePeg:
        kind = "Peg";
        break;
    case AS_CellIterator::eCamera:
        kind = "Camera";
        break;
    case AS_CellIterator::eSound:
        kind = "Sound";
        break;
    case AS_CellIterator::eMediaLink:
        kind = "Media";
        break;
    case AS_CellIterator::eSplinePoint:
    {
        UT_String message;
        GetSplinePointPos(message, name, current);
        return message;
    }
    default:
        return UT_String();
    }
    return UT_String(UT_Translate("%1 : %2", kTranslationContext)
                         .ToQString()
                         .arg(UT_Translate(kind, kTranslationContext).ToQString(), name.ToQString()));
}

void ZVS_StatusBar::ShowProgress(int maximum, int value, QString const& message)
{
    m_progressWanted = true;
    ApplyVisibility();
    m_progress->setRange(0, maximum);
    m_progress->setValue(value);
    m_long->setText(message);
    m_long->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void ZVS_StatusBar::Refresh(AS_CellIterator const& current, Work const& work)
{
    if (!m_bar)
        return;
    UT_String longMessage = LevelMessage(current);
    UT_String frameRate;
    if (work.playing)
        frameRate = UT_String(UT_Translate("%1 %2", kTranslationContext)
                                  .ToQString()
                                  .arg(UT_Translate("Frame Rate:", kTranslationContext).ToQString(),
                                       QString::number(work.frameRate, 'f', 2)));

    if (work.pendingBoneOperations > 0)
    {
        ShowProgress(m_counter + work.pendingBoneOperations, m_counter,
                     UT_Translate("Processing Bones Deformation    ", kTranslationContext).ToQString());
        ++m_counter;
        longMessage = UT_String(m_long->text());
    }
    else if (work.generatingThumbnails)
    {
        ShowProgress(work.thumbnailsToMake, work.thumbnailsMade,
                     UT_Translate("Generating Thumbnails    ", kTranslationContext).ToQString());
        longMessage = UT_String(m_long->text());
    }
    else
    {
        m_counter = 0;
        m_progressWanted = false;
        ApplyVisibility();
        m_long->setPalette(QPalette());
        m_long->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    SetLongMessage(longMessage);
    SetFirstShortMessage(UT_String());
    SetSecondShortMessage(UT_String());
    SetFrameRateMessage(frameRate);
}
