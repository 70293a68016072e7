// Entry point of morvale; the program is built by the issues that follow.
int morvale_main(int argc, char** argv);
int main(int argc, char** argv) { return morvale_main(argc, argv); }
