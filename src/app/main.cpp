/*
 * Passes the command line to LumoApp::Main and returns its result as the exit code.
 */
#include "app/AppMain.h"

int main(int argc, char** argv) { return LumoApp::Main(argc, argv); }
