// The program's start on this host: host options, drive C: as the working
// directory, then one translation.
#pragma once

int morvale_main(int argc, char** argv);
