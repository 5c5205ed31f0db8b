#pragma once
// The selection inside one drawing (the painted-zone selection) and the manager's selection object that
// wraps it with a backup in stream form, so that the manager can drop the selection while a drawing changes
// and bring it back afterwards.

#include "AS_DrawingKey.h"
#include "DB_MemFile.h"

#include <memory>
#include <set>
#include <vector>

class CPersistentStore;
class DT_ToolContext;
class GR_Layer;
class GR_TextLayer;

class DT_DrawingSelection
{
public:
    DT_DrawingSelection() = default;
    DT_DrawingSelection(DT_DrawingSelection const&) = default;
    DT_DrawingSelection& operator=(DT_DrawingSelection const&) = default;
    virtual ~DT_DrawingSelection();

    void AddToSelection(GR_Layer* layer);
    void AddToSelection(GR_TextLayer* layer);
    bool IsEmpty() const { return m_layers.empty() && m_textLayers.empty(); }
    void Clear();
    std::vector<GR_Layer*> const& GetLayers() const { return m_layers; }
    std::vector<GR_TextLayer*> const& GetTextLayers() const { return m_textLayers; }

    // The selection record: a version word, the drawing key with the selected layers, the text layers and
    // the page elements. True when something was written.
    virtual bool Store(DT_ToolContext& context, CPersistentStore& store) const;
    virtual bool Restore(DT_ToolContext& context, CPersistentStore& store);

private:
    std::vector<GR_Layer*> m_layers;
    std::vector<GR_TextLayer*> m_textLayers;
};

class DT_Selection
{
public:
    DT_Selection() = default;
    DT_Selection(DT_Selection const&) = delete;
    DT_Selection& operator=(DT_Selection const&) = delete;
    virtual ~DT_Selection();

    DT_DrawingSelection& GetPaintedZoneSelection() { return m_selection; }
    DT_DrawingSelection const& GetPaintedZoneSelection() const { return m_selection; }
    bool Empty() const { return m_selection.IsEmpty(); }
    void Clear() { m_selection.Clear(); }
    virtual bool Store(DT_ToolContext& context, CPersistentStore& store) const;
    virtual bool Restore(DT_ToolContext& context, CPersistentStore& store);
    void Backup(DT_ToolContext& context);
    void Restore(DT_ToolContext& context);
    void FlushBackup() { m_backup.reset(); }
    bool HasBackup() const { return m_backup != nullptr; }

private:
    DT_DrawingSelection m_selection;
    std::unique_ptr<DB_MemFile> m_backup;
};
