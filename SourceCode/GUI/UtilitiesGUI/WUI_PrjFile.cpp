#include "WUI_PrjFile.h"

#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_UnzipMgr.h"
#include "UtilitiesGUILogging.h"

#include <QDebug>

#include <stdexcept>

char const* const WUI_PreviewPrjFile::_ktemplateId = "templateFile";
char const* const WUI_PreviewPrjFile::_kthumbnailId = "thumbnailFile";

WUI_PrjFile::~WUI_PrjFile() = default;

bool WUI_PrjFile::IsValid() const
{
    UT_ConfigCore const* const config = UT_Config<UT_ConfigCore>::GetInstance();
    if (!config || m_path.empty() || !config->IsProjectFile(m_path))
        return false;
    PL_FileSpec const file(m_path);
    return file.IsValid() && file.IsFile();
}

UT_String WUI_PrjFile::workingFolder() const
{
    try
    {
        return UT_UnzipMgr::GetInstance()->GetUnzipDir(m_path, false);
    }
    catch (std::exception const& e)
    {
        qCWarning(lcUtilitiesGUI) << "Cannot unpack" << m_path.ToQString() << e.what();
        return UT_String();
    }
}

UT_String WUI_PrjFile::addedFilesFolder() const
{
    UT_String folderPath = workingFolder();
    if (folderPath.empty())
        return UT_String();
    if (folderPath.back() != u'/')
        folderPath.push_back(u'/');
    PL_FileSpec const folder(folderPath + UT_String("AddedFiles"));
    if (!folder.IsFolder() && (folder.EntryExists() || folder.CreateFolder() != 0 || !folder.IsFolder()))
        return UT_String();
    return folder.GetFilePath() + UT_String("/");
}

bool WUI_PrjFile::GetFile(UT_String const& key, UT_String& path) const
{
    auto const found = m_files.find(key);
    if (found == m_files.end())
        return false;
    // The names come with the container: each must stay inside the added-files folder.
    UT_String const& name = found->second;
    if (!name.empty() &&
        (name.front() == u'/' || name == UT_String("..") || name.compare(0, 3, UT_String("../")) == 0 ||
         name.find(UT_String("/../")) != UT_String::npos ||
         (name.size() >= 3 && name.compare(name.size() - 3, 3, UT_String("/..")) == 0)))
        return false;
    path = addedFilesFolder() + name;
    return true;
}

UT_String WUI_PreviewPrjFile::templateFilePath() const
{
    UT_String path;
    if (!GetFile(UT_String(_ktemplateId), path))
        return UT_String();
    return path;
}

UT_String WUI_PreviewPrjFile::thumbnailFilePath() const
{
    UT_String path;
    if (!GetFile(UT_String(_kthumbnailId), path) || path.empty())
        return RM_CoreResource::RM_GetResourcePath(UT_String("icons/TemplateBrowserLib/large_error.png"));
    return path;
}

bool WUI_PreviewPrjFile::IsValid() const
{
    return WUI_PrjFile::IsValid() && !thumbnailFilePath().empty() && !templateFilePath().empty();
}
