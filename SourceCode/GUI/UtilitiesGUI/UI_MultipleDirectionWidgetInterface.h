#pragma once
// The base of panels that lay their children out vertically or horizontally.
#include <QWidget>

class UI_MultipleDirectionWidgetInterface : public QWidget
{
    Q_OBJECT
public:
    enum eLayoutDirection
    {
        eVertical = 0,
        eHorizontal = 1
    };

    explicit UI_MultipleDirectionWidgetInterface(QWidget* parent = nullptr) : QWidget(parent) {}

    void setLayoutDirection(eLayoutDirection direction)
    {
        if (direction == m_direction)
            return;
        m_direction = direction;
        UpdateLayout();
    }
    eLayoutDirection layoutDirection() const { return m_direction; }

    // Rebuilds the layout for the current direction.
    virtual void UpdateLayout() = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        UpdateLayout();
        QWidget::showEvent(event);
    }

private:
    eLayoutDirection m_direction = eVertical;
};
