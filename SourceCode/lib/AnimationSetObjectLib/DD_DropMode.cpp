#include "DD_DropMode.h"

#include "CPersistentStore.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"

#include <array>

DD_DropMode::~DD_DropMode() = default;

std::unique_ptr<DS_GridDropMode> DD_DropMode::Clone() const
{
    return std::make_unique<DD_DropMode>(*this);
}

DD_DropMode DD_DropMode::GetClipBoardDefault()
{
    DD_DropMode mode;
    mode.m_copy = true;
    mode.m_writeMode = eOverwrite;
    return mode;
}

DD_DropMode DD_DropMode::GetSPDefault()
{
    DD_DropMode mode;
    bool const flag = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::SPDropDefaultFlag);
    mode.m_autoExtendExposure = flag;
    mode.m_keyFrameMode = flag;
    mode.m_writeMode = eOverwrite;
    return mode;
}

bool DD_DropMode::IsAnyPegFunction() const
{
    return m_velocity || m_motion || m_scaling || m_rotation || m_skew || m_pivotPath;
}

bool DD_DropMode::IsAllPegFunctions() const
{
    return m_motion && m_scaling && m_rotation && m_skew;
}

bool DD_DropMode::IsAnyBoneFunction() const
{
    return m_boneFunctions[0] || m_boneFunctions[1] || m_boneFunctions[2] || m_boneFunctions[3];
}

bool DD_DropMode::IsAllBoneFunctions() const
{
    return m_boneFunctions[0] && m_boneFunctions[1] && m_boneFunctions[2] && m_boneFunctions[3];
}

void DD_DropMode::SetAllFunctions(bool selected)
{
    m_velocity = m_motion = m_scaling = m_rotation = m_skew = m_pivotPath = selected;
    for (bool& function : m_boneFunctions)
        function = selected;
}

void DD_DropMode::SetTemplateSource(UT_Id const& templateId, UT_Id const& versionId)
{
    m_templateId = templateId;
    m_templateVersionId = versionId;
    m_hasTemplateSource = 1;
}

void DD_DropMode::Reverse(DD_DropMode& out) const
{
    out = *this;
    switch (m_writeMode)
    {
    case 3:
        out.m_reverseMode = 2;
        break;
    case 4:
        out.m_reverseMode = 3;
        break;
    case 2:
        out.m_reverseMode = 1;
        break;
    default:
        out.m_reverseMode = 0;
        break;
    }
    switch (m_reverseMode)
    {
    case 2:
        out.m_writeMode = 3;
        break;
    case 3:
        out.m_writeMode = 4;
        break;
    case 1:
        out.m_writeMode = 2;
        break;
    default:
        out.m_writeMode = 1;
        break;
    }
}

void DD_DropMode::ReflectWrite(DD_DropMode& out) const
{
    out = *this;
    switch (m_writeMode)
    {
    case 1:
        out.m_writeMode = m_autoExtendExposure && m_keyFrameMode ? 2 : 3;
        out.m_reverseMode = 0;
        break;
    case 2:
        out.m_writeMode = 2;
        out.m_reverseMode = 1;
        break;
    case 3:
        out.m_writeMode = 1;
        out.m_reverseMode = 2;
        break;
    case 4:
        out.m_writeMode = 4;
        out.m_reverseMode = 3;
        break;
    default:
        break;
    }
}

namespace
{

// The sixteen one-byte flags of the stored form, in their stored order.
template <class Mode> auto StoredFlags(Mode& mode)
{
    return std::array{&mode.m_boneFunctions[0],
                      &mode.m_boneFunctions[1],
                      &mode.m_boneFunctions[2],
                      &mode.m_boneFunctions[3],
                      &mode.m_reservedFlag,
                      &mode.m_velocity,
                      &mode.m_motion,
                      &mode.m_scaling,
                      &mode.m_rotation,
                      &mode.m_skew,
                      &mode.m_pivotPath,
                      &mode.m_createKeyframe,
                      &mode.m_autoExtendExposure,
                      &mode.m_drawingTiming,
                      &mode.m_keyFrameMode,
                      &mode.m_updateColors};
}

} // namespace

CPersistentStore& operator<<(CPersistentStore& store, DD_DropMode const& mode)
{
    store << mode.m_copy << mode.m_move << mode.m_link;
    store << mode.m_writeMode << mode.m_reverseMode << mode.m_drawingMode << mode.m_hasTemplateSource;
    store << mode.m_templateId << mode.m_templateVersionId;
    for (bool const* flag : StoredFlags(mode))
        store << *flag;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, DD_DropMode& mode)
{
    // Read whole before any field is kept, so that a short stream leaves the mode as it was.
    store.RequireBytes(DD_DropMode::kStoredSize);
    DD_DropMode read;
    store >> read.m_copy >> read.m_move >> read.m_link;
    store >> read.m_writeMode >> read.m_reverseMode >> read.m_drawingMode >> read.m_hasTemplateSource;
    store >> read.m_templateId >> read.m_templateVersionId;
    for (bool* flag : StoredFlags(read))
        store >> *flag;
    mode = read;
    return store;
}
