// Entry point of tarnwick: the host options, then one run of the shell (host.cpp).
#include "platform/host.hpp"

int main(int argc, char** argv) { return tarnwick_main(argc, argv); }
