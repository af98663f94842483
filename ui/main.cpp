int main() { return 0; }  // Placeholder until start-up lands.
