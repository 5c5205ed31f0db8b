#pragma once
// The panels' own widget classes, for the form loader to make where a form names them.

// Registers them with the form loader. The program's set-up calls it once at start-up, before any panel's
// form is loaded; calling it again changes nothing.
void PropertyPanelsRegisterWidgets();
