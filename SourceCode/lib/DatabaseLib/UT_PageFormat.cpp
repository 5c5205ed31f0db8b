#include "UT_PageFormat.h"

#include <QCoreApplication>

namespace
{

struct Paper
{
    int width; // portrait, millimetres
    int height;
    QPageSize::PageSizeId printer;
};

// Indexed by UT_PageFormat::eFormat.
constexpr Paper kPapers[] = {
    {216, 356, QPageSize::Legal}, {216, 279, QPageSize::Letter}, {841, 1189, QPageSize::A0},
    {594, 841, QPageSize::A1},    {420, 594, QPageSize::A2},     {297, 420, QPageSize::A3},
    {210, 297, QPageSize::A4},    {148, 210, QPageSize::A5},     {200, 75, QPageSize::Custom},
};

constexpr int kPaperCount = static_cast<int>(sizeof kPapers / sizeof kPapers[0]);

bool IsKnown(UT_PageFormat::eFormat format)
{
    return format >= 0 && format < kPaperCount;
}

QSize Oriented(int width, int height, UT_PageFormat::eOrientation orientation)
{
    return orientation == UT_PageFormat::eLandscape ? QSize(height, width) : QSize(width, height);
}

} // namespace

UT_PageFormat::UT_PageFormat(eFormat format, eOrientation orientation)
    : m_format(format), m_orientation(orientation), m_size(sizeFor(format, orientation))
{
}

UT_PageFormat::~UT_PageFormat() = default;

void UT_PageFormat::setFormat(eFormat format)
{
    m_format = format;
    m_size = sizeFor(m_format, m_orientation);
}

void UT_PageFormat::setOrientation(eOrientation orientation)
{
    m_orientation = orientation;
    m_size = sizeFor(m_format, m_orientation);
}

QSize UT_PageFormat::sizeFor(eFormat format, eOrientation orientation)
{
    if (!IsKnown(format))
        return QSize(0, 0);
    return Oriented(kPapers[format].width, kPapers[format].height, orientation);
}

QSize UT_PageFormat::sizeForCameraView(eFormat format, eOrientation orientation)
{
    if (!IsKnown(format))
        return QSize(0, 0);
    return format == eA4 ? Oriented(622, 888, orientation) : Oriented(640, 823, orientation);
}

QPageSize::PageSizeId UT_PageFormat::getQTformat() const
{
    return IsKnown(m_format) ? kPapers[m_format].printer : QPageSize::Letter;
}

UT_String UT_PageFormat::getPageFormatText(eFormat format)
{
    switch (format)
    {
    case eA4:
        return UT_String(QCoreApplication::translate("QObject", "A4"));
    case eLetter:
        return UT_String(QCoreApplication::translate("QObject", "Letter"));
    default:
        return UT_String();
    }
}

UT_String UT_PageFormat::getPageFormatText(eFormat format, eOrientation orientation)
{
    UT_String text = getPageFormatText(format);
    text += UT_String(" - ");
    text += orientation == ePortrait ? UT_String(QCoreApplication::translate("QObject", "Portrait"))
                                     : UT_String(QCoreApplication::translate("QObject", "Landscape"));
    return text;
}

std::vector<UT_PageFormat::eFormat> const& UT_PageFormat::getList()
{
    static std::vector<eFormat> const list = {eLetter, eA4};
    return list;
}

UT_String UT_PageFormat::getDefaultPagePath() const
{
    bool const portrait = m_orientation == ePortrait;
    switch (m_format)
    {
    case eLetter:
        return UT_String(portrait ? "Templates/Pages/LetterPortrait.viz"
                                  : "Templates/Pages/LetterLandscape.viz");
    case eA4:
        return UT_String(portrait ? "Templates/Pages/A4Portrait.viz" : "Templates/Pages/A4Landscape.viz");
    default:
        return UT_String();
    }
}
