#pragma once
// Makes the renderer parts of graphic contexts. The rendering library installs one factory for the program
// (m_instance); until it does, and in programs and tests that draw nothing, contexts have no renderer part
// and their matrices simply stay in the context.

class CGraphicOps;
class CGraphicOpsInteractIntrf;

class GraphicOpsAbstrFactory
{
public:
    // The installed factory, or null.
    static GraphicOpsAbstrFactory* m_instance;

    GraphicOpsAbstrFactory() = default;
    GraphicOpsAbstrFactory(GraphicOpsAbstrFactory const&) = delete;
    GraphicOpsAbstrFactory& operator=(GraphicOpsAbstrFactory const&) = delete;
    // Uninstalls this factory when it is the installed one.
    virtual ~GraphicOpsAbstrFactory();

    // A new part for a new context.
    virtual CGraphicOpsInteractIntrf* CreateGraphicOpsRend(CGraphicOps* ops) = 0;
    // A new part for a copy of a context, sharing what the source part shares (renderer, view, canvas).
    virtual CGraphicOpsInteractIntrf* CopyGraphicOpsRend(CGraphicOps* ops,
                                                         CGraphicOpsInteractIntrf* source) = 0;
    // Assigns every value of source to target, its owner included; the caller then sets the owner back.
    virtual void CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                          CGraphicOpsInteractIntrf const* source) = 0;
    // Destroys a part; null is ignored.
    virtual void DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part) = 0;
};
