// Placeholder until the platform layer lands.
int morvale_main(int, char**) { return 0; }
