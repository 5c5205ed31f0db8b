#pragma once
// The movie export settings window: codec, colour depth, quality, frame rate, key frames, size and sound of
// one format, over a sample frame of the scene. It edits an EX_MovieSettings; the caller reads it back
// after an accepted run.

#include "EX_MovieSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QImage;
class QLabel;
class QSlider;
class QSpinBox;

class EX_MovieSettingsDialog : public QDialog
{
public:
    EX_MovieSettingsDialog(OSType format, EX_MovieSettings const& settings, QImage const& sample,
                           QWidget* parent = nullptr);
    ~EX_MovieSettingsDialog() override;

    // The settings as the window shows them now.
    EX_MovieSettings GetSettings() const;

    // Runs the window modally: QDialog::Accepted or Rejected. Tests replace how it runs.
    int Run();
    using Runner = std::function<int(EX_MovieSettingsDialog&)>;
    // Null restores the modal run.
    static void SetRunner(Runner runner);

    QComboBox* Codec() const { return m_codec; }
    QComboBox* Depth() const { return m_depth; }
    QSlider* Quality() const { return m_quality; }
    QSpinBox* FrameRate() const { return m_frameRate; }
    QCheckBox* KeyFrames() const { return m_keyFrames; }
    QSpinBox* KeyFrameRate() const { return m_keyFrameRate; }
    QSpinBox* Width() const { return m_width; }
    QSpinBox* Height() const { return m_height; }
    QCheckBox* Sound() const { return m_sound; }
    QComboBox* SoundRate() const { return m_soundRate; }
    QComboBox* SoundChannels() const { return m_soundChannels; }
    QLabel* Preview() const { return m_preview; }

private:
    void UpdateEnabled();

    EX_MovieSettings m_settings;
    QComboBox* m_codec = nullptr;
    QComboBox* m_depth = nullptr;
    QSlider* m_quality = nullptr;
    QSpinBox* m_frameRate = nullptr;
    QCheckBox* m_keyFrames = nullptr;
    QSpinBox* m_keyFrameRate = nullptr;
    QSpinBox* m_width = nullptr;
    QSpinBox* m_height = nullptr;
    QCheckBox* m_sound = nullptr;
    QComboBox* m_soundRate = nullptr;
    QComboBox* m_soundChannels = nullptr;
    QLabel* m_preview = nullptr;
};
