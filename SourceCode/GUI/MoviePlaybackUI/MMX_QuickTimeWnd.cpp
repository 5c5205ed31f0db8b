#include "MMX_QuickTimeWnd.h"

#include "MMX_Movie.h"
#include "QT_Exception.h"
#include "UI_WidgetFactory.h"

#include <QPainter>
#include <QTimerEvent>

#include <cmath>

namespace
{
// The volume the player starts at, a third of full volume.
constexpr int kInitialVolume = 85;
constexpr int kMaxVolumeByte = 255;
} // namespace

MMX_QuickTimeInnerWnd::MMX_QuickTimeInnerWnd(QWidget* parent) : QFrame(parent)
{
    setMinimumSize(80, 60);
    // The movie's image covers the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

MMX_QuickTimeInnerWnd::~MMX_QuickTimeInnerWnd() = default;

void MMX_QuickTimeInnerWnd::SetMovie(MMX_Movie* movie)
{
    m_movie = movie;
    update();
}

bool MMX_QuickTimeInnerWnd::MovieContainSound() const
{
    return m_movie && m_movie->HasSound();
}

float MMX_QuickTimeInnerWnd::GetTimePointer() const
{
    return m_movie ? static_cast<float>(m_movie->GetTime()) / static_cast<float>(MMX_Movie::kTimeScale)
                   : 0.0f;
}

float MMX_QuickTimeInnerWnd::GetPlayTime() const
{
    return m_movie ? static_cast<float>(m_movie->GetDuration()) / static_cast<float>(MMX_Movie::kTimeScale)
                   : 0.0f;
}

void MMX_QuickTimeInnerWnd::Play()
{
    if (!m_movie)
        return;
    if (GetTimePointer() >= GetPlayTime() - 0.1f)
        m_movie->GoToBeginning();
    m_movie->Start();
    m_playing = true;
    if (m_timerId == 0)
        m_timerId = startTimer(kTaskInterval, Qt::PreciseTimer);
    DrawMovie();
}

void MMX_QuickTimeInnerWnd::Stop()
{
    if (m_movie)
        m_movie->Stop();
    m_playing = false;
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = 0;
}

void MMX_QuickTimeInnerWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timerId)
    {
        QFrame::timerEvent(event);
        return;
    }
    if (!m_movie)
        return;
    if (!m_playing)
    {
        killTimer(m_timerId);
        m_timerId = 0;
        return;
    }
    try
    {
        if (m_movie->IsDone())
        {
            if (m_looping)
            {
                m_movie->GoToBeginning();
                m_movie->Start();
            }
            else
                m_playing = false;
        }
        m_movie->Task();
        DrawMovie();
    }
    catch (...)
    {
        // Nothing may leave the event handler; the movie stops where it failed.
        Stop();
    }
}

void MMX_QuickTimeInnerWnd::SetTimePointer(float seconds)
{
    Stop();
    if (!m_movie)
        return;
    try
    {
        m_movie->SetTime(static_cast<long>(seconds * static_cast<float>(MMX_Movie::kTimeScale)));
        DrawMovie();
    }
    catch (...)
    {
    }
}

void MMX_QuickTimeInnerWnd::Step(int n)
{
    if (n == 0 || !m_movie)
        return;
    Stop();
    long const now = m_movie->GetTime();
    long const next = m_movie->GetNextImageTime(n > 0 ? 1 : -1);
    if (n < 0)
    {
        if (next < 0 || next >= now)
            m_movie->GoToBeginning();
        else
            m_movie->SetTime(next);
    }
    else
    {
        if (next > now)
            m_movie->SetTime(next);
        else
            m_movie->GoToEnd();
    }
    DrawMovie();
}

void MMX_QuickTimeInnerWnd::GoToBeginning()
{
    if (!m_movie)
        return;
    try
    {
        m_movie->GoToBeginning();
        DrawMovie();
    }
    catch (...)
    {
    }
}

void MMX_QuickTimeInnerWnd::GoToEnd()
{
    if (!m_movie)
        return;
    try
    {
        m_movie->GoToEnd();
        DrawMovie();
    }
    catch (...)
    {
    }
}

void MMX_QuickTimeInnerWnd::ToggleLooping()
{
    m_looping = !m_looping;
}

void MMX_QuickTimeInnerWnd::SetVolume(float volume)
{
    if (!m_movie)
        return;
    int const fixed = static_cast<int>(volume * static_cast<float>(MMX_Movie::kFullVolume));
    m_movie->SetVolume(m_muted ? -fixed : fixed);
}

void MMX_QuickTimeInnerWnd::Mute(bool mute)
{
    if (mute == m_muted)
        return;
    m_muted = mute;
    if (m_movie)
        m_movie->SetVolume(-m_movie->GetVolume());
}

float MMX_QuickTimeInnerWnd::InitVolume()
{
    if (m_movie)
        m_movie->SetVolume(m_muted ? -kInitialVolume : kInitialVolume);
    Mute(false);
    return static_cast<float>(kInitialVolume) / static_cast<float>(kMaxVolumeByte);
}

void MMX_QuickTimeInnerWnd::DrawMovie()
{
    repaint();
}

void MMX_QuickTimeInnerWnd::paintEvent(QPaintEvent*)
{
    try
    {
        QPainter painter(this);
        QImage const* image = m_movie ? &m_movie->GetImage() : nullptr;
        if (!image || image->isNull())
        {
            painter.fillRect(rect(), m_movie ? Qt::black : Qt::white);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), *image);
    }
    catch (...)
    {
    }
}

void MMX_QuickTimeInnerWnd::SetMovieBounds()
{
    // The image is scaled to the widget's rectangle when it is painted.
    if (m_movie)
        update();
}

void MMX_QuickTimeInnerWnd::moveEvent(QMoveEvent* event)
{
    QFrame::moveEvent(event);
    SetMovieBounds();
}

void MMX_QuickTimeInnerWnd::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    SetMovieBounds();
}

QSize MMX_QuickTimeInnerWnd::sizeHint() const
{
    return m_movie ? QSize(m_movie->GetNaturalWidth(), m_movie->GetNaturalHeight()) : QSize(0, 0);
}

MMX_QuickTimeWnd::MMX_QuickTimeWnd(QWidget* parent) : QFrame(parent), m_inner(new MMX_QuickTimeInnerWnd(this))
{
    setMinimumSize(80, 60);
    m_inner->setGeometry(0, 0, width(), height());
}

void MMX_QuickTimeWnd::RegisterWithFormLoader()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("MMX_QuickTimeWnd"),
                                      [](QWidget* parent, QString const& name) -> QWidget*
                                      {
                                          auto* window = new MMX_QuickTimeWnd(parent);
                                          window->setObjectName(name);
                                          return window;
                                      });
}

void MMX_QuickTimeWnd::SetMovie(MMX_Movie* movie)
{
    m_inner->SetMovie(movie);
    resize(m_inner->sizeHint());
    PlaceInner();
}

QSize MMX_QuickTimeWnd::sizeHint() const
{
    return m_inner->sizeHint();
}

void MMX_QuickTimeWnd::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PlaceInner();
}

void MMX_QuickTimeWnd::PlaceInner()
{
    MMX_Movie const* movie = m_inner->GetMovie();
    int const W = width();
    int const H = height();
    if (!movie || movie->GetNaturalWidth() <= 0 || movie->GetNaturalHeight() <= 0)
    {
        m_inner->setGeometry(0, 0, W, H);
        return;
    }
    double const r = static_cast<double>(movie->GetNaturalHeight()) / movie->GetNaturalWidth();
    if (H >= r * W)
    {
        int const h = static_cast<int>(r * W);
        m_inner->setGeometry(0, (H - h) / 2, W, h);
    }
    else
    {
        int const w = static_cast<int>(H / r);
        m_inner->setGeometry((W - w) / 2, 0, w, H);
    }
}
