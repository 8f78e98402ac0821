#pragma once

// Starts the program: browser runtime, application, windows in their fixed order, message loop.
int runProgram(int argc, char** argv);
