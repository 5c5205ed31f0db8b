#pragma once
// The colour and effect panels' own widget classes, for the form loader to make where a form names them, and
// the three colour widgets of the XML widget builder.

// Registers the form classes with the form loader. The program's set-up calls it once at start-up, before any
// panel's form is loaded; calling it again changes nothing.
void ColorGUIRegisterWidgets();

// Registers the three colour widgets with the XML widget builder: "colorSampling", "colorPreview" and
// "favoriteColor", in that order. The application's start-up calls it after the built-in builders.
void ColorGUIRegisterBuilders();
