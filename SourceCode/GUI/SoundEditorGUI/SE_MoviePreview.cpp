#include "SE_MoviePreview.h"

#include "SE_MediaSoundServices.h"

#include <QPainter>
#include <QTimer>

#include <vector>

SE_MoviePreview::SE_MoviePreview(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("moviePreview"));
    connect(m_timer, &QTimer::timeout, this, &SE_MoviePreview::Tick);
}

SE_MoviePreview::~SE_MoviePreview() = default;

bool SE_MoviePreview::Load(QString const& path)
{
    Stop();
    m_path = path;
    m_frames.reset();
    m_shown = QImage();
    m_next = QImage();
    if (SE_MediaSoundServices::m_impl && !path.isEmpty())
        m_frames = SE_MediaSoundServices::m_impl->OpenMovie(path);
    if (m_frames && NextImage())
    {
        m_shown = m_next;
        NextImage();
    }
    update();
    return m_frames != nullptr && !m_shown.isNull();
}

bool SE_MoviePreview::NextImage()
{
    std::vector<unsigned char> rgba;
    double time = 0.0;
    if (!m_frames || !m_frames->NextImage(time, rgba))
    {
        m_nextTime = -1.0;
        return false;
    }
    int const width = m_frames->GetWidth();
    int const height = m_frames->GetHeight();
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4)
    {
        m_nextTime = -1.0;
        return false;
    }
    m_next = QImage(rgba.data(), width, height, width * 4, QImage::Format_RGBA8888).copy();
    m_nextTime = time;
    return true;
}

void SE_MoviePreview::Rewind()
{
    // The reader goes forward only: open the movie again.
    bool const playing = IsPlaying();
    Load(m_path);
    if (playing)
        Play();
}

void SE_MoviePreview::Play()
{
    if (!m_frames)
        return;
    m_clock.start();
    m_timer->start(kTickMilliseconds);
}

void SE_MoviePreview::Stop()
{
    m_timer->stop();
}

bool SE_MoviePreview::IsPlaying() const
{
    return m_timer->isActive();
}

void SE_MoviePreview::Tick()
{
    double const now = static_cast<double>(m_clock.elapsed()) / 1000.0;
    bool changed = false;
    while (m_nextTime >= 0.0 && m_nextTime <= now)
    {
        m_shown = m_next;
        changed = true;
        NextImage();
    }
    if (changed)
        update();
    if (m_nextTime < 0.0)
        Stop();
}

void SE_MoviePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_shown.isNull())
        return;
    QSize const fitted = m_shown.size().scaled(size(), Qt::KeepAspectRatio);
    QRect const target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, m_shown);
}
