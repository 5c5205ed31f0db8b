#include "PenStyleCommand.h"

#include "CPenStyleEditorIntr.h"
#include "CPenStyleList.h"
#include "DT_CommandContext.h"
#include "GR_PenStyleManager.h"

namespace
{
CPenStyle* CurrentPen()
{
    return GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
}

void NotifyAll(int kind, OB_PenStyleUpdateData::Status status)
{
    OB_PenStyleUpdateData const data(kind, true, true, true, true, status, 1);
    GR_GlobalPenStyleObservable::Instance().UpdateAllObserver(nullptr, data);
}
} // namespace

PenStyleCommand::PenStyleCommand(CPenStyle const& pen, CPenStyleList* list, enCommandPenType type, int index,
                                 AS_DopeSheetId const& scene, OB_PenStyleUpdateData::Status status)
    : m_pen(pen), m_list(list), m_type(type), m_index(index), m_scene(scene), m_status(status)
{
}

CPenStyle* PenStyleCommand::ListPen() const
{
    if (!m_list || m_index < 0)
        return nullptr;
    return m_list->GetPen(static_cast<unsigned int>(m_index));
}

UT_Command* PenStyleCommand::Execute()
{
    switch (m_type)
    {
    case eRename:
    {
        CPenStyle const* before = ListPen();
        if (!before)
            return nullptr;
        auto* inverse = new PenStyleCommand(*before, m_list, eRename, m_index, m_scene,
                                            OB_PenStyleUpdateData::eSingleChange);
        OnPenRename();
        return inverse;
    }
    case eEdit:
    {
        // Without a list pen (no list, or index -1) only the current pen changes.
        CPenStyle const* before = ListPen();
        if (!before)
            before = CurrentPen();
        if (!before)
            return nullptr;
        auto* inverse = new PenStyleCommand(*before, m_list, eEdit, m_index, m_scene,
                                            OB_PenStyleUpdateData::eSingleChange);
        OnPenEdit();
        return inverse;
    }
    }
    return nullptr;
}

void PenStyleCommand::OnPenEdit()
{
    unsigned int const maximum = m_pen.GetMaxThickness();
    unsigned int const minimum = m_pen.GetEffectiveMinThickness();
    if (CPenStyle* pen = ListPen())
    {
        pen->SetMaxThickness(maximum);
        pen->SetMinThickness(minimum);
        pen->SetSmoothing(m_pen.GetSmoothing());
        pen->SetShape(m_pen.GetShape());
        m_list->SetModified();
    }
    if (CPenStyle* current = CurrentPen())
    {
        current->SetMaxThickness(maximum);
        current->SetMinThickness(minimum);
        current->SetSmoothing(m_pen.GetSmoothing());
        current->SetName(m_pen.GetName());
        current->SetShape(m_pen.GetShape());
    }
    NotifyAll(OB_PenStyleUpdateData::ePenEdited, m_status);
}

void PenStyleCommand::OnPenRename()
{
    if (CPenStyle* pen = ListPen())
    {
        pen->SetName(m_pen.GetName());
        m_list->SetModified();
    }
    if (CPenStyle* current = CurrentPen())
        current->SetName(m_pen.GetName());
    NotifyAll(OB_PenStyleUpdateData::eNameChanged, m_status);
}

EditPenListCommand::EditPenListCommand(CPenStyle const& pen, CPenStyleList* list, CPenStyleEditorIntr* editor,
                                       enCommandListType type, int index, AS_DopeSheetId const& scene)
    : m_pen(pen), m_list(list), m_editor(editor), m_type(type), m_index(index), m_scene(scene)
{
}

UT_Command* EditPenListCommand::Execute()
{
    if (!m_list)
        return nullptr;
    switch (m_type)
    {
    case eAdd:
    {
        int index = m_index;
        if (index < 0 || static_cast<unsigned int>(index) > m_list->Size())
            index = static_cast<int>(m_list->Size());
        auto* inverse = new EditPenListCommand(m_pen, m_list, m_editor, eDelete, index, m_scene);
        m_list->AddPen(m_pen, static_cast<unsigned int>(index));
        if (m_editor)
            m_editor->OnAddCommandExecute(m_pen, index);
        return inverse;
    }
    case eDelete:
    {
        int const index = m_list->FindIndex(m_pen);
        if (index < 0)
            return nullptr;
        CPenStyle const removed = *m_list->GetPen(static_cast<unsigned int>(index));
        auto* inverse = new EditPenListCommand(removed, m_list, m_editor, eAdd, index, m_scene);
        m_list->RemovePen(static_cast<unsigned int>(index));
        if (m_editor)
            m_editor->OnDeleteCommandExecute(index);
        GR_GlobalPenStyleManager::Instance().styleWasDelete(removed);
        return inverse;
    }
    }
    return nullptr;
}

void PenStyleCommand::RestoreContext()
{
    DT_RestoreSceneContext(m_scene);
}

void EditPenListCommand::RestoreContext()
{
    DT_RestoreSceneContext(m_scene);
}
