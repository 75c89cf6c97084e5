#include "app/Entry.h"

int main(int argc, char** argv) { return TarnwickMain(argc, argv); }
