#include "CLipSyncProgress.h"

#include <QCoreApplication>

#include <algorithm>

CLipSyncProgress::CLipSyncProgress(int bufferCount, QWidget* parent)
    : m_bufferCount(bufferCount), m_window(parent, nullptr, true)
{
    m_window.setCaption(UT_String(QCoreApplication::translate("CLipSyncProgress", "Lip-sync")));
    m_window.SetMsg(UT_String(QCoreApplication::translate("CLipSyncProgress", "Computing lip-sync data...")));
    SetBuffNumber(bufferCount);
}

CLipSyncProgress::~CLipSyncProgress() = default;

void CLipSyncProgress::Show()
{
    // The run is followed, and cancelled, in its window from its start.
    m_window.ShowNow();
}

void CLipSyncProgress::Hide()
{
    m_window.Hide();
}

void CLipSyncProgress::SetBuffNumber(int count)
{
    m_bufferCount = count;
    m_window.SetRange(0, static_cast<unsigned>(std::max(count, 0) * kUnitsPerBuffer), 1);
    m_window.PeekAndPump();
}

void CLipSyncProgress::SetMax(int max)
{
    ++m_currentBuffer;
    m_bufferSteps = max;
}

bool CLipSyncProgress::StepTo(int position)
{
    // A sound announced with no steps sits at the start of its share.
    int const within = m_bufferSteps > 0 ? position * kUnitsPerBuffer / m_bufferSteps : 0;
    m_window.SetPos(static_cast<unsigned>(std::max(within + m_currentBuffer * kUnitsPerBuffer, 0)));
    m_window.PeekAndPump();
    return !m_window.Cancelled();
}
