#pragma once
// The main window's status bar: the kind and name of the current level (or a selected motion-path point's
// frame), the measured rate during playback, the pointer position while drawing, and a progress bar for the
// two long background jobs (bone deformation and library thumbnails).
#include "UT_String.h"

#include <QPointer>
#include <QStatusBar>

class AS_CellIterator;
class GUT_CmdUI;
class QLabel;
class QProgressBar;

class ZVS_StatusBar
{
public:
    // What a refresh shows besides the current level.
    struct Work
    {
        // Interactive playback runs, at this measured rate.
        bool playing = false;
        double frameRate = 0.0;
        // Bone deformation operations still queued.
        int pendingBoneOperations = 0;
        // The library makes thumbnails: how many in all and how many are done.
        bool generatingThumbnails = false;
        int thumbnailsToMake = 0;
        int thumbnailsMade = 0;
    };

    // Builds the five widgets on the bar; nothing without a bar.
    explicit ZVS_StatusBar(QStatusBar* bar);
    ~ZVS_StatusBar();
    ZVS_StatusBar(ZVS_StatusBar const&) = delete;
    ZVS_StatusBar& operator=(ZVS_StatusBar const&) = delete;

    // A message for the user (what a command did, or what the user must do now, with a file's path say),
    // shown for `ms` milliseconds. While it shows, the bar gives it its whole width: the level's name and the
    // pointer's position give way, so that the sentence is not cut under them; the bar's tool tip holds it
    // too, for a window too narrow even so.
    void ShowHint(QString const& text, int ms);

    void SetLongMessage(UT_String const& text);
    void SetFirstShortMessage(UT_String const& text);
    void SetSecondShortMessage(UT_String const& text);
    void SetFrameRateMessage(UT_String const& text);
    void Clear();

    void ShowHide();
    void UpdateShowStatusBar(GUT_CmdUI* cmdUI) const;

    void Refresh(AS_CellIterator const& current, Work const& work);

    // The long message for the current level of the iterator; empty without one or for kinds not named.
    static UT_String LevelMessage(AS_CellIterator const& current);
    // "Peg : <name> (Frame <frame>)" for a selected motion-path point; out is unchanged without one.
    static void GetSplinePointPos(UT_String& out, UT_String const& levelName, AS_CellIterator const& current);
    // A whole frame without decimals ("12"), another with two ("12.50").
    static QString FrameText(float frame);

    QStatusBar* GetBar() const { return m_bar; }
    QLabel* GetLongLabel() const { return m_long; }
    QLabel* GetFirstShortLabel() const { return m_short1; }
    QLabel* GetSecondShortLabel() const { return m_short2; }
    QLabel* GetFrameRateLabel() const { return m_frameRate; }
    QProgressBar* GetProgressBar() const { return m_progress; }
    int GetProgressCounter() const { return m_counter; }

private:
    void ShowProgress(int maximum, int value, QString const& message);
    // The items shown as the refresh wants them, less those that give way to a message.
    void ApplyVisibility();

    QPointer<QStatusBar> m_bar;
    QLabel* m_long = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_short1 = nullptr;
    QLabel* m_short2 = nullptr;
    QLabel* m_frameRate = nullptr;
    int m_counter = 0;
    // What the refresh wants shown: the two short labels, or the progress bar.
    bool m_progressWanted = false;
    // A message is shown on the bar now.
    bool m_hinting = false;
    QMetaObject::Connection m_messageWatch;
};
