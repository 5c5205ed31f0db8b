#pragma once
// What the function-curve editor's widgets share: the tool values of its tool bar, the function kinds it can
// show beyond those of the peg transform, the curve kinds of a segment and the help-text lookup.
#include "SP_PegTransform.h"

#include <QString>

class QWidget;

class SUI_FECommon
{
public:
    enum enFEDTools_t : int
    {
        eSelect = 0,
        eZoom = 1,
        eGrabber = 2,
        eGrid = 3,
        eFit = 4,
        eAdd = 5,
        eDelete = 6,
        eLockInTime = 7
    };
};

// The kinds the peg transform does not name; the editor shows all twelve.
inline constexpr enSPFunctionType SPFunctionNone = static_cast<enSPFunctionType>(0);
inline constexpr enSPFunctionType SPFunctionFOV = static_cast<enSPFunctionType>(6);
inline constexpr enSPFunctionType SPFunctionPositionX = static_cast<enSPFunctionType>(9);
inline constexpr enSPFunctionType SPFunctionPositionY = static_cast<enSPFunctionType>(10);
inline constexpr enSPFunctionType SPFunctionLength = static_cast<enSPFunctionType>(11);

namespace FunctionEditor
{
// The "What's This" text of that id from the help-string table the GUI configuration names.
QString HelpText(char const* id);
// The window colour of the widget's palette (current group) as an RGB value, for the fade-white icons.
unsigned int WindowColour(QWidget const* widget);
unsigned int ButtonColour();
} // namespace FunctionEditor
