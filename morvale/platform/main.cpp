/*
 * Passes the arguments to morvale_main, whose status becomes the process exit status.
 */
#include "platform/host.hpp"

int main(int argc, char** argv) { return morvale_main(argc, argv); }
