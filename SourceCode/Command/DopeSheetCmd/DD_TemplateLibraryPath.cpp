#include "DD_TemplateLibraryPath.h"

#include "DD_DragPayloadObjects.h"
#include "PL_FileSpec.h"
#include "TB_CatalogRootNode.h"
#include "TB_NodeRegistry.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"

#include <QDir>
#include <QFileInfo>

namespace
{
bool IsInside(QString const& file, TB_CatalogRootNode const* root)
{
    PL_FileSpec folder;
    if (!root || !root->GetTemplateFolder(folder))
        return false;
    QString const canonicalFolder = QFileInfo(folder.GetFilePath().ToQString()).canonicalFilePath();
    if (canonicalFolder.isEmpty())
        return false;
    return file.startsWith(QDir(canonicalFolder).absolutePath() + QLatin1Char('/'));
}
} // namespace

bool DD_TemplateLibraryPath::IsInsideKnownLibrary(UT_String const& path)
{
    if (path.empty())
        return false;
    QFileInfo const info(path.ToQString());
    if (!info.isFile())
        return false;
    QString const file = info.canonicalFilePath();
    if (file.isEmpty())
        return false;
    TB_TemplateMgr const* const manager = TB_TemplateMgr::GetInstance();
    for (TB_CatalogRootNode const* root : manager->GetRootNodes())
        if (IsInside(file, root))
            return true;
    for (TB_CatalogRootNode const* root : manager->GetHiddenRootNodes())
        if (IsInside(file, root))
            return true;
    return false;
}

void DD_TemplateLibraryPath::ExtractTemplateBitmaps(DD_DragBmpList const* bitmaps)
{
    if (!bitmaps)
        return;
    if (!bitmaps->m_templateFile.empty() && IsInsideKnownLibrary(bitmaps->m_templateFile))
    {
        TB_ZorvaneTemplate::ExtractBitmapsFromTemplate(PL_FileSpec(bitmaps->m_templateFile));
        return;
    }
    if (bitmaps->GetBitmapPathList().empty())
        return;
    auto* node = dynamic_cast<TB_ZorvaneTemplate*>(
        TB_NodeRegistry::GetCurrent()->FindTemplateNode(bitmaps->m_templateId));
    if (node)
        node->ExtractBitmapsFromTemplate();
}
