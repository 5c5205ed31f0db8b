// Seeds of the template file and template catalog readers, from the program's own writers.

#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "FuzzSupport.h"
#include "PL_FileSpec.h"
#include "Seeds.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"

#include <QFile>

#include <string>

namespace
{

// A template file image written by the program's own writer under the store version.
QByteArray TemplateBytes(char const* versionString, int storeVersion, DD_DragBmpList const* bmpList = nullptr)
{
    DD_DragLevelDescriptorList descriptors;
    DD_DragLevelList levels;
    DB_MemFile memory;
    CPersistentStore store(&memory, false);
    store.SetFileVersion(storeVersion);
    TB_ZorvaneTemplateWriter const writer(store, TB_Version::kSignature(), UT_String("(c) Me"),
                                          UT_String("Artist"), versionString, &descriptors, &levels, bmpList);
    return QByteArray(reinterpret_cast<char const*>(memory.GetBuffer()),
                      static_cast<int>(memory.GetLength()));
}

// The catalog the program stores for the root, read back from a scratch file.
QByteArray CatalogBytes(TB_CatalogRootNode* root, char const* name)
{
    std::string const path = fuzz_support::PrivateFolder() + "/" + name;
    CDatabaseManager::StoreTemplateRoot(PL_FileSpec(UT_String(path.c_str())), root);
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

void fuzz_seeds::Templates()
{
    DD_DragBmpList bmpList;
    bmpList.AddBmpPath(UT_String("/p/a.png"), UT_String("a.png"));
    QByteArray withList = TemplateBytes("v6.0", 68, &bmpList);
    DB_MemFile tail;
    CPersistentStore appended(&tail, false);
    appended << 1u << UT_String("a.png") << 3u;
    appended.StoreBuffer(reinterpret_cast<unsigned char const*>("abc"), 3);
    withList.append(reinterpret_cast<char const*>(tail.GetBuffer()), static_cast<int>(tail.GetLength()));
    Write("TemplateFile", "v6-bitmaps", withList);
    Write("TemplateFile", "v6", TemplateBytes("v6.0", 68));
    Write("TemplateFile", "v4", TemplateBytes("v4.0", 57));

    TB_CatalogRootNode root(UT_String("Global"));
    auto* catalog = new TB_CatalogNode(&root, UT_String("Characters"), false);
    root.AddChild(catalog);
    auto* image = new TB_ImageFileNode(catalog, UT_String("Tree.png"), false);
    image->SetSavePath(UT_String("Tree.png"));
    catalog->AddChild(image);
    auto* zvt = new TB_ZorvaneTemplate(catalog, UT_String("Walk.zvt"), UT_String(), UT_String(),
                                       std::string(), TB_TemplateNode::Bytes());
    zvt->SetSavePath(UT_String("Walk.zvt"));
    zvt->SetThumbnailSavePath(UT_String("Walk.png"));
    catalog->AddChild(zvt);
    Write("TemplateCatalog", "library", CatalogBytes(&root, "library.catalog"));
    TB_CatalogRootNode empty(UT_String("Local"));
    Write("TemplateCatalog", "empty", CatalogBytes(&empty, "empty.catalog"));
}
