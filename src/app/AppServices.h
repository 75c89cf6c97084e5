#pragma once

// Installs the entries of AppHooks for the subsystems this build has. Called
// once by the program entry before start-up; tests leave hooks empty to run
// the application core alone.
void InstallAppServices();
