#pragma once
// The settings window of a Flash export: JPEG quality of bitmaps (a slider and its number, kept in step),
// protection against import, the clip only, the palette, compression and a preloader. The exporter knows it
// only through its two interfaces.

#include "EX_FlashSettingsDialogIntrf.h"
#include "UI_DialogController.h"

class QCheckBox;
class QLineEdit;
class QSlider;
class QWidget;

class EX_FlashSettingsDialog : public UI_DialogController, public EX_FlashSettingsDialogIntrf
{
    Q_OBJECT
public:
    explicit EX_FlashSettingsDialog(QWidget* parent);
    ~EX_FlashSettingsDialog() override;

    int Exec() override { return UI_DialogController::Exec(); }
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }

    void SetJpegQuality(int quality) override;
    void SetProtectMovie(bool protect) override;
    void SetExportClip(bool clip) override;
    void SetExportPalette(bool palette) override;
    void SetKompress(bool compress) override;
    void SetIncludePreloader(bool preloader) override;
    int GetJpegQuality() const override;
    bool GetProtectMovie() const override;
    bool GetExportClip() const override;
    bool GetExportPalette() const override;
    bool GetKompress() const override;
    bool GetIncludePreloader() const override;

    // The controls, for the tests that act on them as a user.
    QSlider* GetQualitySlider() const { return m_slJpegQuality; }
    QLineEdit* GetQualityField() const { return m_leJpegQuality; }

private slots:
    void onSLJpegQualitySliderMoved(int value);
    void onLEJpegQualityKillFocus();

private:
    QCheckBox* m_chProtect = nullptr;
    QCheckBox* m_chExportClip = nullptr;
    QCheckBox* m_chExportPalette = nullptr;
    QCheckBox* m_chCompress = nullptr;
    QCheckBox* m_chIncludePreloader = nullptr;
    QSlider* m_slJpegQuality = nullptr;
    QLineEdit* m_leJpegQuality = nullptr;
};
