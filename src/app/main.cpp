// Entry point; the application driver is wired in by the engine core.
int main() { return 0; }
