// The program: start-up, then the batch run or the window.
#include "app/Application.h"

int main(int argc, char** argv) { return RunApplication(argc, argv); }
