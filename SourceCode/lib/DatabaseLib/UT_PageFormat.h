#pragma once
// The paper format and orientation of comic pages.

#include "UT_String.h"

#include <QPageSize>
#include <QSize>

#include <vector>

class UT_PageFormat
{
public:
    // Fixed underlying types: values read from files may be any number and must be safe to hold.
    enum eFormat : int
    {
        eLegal = 0,
        eLetter = 1,
        eA0 = 2,
        eA1 = 3,
        eA2 = 4,
        eA3 = 5,
        eA4 = 6,
        eA5 = 7,
        eCustom = 8
    };

    // For sizes only landscape swaps width and height; for texts and template
    // paths any value but portrait counts as landscape.
    enum eOrientation : int
    {
        ePortrait = 0,
        eLandscape = 1
    };

    UT_PageFormat(eFormat format, eOrientation orientation);
    virtual ~UT_PageFormat();

    eFormat format() const { return m_format; }
    eOrientation orientation() const { return m_orientation; }
    // Width and height in whole millimetres.
    QSize size() const { return m_size; }

    void setFormat(eFormat format);
    void setOrientation(eOrientation orientation);

    // Millimetres; 0 x 0 for an unknown format.
    static QSize sizeFor(eFormat format, eOrientation orientation);
    // The page's size in pixels in the camera view; 0 x 0 for an unknown format.
    static QSize sizeForCameraView(eFormat format, eOrientation orientation);
    // The printer's page size; Letter for an unknown format.
    QPageSize::PageSizeId getQTformat() const;

    // Translated "A4" or "Letter"; empty for the other formats.
    static UT_String getPageFormatText(eFormat format);
    // The format's text, " - " and the translated orientation.
    static UT_String getPageFormatText(eFormat format, eOrientation orientation);
    // The formats offered to the user: Letter, then A4.
    static std::vector<eFormat> const& getList();

    // The default page template, relative to the resource folder; empty for
    // formats without one.
    UT_String getDefaultPagePath() const;

private:
    eFormat m_format;
    eOrientation m_orientation;
    QSize m_size;
};
