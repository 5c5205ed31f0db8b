#pragma once
// A silent movie in a widget: the pictures of a movie file, decoded one after the other by the program's
// movie reader and shown at their times. The recorder plays it so that the user speaks in time with the
// animation; it never plays sound.

#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QTimer;
class SE_MovieFramesIntrf;

class SE_MoviePreview : public QWidget
{
    Q_OBJECT
public:
    // How often the shown picture is brought up to date, in milliseconds.
    static constexpr int kTickMilliseconds = 20;

    explicit SE_MoviePreview(QWidget* parent);
    ~SE_MoviePreview() override;

    // False, showing nothing, when the file cannot be read as a movie.
    bool Load(QString const& path);
    bool IsLoaded() const { return m_frames != nullptr; }
    // Back to the first picture.
    void Rewind();
    void Play();
    void Stop();
    bool IsPlaying() const;
    QImage const& GetShownImage() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private slots:
    void Tick();

private:
    bool NextImage();

    QString m_path;
    std::unique_ptr<SE_MovieFramesIntrf> m_frames;
    QImage m_shown;
    QImage m_next;
    double m_nextTime = -1.0;
    QElapsedTimer m_clock;
    QTimer* m_timer;
};
