#pragma once
// What a drawing bank does when a drawing's file cannot be named: the save is marked failed with a message
// that names the drawing, and the storage exception is thrown.

#include "UT_String.h"

[[noreturn]] void AS_FailDrawingFile(UT_String const& displayName);
