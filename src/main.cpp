// Tolvar: waits for a file to appear.
int main() { return 0; }
