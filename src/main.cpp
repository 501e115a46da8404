#include "src/run.hpp"

// Passes the arguments to run(), which ends the process itself.
int main(int argc, char** argv) { velmora::run(argc, argv); }
