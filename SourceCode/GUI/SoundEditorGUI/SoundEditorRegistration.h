#pragma once
// Lets forms name the sound editor's host widget ("SE_ScrollerQt"); the program calls it once at start-up.
void SoundEditorRegisterWidgets();
