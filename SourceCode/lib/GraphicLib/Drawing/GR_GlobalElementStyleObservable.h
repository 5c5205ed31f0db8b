#pragma once
// The process-wide page-element style subject: for each kind of page element (panel, bubble) the style that
// new elements of that kind take, the kind the style editor shows, and the notification of style choices.

#include "OB_Observable.h"
#include "UT_Id.h"

#include <map>

struct OB_ElementStyleUpdateData
{
    OB_ElementStyleUpdateData() = default;
    OB_ElementStyleUpdateData(UT_Id const& style, bool reportOnly)
        : m_styleId(style), m_reportOnly(reportOnly)
    {
    }

    UT_Id m_styleId = UT_Id(-1);
    // Set when the update only shows the editor the selection's state: receivers change nothing.
    bool m_reportOnly = false;
};

class GR_ElementStyleObserverInterface
{
public:
    virtual ~GR_ElementStyleObserverInterface();
    virtual void OnUpdateElementStyleEditor(OB_ElementStyleUpdateData const& data) = 0;
};

class GR_GlobalElementStyleObservable
    : public OB_Observable<GR_ElementStyleObserverInterface, OB_ElementStyleUpdateData const,
                           &GR_ElementStyleObserverInterface::OnUpdateElementStyleEditor>
{
public:
    GR_GlobalElementStyleObservable();
    ~GR_GlobalElementStyleObservable() override;

    static GR_GlobalElementStyleObservable& Instance();

    // The style id of an element kind (GR_PageElementStyle::Type); -1 when none was chosen.
    UT_Id GetStyleId(int type) const;
    void SetStyleId(int type, UT_Id const& style) { m_styles[type] = style; }
    int GetCurrentType() const { return m_currentType; }
    void SetCurrentType(int type) { m_currentType = type; }
    // The style id of the current kind.
    UT_Id GetCurrentStyleId() const { return GetStyleId(m_currentType); }

private:
    std::map<int, UT_Id> m_styles;
    int m_currentType = 0;
};
