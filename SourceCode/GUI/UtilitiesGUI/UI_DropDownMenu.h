#pragma once
// A pop-up menu that is also a named command target and is filled by a
// drop-down handler when it is about to show.
#include "GUT_DropDownButtonHandler.h"

#include <QMenu>

class UI_DropDownMenu : public QMenu
{
    Q_OBJECT
public:
    UI_DropDownMenu(QWidget* parent, QString const& name);
    ~UI_DropDownMenu() override;

    void SetHandler(GUT_DropDownButtonHandler::eDropDownType kind, GUT_DropDownButtonHandler* handler);

public slots:
    virtual void OnDropDown();
};
