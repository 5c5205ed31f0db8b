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

    QPointer<QStatusBar> m_bar;
    QLabel* m_long = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_short1 = nullptr;
    QLabel* m_short2 = nullptr;
    QLabel* m_frameRate = nullptr;
    int m_counter = 0;
};
