#pragma once
// The modal dialog that asks Feather Edges for its band width and number of bands, both 1 to 100. More than
// 30 bands is slow, so accepting such a count asks first.

#include "UI_DialogController.h"

class QSpinBox;
class QWidget;

class DT_SoftenEdgeDlg : public UI_DialogController
{
    Q_OBJECT
public:
    explicit DT_SoftenEdgeDlg(QWidget* parent);
    ~DT_SoftenEdgeDlg() override;

    // Selects the text as well, so that typing replaces the width.
    void SetWidth(int value);
    void SetNum(int value);
    int GetWidth() const;
    int GetNum() const;

    QSpinBox* GetWidthEdit() const { return m_widthEdit; }
    QSpinBox* GetNumEdit() const { return m_numEdit; }

public slots:
    void Accept() override;

private:
    QSpinBox* m_widthEdit = nullptr;
    QSpinBox* m_numEdit = nullptr;
};
