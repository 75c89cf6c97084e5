#pragma once

// The program entry: start-up, the frame loop and shutdown. Returns the exit code.
int TarnwickMain(int argc, char** argv);
