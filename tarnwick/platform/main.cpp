// Entry point of tarnwick; the program is built by the issues that follow.
int tarnwick_main(int argc, char** argv);
int main(int argc, char** argv) { return tarnwick_main(argc, argv); }
