#pragma once
// The whole life of the program: configurations, the application object, start-up, the event loop and
// shutdown. Returns the event loop's exit code, or -1 when start-up or the loop ends with an exception.
// `beforeLoop`, when given, runs once start-up has finished and before the loop starts.
#include <functional>

class ZVSApplication;

void ZVSRegisterConfigurations();
// Installs what the libraries reach through interfaces of their own that upper libraries implement (colour
// shaders, renderer parts, the lip-sync converter, cursors, the panels' form widgets). Called once at
// start-up, before anything is made that needs them; tests of a library call the installs it needs.
void ZVSInstallServices();
// How ZVSMain ends once the loop has ended. The program's own process ends as soon as everything the program
// keeps is written and its windows are gone; a test running the program inside its own process has the
// application object destroyed whole, so that every step of the destruction is exercised and leak-checked.
enum class ZVSEnding
{
    DestroyEverything,
    EndTheProcessOnceSaved,
};
int ZVSMain(int& argc, char** argv, std::function<void(ZVSApplication&)> const& beforeLoop = {},
            ZVSEnding ending = ZVSEnding::DestroyEverything);
