#include "CUI_EditFavoriteColorCommand.h"
#include "CM_FavoriteColorBase.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace cui_edit_favorite_color_command_test
{

namespace
{

// A favourite-colour pot without its widget: what the command reads and writes.
class Pot : public CM_FavoriteColorBase
{
public:
    void InitColor(CM_Rgba const& value) override { colour = value; }
    CM_Rgba GetColor() const override { return colour; }
    void SetColorPos(UT_Point const& value) override { position = value; }
    UT_Point GetColorPos() const override { return position; }
    void Activated() override { ++activations; }

    CM_Rgba colour{0, 0, 0, 255};
    UT_Point position{-1, -1};
    int activations = 0;
};

} // namespace

TEST(CUI_EditFavoriteColorCommand, SetsThePotAndUndoesToItsFormerColour)
{
    Pot pot;
    pot.colour = CM_Rgba(1, 2, 3, 255);
    pot.position = UT_Point(4, 5);
    CUI_EditFavoriteColorCommand edit(&pot, CM_Rgba(200, 100, 50, 255), UT_Point(30, 40));

    UT_UndoRedoManager manager;
    ASSERT_TRUE(manager.ExecuteCommand(&edit, UT_String("Edit Colour")));
    EXPECT_EQ(pot.colour, CM_Rgba(200, 100, 50, 255));
    EXPECT_EQ(pot.position, UT_Point(30, 40));
    EXPECT_EQ(pot.activations, 1);

    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(pot.colour, CM_Rgba(1, 2, 3, 255));
    EXPECT_EQ(pot.position, UT_Point(4, 5));
    EXPECT_EQ(pot.activations, 2) << "undoing makes the pot current as well";
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(pot.colour, CM_Rgba(200, 100, 50, 255));

    EXPECT_EQ(CUI_EditFavoriteColorCommand(nullptr, CM_Rgba(), UT_Point()).Execute(), nullptr);
}

} // namespace cui_edit_favorite_color_command_test
