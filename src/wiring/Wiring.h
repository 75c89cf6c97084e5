// The program's wiring: the one place that sees every floor. It fills the
// hooks through which the application core reaches the play, the scenes and
// the flow engine, which sit above it.
#pragma once

// Everything the program needs before start-up; safe to call again.
void InstallProgram();
