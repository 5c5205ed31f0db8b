#pragma once
// The frames that show a movie: the inner window paints the movie's current image over its whole rectangle
// and drives the movie while it plays; the outer window keeps the inner one centred at the movie's aspect
// ratio. Forms name the outer one "MMX_QuickTimeWnd" once MMX_QuickTimeWnd::RegisterWithFormLoader ran.

#include <QFrame>

class MMX_Movie;

class MMX_QuickTimeInnerWnd : public QFrame
{
    Q_OBJECT
public:
    // How often the movie is moved on while it plays, in milliseconds.
    static constexpr int kTaskInterval = 10;

    explicit MMX_QuickTimeInnerWnd(QWidget* parent = nullptr);
    ~MMX_QuickTimeInnerWnd() override;

    // The movie is not owned; null shows white.
    void SetMovie(MMX_Movie* movie);
    MMX_Movie* GetMovie() const { return m_movie; }

    // FFmpeg reads no Flash tracks, so no movie holds one here.
    bool MovieContainFlashTrack() const { return false; }
    static bool MovieContainFlashTrack(MMX_Movie const*) { return false; }
    bool MovieContainSound() const;

    bool MovieIsPlaying() const { return m_playing; }
    bool IsLooping() const { return m_looping; }
    bool IsMuted() const { return m_muted; }
    // Seconds.
    float GetTimePointer() const;
    float GetPlayTime() const;
    void SetTimePointer(float seconds);
    // 0.33333334 after setting the movie to a third of full volume, unmuted.
    float InitVolume();
    // Paints the movie's image now (white without a movie).
    void DrawMovie();
    void SetMovieBounds();

    QSize sizeHint() const override;

public slots:
    void Play();
    void Stop();
    void GoToBeginning();
    void GoToEnd();
    // One image forwards (n > 0) or backwards (n < 0), whatever the size of n.
    void Step(int n);
    void ToggleLooping();
    // 1.0 is full volume.
    void SetVolume(float volume);
    void Mute(bool mute);

protected:
    void timerEvent(QTimerEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MMX_Movie* m_movie = nullptr;
    bool m_playing = false;
    bool m_looping = false;
    bool m_muted = false;
    int m_timerId = 0;
};

class MMX_QuickTimeWnd : public QFrame
{
    Q_OBJECT
public:
    explicit MMX_QuickTimeWnd(QWidget* parent = nullptr);

    // Makes forms able to name this class.
    static void RegisterWithFormLoader();

    void SetMovie(MMX_Movie* movie);
    MMX_QuickTimeInnerWnd* GetInnerWnd() const { return m_inner; }
    QSize sizeHint() const override;

public slots:
    void Play() { m_inner->Play(); }
    void Stop() { m_inner->Stop(); }
    void GoToBeginning() { m_inner->GoToBeginning(); }
    void GoToEnd() { m_inner->GoToEnd(); }
    void Step(int n) { m_inner->Step(n); }
    void ToggleLooping() { m_inner->ToggleLooping(); }
    void SetVolume(float volume) { m_inner->SetVolume(volume); }
    void Mute(bool mute) { m_inner->Mute(mute); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceInner();

    MMX_QuickTimeInnerWnd* m_inner;
};
