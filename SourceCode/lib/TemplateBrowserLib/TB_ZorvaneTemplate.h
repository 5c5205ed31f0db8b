#pragma once
// Template files (".zvt") and the template node of the library.
//
// A template file: the NUL-ended signature, the NUL-ended version string, copyright and artist texts, from
// layout 58 the body's byte length and an optional bitmap list, the body (level descriptors, then levels,
// as typed objects), then copies of the bitmap files the body refers to: a count and, per entry, a file
// name, a byte length and the bytes.

#include "AS_TemplateNodeInterface.h"
#include "CPersistentType.h"
#include "TB_FileNodes.h"
#include "UT_SharedPtr.h"

#include <map>
#include <memory>
#include <string>

class AS_MediaObj;
class CPersistentStore;
class DD_DragBmpList;
class DD_DragLevelDescriptorList;
class DD_DragLevelList;

class TB_Version
{
public:
    static char const* kSignature();
    static char const* kVersionCurrent();
    static char const* kVersion5_0();
    static char const* kVersion4_5_1();
    static char const* kVersion4_5();
    static char const* kVersion4_0();
    static char const* kVersion3_5();
    static char const* kVersion3_0();
    static char const* kVersion2_0();
    static char const* kVersionGM();
    static char const* kVersionMac1_2();
    static char const* kVersionPreview1_1();
    // The stored-layout version of a version string; 0 when the string is not one of ours.
    static int StoreVersionOf(std::string const& versionString);
};

class TB_ZorvaneTemplateReader
{
public:
    enum Section
    {
        eHeader,
        eHeaderAndBody
    };

    // Reads the header and, when asked and the header is valid, the body. A header that is not ours leaves
    // the reader not valid; a damaged header after a valid version throws the stream's DB_Exception.
    TB_ZorvaneTemplateReader(CPersistentStore& store, Section section);
    ~TB_ZorvaneTemplateReader();
    TB_ZorvaneTemplateReader(TB_ZorvaneTemplateReader const&) = delete;
    TB_ZorvaneTemplateReader& operator=(TB_ZorvaneTemplateReader const&) = delete;

    bool IsValid() const { return m_valid; }
    int GetStoreVersion() const { return m_storeVersion; }
    std::string const& GetFileVersion() const { return m_versionString; }
    UT_String const& GetCopyright() const { return m_copyright; }
    UT_String const& GetArtistName() const { return m_artistName; }
    unsigned int GetBodySize() const { return m_bodySize; }
    // With release the reader hands the object over and forgets it.
    DD_DragLevelDescriptorList* GetLevelDescriptorList(bool release);
    DD_DragLevelList* GetLevelList(bool release);
    DD_DragBmpList* GetBmpList(bool release);

private:
    void LoadHeader(CPersistentStore& store);
    void LoadBody(CPersistentStore& store);

    std::string m_signature;
    std::string m_versionString;
    int m_storeVersion = 0;
    UT_String m_copyright;
    UT_String m_artistName;
    unsigned int m_bodySize = 0;
    std::unique_ptr<DD_DragLevelDescriptorList> m_descriptors;
    std::unique_ptr<DD_DragLevelList> m_levels;
    std::unique_ptr<DD_DragBmpList> m_bmpList;
    bool m_valid = false;
};

class TB_ZorvaneTemplateWriter
{
public:
    // Writes a whole template into the store.
    TB_ZorvaneTemplateWriter(CPersistentStore& store, char const* signature, UT_String const& copyright,
                             UT_String const& artistName, char const* versionString,
                             CPersistentObjBase const* levelDescriptors, CPersistentObjBase const* levels,
                             CPersistentObjBase const* bmpList);
    static void SaveHeader(CPersistentStore& store, char const* signature, char const* versionString,
                           UT_String const& copyright, UT_String const& artistName, unsigned int bodySize,
                           CPersistentObjBase const* bmpList);
    static void SaveBody(CPersistentStore& store, CPersistentObjBase const* levelDescriptors,
                         CPersistentObjBase const* levels);
};

// As an AS_TemplateNodeInterface it is the library side of a media object: the scene model loads the media's
// content by dropping the template into the media's private scene.
class TB_ZorvaneTemplate : public TB_TemplateNode, public AS_TemplateNodeInterface
{
public:
    using BitmapPaths = std::map<UT_String, UT_String>;

    TB_ZorvaneTemplate(); // for loading
    TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name, UT_String const& artistName,
                       UT_String const& copyright, std::string const& versionString, Bytes const& contents);
    TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name, PL_FileSpec const& file);
    // A copy of another library template (a dragged library file).
    TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name, TB_ZorvaneTemplate& source);
    // A new template from dragged levels (Drop).
    TB_ZorvaneTemplate(TB_CatalogNode* parent, UT_String const& name, DD_DragObject& drag);
    ~TB_ZorvaneTemplate() override;

    DD_DragFileDescriptor* CreateDragFileDescriptor() const override;
    DD_DragObject* ConvertToDragObject() override;
    // Builds the contents from a drag carrying level descriptors and levels; without both, no contents.
    void Drop(DD_DragObject& drag);
    // The template's levels, descriptors and bitmap list (pointed at this node's file and identifier), each
    // owned by the caller; all null when the contents are not a valid template. version: their layout.
    void GetDragLevelList(std::unique_ptr<DD_DragLevelList>& levels,
                          std::unique_ptr<DD_DragLevelDescriptorList>& descriptors,
                          std::unique_ptr<DD_DragBmpList>& bmpList, int& version);

    void Load(CPersistentStore& store) override;
    // A template whose media object is loaded is written anew from it first: what the media shows now is
    // what the library keeps.
    void Store(CPersistentStore& store) const override;
    UT_String GetArtistName() override;
    UT_String GetCopyright() override;
    TB_Node* DuplicateNode() override;
    // With a loaded media object and no contents, the contents are written anew from the media; otherwise
    // they are read from the node's file.
    void AutoLoadFromFile() override;
    bool LoadTemplateFromDisk(PL_FileSpec const& file) override;
    bool SaveTemplateToDisk(PL_FileSpec const& file) override;

    UT_Id GetId() const override { return TB_Node::GetId(); }
    UT_String GetName() const override { return TB_Node::GetName(); }
    UT_String GetFullDisplayName() const override { return TB_Node::GetFullDisplayName(); }
    bool IsTemplateNode() const override { return true; }
    void FailToLoad() override { TB_TemplateNode::FailToLoad(); }
    // New levels at the top of the scene-planning order, their sequences from frame 0.
    bool DropIntoScene(CDopeSheetObj& scene, AS_SPCompositionOrder& order,
                       CAnimationSetObj* project) const override;

    // The template's media object: the one this node holds (loaded when asked); otherwise, with create, the
    // current project's media manager finds or adds it and the node keeps it (and, once it is loaded, drops
    // its own bytes). Null without create, or without a project.
    AS_MediaObj* GetMediaObj(bool create, bool load);

    std::string GetVersion();
    // The stored-layout version of the contents: 68 for new templates, 0 when unreadable or unknown.
    int GetVersionNumber() const { return m_version; }
    BitmapPaths const& GetBitmapPaths() const { return m_bitmapPaths; }
    void SetBitmapPaths(BitmapPaths const& paths) { m_bitmapPaths = paths; }

    // Reads the header from the contents into the node's fields; false (version 0) when not valid.
    bool ExtractInfo();
    // Writes the contents anew as a current template from the levels of the loaded media object's scene,
    // keeping copyright and artist name; the bitmap paths become those the levels name. The node's version
    // identifier and modified flag stay. False without a loaded media object.
    bool RecreateTemplateStore();
    // An old template (versions 1 to 67) written anew in the current format from its media, when that loads;
    // false otherwise. Without a media object of its own the node loads one for this rewrite only: the open
    // project's media list does not gain it, and the node keeps its new bytes rather than the media.
    bool UpgradeOldTemplate();
    // Writes the contents anew as a current template from the given parts.
    void WriteContents(CPersistentObjBase const* levelDescriptors, CPersistentObjBase const* levels,
                       CPersistentObjBase const* bmpList, UT_String const& copyright,
                       UT_String const& artistName);

    // Appends the bitmap files named by the pairs to the template file. Only images inside the project
    // folder or the private cache folder are copied; others are written as empty entries.
    static bool AppendBitmapsToTemplate(PL_FileSpec const& file, BitmapPaths const& paths);
    // Copies the bitmaps appended to a template file into the private cache folder (never replacing a file).
    static void ExtractBitmapsFromTemplate(PL_FileSpec const& file);
    void ExtractBitmapsFromTemplate();
    // The same from a store positioned at the start of a template; DB_Exception on damaged bytes.
    static void ExtractBitmaps(CPersistentStore& store);

    // The folder whose images may be copied into templates besides the cache folder: the open project's.
    static void SetProjectFolder(PL_FileSpec const& folder);

private:
    // Writes the contents anew from the levels of the loaded media's scene (see RecreateTemplateStore).
    bool RewriteFrom(AS_MediaObj const& media);

    UT_String m_artistName;
    UT_String m_copyright;
    std::string m_versionString;
    int m_version = 0;
    BitmapPaths m_bitmapPaths;
    UT_SharedPtr<AS_MediaObj> m_media;
};

template <> unsigned short const CPersistentType<TB_ZorvaneTemplate>::s_id;
