#pragma once
// A colour swatch; clicking it lets the user pick another colour with the
// standard colour dialog.
#include <QColor>
#include <QToolButton>
#include <functional>

class UI_ColorLabel : public QToolButton
{
    Q_OBJECT
public:
    UI_ColorLabel(QWidget* parent = nullptr, char const* name = nullptr);

    void SetColor(QColor const& colour);
    QColor GetColor() const;

    // Where the new colour comes from; the standard colour dialog unless a
    // test puts its own chooser in.
    using Chooser = std::function<QColor(QColor const& current, QWidget* parent)>;
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }

signals:
    void ColorChanged(QColor colour);

public slots:
    void ChangeColor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Chooser m_chooser;
};
