#pragma once
// The fixed Cancel/OK button pair of every dialog form: Cancel on the left, OK
// on the right, each as large as the larger of the two.
#include <QWidget>

class QPushButton;

class UI_OKCancelButtons : public QWidget
{
    Q_OBJECT
public:
    UI_OKCancelButtons(QWidget* parent = nullptr, char const* name = nullptr);

    void SetOKDefault(bool isDefault);
    void setPaletteBackgroundColor(QColor const& colour);
    QPushButton* getOKButton() const { return m_ok; }
    QPushButton* getCancelButton() const { return m_cancel; }
    QSize sizeHint() const override { return m_sizeHint; }

signals:
    void clickedOK();
    void clickedCancel();

public slots:
    void EnableBtnOK(bool enable);
    void EnableBtnCancel(bool enable);

private:
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QSize m_sizeHint{-1, -1};
};
