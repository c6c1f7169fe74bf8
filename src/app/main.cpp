#include "app/start_application.h"

// The program takes no arguments and no options of its own.
int main() { luia::start_application(); }
