#pragma once
// Objects a pick can return. A picking pass draws every object in a colour that numbers it (see
// GR_PickingColorTransform); the pixel under the pointer gives back the object.
//
// GR_PickableObj is the root (the scene views derive their level and handle picks from it). The drawing tools
// pick GR_ManipulableObj objects, of which the model gives five kinds, told apart by their run-time type:
// a filled region (GR_SolidContourData), a stroke (GR_StyledStrokeData), a text layer (GR_TextLayerData), a
// page element (GR_PageElementData) and any one value of a tool (GR_AnchorData<T>). The drawing objects they
// name are not owned and may be null; a pick is used while the drawing it came from is unchanged.

#include <utility>

class GR_Contour;
class GR_Layer;
class GR_PageElementObj;
class GR_TextLayer;
class GR_VectorStroke;

class GR_PickableObj
{
public:
    GR_PickableObj() = default;
    GR_PickableObj(GR_PickableObj const&) = default;
    GR_PickableObj& operator=(GR_PickableObj const&) = default;
    virtual ~GR_PickableObj();
};

// Carries nothing of its own: copying one copies only what a derived class adds.
class GR_ManipulableObj : public GR_PickableObj
{
public:
    GR_ManipulableObj() = default;
    GR_ManipulableObj(GR_ManipulableObj const&) = default;
    GR_ManipulableObj& operator=(GR_ManipulableObj const&) = default;
    ~GR_ManipulableObj() override;
};

class GR_SolidContourData : public GR_ManipulableObj
{
public:
    GR_SolidContourData(GR_Contour* contour, GR_Layer* layer) : m_contour(contour), m_layer(layer) {}
    ~GR_SolidContourData() override;

    GR_Contour* GetContour() const { return m_contour; }
    GR_Layer* GetLayer() const { return m_layer; }

    bool operator==(GR_SolidContourData const& other) const
    {
        return m_contour == other.m_contour && m_layer == other.m_layer;
    }

    GR_Contour* m_contour;
    GR_Layer* m_layer;
};

class GR_StyledStrokeData : public GR_ManipulableObj
{
public:
    GR_StyledStrokeData(GR_VectorStroke* stroke, GR_Layer* layer) : m_stroke(stroke), m_layer(layer) {}
    ~GR_StyledStrokeData() override;

    GR_VectorStroke* GetStroke() const { return m_stroke; }
    GR_Layer* GetLayer() const { return m_layer; }

    bool operator==(GR_StyledStrokeData const& other) const
    {
        return m_stroke == other.m_stroke && m_layer == other.m_layer;
    }

    GR_VectorStroke* m_stroke;
    GR_Layer* m_layer;
};

class GR_TextLayerData : public GR_ManipulableObj
{
public:
    explicit GR_TextLayerData(GR_TextLayer* textLayer) : m_textLayer(textLayer) {}
    ~GR_TextLayerData() override;

    GR_TextLayer* GetTextLayer() const { return m_textLayer; }

    GR_TextLayer* m_textLayer;
};

class GR_PageElementData : public GR_ManipulableObj
{
public:
    explicit GR_PageElementData(GR_PageElementObj* element) : m_element(element) {}
    ~GR_PageElementData() override;

    GR_PageElementObj* GetPageElement() const { return m_element; }

    GR_PageElementObj* m_element;
};

// One value of a tool as a pickable object: an anchor position, an anchor with its handle, a handle id.
template <class T> class GR_AnchorData : public GR_ManipulableObj
{
public:
    explicit GR_AnchorData(T const& data) : m_data(data) {}
    explicit GR_AnchorData(T&& data) : m_data(std::move(data)) {}

    T const& GetData() const { return m_data; }
    T& GetData() { return m_data; }

    T m_data;
};
