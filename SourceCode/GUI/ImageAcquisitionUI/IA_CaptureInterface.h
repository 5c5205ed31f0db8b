#pragma once
// The document side of the capture window, as the window sees it: where accepted images go, the light table's
// reference drawing, and the model's changes as signals.
#include "UT_String.h"

#include <QImage>
#include <QObject>

class IA_CaptureInterface : public QObject
{
    Q_OBJECT

public:
    IA_CaptureInterface() = default;
    ~IA_CaptureInterface() override = default;

    virtual void captured(QImage const& image) = 0;
    // Null when there is none.
    virtual QImage getReferenceDrawing() = 0;
    virtual void SetCurrentDecoratedLevelName(UT_String const& name) = 0;
    // Whether the next capture first makes a new level.
    virtual void SetInsertLevel(bool insert) = 0;

signals:
    void refDopeSheetChanged();
    void refDrawingChanged();
    void playbackStopped();
    void playbackStarted();
    // A capture delivered no image.
    void NoConnection();
};
