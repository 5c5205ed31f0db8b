#pragma once
// The small modal dialog asked before an import: an opacity for movie frames, whether Illustrator and
// Photoshop layers stay separate layers, and whether images are scaled. It shows only the groups its caller
// enables and remembers the choices in the preferences ("Import": "checkedItems", "alphaScale").

#include "UI_DialogController.h"
#include "UT_ImportOptionDlg.h"

class QCheckBox;
class QLineEdit;
class QWidget;

class MMX_ImportOptionDlg : public UI_DialogController, public UT_ImportOptionDlg
{
    Q_OBJECT
public:
    MMX_ImportOptionDlg(int mask, QWidget* parent);
    ~MMX_ImportOptionDlg() override;

    bool ExecOverriden() override;
    void SetEnabled(int mask) override;
    int GetEnabled() override { return m_enabled; }
    int GetChecked() override { return m_checked; }
    float GetAlphaScale() override;
    bool GetIllustratorLayerPreserve() override;
    bool GetPsdLayerPreserve() override;
    bool GetIfImageScaled() override;
    float GetImageScaleFactor() override { return 1.0f; }

    // The controls, for the tests that act on them as a user.
    QCheckBox* GetAlphaCheckBox() const { return m_alphaCheck; }
    QLineEdit* GetAlphaLineEdit() const { return m_alphaEdit; }
    QCheckBox* GetCheckBox(int bit) const;

public slots:
    void Accept() override;
    void setAlphaEnabled(bool on);
    void setIllustrLayersEnabled(bool on);
    void setPsdLayersEnabled(bool on);
    void setScaleImageToPrgResEnabled(bool on);

private:
    void Remembered(QCheckBox* box, int bit, bool on);

    int m_enabled = 0;
    int m_checked = 8;
    QCheckBox* m_alphaCheck = nullptr;
    QLineEdit* m_alphaEdit = nullptr;
    QCheckBox* m_illustratorCheck = nullptr;
    QCheckBox* m_psdCheck = nullptr;
    QCheckBox* m_scaleCheck = nullptr;
};
