#pragma once
// The process-wide subject of colour edits: whoever edits a palette colour tells every registered observer
// (the views repaint the drawings that use the colour).

#include "CM_ColorId.h"
#include "OB_Observable.h"

struct CM_ColorUpdateData
{
    CM_ColorUpdateData() : m_colorId(0) {}
    explicit CM_ColorUpdateData(CM_ColorId_t const& colourId) : m_colorId(colourId) {}

    // The edited colour.
    CM_ColorId_t m_colorId;
};

class CM_ColorEditorObserverInterface
{
public:
    virtual ~CM_ColorEditorObserverInterface() = default;
    virtual void OnUpdateColorEditor(CM_ColorUpdateData const& data) = 0;
};

class CM_GlobalColorEditorObservable
    : public OB_Observable<CM_ColorEditorObserverInterface, CM_ColorUpdateData const,
                           &CM_ColorEditorObserverInterface::OnUpdateColorEditor>
{
public:
    // The one instance, made on first use. GUI thread only.
    static CM_GlobalColorEditorObservable& GetInstance();

private:
    CM_GlobalColorEditorObservable() = default;
};
