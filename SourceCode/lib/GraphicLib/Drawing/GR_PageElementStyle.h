#pragma once
// The look of a kind of page element (a panel or a speech bubble): the frame outline, drawn in a unit square
// that each element's matrix places on the page, and the colour its inside is filled with. Styles are named
// by id; elements keep the id and find their style in the repository.

#include "CM_Rgba.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "GR_BezierPath2d.h"
#include "UT_Id.h"
#include "UT_String.h"

#include <map>
#include <memory>
#include <vector>

class GR_PageElementStyle : public CPersistentObjBase
{
public:
    enum Type : int
    {
        ePanel = 0,
        eBubble = 1
    };

    // A panel style with a new id, no name, an opaque white inside and the unit square as its frame.
    GR_PageElementStyle();
    GR_PageElementStyle(UT_Id const& id, Type type, UT_String const& name);
    GR_PageElementStyle(GR_PageElementStyle const&) = default;
    GR_PageElementStyle& operator=(GR_PageElementStyle const&) = default;
    ~GR_PageElementStyle() override;

    UT_Id const& GetID() const { return m_id; }
    Type GetType() const { return m_type; }
    void SetType(Type type) { m_type = type; }
    UT_String const& GetName() const { return m_name; }
    void SetName(UT_String const& name) { m_name = name; }
    CM_Rgba const& GetBackgroundColor() const { return m_background; }
    void SetBackgroundColor(CM_Rgba const& colour) { m_background = colour; }

    // The closed paths of the frame, in the element's unit square.
    std::vector<GR_BezierPath2d> const& GetFrameCountour() const { return m_frame; }
    void SetFrameContour(std::vector<GR_BezierPath2d> const& paths) { m_frame = paths; }
    // The unit square from (0, 0) to (1, 1), counter-clockwise.
    static GR_BezierPath2d GetUnitSquare();

    // int64 id, int32 type (0 or 1), the name, the background colour's four bytes, uint32 path count and each
    // path (points and on-curve indexes).
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    UT_Id m_id;
    Type m_type = ePanel;
    UT_String m_name;
    CM_Rgba m_background;
    std::vector<GR_BezierPath2d> m_frame;
};

template <> unsigned short const CPersistentType<GR_PageElementStyle>::s_id;

// The program's page-element styles by id.
class GR_PageElementStyleRepository
{
public:
    GR_PageElementStyleRepository();
    GR_PageElementStyleRepository(GR_PageElementStyleRepository const&) = delete;
    GR_PageElementStyleRepository& operator=(GR_PageElementStyleRepository const&) = delete;
    ~GR_PageElementStyleRepository();

    static GR_PageElementStyleRepository* Instance();

    // Null for an unknown id.
    GR_PageElementStyle const* GetStyle(UT_Id const& id) const;
    // Takes the style over; a style with the same id is replaced.
    void AddStyle(std::unique_ptr<GR_PageElementStyle> style);
    bool RemoveStyle(UT_Id const& id);
    void Clear() { m_styles.clear(); }
    // The styles of a type, in the order of their ids.
    std::vector<GR_PageElementStyle const*> GetStyles(GR_PageElementStyle::Type type) const;

private:
    std::map<UT_Id, std::unique_ptr<GR_PageElementStyle>> m_styles;
};
