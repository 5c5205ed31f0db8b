#pragma once
// Something drawn in a page-element style: it keeps the style's id and finds the style in the repository
// each time, so that a style replaced in the repository shows at once.

#include "UT_Id.h"

class GR_PageElementStyle;

class GR_StyleableElement
{
public:
    // No style (id -1).
    GR_StyleableElement();
    GR_StyleableElement(GR_StyleableElement const&) = default;
    GR_StyleableElement& operator=(GR_StyleableElement const&) = default;
    virtual ~GR_StyleableElement();

    UT_Id const& GetStyleID() const { return m_styleId; }
    // With update, the element is told (StyleChanged) so that it rebuilds what it drew from the old style.
    void SetStyleID(UT_Id const& id, bool update);
    // Null when the repository has no style of that id.
    GR_PageElementStyle const* GetStyle() const;

protected:
    virtual void StyleChanged() {}

private:
    UT_Id m_styleId;
};
