#include "GR_PickingColorTransform.h"

#include "GR_PickableObj.h"

GR_PickingColorTransform::~GR_PickingColorTransform()
{
    ClearPickingObjCol();
}

void GR_PickingColorTransform::ClearPickingObjCol()
{
    for (GR_PickableObj* object : m_objects)
        delete object;
    m_objects.clear();
    m_current = VS_RGBA();
}

GR_PickingColorTransform::Context GR_PickingColorTransform::BeginPickableObj(GR_PickableObj* object)
{
    Context context{m_current};
    m_objects.push_back(object);
    m_current = ColorOfNumber(m_objects.size());
    return context;
}

void GR_PickingColorTransform::EndPickableObj(Context const& context)
{
    m_current = context.m_previous;
}

GR_PickableObj* GR_PickingColorTransform::At(std::size_t number) const
{
    if (number == 0 || number > m_objects.size() || number > kMaxPickableCount)
        return nullptr;
    return m_objects[number - 1];
}

GR_PickableObj* GR_PickingColorTransform::At(VS_RGBA const& colour) const
{
    return At(NumberOfColor(colour));
}

VS_RGBA GR_PickingColorTransform::ApplyColorTransform(VS_RGBA const&) const
{
    return m_current;
}

VS_RGBA GR_PickingColorTransform::ApplyColorTransform(VS_RGBA const&, CM_ColorId_t const&) const
{
    return m_current;
}
