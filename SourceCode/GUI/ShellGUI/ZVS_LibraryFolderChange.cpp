#include "ZVS_LibraryFolderChange.h"

#include "PL_FileSpec.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"

#include <QDir>

namespace
{
bool SameFolder(PL_FileSpec const& a, PL_FileSpec const& b)
{
    return QDir::cleanPath(a.GetFilePath().ToQString()) == QDir::cleanPath(b.GetFilePath().ToQString());
}
} // namespace

void ZVS_LibraryFolderChanged(PL_FileSpec const& previous, PL_FileSpec const& current)
{
    if (SameFolder(previous, current))
        return;
    TB_TemplateMgr* libraries = TB_TemplateMgr::GetInstance();
    for (TB_TemplateMgr::Roots const* roots : {&libraries->GetRootNodes(), &libraries->GetHiddenRootNodes()})
        for (TB_CatalogRootNode* root : *roots)
        {
            PL_FileSpec folder;
            if (!root || !root->IsGlobal() || !root->GetTemplateFolder(folder))
                continue;
            if (folder.Up() == 0 && SameFolder(folder, previous))
                root->SetMovedDefault(true);
        }
}
