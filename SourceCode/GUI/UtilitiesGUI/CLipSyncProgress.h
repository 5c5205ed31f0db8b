#pragma once
// The progress window shown while the lip-sync recogniser analyses sounds: each sound takes an equal share
// of the bar, whatever its length, and the window's Cancel stops the analysis at its next step.

#include "GUT_ProgressWnd.h"
#include "SE_SoundConverterProgressIntrf.h"

class QWidget;

class CLipSyncProgress : public SE_SoundConverterProgressIntrf
{
public:
    CLipSyncProgress(int bufferCount, QWidget* parent);
    CLipSyncProgress(CLipSyncProgress const&) = delete;
    CLipSyncProgress& operator=(CLipSyncProgress const&) = delete;
    ~CLipSyncProgress() override;

    void Show() override;
    void Hide() override;
    void SetBuffNumber(int count) override;
    void SetMax(int max) override;
    bool StepTo(int position) override;

    GUT_ProgressWnd& GetWindow() { return m_window; }

private:
    // Units of the bar each sound covers.
    static constexpr int kUnitsPerBuffer = 100;

    int m_bufferCount;
    int m_currentBuffer = -1;
    int m_bufferSteps = -1;
    GUT_ProgressWnd m_window;
};
