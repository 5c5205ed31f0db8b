#include "TextTestSupport.h"

#include "FontManager.h"

#include <QFontDatabase>
#include <QStringList>

namespace texttest
{

char const* TestFontPath()
{
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

int TestFontIndex()
{
    static int index = -2;
    if (index != -2)
        return index;
    index = -1;
    if (!Application())
        return index;
    int const id = QFontDatabase::addApplicationFont(QString::fromUtf8(TestFontPath()));
    if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(QStringLiteral("DejaVu Sans")))
        return index;
    UT_String const name("DejaVu Sans");
    FontManager::FontList const* fonts = nullptr;
    if (FontManager::getAvailableFonts(fonts) != FontManager::kNoError)
        return index;
    for (std::size_t i = 0; i < fonts->size(); ++i)
        if ((*fonts)[i].first == name)
            return index = int(i);
    // The list was read before the file was added: the family still opens by name.
    return index = int(FontManager::addFont(name, 15));
}

} // namespace texttest
