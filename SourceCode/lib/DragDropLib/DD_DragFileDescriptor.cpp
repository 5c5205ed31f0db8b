#include "DD_DragFileDescriptor.h"

#include "BM_System.h"
#include "CPersistentType.h"
#include "PL_FileSpec.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <QUrl>

#define DD_FILE_KIND_DEFINITIONS(Name, id, registered, code)                                                 \
    namespace                                                                                                \
    {                                                                                                        \
    DD_DragObjectType const s_type##Name(#Name, 0);                                                          \
    }                                                                                                        \
    template <> unsigned short const CPersistentType<Name>::s_id = id;                                       \
    static CPersistentType<Name> s_registration##Name(registered);                                           \
    DD_DragObjectType const* const Name::s_pObjectType = &s_type##Name;                                      \
    Name::~Name() = default;                                                                                 \
    std::string Name::GetDragCompareInfo() const                                                             \
    {                                                                                                        \
        return code;                                                                                         \
    }

// A bare file descriptor shares the media link level's code; an image file the bitmap level's and a sound
// file the sound level's, so that they fit those columns; a movie has a code of its own.
DD_FILE_KIND_DEFINITIONS(DD_DragFileDescriptor, 69, "DragFileDescriptor", "MML")
DD_FILE_KIND_DEFINITIONS(DD_DragImageFileDescriptor, 59, "DragImageFileDescriptor", "BMP")
DD_FILE_KIND_DEFINITIONS(DD_DragMovieFileDescriptor, 60, "DragMovieFileDescriptor", "MOV")
DD_FILE_KIND_DEFINITIONS(DD_DragSoundFileDescriptor, 58, "DragSoundFileDescriptor", "SND")
DD_FILE_KIND_DEFINITIONS(DD_DragTemplateFileDescriptor, 57, "DragTemplateFileDescriptor", "ZVT")
DD_FILE_KIND_DEFINITIONS(DD_DragCatalogFileDescriptor, 74, "DD_DragCatalogFileDescriptor", "CAT")
DD_FILE_KIND_DEFINITIONS(DD_DragExternalFileDescriptor, 76, "DD_DragExternalFileDescriptor", "EFL")

#undef DD_FILE_KIND_DEFINITIONS

DD_MovieFormatQuery::~DD_MovieFormatQuery() = default;

namespace
{

bool SameTextIgnoringCase(UT_String const& a, UT_String const& b)
{
    return a.compare_nocase(b) == 0;
}

} // namespace

DD_DragFileDescriptor* DD_DragFileDescriptor::CreateFileDescriptor(UT_String const& extension,
                                                                   DD_MovieFormatQuery const* movies)
{
    UT_String const templateExtension = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TemplateExtension);
    if (!extension.empty() && SameTextIgnoringCase(extension, templateExtension))
        return new DD_DragTemplateFileDescriptor;
    if (BM_System::GetInstance()->IsFormatSupported(extension))
        return new DD_DragImageFileDescriptor;
    if (SameTextIgnoringCase(extension, UT_String("swf")) ||
        (movies && movies->IsMovieFormatSupported(extension)))
        return new DD_DragMovieFileDescriptor;
    if (SE_SoundPlayerManagerAbstract::m_impl &&
        SE_SoundPlayerManagerAbstract::m_impl->IsFormatSupported(extension))
        return new DD_DragSoundFileDescriptor;
    return nullptr;
}

void DD_CleanExtFilePath::operator()(UT_String& path) const
{
    QString line = path.ToQString();
    // Strip the line break only: a sender that ends its last line without one keeps every letter.
    while (!line.isEmpty() && (line.endsWith(QLatin1Char('\r')) || line.endsWith(QLatin1Char('\n'))))
        line.chop(1);
    QUrl const url(line.trimmed(), QUrl::TolerantMode);
    // Any other scheme would hand a remote or special resource to code that opens local files.
    path = url.isValid() && url.isLocalFile() ? UT_String(url.toLocalFile()) : UT_String();
}

namespace
{
DD_DragExternalFileDescriptor::ExtensionTest& LayeredFileTest()
{
    static DD_DragExternalFileDescriptor::ExtensionTest test;
    return test;
}
} // namespace

void DD_DragExternalFileDescriptor::SetLayeredFileTest(ExtensionTest test)
{
    LayeredFileTest() = std::move(test);
}

DD_DragExternalFileDescriptor::DD_DragExternalFileDescriptor(std::list<UT_String> paths, bool clean)
{
    if (clean)
        for (UT_String& path : paths)
            DD_CleanExtFilePath()(path);
    BM_System* const bitmaps = BM_System::GetInstance();
    ExtensionTest const& layered = LayeredFileTest();
    for (UT_String const& path : paths)
    {
        if (path.empty())
            continue;
        PL_FileSpec const file(path);
        if (bitmaps->IsFormatSupported(file) || (layered && layered(file.GetExtension())))
            m_paths.push_back(path);
    }
}
