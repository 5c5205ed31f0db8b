#pragma once
// The stored classes that carry the data of a drag, a cell-clipboard copy or a template: dragged levels with
// their properties and exposure sequences, each sequence with its frames, each frame with its stored drawing;
// the opaque sub-stream the scene model writes into; start offsets; dragged library files; composite lists;
// and the bitmap files that travel with a payload.

#include "AS_DopeSheetId.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DC_DrawingSelection.h"
#include "DD_OwnedList.h"
#include "UT_Id.h"
#include "UT_String.h"

#include <map>
#include <memory>

// The start offset of a dragged sequence.
class DD_DragOffset : public CPersistentObjBase
{
public:
    // The offset of a payload built for an undoable command, which carries none.
    static constexpr int kUndoCommandOffset = -1000000;

    DD_DragOffset() = default;
    explicit DD_DragOffset(int offset) : m_startOffset(offset) {}
    ~DD_DragOffset() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    int GetStartOffset() const { return m_startOffset; }
    void SetStartOffset(int offset) { m_startOffset = offset; }

private:
    int m_startOffset = 0;
};

// An opaque sub-stream in which the scene model writes a level's properties or a drawing; what is read from
// it later is read under the version it was written in.
class DD_DragDataStore : public DC_DrawingPayload
{
public:
    DD_DragDataStore();
    // Takes the bytes (the array is freed).
    DD_DragDataStore(unsigned char* bytes, unsigned int length);
    ~DD_DragDataStore() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    CPersistentStore& GetStore() { return *m_store; }
    unsigned int GetStoreSize() const { return m_file->GetLength(); }
    unsigned char const* GetBuffer() const { return m_file->GetBuffer(); }
    // A new array of the inner stream's bytes (rewinds the inner store); the caller frees it with delete[].
    unsigned char* CloneStoreBuffer();
    // Takes the object.
    void SetOffset(CPersistentObjBase* offset);
    CPersistentObjBase* GetOffset() const { return m_offset.get(); }
    bool HasOffset() const { return m_offset != nullptr; }

private:
    std::unique_ptr<DB_MemFile> m_file;
    std::unique_ptr<CPersistentStore> m_store;
    std::unique_ptr<CPersistentObjBase> m_offset;
};

// One dragged frame: the stored drawing (optional), its name, the cell annotation and the drawing's ids.
class DD_DragFrame : public CPersistentObjBase
{
public:
    DD_DragFrame() = default;
    DD_DragFrame(CPersistentObjBase* data, bool owned, UT_String const& label, UT_Id const& drawingId,
                 UT_Id const& templateId, UT_Id const& templateVersionId, UT_String const& annotation);
    ~DD_DragFrame() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    CPersistentObjBase* GetDataFrame() const { return m_data; }
    UT_String const& GetLabel() const { return m_label; }
    UT_String const& GetAnnotation() const { return m_annotation; }
    UT_Id const& GetDrawingId() const { return m_drawingId; }
    UT_Id const& GetTemplateId() const { return m_templateId; }
    UT_Id const& GetTemplateVersionId() const { return m_templateVersionId; }

private:
    CPersistentObjBase* m_data = nullptr;
    bool m_owned = false;
    UT_String m_label;
    UT_String m_annotation;
    UT_Id m_drawingId = UT_Id(0);
    UT_Id m_templateId = UT_Id(0);
    UT_Id m_templateVersionId = UT_Id(0);
};

// One exposure sequence of a dragged level.
class DD_DragSequence : public CPersistentObjBase
{
public:
    DD_DragSequence() = default;
    ~DD_DragSequence() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    virtual void AddFrame(CPersistentObjBase* frame, bool owned);
    virtual int CountFrames() const;
    virtual CPersistentObjBase* GetFrame(unsigned int index) const;
    virtual CPersistentObjBase* ChangeFrameOwnership(unsigned int index, bool owned);

    // Takes the object.
    void SetOffset(CPersistentObjBase* offset) { m_offset.reset(offset); }
    CPersistentObjBase* GetOffset() const { return m_offset.get(); }

private:
    DD_OwnedList<CPersistentObjBase> m_frames;
    std::unique_ptr<CPersistentObjBase> m_offset;
};

// One dragged level: its properties and its sequences, in the order of its descriptor's runs.
class DD_DragLevel : public CPersistentObjBase
{
public:
    DD_DragLevel() = default;
    ~DD_DragLevel() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    CPersistentObjBase* GetProperties() const { return m_properties; }
    void SetProperties(CPersistentObjBase* properties, bool owned);
    int CountSequences() const { return m_sequences.Count(); }
    CPersistentObjBase* GetSequence(unsigned int index) const { return m_sequences.Get(index); }
    // The start frame is not kept.
    void AddSequence(long start, CPersistentObjBase* sequence, bool owned);

private:
    CPersistentObjBase* m_properties = nullptr;
    bool m_ownsProperties = false;
    DD_OwnedList<CPersistentObjBase> m_sequences;
};

// The data object of a level payload.
class DD_DragLevelList : public CPersistentObjBase
{
public:
    DD_DragLevelList() = default;
    DD_DragLevelList(UT_String const& name, AS_DopeSheetId const& sceneId) : m_name(name), m_sceneId(sceneId)
    {
    }
    ~DD_DragLevelList() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    virtual void AddLevel(DD_DragLevel* level, bool owned);
    virtual int CountLevel() const;
    virtual DD_DragLevel* GetLevel(unsigned int index) const;
    virtual DD_DragLevel* ChangeOwnership(unsigned int index, bool owned);

    UT_String const& GetName() const { return m_name; }
    AS_DopeSheetId const& GetSceneId() const { return m_sceneId; }

private:
    DD_OwnedList<DD_DragLevel> m_levels;
    UT_String m_name;
    AS_DopeSheetId m_sceneId;
};

// The data object of a composite payload, index for index parallel to a descriptor list.
class DD_DragObjectDataList : public CPersistentObjBase
{
public:
    DD_DragObjectDataList() = default;
    ~DD_DragObjectDataList() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    virtual void AddData(CPersistentObjBase* data, bool owned);
    virtual int CountData() const;
    virtual CPersistentObjBase* GetData(unsigned int index) const;
    virtual CPersistentObjBase* ChangeOwnership(unsigned int index, bool owned);

private:
    DD_OwnedList<CPersistentObjBase> m_data;
};

// A file of the template library being dragged: the library node's id and name.
class DD_DragFile : public CPersistentObjBase
{
public:
    DD_DragFile() = default;
    DD_DragFile(UT_Id const& guid, UT_String const& name) : m_guid(guid), m_name(name) {}
    ~DD_DragFile() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    UT_Id const& GetGuid() const { return m_guid; }
    UT_String const& GetName() const { return m_name; }

private:
    UT_Id m_guid = UT_Id(0);
    UT_String m_name;
};

// The bitmap files that travel with a payload: the two paths a stored bitmap drawing records for its file,
// and the template file the bitmaps can be extracted from.
class DD_DragBmpList : public CPersistentObjBase
{
public:
    DD_DragBmpList() = default;
    ~DD_DragBmpList() override;
    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    // Sets or replaces the value of the key.
    void AddBmpPath(UT_String const& key, UT_String const& value) { m_paths[key] = value; }
    std::map<UT_String, UT_String> GetBitmapPathList() const { return m_paths; }

    UT_String m_templateFile;
    // Not stored.
    UT_Id m_templateId = UT_Id(-1);

private:
    std::map<UT_String, UT_String> m_paths;
};
