#pragma once
// The window system of the window handles and the tools, on QtWidgets.
#include "PL_WindowSystemInterface.h"

class PL_WidgetWindowSystem : public PL_WindowSystemInterface
{
public:
    // Makes the one window system of the run, on the first call, and makes it the interface's instance; the
    // program's set-up calls it at start-up.
    static void Install();

    QRect GetRect(QWidget& widget) const override;
    void Invalidate(QWidget& widget) override;
    QPoint GetMouseLocation(QWidget& widget) const override;
    bool IsModalDialogOpen() const override;
    void Beep() override;
};
