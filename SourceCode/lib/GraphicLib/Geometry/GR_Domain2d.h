#pragma once
// A sample domain: the points and boxes a shader is asked to colour.

#include <cstddef>
#include <vector>

#include "GR_Box2d.h"
#include "GR_Point2d.h"

class GR_Domain2d
{
public:
    struct Component
    {
        enum Kind : int
        {
            PointKind = 0,
            BoxKind = 1
        };

        int kind = PointKind;
        GR_Box2d box;
        GR_Point2d centre;

        // The closed box around the point, centred on it.
        explicit Component(GR_Point2d const& p);
        // A copy of the box, centred on its centre.
        explicit Component(GR_Box2d const& b);
        Component(Component const&) = default;
        Component& operator=(Component const&) = default;
    };

    GR_Domain2d() = default;
    ~GR_Domain2d() = default;

    void add(Component const& c) { m_components.push_back(c); }
    void add(GR_Point2d const& p) { m_components.emplace_back(p); }
    void add(GR_Box2d const& b) { m_components.emplace_back(b); }

    std::size_t size() const { return m_components.size(); }
    bool empty() const { return m_components.empty(); }
    void clear() { m_components.clear(); }
    Component const& operator[](std::size_t i) const { return m_components[i]; }
    Component& operator[](std::size_t i) { return m_components[i]; }
    std::vector<Component>::const_iterator begin() const { return m_components.begin(); }
    std::vector<Component>::const_iterator end() const { return m_components.end(); }

private:
    std::vector<Component> m_components;
};
