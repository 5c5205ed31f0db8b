#pragma once
// A comic page: its paper (page style), its own frame element, and its panels and bubbles in stacking order.
// The order list names the elements by id, front first; the page owns every element it maps.
//
// Stored form (type id 206): the page style as a typed object (209), the frame element as a typed object
// (207), the number of elements (uint32) and each element as a typed object (207), front first, then the id
// of the current element (int64; -1 for none).

#include "CPersistentType.h"
#include "GR_DrawingObj.h"
#include "GR_PageStyle.h"
#include "UT_Id.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class GR_BezierPath2d;
class GR_PageElementObj;
class GR_SnapData;
class GR_VectorDrawingObj;

class GR_PageObj : public GR_DrawingObj
{
public:
    // Letter portrait, a frame element without a drawing, no elements.
    GR_PageObj();
    GR_PageObj(GR_PageObj const&) = delete;
    GR_PageObj& operator=(GR_PageObj const&) = delete;
    ~GR_PageObj() override;

    GR_PageStyle const& GetPageStyle() const { return m_pageStyle; }
    void SetPageStyle(GR_PageStyle const& style) { m_pageStyle = style; }
    // The element that draws the page itself; owned by the page, never in the order list.
    GR_PageElementObj* GetFrameElement() const { return m_frame.get(); }

    // Elements. The order list holds the id of every element the page maps, front first, once each (between
    // AddPageElement(element, false) and UpdateOrderList an element may be mapped and not yet listed).
    std::vector<UT_Id> const& GetOrderList() const { return m_order; }
    std::size_t GetPageElementCount() const { return m_elements.size(); }
    // Null when the page has no element of that id.
    GR_PageElementObj* GetPageElementByID(UT_Id const& id) const;
    // A new element showing the drawing (taken over; null: none), owned by the page and put in front.
    GR_PageElementObj* CreatePageElement(GR_VectorDrawingObj* drawing);
    // Takes the element over, sets its owner and, with front, lists it in front of the others. False, with
    // the element still the caller's, when the page already maps another element of the same id; true
    // without change when the element is already on the page.
    bool AddPageElement(GR_PageElementObj* element, bool front);
    // Takes the element off the page and destroys it; the current element is cleared when it was that one.
    // False for an element that is not on the page.
    bool DeletePageElement(GR_PageElementObj* element);

    // The element's place counted from the back: the back element is 0, the front one the count less one.
    // The largest unsigned value for an element that is not listed.
    unsigned int GetPageElementZOrder(GR_PageElementObj const* element) const;
    // Stacking: to the front, one step to the front, one step to the back, to the back. False when the
    // element is not listed or is already there.
    bool BringToFront(GR_PageElementObj const* element);
    bool BringForward(GR_PageElementObj const* element);
    bool SendBackward(GR_PageElementObj const* element);
    bool SendToBack(GR_PageElementObj const* element);

    // The elements a closed selection path touches, in order-list order (front first).
    void GetIntersectingPageElements(GR_BezierPath2d const& path,
                                     std::vector<GR_PageElementObj*>& elements) const;
    // Whether one of the page's elements shows the drawing.
    bool ContainsDrawing(GR_DrawingObj const* drawing) const;

    // The current element: false, and nothing changed, for an element of another page (or an id the page
    // does not map); null (or the id -1) clears it.
    bool SetCurrentPageElement(GR_PageElementObj const* element);
    bool SetCurrentPageElementByID(UT_Id const& id);
    GR_PageElementObj* GetCurrentPageElement() const;
    UT_Id const& GetCurrentPageElementID() const { return m_current; }

    // The order list as uint32 n followed by the n ids as int64.
    void StoreOrderList(CPersistentStore& store) const;
    // Replaces the order list by one read from the store: ids the page does not map and repeated ids are
    // dropped, and mapped elements the list leaves out go to the back in their former order, so that every
    // element stays listed once.
    void UpdateOrderList(CPersistentStore& store);

    // Snapping targets for moving or scaling page elements: the frame element's box and the box of every
    // element that is not among those moved. Earlier targets are dropped.
    void FillSnapData(GR_SnapData& data, std::set<GR_PageElementObj const*> const& moved) const;

    // The frame's box with every element's box.
    GR_Box2d GetWorldBBox() const override;
    // Whether the path touches an element.
    bool IsIntersecting(GR_BezierPath2d const& path) const override;

    void Store(CPersistentStore& store) const override;
    // Replaces the whole page; on damaged data throws the persistence layer's exception and keeps the page
    // as it was.
    void Load(CPersistentStore& store) override;

private:
    std::vector<UT_Id>::iterator FindInOrder(GR_PageElementObj const* element);
    void MoveInOrder(std::vector<UT_Id>::iterator from, std::size_t to);

    GR_PageStyle m_pageStyle;
    std::unique_ptr<GR_PageElementObj> m_frame;
    std::map<UT_Id, std::unique_ptr<GR_PageElementObj>> m_elements;
    std::vector<UT_Id> m_order;
    UT_Id m_current;
};

template <> unsigned short const CPersistentType<GR_PageObj>::s_id;
