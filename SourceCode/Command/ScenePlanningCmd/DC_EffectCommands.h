#pragma once
// The undoable changes of effect levels: colour-transform keyframes added and removed, the effect's timing
// (with all eight colour-transform functions as its inverse), one colour-transform channel replaced, and the
// drop shadow's placement, opacity, colour and hide-elements switch. None has a label of its own: the caller
// names the undo step.

#include "DC_ScenePlanningSupport.h"
#include "UT_Command.h"

#include <array>
#include <cstdint>
#include <optional>

class AS_EffectLevel;
class CFunctionBase;
class FX_ColorTransform;
class FX_DropShadow;
class SPO_SettingsMgr;

// The eight colour-transform functions of an effect level as they are now, put back as a whole: the inverse
// of a keyframe added or removed, so that keys that were there before the change, and values from before
// it, come back exactly. Running it returns the same kind of snapshot of what it replaced.
class DC_ColorTransformKeysCommand : public UT_Command
{
public:
    // Duplicates the effect level's eight functions now.
    DC_ColorTransformKeysCommand(CAnimationSetObj* project, SPO_SettingsMgr* settings,
                                 DopeSheetLevelId const& level, AS_DopeSheetId const& scene);
    DC_ColorTransformKeysCommand(DC_ColorTransformKeysCommand const&) = delete;
    DC_ColorTransformKeysCommand& operator=(DC_ColorTransformKeysCommand const&) = delete;
    ~DC_ColorTransformKeysCommand() override;

    UT_Command* Execute() override;
    int GetSize() override;
    void RestoreContext() override;

private:
    std::array<CFunctionBase*, 8> m_functions{};
    SPO_SettingsMgr* m_settings;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};

class DC_AddColorTransformPointCommand : public UT_Command
{
public:
    DC_AddColorTransformPointCommand(CAnimationSetObj* project, SPO_SettingsMgr* settings,
                                     DopeSheetLevelId const& level, int frame, AS_DopeSheetId const& scene);
    UT_Command* Execute() override;
    void RestoreContext() override;
    // A snapshot of the eight functions as they are now.
    UT_Command* GetReverseCommand();

private:
    int m_frame;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
    SPO_SettingsMgr* m_settings;
};

class DC_DeleteColorTransformPointCommand : public UT_Command, public DC_RefusableCommand
{
public:
    DC_DeleteColorTransformPointCommand(CAnimationSetObj* project, SPO_SettingsMgr* settings,
                                        DopeSheetLevelId const& level, int frame,
                                        AS_DopeSheetId const& scene);
    // Null, changing nothing, when the red multiplier has no key at the frame.
    UT_Command* Execute() override;
    void RestoreContext() override;
    UT_Command* GetReverseCommand();
    // Whether there is a keyframe to remove; a caller never runs the command otherwise.
    bool CanExecute() const override;

private:
    int m_frame;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
    SPO_SettingsMgr* m_settings;
};

class DC_GeneralEffectCommand : public UT_Command
{
public:
    enum enCTDataType : int
    {
        CT_NONE = 0,
        CT_TIMING = 1,
        CT_TIMING_AND_FUNCTIONS = 2
    };

    struct stCTData_t
    {
        double start = 0.0;
        int range = 0;
        int functionDuration = 0;
        CFunctionBase* redMultiplicative = nullptr;
        CFunctionBase* greenMultiplicative = nullptr;
        CFunctionBase* blueMultiplicative = nullptr;
        CFunctionBase* alphaMultiplicative = nullptr;
        CFunctionBase* redAdditive = nullptr;
        CFunctionBase* greenAdditive = nullptr;
        CFunctionBase* blueAdditive = nullptr;
        CFunctionBase* alphaAdditive = nullptr;
    };

    DC_GeneralEffectCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enCTDataType type,
                            stCTData_t data, AS_DopeSheetId const& scene);
    DC_GeneralEffectCommand(DC_GeneralEffectCommand const&) = delete;
    DC_GeneralEffectCommand& operator=(DC_GeneralEffectCommand const&) = delete;
    ~DC_GeneralEffectCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_GeneralEffectCommand* GetReverseCommand();

private:
    bool m_executed = false;
    enCTDataType m_type;
    stCTData_t m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};

class DC_UpdateColorTransformCommand : public UT_Command
{
public:
    enum enCTDataType : int
    {
        CT_RED_MULTIPLICATIVE = 0,
        CT_GREEN_MULTIPLICATIVE = 1,
        CT_BLUE_MULTIPLICATIVE = 2,
        CT_ALPHA_MULTIPLICATIVE = 3,
        CT_RED_ADDITIVE = 4,
        CT_GREEN_ADDITIVE = 5,
        CT_BLUE_ADDITIVE = 6,
        CT_ALPHA_ADDITIVE = 7
    };

    // A channel function (a duplicate the record owns), with a key whose value changes (frame -1: none).
    struct FunctionWithInfo
    {
        FunctionWithInfo(int frame, double value, CFunctionBase& function);
        FunctionWithInfo(FunctionWithInfo const&) = delete;
        FunctionWithInfo& operator=(FunctionWithInfo const&) = delete;
        ~FunctionWithInfo();

        int frame;
        double value;
        CFunctionBase* function;
    };

    DC_UpdateColorTransformCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                   enCTDataType channel, FunctionWithInfo const& info,
                                   AS_DopeSheetId const& scene);
    DC_UpdateColorTransformCommand(DC_UpdateColorTransformCommand const&) = delete;
    DC_UpdateColorTransformCommand& operator=(DC_UpdateColorTransformCommand const&) = delete;
    ~DC_UpdateColorTransformCommand() override;

    UT_Command* Execute() override;
    void RestoreContext() override;
    DC_UpdateColorTransformCommand* GetReverseCommand();

private:
    enCTDataType m_type;
    int m_frame;
    double m_value;
    CFunctionBase* m_function;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};

class FX_UpdateDropShadowCommand : public UT_Command
{
public:
    enum enDSDataType : int
    {
        DS_XAXIS_X = 0,
        DS_XAXIS_Y = 1,
        DS_YAXIS_X = 2,
        DS_YAXIS_Y = 3,
        DS_ORIGIN_X = 4,
        DS_ORIGIN_Y = 5,
        DS_ALL = 6,
        DS_ALPHA = 7,
        DS_COLOR = 8,
        DS_HIDE_ELEMENTS = 9
    };

    struct DropShadowData
    {
        double originX = 0.0;
        double originY = 0.0;
        double xAxisX = 0.0;
        double xAxisY = 0.0;
        double yAxisX = 0.0;
        double yAxisY = 0.0;
        // Opacity 0 to 255 as the panel takes it; the shadow stores alpha / 255.
        int alpha = 0;
        std::uint32_t color = 0;
        bool hideElements = false;
        // The opacity exactly as a shadow held it (0 to 1). Inverses and drags carry it, so that a change
        // put back is the value from before and not its whole-number form; when set it stands for alpha.
        std::optional<float> exactAlpha;
    };

    FX_UpdateDropShadowCommand(CAnimationSetObj* project, DopeSheetLevelId const& level, enDSDataType type,
                               DropShadowData const& data, AS_DopeSheetId const& scene);

    UT_Command* Execute() override;
    void RestoreContext() override;
    FX_UpdateDropShadowCommand* GetReverseCommand();

    // The shadow's values as a record, the alpha carried exactly.
    static DropShadowData Read(FX_DropShadow const& shadow);
    enDSDataType GetDataType() const { return m_type; }
    DropShadowData const& GetData() const { return m_data; }

private:
    enDSDataType m_type;
    DropShadowData m_data;
    DopeSheetLevelId m_levelId;
    CAnimationSetObj* m_project;
    GUT_CommandContext m_context;
};

namespace DC_ScenePlanning
{
// The effect of an effect level of the current scene, of the kind asked; null otherwise.
AS_EffectLevel* FindEffectLevel(CAnimationSetObj* project, DopeSheetLevelId const& id);
FX_ColorTransform* FindColorTransform(CAnimationSetObj* project, DopeSheetLevelId const& id);
FX_DropShadow* FindDropShadow(CAnimationSetObj* project, DopeSheetLevelId const& id);
} // namespace DC_ScenePlanning
