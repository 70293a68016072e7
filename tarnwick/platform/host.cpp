// Placeholder until the platform layer lands.
int tarnwick_main(int, char**) { return 0; }
