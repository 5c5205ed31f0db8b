#pragma once
// A progress window with a picture, a bold main text and a detail text that follows the steps any code
// reports to the global progress logger while it exists.
#include "UT_Progress.h"
#include "UT_ProgressLogger.h"

#include <QDialog>
#include <QObject>

class QLabel;
class QPushButton;

// Turns logged steps into signals for the window; installed as the global logger.
class GUT_ProgressLoggerImpl : public QObject, public UT_ProgressLogger
{
    Q_OBJECT
public:
    void ProcessLogStep(eStepType type, UT_String const& text) override;
    bool ProcessIsCanceled() override { return m_cancelled; }
    void ProcessUpdate() override;

signals:
    void NewStep(UT_ProgressLogger::eStepType type, QString text);
    void Update();

public slots:
    void UserCancel() { m_cancelled = true; }

private:
    bool m_cancelled = false;
};

class GUT_AdvancedProgressWidget : public QDialog
{
    Q_OBJECT
public:
    GUT_AdvancedProgressWidget();

    void FinishCreate();
    void setMainText(QString const& text);
    void setDetailText(QString const& text);
    void setPicture(QPixmap const& picture);
    void setShowCancelBtn(bool show);

    QLabel* MainLabel() const { return m_main; }
    QLabel* DetailLabel() const { return m_detail; }
    QPushButton* CancelButton() const { return m_cancel; }

signals:
    void UserCancel();

public slots:
    void OnCancelClick(bool checked);

private:
    QLabel* m_picture = nullptr;
    QLabel* m_main = nullptr;
    QLabel* m_detail = nullptr;
    QPushButton* m_cancel = nullptr;
};

class GUT_AdvancedProgress : public QObject, public UT_Progress
{
    Q_OBJECT
public:
    explicit GUT_AdvancedProgress(QObject* parent = nullptr);
    // Shows the final text for a moment, then removes the window and the global logger.
    ~GUT_AdvancedProgress() override;

    void Init(QPixmap const& picture, UT_String const& caption, UT_String const& mainText,
              UT_String const& finalText, bool allowCancel);
    void Show(QPixmap const& picture, UT_String const& caption, UT_String const& mainText,
              UT_String const& finalText, bool allowCancel);
    void SetCancelMessage(UT_String const& title, UT_String const& detail);

    GUT_AdvancedProgressWidget* Window() const { return m_window; }
    // Test seam: how long the final text stays (half a second unless set); tests that run hundreds of saves
    // set it to 0.
    static void SetFinalPauseForTesting(unsigned long milliseconds);

    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 0; }
    void NextStep() override;
    bool Cancelled() const override;
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override;
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override;
    void Hide() override;

public slots:
    void OnNextStep(UT_ProgressLogger::eStepType type, QString text);
    void Update();
    void UserCancel();

private:
    UT_String m_finalText;
    GUT_AdvancedProgressWidget* m_window = nullptr;
    bool m_cancelShown = false;
    UT_String m_cancelTitle;
    UT_String m_cancelDetail;
};
