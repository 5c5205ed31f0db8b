#include "DT_Selection.h"

#include "CPersistentStore.h"
#include "DT_ToolContext.h"

#include <algorithm>

DT_DrawingSelection::~DT_DrawingSelection() = default;

void DT_DrawingSelection::AddToSelection(GR_Layer* layer)
{
    if (layer && std::find(m_layers.begin(), m_layers.end(), layer) == m_layers.end())
        m_layers.push_back(layer);
}

void DT_DrawingSelection::AddToSelection(GR_TextLayer* layer)
{
    if (layer && std::find(m_textLayers.begin(), m_textLayers.end(), layer) == m_textLayers.end())
        m_textLayers.push_back(layer);
}

void DT_DrawingSelection::Clear()
{
    m_layers.clear();
    m_textLayers.clear();
}

bool DT_DrawingSelection::Store(DT_ToolContext& context, CPersistentStore& store) const
{
    store << int(0);
    store << context.GetCurrentDrawingId();
    // Layer, text layer and page element counts: the selecting tools that fill them are not part of this
    // program yet, so a selection is stored empty.
    store << static_cast<unsigned int>(0) << static_cast<unsigned int>(0) << static_cast<unsigned int>(0);
    return false;
}

bool DT_DrawingSelection::Restore(DT_ToolContext&, CPersistentStore& store)
{
    Clear();
    if (store.GetFileVersion() >= 64)
    {
        int version = 0;
        store >> version;
    }
    AS_DrawingKey key;
    store >> key;
    unsigned int layers = 0;
    store >> layers;
    unsigned int texts = 0;
    store >> texts;
    unsigned int elements = 0;
    store >> elements;
    // Nothing else is ever written by this program; a record that names objects is left unread.
    return false;
}

DT_Selection::~DT_Selection() = default;

bool DT_Selection::Store(DT_ToolContext& context, CPersistentStore& store) const
{
    return m_selection.Store(context, store);
}

bool DT_Selection::Restore(DT_ToolContext& context, CPersistentStore& store)
{
    return m_selection.Restore(context, store);
}

void DT_Selection::Backup(DT_ToolContext& context)
{
    m_backup.reset();
    if (Empty())
        return;
    m_backup = std::make_unique<DB_MemFile>();
    CPersistentStore store(m_backup.get(), true);
    Store(context, store);
    m_backup->Reset();
}

void DT_Selection::Restore(DT_ToolContext& context)
{
    if (!m_backup)
        return;
    {
        CPersistentStore store(m_backup.get(), true);
        Restore(context, store);
    }
    m_backup->Reset();
}
