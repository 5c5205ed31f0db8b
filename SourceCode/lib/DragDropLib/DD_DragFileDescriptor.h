#pragma once
// Descriptors of a dragged file instead of dragged levels: the kinds of file the program knows (image,
// movie, sound, template, template catalog), and the files dropped from outside the program.

#include "DD_DragObjectDescriptor.h"

#include <functional>
#include <list>

// The import service's answer whether an extension names a movie format it reads. The caller that has the
// import service passes it in; without one only "swf" counts as a movie.
class DD_MovieFormatQuery
{
public:
    virtual ~DD_MovieFormatQuery();
    virtual bool IsMovieFormatSupported(UT_String const& extension) const = 0;
};

class DD_DragFileDescriptor : public DD_DescriptorKind<DD_DragFileDescriptor, DD_DragObjectDescriptor>
{
public:
    static DD_DragObjectType const* const s_pObjectType;

    DD_DragFileDescriptor() = default;
    ~DD_DragFileDescriptor() override;
    virtual std::string GetDragCompareInfo() const;

    // A new descriptor of the kind of files with this extension (without the dot), or null when the program
    // knows no such kind. The caller owns the result.
    static DD_DragFileDescriptor* CreateFileDescriptor(UT_String const& extension,
                                                       DD_MovieFormatQuery const* movies = nullptr);
};

#define DD_FILE_DESCRIPTOR_KIND(Name)                                                                        \
    class Name : public DD_DescriptorKind<Name, DD_DragFileDescriptor>                                       \
    {                                                                                                        \
    public:                                                                                                  \
        static DD_DragObjectType const* const s_pObjectType;                                                 \
        Name() = default;                                                                                    \
        ~Name() override;                                                                                    \
        std::string GetDragCompareInfo() const override;                                                     \
    }

DD_FILE_DESCRIPTOR_KIND(DD_DragImageFileDescriptor);
DD_FILE_DESCRIPTOR_KIND(DD_DragMovieFileDescriptor);
DD_FILE_DESCRIPTOR_KIND(DD_DragSoundFileDescriptor);
DD_FILE_DESCRIPTOR_KIND(DD_DragTemplateFileDescriptor);
DD_FILE_DESCRIPTOR_KIND(DD_DragCatalogFileDescriptor);

#undef DD_FILE_DESCRIPTOR_KIND

// Turns one line of a "text/uri-list" payload into a local path. Only file URLs are taken: any other line
// becomes the empty text, which no descriptor keeps.
class DD_CleanExtFilePath
{
public:
    void operator()(UT_String& path) const;
};

// Files dropped from outside the program, kept only when the bitmap library reads their format. The paths
// never travel in a stream: the descriptor is built in the process that receives the files.
class DD_DragExternalFileDescriptor
    : public DD_DescriptorKind<DD_DragExternalFileDescriptor, DD_DragObjectDescriptor>
{
public:
    static DD_DragObjectType const* const s_pObjectType;

    DD_DragExternalFileDescriptor() = default;
    // clean: the paths are lines of a "text/uri-list" payload; otherwise local paths already.
    DD_DragExternalFileDescriptor(std::list<UT_String> paths, bool clean);
    ~DD_DragExternalFileDescriptor() override;

    virtual std::string GetDragCompareInfo() const;
    std::list<UT_String> const& GetFilePaths() const { return m_paths; }

    // Files the program reads beside the bitmap library's formats: layered and drawing documents, whose
    // readers stand above this library. Given the extension; the import services install it by an explicit call at
    // start-up.
    using ExtensionTest = std::function<bool(UT_String const& extension)>;
    static void SetLayeredFileTest(ExtensionTest test);

private:
    std::list<UT_String> m_paths;
};
