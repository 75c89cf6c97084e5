#include "app/Entry.h"
#include "wiring/Wiring.h"

int main(int argc, char** argv)
{
    InstallProgram();
    return TarnwickMain(argc, argv);
}
