/*
 * Passes the command line to tarnwick_main and exits with its status.
 */
#include "platform/host.hpp"

int main(int argc, char** argv) { return tarnwick_main(argc, argv); }
