#pragma once
// The plain side panel: a widget built from a form, with a hook run once the form is loaded, a refresh from
// the model, and a lost-focus notification of its line edits that the handler's own focus moves cannot
// re-enter.
#include <QWidget>

class GUT_BasePanelDlg : public QWidget
{
    Q_OBJECT
public:
    GUT_BasePanelDlg(QWidget* parent, char const* name);
    ~GUT_BasePanelDlg() override;

    // Called once after the panel's form is loaded.
    virtual void FinishCreate();
    // Brings the panel up to date with the model.
    virtual void Refresh() = 0;
    // Only the current frame changed.
    virtual void RefreshForFrameChange();
    virtual void OnEditLostFocus();

public slots:
    void OnLineEditLostFocus();

private:
    bool m_inLostFocus = false;
};
