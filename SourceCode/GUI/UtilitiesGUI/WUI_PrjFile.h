#pragma once
// Records of a sibling product's project container: where the container lies, where its content is unpacked,
// and which named extra files (colours, template, thumbnail) it carries in its "AddedFiles/" folder. Values:
// copied freely, owning nothing but their strings.

#include "UT_String.h"

#include <map>

class WUI_PrjFile
{
public:
    using NamedFiles = std::map<UT_String, UT_String>;

    WUI_PrjFile() = default;
    WUI_PrjFile(UT_String const& path, NamedFiles const& files) : m_path(path), m_files(files) {}
    WUI_PrjFile(WUI_PrjFile const& other) = default;
    WUI_PrjFile& operator=(WUI_PrjFile const& other) = default;
    virtual ~WUI_PrjFile();

    // A project file of this program that exists.
    virtual bool IsValid() const;

    UT_String const& path() const { return m_path; }
    NamedFiles const& namedFiles() const { return m_files; }
    void setPath(UT_String const& path) { m_path = path; }
    void setNamedFiles(NamedFiles const& files) { m_files = files; }

    // The folder holding the unpacked container, reused while the container is unchanged; empty when
    // unpacking fails.
    UT_String workingFolder() const;
    // The working folder's "AddedFiles/" (created when missing), ending in "/"; empty on failure.
    UT_String addedFilesFolder() const;
    // False for an unknown key (path unchanged); otherwise the file's path in the added-files folder.
    bool GetFile(UT_String const& key, UT_String& path) const;

private:
    UT_String m_path;
    NamedFiles m_files;
};

class WUI_PreviewPrjFile : public WUI_PrjFile
{
public:
    static char const* const _ktemplateId;
    static char const* const _kthumbnailId;

    using WUI_PrjFile::WUI_PrjFile;
    WUI_PreviewPrjFile(WUI_PreviewPrjFile const& other) = default;
    WUI_PreviewPrjFile& operator=(WUI_PreviewPrjFile const& other) = default;

    bool IsValid() const override;
    // Empty when the container names no template file.
    UT_String templateFilePath() const;
    // The picture that marks a missing thumbnail when the container names none.
    UT_String thumbnailFilePath() const;
};
