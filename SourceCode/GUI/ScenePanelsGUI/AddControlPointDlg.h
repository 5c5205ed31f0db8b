#pragma once
// The dialog that asks where a point is added to a motion path: a frame (1 to 10000000, two decimals) and
// whether the point is a plain control point (0) or a key frame (1).
#include "UI_DialogController.h"

class QComboBox;
class QLineEdit;

class AddControlPointDlg : public UI_DialogController
{
    Q_OBJECT
public:
    AddControlPointDlg(QWidget* parent, double frame);

    // The entered frame; the chosen type index.
    double GetFrame() const;
    int GetType() const;
    void SetFrame(double frame);
    QLineEdit* FrameEdit() const { return m_frame; }
    QComboBox* TypeBox() const { return m_type; }

private:
    QLineEdit* m_frame = nullptr;
    QComboBox* m_type = nullptr;
};
