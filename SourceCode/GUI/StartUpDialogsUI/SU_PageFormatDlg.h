#pragma once
// The new-project form of projects made of printed pages: a paper format and an orientation instead of a
// frame rate and a camera size. The choice is kept in the preferences (the printer export reads it too), so
// the form holds nothing of its own: Create writes the two preferences and the parameters are read from them.
#include "SU_NewProjectWidget.h"

class QButtonGroup;
class QComboBox;

class SU_PageFormatDlg : public SU_NewProjectWidgetInterface
{
    Q_OBJECT
public:
    explicit SU_PageFormatDlg(QWidget* parent);
    ~SU_PageFormatDlg() override;

    // The first flag tells whether the form's own Create button is in use, the second its own Cancel button.
    void FinishCreate(bool withCreate, bool withCancel) override;
    void InitializeContents() override;
    // "Untitled", 1 frame per second and the camera size of the stored page format and orientation.
    void GetNewProjectParams(UT_String& name, int& frameRate, int& width, int& height) const override;

    // Lets the form loader make this class where a form names it.
    static void RegisterWithFormLoader();

public slots:
    void OnCreateClicked(bool checked);
    void OnCancelClicked(bool checked);

private:
    QButtonGroup* m_orientation = nullptr;
    QComboBox* m_format = nullptr;
    bool m_useCreateButton = false;
};
