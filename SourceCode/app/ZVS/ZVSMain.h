#pragma once
// The whole life of the program: configurations, the application object, start-up, the event loop and
// shutdown. Returns the event loop's exit code, or -1 when start-up or the loop ends with an exception.
// `beforeLoop`, when given, runs once start-up has finished and before the loop starts.
#include <functional>

class ZVSApplication;

void ZVSRegisterConfigurations();
int ZVSMain(int& argc, char** argv, std::function<void(ZVSApplication&)> const& beforeLoop = {});
